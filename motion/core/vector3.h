// Vectors in x, y, z, for the geometry of arcs.
#pragma once

#include <cmath>

namespace motion {

struct Vector3 {
  double x, y, z;

  friend bool operator==(const Vector3&, const Vector3&) = default;
};

constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3 operator*(Vector3 a, double factor) { return {a.x * factor, a.y * factor, a.z * factor}; }
constexpr Vector3 Sub3(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr double Dot3(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vector3 Cross3(Vector3 a, Vector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vector3 Abs3(Vector3 a) { return {std::abs(a.x), std::abs(a.y), std::abs(a.z)}; }
inline double Length3(Vector3 a) { return std::sqrt(Dot3(a, a)); }

// A zero vector gives NaNs.
inline Vector3 Normalize3(Vector3 a) {
  const double length = Length3(a);
  return {a.x / length, a.y / length, a.z / length};
}

inline bool IsWithin(Vector3 a, double bound) {
  return std::abs(a.x) < bound && std::abs(a.y) < bound && std::abs(a.z) < bound;
}

// The first three of a group's coordinates.
constexpr Vector3 SpacePart(const double* values) { return {values[0], values[1], values[2]}; }
constexpr void SetSpacePart(double* values, Vector3 a) {
  values[0] = a.x;
  values[1] = a.y;
  values[2] = a.z;
}

inline constexpr int kSpaceSlots = 3;

}  // namespace motion
