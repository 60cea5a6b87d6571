#include "motion/kernel/shapes.h"

#include "motion/core/numeric.h"

namespace motion {
namespace {

constexpr int kX = 0, kZ = 2, kU = 3;
constexpr double kShapeTolerance = 1e-7;
constexpr double kQuarterTurn = kTurn / 4;

bool IsOdd(double count) { return std::fmod(count, 2) != 0; }

}  // namespace

void Winding::Place(double traverse, double u, double* offsets) const {
  offsets[kX] = xFactor * traverse;
  offsets[kU] = uFactor * u;
}

Coordinates Winding::LeverageWith(double traverseShare) const {
  Coordinates shares{};
  shares[kX] = std::abs(static_cast<double>(xFactor)) * traverseShare;
  shares[kU] = std::abs(static_cast<double>(uFactor));
  return shares;
}

// The steepest of the pieces: the width over the length in u of the shortest pass.
Coordinates Coil::Leverage() const {
  double shortest = passLength;
  const double lastPass = endForm == KOR_COIL_END_ANYWHERE ? passLength : tailLast;
  for (const double piece : {tailFirst, lastPass}) {
    if (piece > 0) shortest = std::min(shortest, piece);
  }
  return LeverageWith(width > 0 ? width / shortest : 0);
}

std::optional<Coil> Coil::Make(Winding winding, double width, double slope, uint32_t endForm) {
  // With no width a slope of 0 is as good as any: the traverse stands still.
  if ((slope == 0 && width > 0) || endForm > KOR_COIL_END_AT_WIDTH) return {};
  Coil coil = {winding, 0, slope, 1, 0, 0, 0, endForm};
  if (slope >= width) return coil;
  coil.width = width;
  coil.passLength = width / slope;
  if (!std::isnormal(coil.passLength) || coil.passLength < 0) return {};

  // A total that rounding has left a hair above a whole number of passes does not begin another.
  constexpr double kRoundingExcess = 1e-9;
  coil.passes = std::max(std::ceil(winding.total / coil.passLength - kRoundingExcess), 1.0);
  const double rest = winding.total - (coil.passes - 1) * coil.passLength;
  const bool endsRight = endForm == KOR_COIL_END_ANYWHERE || IsOdd(coil.passes) == (endForm == KOR_COIL_END_AT_WIDTH);
  coil.tailFirst = endsRight ? coil.passLength : rest / 2;
  coil.tailLast = endsRight ? rest : rest / 2;
  coil.passes += endsRight ? 0 : 1;
  return coil;
}

double Coil::EvalCoilPoint(double u) const {
  if (width == 0) return 0;
  const double tail = u - (total - tailLast - tailFirst);
  double pass = passes;  // counted from 1; the odd ones run outward
  double share = 0;
  if (tail <= 0) {
    pass = std::ceil(u / passLength);
    share = u / passLength - (pass - 1);
  } else if (tail <= tailFirst) {
    pass = passes - 1;
    share = tail / tailFirst;
  } else {
    share = (tail - tailFirst) / (endForm == KOR_COIL_END_ANYWHERE ? passLength : tailLast);
  }
  return (IsOdd(pass) ? share : 1 - share) * width;
}

std::optional<Coil2> Coil2::Make(Winding winding, double forward, double backward, double forwardSlope,
                                 double backwardSlope) {
  // A stroke that the slope covers at once is none, and a backward stroke alone would wind the traverse away.
  if (forwardSlope >= forward) forward = backward = 0;
  // A stroke of no length needs no slope; any other stroke at a slope of 0 has no end and is refused below.
  const auto length = [](double stroke, double slope) { return stroke == 0 ? 0 : stroke / slope; };
  const Coil2 coil = {winding, forward, backward, length(forward, forwardSlope), length(backward, backwardSlope)};
  if (coil.forwardLength < 0 || coil.backwardLength < 0 || !std::isfinite(coil.forwardLength + coil.backwardLength))
    return {};
  return coil;
}

Coordinates Coil2::Leverage() const {
  const auto steepness = [](double stroke, double length) { return length > 0 ? std::abs(stroke) / length : 0; };
  return LeverageWith(std::max(steepness(forward, forwardLength), steepness(backward, backwardLength)));
}

double Coil2::EvalCoil2Point(double u) const {
  const double cycleLength = forwardLength + backwardLength;
  if (cycleLength == 0) return 0;
  const double cycles = std::floor(u / cycleLength);
  const double within = std::clamp(u - cycles * cycleLength, 0.0, cycleLength);
  const double out = forwardLength > 0 ? std::min(within / forwardLength, 1.0) : 0;
  const double back = backwardLength > 0 ? std::max(within - forwardLength, 0.0) / backwardLength : 0;
  return (forward - backward) * cycles + out * forward - back * backward;
}

// A slope of 0 leaves the traverse standing at its start.
std::optional<Coil3> Coil3::Make(Winding winding, double width, double slope, double lowGrowth, double highGrowth) {
  return Coil3{winding, slope >= width ? 0 : width, std::abs(slope), lowGrowth, highGrowth};
}

// The traverse moves at the slope while its first stroke has a length, and stands for good once it has none.
Coordinates Coil3::Leverage() const { return LeverageWith(StrokeLength(0) > kShapeTolerance ? slope : 0); }

double Coil3::StrokeLength(double stroke) const {
  return width + lowGrowth * std::ceil(stroke / 2) + highGrowth * std::floor(stroke / 2);
}

double Coil3::TravelBefore(double stroke) const {
  const double lowSteps = std::floor(stroke * stroke / 4), highSteps = std::floor((stroke - 1) * (stroke - 1) / 4);
  return width * stroke + lowGrowth * lowSteps + highGrowth * highSteps;
}

// The odd and the even strokes each grow evenly, so the first and the last of both speak for all before `stroke`.
bool Coil3::IsReached(double stroke, double travel) const {
  for (const double earlier : {0.0, 1.0, stroke - 2, stroke - 1}) {
    if (earlier >= 0 && earlier < stroke && StrokeLength(earlier) <= kShapeTolerance) return false;
  }
  return TravelBefore(stroke) < travel;
}

double Coil3::EvalCoil3Point(double u) const {
  // The last stroke that has been reached is found bit by bit, so a tick's work is bounded however many there are.
  constexpr double kMostStrokes = 0x1p52;
  const double travel = slope * u;
  double bit = 1;
  while (bit < kMostStrokes && IsReached(bit, travel)) bit *= 2;
  double stroke = 0;
  for (bit /= 2; bit >= 1; bit /= 2) stroke += IsReached(stroke + bit, travel) ? bit : 0;

  const double within = StrokeLength(stroke) > kShapeTolerance ? travel - TravelBefore(stroke) : 0;
  const double pairs = std::floor(stroke / 2);
  return IsOdd(stroke) ? width + highGrowth * pairs - within : within - lowGrowth * pairs;
}

double PickPlace::Begin(const _POSITION_RECORD& start, bool absolute) {
  if (absolute) {
    x -= start.program[kX];
    z -= start.program[kZ];
  }
  if (std::abs(x) < kShapeTolerance) firstRadius = lastRadius = 0;
  side = x < 0 ? -1 : 1;
  crossing = std::hypot(CrossingX(), CrossingZ());
  return firstLeg + (firstRadius + lastRadius) * kQuarterTurn + crossing + lastLeg;
}

// The parameter is the length along the path: a corner turns from one axis to the other, so each moves at most a unit
// on it, and the crossing moves each by its own share.
Coordinates PickPlace::Leverage() const {
  const bool corners = firstRadius > 0 || lastRadius > 0;
  const double across = crossing > 0 ? 1 / crossing : 0;
  Coordinates shares{};
  shares[kX] = corners ? 1 : std::abs(CrossingX()) * across;
  shares[kZ] = corners || firstLeg > 0 || lastLeg > 0 ? 1 : std::abs(CrossingZ()) * across;
  return shares;
}

void PickPlace::PointAt(double distance, double* offsets) const {
  // Each piece takes its part of the distance and adds its way; those not yet reached add nothing.
  const auto take = [&](double length) {
    const double share = length > 0 ? std::clamp(distance / length, 0.0, 1.0) : 0;
    distance -= length;
    return share;
  };
  const double down = take(firstLeg);
  const double firstAngle = take(firstRadius * kQuarterTurn) * kQuarterTurn;
  const double across = take(crossing);
  const double lastAngle = take(lastRadius * kQuarterTurn) * kQuarterTurn;
  const double up = take(lastLeg);
  offsets[kX] =
      side * (firstRadius * (1 - std::cos(firstAngle)) + lastRadius * std::sin(lastAngle)) + across * CrossingX();
  offsets[kZ] = up * lastLeg - down * firstLeg - firstRadius * std::sin(firstAngle) +
                lastRadius * (1 - std::cos(lastAngle)) + across * CrossingZ();
}

}  // namespace motion
