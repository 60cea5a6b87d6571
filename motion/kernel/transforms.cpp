#include "motion/kernel/transforms.h"

#include <cstdlib>

namespace motion {
namespace {

struct UserProcedures {
  _FORWARD_TRANS_PROC forward = nullptr;
  _INVERSE_TRANS_PROC inverse = nullptr;
  _PREPROCESS_PROC preprocess = nullptr;
  _TRANS_INIT_PROC init = nullptr;
  uint32_t userDataSize = 0;
  void* userData = nullptr;
};

// Written by the setters, and at the kernel's start and stop; guarded by the system lock.
constinit UserProcedures gInstalled, gActive;

// The transforms may pick among equivalent targets: to axis coordinates and back gives the one that they mean.
void NormaliseTargets(const CMotionGroup& group, _COMMAND_RECORD& command) {
  _POSITION_RECORD point{};
  if (gActive.inverse(group.Index(), kSlots, command.target.data(), nullptr, point.axis, &command.extra,
                      gActive.userData) &&
      gActive.forward(group.Index(), kSlots, point.axis, point.program, &command.extra, gActive.userData)) {
    std::ranges::copy(point.program, command.target.begin());
  }
}

void Shift(double* values, const Coordinates& offsets) {
  for (int slot = 0; slot < kSlots; ++slot) values[slot] += offsets[slot];
}

bool Preprocess(CMotionGroup& group, _SEGMENT_RECORD& segment) {
  Coordinates offsets{};
  gActive.preprocess(group.Index(), kSlots, &segment.start, segment.command.target.data(), offsets.data(),
                     gActive.userData);
  if (!AllFinite(offsets.data(), kSlots)) return false;
  for (_POSITION_RECORD* position : {&group.position, &group.last, &segment.start}) Shift(position->program, offsets);
  // The segment that is about to blend into this one, or that is held, lives in the same coordinates.
  _SEGMENT_RECORD& other = group.segment;
  if (&other != &segment && other.kind && other.kind->space == Space::kProgram) {
    Shift(other.start.program, offsets);
    Shift(other.heldAt.data(), offsets);
    if (!IsCustomCode(other.command.code)) Shift(other.command.target.data(), offsets);
  }
  return true;
}

}  // namespace

void SetKinematicTransforms(_FORWARD_TRANS_PROC forward, _INVERSE_TRANS_PROC inverse, uint32_t userDataSize,
                            _TRANS_INIT_PROC init) {
  gInstalled = {forward, inverse, gInstalled.preprocess, init, userDataSize};
}

void SetPreprocessProc(_PREPROCESS_PROC preprocess) { gInstalled.preprocess = preprocess; }

bool ActivateUserProcedures() {
  UserProcedures procedures = gInstalled;
  if (procedures.userDataSize > 0) {
    procedures.userData = std::calloc(1, procedures.userDataSize);
    if (!procedures.userData) return false;
    if (procedures.init) procedures.init(procedures.userData);
  }
  gActive = procedures;
  return true;
}

void DeactivateUserProcedures() { std::free(std::exchange(gActive, {}).userData); }

bool ApplyForwardTransform(const CMotionGroup& group, _POSITION_RECORD& position) {
  Coordinates program;
  std::copy_n(gActive.forward ? position.program : position.axis, kSlots, program.begin());
  if (gActive.forward &&
      !(gActive.forward(group.Index(), kSlots, position.axis, program.data(), &position.extra, gActive.userData) &&
        AllFinite(program.data(), kSlots))) {
    return false;
  }
  std::ranges::copy(program, position.program);
  return true;
}

bool ApplyInverseTransform(const CMotionGroup& group, _POSITION_RECORD& position) {
  if (!gActive.inverse) {
    for (int slot = 0; slot < kSlots; ++slot) position.axis[slot] = position.program[slot];
    return true;
  }
  return gActive.inverse(group.Index(), kSlots, position.program, group.last.axis, position.axis, &position.extra,
                         gActive.userData) &&
         AllFinite(position.axis, kSlots);
}

bool PlacePosition(const CMotionGroup& group, _POSITION_RECORD& position, Space space, const Coordinates& values) {
  double* part = PartOf(position, space);
  for (int slot = 0; slot < kSlots; ++slot) part[slot] = values[slot];
  return space == Space::kAxis ? ApplyForwardTransform(group, position) : ApplyInverseTransform(group, position);
}

void UpdatePathPosition(CMotionGroup& group, Space space, const Coordinates& values) {
  group.last = group.position;
  if (PlacePosition(group, group.position, space, values)) return;
  group.position = group.last;
  group.error = space == Space::kAxis ? kForwardTransformFailed : kInverseTransformFailed;
}

bool HasInverseTransform() { return gActive.inverse != nullptr; }

bool AxisRates(const CMotionGroup& group, const _POSITION_RECORD& at, const Coordinates& way, Coordinates& rates) {
  // A step small against the size of a machine, and large against the rounding of the transform's arithmetic.
  constexpr double kStep = 1e-4;
  _POSITION_RECORD from = at, to = at;
  for (int slot = 0; slot < kSlots; ++slot) to.program[slot] += way[slot] * kStep;
  if (!ApplyInverseTransform(group, from) || !ApplyInverseTransform(group, to)) return false;
  for (int slot = 0; slot < kSlots; ++slot) rates[slot] = (to.axis[slot] - from.axis[slot]) / kStep;
  return true;
}

bool ApplyUserTransforms(CMotionGroup& group, _SEGMENT_RECORD& segment) {
  _COMMAND_RECORD& command = segment.command;
  if (segment.resumed) return true;
  if (gActive.forward && gActive.inverse && (command.code == CMD_LINE || command.code == CMD_ARC))
    NormaliseTargets(group, command);
  if (gActive.preprocess && !Preprocess(group, segment)) return false;
  return AllFinite(command.target.data(), kSlots);
}

}  // namespace motion
