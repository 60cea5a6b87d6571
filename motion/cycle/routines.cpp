#include "motion/cycle/routines.h"

#include <utility>

#include "motion/core/lock.h"
#include "motion/cycle/homing.h"
#include "motion/cycle/supervisor.h"
#include "motion/cycle/wait.h"
#include "motion/output/group_hw.h"

namespace motion {
namespace {

// Each channel's count at its last index, times its gear rate. Written by the card's interrupt thread and by homing;
// guarded by the system lock.
constinit PerChannel<int32_t> gMirrorLatches{};

void CallUser(const UserRoutine& installed, void* condition) {
  const ISR_FUNCTION routine = installed.load();
  if (!routine) return;
  const UserRoutineScope scope;
  routine(condition);
}

// ---- The library's own work for the encoders ----

// Visits the channels whose index has interrupted and is still wanted.
void ForEachIndex(const _ENC_INT_CONDITION& condition, int bank, uint16_t card,
                  void (*visit)(uint16_t card, uint16_t channel)) {
  for (int i = 0; i < kBankChannels; ++i) {
    const uint16_t channel = bank * kBankChannels + i;
    if (condition.index[i] && !IsIndexIgnored(card, channel)) visit(card, channel);
  }
}

void CountIndexLatches(const _ENC_INT_CONDITION& condition, int bank, uint16_t card) {
  ForEachIndex(condition, bank, card, [](uint16_t onCard, uint16_t channel) {
    if (int32_t latch = 0; GetCardEncScaledLatch(channel, &latch, onCard)) {
      CountIndexLatch(onCard, channel, latch);
    } else if (IsHomingUnderWay() && onCard == GetHomeCard()) {
      NoteAccess(onCard, channel, false);  // the run would take the next index for this one
    }
  });
}

// A mirror's index also takes the latch of the channel that it mirrors, so that the two belong together.
void StoreMirrorLatches(uint16_t card, uint16_t channel) {
  const auto store = [card](uint16_t of) { GetCardEncScaledLatch(of, &gMirrorLatches[card][of], card); };
  const Slot* slot = FindGroupOfChannel(card, channel).slot;
  if (slot && slot->mirror == channel && slot->IsMapped()) store(slot->channel);
  store(channel);
}

void LatchEncoderValues(const _ENC_INT_CONDITION& condition, int bank, uint16_t card) {
  ForEachIndex(condition, bank, card, StoreMirrorLatches);
}

// ---- The extended routines, whose records are laid out by the library's channels, inputs and ports ----

void RunLioRoutineEx(const _LIO_INT_CONDITION& condition, uint16_t card) {
  _LIO_INT_CONDITION_EX converted{};
  std::copy_n(condition.ldi, std::size(converted.input), converted.input);
  converted.timer = condition.timer;
  CallUser(gUserRoutines[card].lioEx, &converted);
}

void RunRioRoutineEx(const _RIO_INT_CONDITION& condition, int set, uint16_t card) {
  _RIO_INT_CONDITION_EX converted{};
  std::ranges::copy(condition.input[0], converted.set[set].port);
  converted.set[set].transfer = condition.transfer;
  CallUser(gUserRoutines[card].rioEx, &converted);
}

void RunEncRoutineEx(const _ENC_INT_CONDITION& condition, int bank, uint16_t card) {
  _ENC_INT_CONDITION_EX converted{};
  std::ranges::copy(condition.compare, converted.compare + bank * kBankChannels);
  std::ranges::copy(condition.index, converted.index + bank * kBankChannels);
  CallUser(gUserRoutines[card].encEx, &converted);
}

// ---- One routine for each module ----

void RunAdcRoutine(void* condition, uint16_t card) { CallUser(gUserRoutines[card].adc, condition); }
void RunPclRoutine(void* condition, uint16_t card) { CallUser(gUserRoutines[card].pcl, condition); }

void RunLioRoutine(void* condition, uint16_t card) {
  CallUser(gUserRoutines[card].lio, condition);
  RunLioRoutineEx(*static_cast<_LIO_INT_CONDITION*>(condition), card);
}

void RunRioRoutine(void* condition, int set, uint16_t card) {
  CallUser(gUserRoutines[card].rio[set], condition);
  RunRioRoutineEx(*static_cast<_RIO_INT_CONDITION*>(condition), set, card);
}

void RunEncRoutine(void* condition, int bank, uint16_t card) {
  const auto& flags = *static_cast<_ENC_INT_CONDITION*>(condition);
  if (const SystemGuard guard; IsSystemInitialised()) {
    CountIndexLatches(flags, bank, card);
    LatchEncoderValues(flags, bank, card);
  }
  CallUser(gUserRoutines[card].enc[bank], condition);
  RunEncRoutineEx(flags, bank, card);
}

void RunRioSet0Routine(void* condition, uint16_t card) { RunRioRoutine(condition, 0, card); }
void RunRioSet1Routine(void* condition, uint16_t card) { RunRioRoutine(condition, 1, card); }
void RunEncBank0Routine(void* condition, uint16_t card) { RunEncRoutine(condition, 0, card); }
void RunEncBank1Routine(void* condition, uint16_t card) { RunEncRoutine(condition, 1, card); }

// The driver library does not tell a routine which card has interrupted, so each card has entry points of its own.
template <void (*kRoutine)(void*, uint16_t), uint16_t kCard>
void CHIPWAY_CALL OnCard(void* condition) {
  kRoutine(condition, kCard);
}

template <uint16_t... kCard>
constexpr std::array<CardRoutines, kCards> MakeRoutines(std::integer_sequence<uint16_t, kCard...>) {
  return {CardRoutines{
      .dda = nullptr,
      .enc012 = OnCard<RunEncBank0Routine, kCard>,
      .enc345 = OnCard<RunEncBank1Routine, kCard>,
      .enc678 = nullptr,
      .rio0 = OnCard<RunRioSet0Routine, kCard>,
      .rio1 = OnCard<RunRioSet1Routine, kCard>,
      .adc = OnCard<RunAdcRoutine, kCard>,
      .lio = OnCard<RunLioRoutine, kCard>,
      .pcl = OnCard<RunPclRoutine, kCard>,
  }...};
}

constexpr auto kRoutines = MakeRoutines(std::make_integer_sequence<uint16_t, kCards>());

}  // namespace

CardRoutines RoutinesOfCard(uint16_t card) { return kRoutines[card]; }

void ClearMirrorLatch(uint16_t card, uint16_t channel) { gMirrorLatches[card][channel] = 0; }

bool ComputeMirrorOffset(uint16_t channel, int32_t* offset, uint16_t card) {
  const Slot* slot = FindGroupOfChannel(card, channel).slot;
  if (!slot || slot->mirror == kUnused || slot->mirror == channel) return false;  // a mirror has none of its own
  // Each latch is already scaled by its own channel's gear rate.
  const auto& latches = gMirrorLatches[card];
  *offset = Wrap(int64_t{latches[slot->mirror]} - latches[channel]);
  return true;
}

}  // namespace motion
