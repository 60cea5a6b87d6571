#include "motion/output/compensation.h"

#include "motion/core/system.h"

namespace motion {
namespace {

constexpr int kLastPoint = KOR_COMP_POINTS - 1;

// Written by the compensation exports; guarded by the system lock.
struct Tables {
  PerChannel<_COMP_PARAM> staged, working;
};

constinit Tables gTables{};

// A slot's table for the direction in which it moves.
class Curve {
 public:
  explicit Curve(const Slot& slot)
      : table_(*slot.output->compensation), values_(slot.movingNegative ? table_.negative : table_.positive) {}

  // None outside the table.
  std::optional<int32_t> CorrectionAt(int64_t position) const {
    const double x = PointOf(position);
    if (x < 0 || x > kLastPoint) return {};
    const int low = std::min(static_cast<int>(x), kLastPoint - 1);
    return RoundHalfAway(Rise(low) * (x - low) + values_[low]);
  }

 private:
  double PointOf(int64_t position) const { return static_cast<double>(position) / table_.interval + table_.origin; }
  double Rise(int low) const { return static_cast<double>(values_[low + 1]) - values_[low]; }

  const _COMP_PARAM& table_;
  const int32_t* values_;
};

}  // namespace

void StageCompensation(int card, int channel, const _COMP_PARAM& table) {
  _COMP_PARAM& staged = gTables.staged[card][channel];
  staged = table;
  staged.origin = std::min<uint16_t>(staged.origin, KOR_COMP_POINTS);
}

void ApplyStagedCompensation() {
  for (int card = 0; card < kCards; ++card) {
    for (int channel = 0; channel < kChannels; ++channel) {
      const _COMP_PARAM& staged = gTables.staged[card][channel];
      gOutputs[card][channel].compensation = staged.interval > 0 ? &(gTables.working[card][channel] = staged) : nullptr;
    }
  }
}

int32_t CompensatePitch(Slot& slot, int32_t motion, int32_t room, int64_t position) {
  int32_t& sent = slot.output->correction;
  const int64_t due = int64_t{Curve(slot).CorrectionAt(position).value_or(sent)} - sent;
  // The motion may itself lie a pulse above the room: then the correction only takes away from it.
  const int64_t most = room;
  const int64_t least = std::min<int64_t>(-most - motion, 0), largest = std::max<int64_t>(most - motion, 0);
  const auto step = static_cast<int32_t>(std::clamp(due, least, largest));
  sent += step;
  slot.correctionDue = step != due;
  return step;
}

void AssumeCompensated(Slot& slot, int64_t position) {
  int32_t& sent = slot.output->correction;
  if (slot.output->compensation) sent = Curve(slot).CorrectionAt(position).value_or(sent);
  slot.correctionDue = false;
}

int64_t InvertPitchCompensation(const Slot& slot, int64_t compensated) {
  return compensated - slot.output->AppliedCorrection();
}

}  // namespace motion
