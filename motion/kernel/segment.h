// A segment is a motion command in execution: a path in space, and the phase machine that travels along it.
#pragma once

#include <cmath>
#include <optional>
#include <span>

#include "motion/core/command.h"
#include "motion/kernel/phases.h"

namespace motion {

struct CMotionGroup;
struct _SEGMENT_RECORD;

// The last has one value for each slot.
enum KernelError : uint32_t {
  kNoKernelError = 0,
  kGeometryFailed = 144,
  kForwardTransformFailed,
  kInverseTransformFailed,
  kCustomMotionFailed,
  kSyncPtPFailed,
  kSoftLimit = 128,
};

// What an executor did in a tick.
enum TickResult : uint32_t {
  EVAL_ACCEL = 11,
  EVAL_DECEL,
  EVAL_CONST,
  BLEND_SYNCPTP_SYNCPTP = 16,
  BLEND_LINE_LINE,
  BLEND_ARC_LINE,
  BLEND_LINE_ARC,
  BLEND_ARC_ARC,
  SEGMENT_END_RUNNING,
  SEGMENT_END_STOPPED,  // by a hold
  PTP_AXIS_WAIT,
  BLEND_CUSTOM_CUSTOM,
  BLEND_SYNCPTP_CUSTOM,
  NOTHING_DONE = 255,  // there is no position to output
};

using _BLEND_KIND = TickResult;

// The part of a position record in which a path is planned.
enum class Space { kProgram, kAxis };

inline double* PartOf(_POSITION_RECORD& position, Space space) {
  return space == Space::kAxis ? position.axis : position.program;
}
inline const double* PartOf(const _POSITION_RECORD& position, Space space) {
  return space == Space::kAxis ? position.axis : position.program;
}

enum class Geometry { kBuilt, kEmpty, kInvalid };

// All that one executor adds to the tick skeleton of path.h.
struct PathKind {
  Space space;
  bool straight;        // it can be built anew from wherever the group stands
  KernelError failure;  // for an invalid geometry, or a point that cannot be had; without one, the command is skipped

  // From the segment's command and start: its shape, its length and the command's absolute targets.
  Geometry (*build)(CMotionGroup& group, _SEGMENT_RECORD& segment);
  // The speed that is asked for now, overrides and limits included.
  double (*feed)(const CMotionGroup& group, const _SEGMENT_RECORD& segment);
  // The offsets from the start after a distance along the path.
  bool (*pointAt)(CMotionGroup& group, const _SEGMENT_RECORD& segment, double distance, Coordinates& offsets);
  // The most that each slot moves, anywhere on the built path, for a unit of distance along it, in the path's space.
  // None where the path is the caller's, whose shape the kernel does not know.
  std::optional<Coordinates> (*leverage)(const _SEGMENT_RECORD& segment);
};

// A leverage for every slot, from the leverage of one.
template <double (*ShareOf)(const _SEGMENT_RECORD&, int)>
std::optional<Coordinates> EverySlot(const _SEGMENT_RECORD& segment) {
  Coordinates leverage;
  for (int slot = 0; slot < static_cast<int>(leverage.size()); ++slot) leverage[slot] = ShareOf(segment, slot);
  return leverage;
}

// An arc, a helix or a spiral, relative to its start point.
struct ArcGeometry {
  Vector3 toCentre, tangent, normal;  // unit vectors; travel is counter-clockwise about the normal
  double radius;
  double angle;   // in all, positive
  double pitch;   // rise along the normal for each turn
  double growth;  // of the radius for each turn
};

struct Blend {
  _BLEND_KIND kind;
  std::array<Coordinates, 4> points;  // the control points of a cubic curve; of a straight blend only the first
  double outgoingHalf, incomingHalf;  // half the two ramp times, ms
};

inline constexpr int kNoLeadingAxis = -1;

struct _SEGMENT_RECORD {
  const PathKind* kind = nullptr;  // null for a point-to-point move
  _COMMAND_RECORD command{};       // in execution: its targets are the segment's end
  _POSITION_RECORD start{};
  PhaseMachine motion;

  // Straight paths: how far each slot moves for a unit of distance. Arcs: the same for u, v, w for a radian.
  Coordinates direction{};
  int leadingAxis = kNoLeadingAxis;  // the slot along which the speed is measured, if not in space
  ArcGeometry arc{};
  double customTotal = 0;      // the whole range of a custom path's parameter, even when the segment has been cut short
  double topSpeed = INFINITY;  // along the path, at which its fastest axis reaches that axis's top speed; units/s

  bool resumed = false;  // it has been planned before, and held
  Coordinates heldAt{};  // in program coordinates
  Blend blend{};
};

}  // namespace motion
