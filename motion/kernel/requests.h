// Requests that bypass the command queue. Each code has one slot, so a newer request replaces one not yet taken.
#pragma once

#include <array>
#include <cstdint>

namespace motion {

struct CMotionGroup;

enum _IMMEDIATE_CODE : uint32_t {
  IREQ_OVERRIDE_RATE = 0x2000,
  IREQ_SPEED_RATIO,
  IREQ_SPINDLE_REF,
  IREQ_SPINDLE_FEED,
  IREQ_ACCDEC_AFTER_IPO_ON,
  IREQ_ACCDEC_AFTER_IPO_OFF,
  IREQ_CONST_VELOCITY_ON,
  IREQ_CONST_VELOCITY_OFF,
  IREQ_THREADING_ON,
  IREQ_THREADING_OFF,
  IREQ_MPG_ON,
  IREQ_MPG_SERVICE,
  IREQ_MPG_OFF,
};

struct _IMMEDIATE_REQUEST {
  _IMMEDIATE_CODE code;
  double value = 0;       // the rate, the ratio, the spindle factor or the handwheel's speed
  uint32_t argument = 0;  // the override's mode, the reference slot, the spindle feed mode or the handwheel's axes
  int32_t accTicks = 0, decTicks = 0;  // of the handwheel
  int32_t stockThreshold = 0;          // of a mode switch other than the ramps after interpolation; at least 1
};

class RequestSlots {
 public:
  bool IsEmpty() const { return pending_ == 0; }
  const _IMMEDIATE_REQUEST* Find(_IMMEDIATE_CODE code) const {
    return pending_ & Bit(code) ? &slots_[Index(code)] : nullptr;
  }
  void Free(_IMMEDIATE_CODE code) { pending_ &= ~Bit(code); }
  void Put(const _IMMEDIATE_REQUEST& request) {
    slots_[Index(request.code)] = request;
    pending_ |= Bit(request.code);
  }

 private:
  static constexpr uint32_t Index(_IMMEDIATE_CODE code) { return code - IREQ_OVERRIDE_RATE; }
  static constexpr uint32_t Bit(_IMMEDIATE_CODE code) { return 1u << Index(code); }

  uint32_t pending_ = 0;
  std::array<_IMMEDIATE_REQUEST, IREQ_MPG_OFF - IREQ_OVERRIDE_RATE + 1> slots_{};
};

// Switching a mode on cancels its pending switch off, and the reverse.
void PostImmediateRequest(CMotionGroup& group, const _IMMEDIATE_REQUEST& request);

// Takes the requests that can be taken now. False while a mode switch waits for the output to drain: the group must
// not start a command, which would otherwise run in the old mode.
bool RunImmediateRequests(CMotionGroup& group);

// Gives back the pulse stock from before constant velocity or threading once no open group is left in either.
void GiveBackSteadyStock();

// Whether the group is in handwheel mode, or about to be.
bool IsMpgModeWanted(const CMotionGroup& group);
// Whether it follows a handwheel, or is about to.
bool IsMpgRequestPending(const CMotionGroup& group);

}  // namespace motion
