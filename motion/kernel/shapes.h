// The ready-made custom paths: three windings and a pick-and-place gate. Each is plain geometry: `Begin` gives the
// range of its parameter, `PointAt` the offsets from the start and `Leverage` the most that each slot moves for a unit
// of the parameter, so that the kernel can keep every axis within its top speed.
#pragma once

#include <optional>

#include "motion/core/dimensions.h"

namespace motion {

// The part of a shape's block that the kernel reads: set by the library when the path begins, from the shape's
// `Leverage`, since where a pick-and-place path goes depends on where it starts.
struct ShapeBlock {
  Coordinates leverage{};
};

// The parameter is the travel of u; x traverses as a function of it. Both are then scaled.
struct Winding : ShapeBlock {
  double total;
  int32_t xFactor, uFactor;

  double Begin(const _POSITION_RECORD&, bool) const { return total; }
  void Place(double traverse, double u, double* offsets) const;
  // With the traverse moving at most `traverseShare` for a unit of u.
  Coordinates LeverageWith(double traverseShare) const;
};

// The Make functions give none for values that describe no winding.

// Equal passes, of which the last one or two are fitted so that the traverse ends where `endForm` says.
struct Coil : Winding {
  double width, slope;
  double passLength;  // in u
  double passes;
  double tailFirst, tailLast;  // the lengths of the last two passes
  uint32_t endForm;

  static std::optional<Coil> Make(Winding winding, double width, double slope, uint32_t endForm);
  void PointAt(double u, double* offsets) const { Place(EvalCoilPoint(u), u, offsets); }
  Coordinates Leverage() const;

 private:
  double EvalCoilPoint(double u) const;
};

// A forward and a backward stroke of their own, by whose difference the winding creeps.
struct Coil2 : Winding {
  double forward, backward;
  double forwardLength, backwardLength;  // in u

  static std::optional<Coil2> Make(Winding winding, double forward, double backward, double forwardSlope,
                                   double backwardSlope);
  void PointAt(double u, double* offsets) const { Place(EvalCoil2Point(u), u, offsets); }
  Coordinates Leverage() const;

 private:
  double EvalCoil2Point(double u) const;
};

// Strokes whose ends move outward by the two growths in turn, until one has no length.
struct Coil3 : Winding {
  double width, slope;
  double lowGrowth, highGrowth;

  static std::optional<Coil3> Make(Winding winding, double width, double slope, double lowGrowth, double highGrowth);
  void PointAt(double u, double* offsets) const { Place(EvalCoil3Point(u), u, offsets); }
  Coordinates Leverage() const;

 private:
  // Strokes count from 0.
  double StrokeLength(double stroke) const;
  double TravelBefore(double stroke) const;
  bool IsReached(double stroke, double travel) const;
  double EvalCoil3Point(double u) const;
};

// In the x-z plane: a leg towards negative z, a corner, a crossing, a corner, and a leg towards positive z.
struct PickPlace : ShapeBlock {
  double firstLeg, firstRadius, lastRadius, lastLeg;
  double x, z;      // the end; after Begin, relative to the start
  double side = 1;  // the sign of the way in x
  double crossing = 0;

  double Begin(const _POSITION_RECORD& start, bool absolute);
  void PointAt(double distance, double* offsets) const;
  Coordinates Leverage() const;

 private:
  double CrossingX() const { return x - side * (firstRadius + lastRadius); }
  double CrossingZ() const { return z - lastLeg - lastRadius + firstLeg + firstRadius; }
};

}  // namespace motion
