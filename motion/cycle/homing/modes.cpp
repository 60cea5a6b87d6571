#include "motion/cycle/homing/modes.h"

#include <algorithm>

#include "motion/core/axis_param.h"

namespace motion::homing {
namespace {

using enum Arrival;

constexpr Pace kFast{1, false}, kSlow{1, true}, kFastBack{-1, false}, kSlowBack{-1, true};

constexpr Leg ToSensor(Pace pace, Arrival arrival) { return {Phase::kToSensor, pace, arrival}; }
constexpr Leg OffSensor(Pace pace, Arrival arrival) { return {Phase::kOffSensor, pace, arrival}; }
constexpr Leg ToLimit(Pace pace, Arrival arrival) { return {Phase::kToLimit, pace, arrival}; }
constexpr Leg OffLimit(Pace pace, Arrival arrival) { return {Phase::kOffLimit, pace, arrival}; }
constexpr Leg ToIndex(Pace pace, Arrival arrival) { return {Phase::kToIndex, pace, arrival}; }

constexpr Detour kNever = Detour::kNever, kAtLimit = Detour::kAtLimit, kAlways = Detour::kAtLimitOrOnSensor;
constexpr Reference kStandstill = Reference::kStandstill, kIndex = Reference::kIndex;

constexpr std::array<HomeMode, kHomeModes> kModes = {{
    /*  0 */ {{ToSensor(kFast, kStop)}, kNever, kIndex, Search::kOffSensorToIndex},
    /*  1 */ {{ToSensor(kFast, kStop)}, kNever, kStandstill, Search::kOffSensor},
    /*  2 */ {{ToIndex(kFast, kStop)}, kNever, kIndex},
    /*  3 */ {{ToSensor(kFast, kStop)}, kAlways},
    /*  4 */ {{ToSensor(kFast, kStop), OffSensor(kSlowBack, kStop), ToSensor(kSlow, kHalt)}, kAlways},
    /*  5 */ {{ToSensor(kFast, kPass), ToIndex(kSlow, kHalt)}, kAlways},
    /*  6 */ {{ToSensor(kFast, kPass), ToIndex(kFast, kStop)}, kAlways},
    /*  7 */ {{ToSensor(kFast, kStop), OffSensor(kSlowBack, kPass), ToIndex(kSlowBack, kHalt)}, kAlways},
    /*  8 */ {{ToSensor(kFast, kStop), OffSensor(kFastBack, kPass), ToIndex(kFastBack, kStop)}, kAlways},
    /*  9 */ {{ToLimit(kFast, kHalt)}},
    /* 10 */ {{ToLimit(kFast, kHalt), OffLimit(kSlowBack, kPass), ToIndex(kSlowBack, kHalt)}},
    /* 11 */ {{ToLimit(kFast, kHalt), OffLimit(kFastBack, kPass), ToIndex(kFastBack, kStop)}},
    /* 12 */ {{ToSensor(kFast, kStop), OffSensor(kSlowBack, kHalt)}, kAlways},
    /* 13 */ {{ToSensor(kFast, kPass), ToIndex(kFast, kStop)}, kAlways, kIndex},
    /* 14 */ {{ToSensor(kFast, kStop), OffSensor(kFastBack, kPass), ToIndex(kFastBack, kStop)}, kAlways, kIndex},
    /* 15 */ {{ToLimit(kFast, kHalt), OffLimit(kFastBack, kPass), ToIndex(kFastBack, kStop)}, kNever, kIndex},
    /* 16 */ {{ToLimit(kFast, kStop), OffLimit(kSlowBack, kHalt)}},
    /* 17 */ {{ToSensor(kFast, kStop)}, kAtLimit},
    /* 18 */ {{ToSensor(kFast, kStop), OffSensor(kSlowBack, kStop), ToSensor(kSlow, kHalt)}, kAtLimit},
    /* 19 */ {{ToSensor(kFast, kStop), OffSensor(kSlowBack, kHalt)}, kAtLimit},
}};

constexpr std::array kDetour = {ToLimit(kFast, kHalt), OffSensor(kFastBack, kStop)};

}  // namespace

std::span<const Leg> HomeMode::Route() const {
  return {legs.begin(), std::ranges::find(legs, Phase::kNone, &Leg::phase)};
}

bool HomeMode::UsesIndex() const { return reference == kIndex || CountsIndex(); }

const HomeMode& GetHomeMode(int mode) { return kModes[mode]; }

std::span<const Leg> DetourRoute() { return kDetour; }

}  // namespace motion::homing
