// The card side of a group: which channels its slots drive, the targets on their way to them, and what is watched.
#pragma once

#include <algorithm>
#include <limits>
#include <memory>
#include <span>

#include "motion/core/axis_param.h"
#include "motion/core/lasting.h"
#include "motion/core/pulse_room.h"
#include "motion/core/ring_queue.h"
#include "motion/output/channel_output.h"
#include "motion/output/smoothing.h"

namespace motion {

// The last three have one value for each slot.
enum HardwareError : int32_t {
  kNoHardwareError = 0,
  kEmergencyStop = 2,
  kOverPulseSpeed = 3,
  kOverPulseAcc = 4,
  kLimitSwitch = 5,
  kInPositionTimeout = kLimitSwitch + kSlots,
  kTrackError = kInPositionTimeout + kSlots,
};

constexpr HardwareError ForSlot(HardwareError first, int slot) { return static_cast<HardwareError>(first + slot); }

// One tick's output of a group.
struct _TICK_TARGET {
  enum Form : uint32_t {
    kPositions = 0,     // absolute, in user units
    kPulses = 3,        // whole pulses to add, with the axis's sign
    kMirrorPulses = 7,  // the same for the slots' mirror channels alone
  };

  Form form;
  Coordinates values;
};

struct ChannelAddress {
  int32_t card = kUnused, channel = kUnused;

  friend bool operator==(const ChannelAddress&, const ChannelAddress&) = default;
};

inline constexpr int32_t kNoLimit = std::numeric_limits<int32_t>::max();

struct Slot {
  int32_t number = 0;  // 0..5 for x..w
  int32_t channel = kUnused;
  int32_t mirror = kUnused;  // a second channel that gets the same pulses
  int32_t motorSign = 1;
  double pulsesPerUnit = 0;  // not negative; 0 when the system does not have the channel

  // The channel's records, while it is mapped.
  ChannelOutput* output = nullptr;
  ChannelCounters* counters = nullptr;

  bool movingNegative = false;  // the direction of the last pulses, which picks the compensation table
  bool correctionDue = false;   // some of the correction of its last move is still to go out
  PulseRoom room, mirrorRoom;   // for the pulses that the output adds to the motion: a jog's and a correction's
  int32_t dryPulses = 0;        // counted but not sent in this dry run, with the motor's sign
  struct {
    double coordinate = 0;
    int32_t correction = 0;
    bool movingNegative = false;
  } beforeDryRun;

  int32_t trackErrorLimit = kNoLimit;  // these three in pulses
  int32_t inPosTolerance = kNoLimit;
  int32_t inPosTarget = 0;
  bool inPosition = true;
  uint32_t lastOutOfTolerance = 0;  // tick

  bool IsMapped() const { return channel != kUnused; }
  bool IsDriven() const { return pulsesPerUnit != 0; }
};

enum class DryRun { kOff, kSilent, kWithOutput };

struct InPositionCheck {
  uint32_t mask = 0;
  uint32_t mode = KOR_INPOS_ONCE;
  int32_t maxCheckTime = 1000;  // ms
  int32_t settleTime = 100;
  std::optional<uint32_t> start = 0;  // the tick at which the output finished; none while it runs
};

// Written by the tick and by the exports; guarded by the system lock.
struct _GROUP_HW_STATE {
  // For how many ticks after its FIFO was last seen filled a group counts as moving.
  static constexpr int32_t kStockLinger = 2;

  int32_t group = 0;
  int32_t card = 0;
  PerSlot<Slot> slots;
  PerSlot<Slot*> drivenSlots{};
  size_t drivenCount = 0;

  HardwareError error = kNoHardwareError;
  bool errorClearRequested = false;
  uint32_t resyncMask = 0;  // slots whose planned position must be taken from the card before anything moves
  int32_t stockState = 0;   // counts down from kStockLinger
  uint32_t lastOutputTick = 0;
  DryRun dryRun = DryRun::kOff;
  DryRun dryRunRequested = DryRun::kOff;
  uint32_t trackErrorMask = 0;
  InPositionCheck inPos;
  ChannelAddress handwheel;
  CRingQueue<_TICK_TARGET> tickTargets;
  PulseSmoother smoother;

  // The mapped slots whose channel the system has.
  std::span<Slot* const> Driven() const { return {drivenSlots.data(), drivenCount}; }
  bool IsSlotMapped(uint32_t slot) const { return slot < kSlots && slots[slot].IsMapped(); }
  bool PushTickTarget(const _TICK_TARGET& target) { return tickTargets.Put(target); }
  bool IsTickQueueFull() const { return tickTargets.IsFull(); }
  bool HasTickTargets() const { return !tickTargets.IsEmpty(); }
  bool HasCorrectionDue() const {
    return std::ranges::any_of(Driven(), [](const Slot* slot) { return slot->correctionDue; });
  }
  // Whether planned pulses have still to be handed to the card, or, with the second, to reach the motors. A correction
  // that is being spread out belongs to the move that asked for it.
  bool HasUnsentOutput() const { return HasTickTargets() || smoother.HasSmoothingRemainder() || HasCorrectionDue(); }
  bool HasPendingOutput() const { return stockState > 0 || HasUnsentOutput(); }
};

// Written when groups are created and closed; guarded by the system lock.
struct GroupHwTable {
  std::array<std::unique_ptr<_GROUP_HW_STATE>, kGroups> records;
  std::array<_GROUP_HW_STATE*, kGroups> active{};  // in the order of creation, which is the tick's
  size_t count = 0;
};

inline constinit Lasting<GroupHwTable> gGroupHw;

inline std::span<_GROUP_HW_STATE* const> ActiveGroups() { return {gGroupHw->active.data(), gGroupHw->count}; }
inline _GROUP_HW_STATE* FindGroupHw(uint32_t group) {
  return group < kGroups ? gGroupHw->records[group].get() : nullptr;
}
inline bool IsGroupOpen(uint32_t group) { return FindGroupHw(group) != nullptr; }

struct ChannelOwner {
  _GROUP_HW_STATE* hw = nullptr;  // null when the channel is in no group
  Slot* slot = nullptr;
};

// The slot that has the channel as its own or as its mirror.
ChannelOwner FindGroupOfChannel(uint32_t card, uint32_t channel);

// The new group's index, or a KOR_ERR code.
int AllocateGroup(uint32_t card, const PerSlot<int32_t>& channels);
void ReleaseGroup(int group);

// False when a channel is not free, or none is given.
bool SetMirrorChannels(_GROUP_HW_STATE& hw, const PerSlot<int32_t>& mirrors);

// Takes the factors that are in force into the slots.
void BindGroupChannels(_GROUP_HW_STATE& hw);

// Pulses have the motor's sign. A slot without a factor is always at 0.
inline double PulsesToAxisUnits(const Slot& slot, int64_t pulses) {
  return slot.IsDriven() ? static_cast<double>(pulses * slot.motorSign) / slot.pulsesPerUnit : 0;
}
inline int64_t AxisUnitsToPulses(const Slot& slot, double units) {
  return WholePulses(units * slot.pulsesPerUnit) * slot.motorSign;
}

}  // namespace motion
