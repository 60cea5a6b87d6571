#include "motion/cycle/homing/index.h"

#include "motion/card/access.h"
#include "motion/cycle/homing/modes.h"
#include "motion/output/channel_output.h"

namespace motion::homing {
namespace {

constexpr uint16_t kLatchFirst = 0, kLatchEvery = 1;

}  // namespace

IndexWatch::IndexWatch(uint16_t card, uint16_t channel, const HomePart& home) : card_(card), channel_(channel) {
  const HomeMode& mode = GetHomeMode(home.mode);
  triggerMode_ = home.indexCount > 0 && mode.search == Search::kNone ? kLatchEvery : kLatchFirst;
  toPass_ = mode.CountsIndex() ? home.indexCount : 0;
}

void IndexWatch::Arm() {
  NoteAccess(card_, channel_,
             SetCardEncTrigMode(channel_, triggerMode_, card_) &&
                 SetCardEncTrigSource(channel_, 1 << channel_, card_) && EnableCardEncIndexInt(channel_, card_));
  armed_ = ready_ = true;
}

void IndexWatch::Silence() {
  DisableCardEncIndexInt(channel_, card_);
  armed_ = false;
}

void IndexWatch::Disarm() {
  if (armed_) Silence();
}

void IndexWatch::Count(int32_t latch) {
  if (!armed_ || !ready_ || seen_) return;
  ready_ = false;
  if (toPass_-- == 0) SeeAt(latch);
}

void IndexWatch::SeeAt(int32_t count) {
  latch_ = count;
  seen_ = true;
}

bool IndexWatch::Poll() {
  ready_ = true;
  if (seen_) Disarm();
  return seen_;
}

}  // namespace motion::homing
