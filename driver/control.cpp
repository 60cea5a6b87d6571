#include "driver/control.h"

#include <algorithm>
#include <cstring>

#include "driver/bus.h"
#include "driver/lio.h"

namespace driver {
namespace {

constexpr std::array<uint16_t, 7> kIrqs = {3, 5, 7, 10, 11, 12, 15};  // codes 1 to 7

constexpr char kVersion[] = "4.01";

}  // namespace

bool IsSelectableIrq(uint16_t irq) { return std::ranges::binary_search(kIrqs, irq); }

void SelectIrq(Access& access, uint16_t irq) {
  if (!access.Require(IsSelectableIrq(irq))) return;
  const auto code = std::ranges::find(kIrqs, irq) - kIrqs.begin() + 1;
  access.Set(reg::kIrqSelect, 1 << code);
}

// A reset sets a module's registers back to power-up, and its copies follow, so that no getter answers and no later
// write brings back what the module no longer holds.
void ResetModules(Access& access, uint16_t mask) {
  access.Write(reg::kModuleReset, mask);
  access.Write(reg::kModuleReset, 0);
  const auto resets = [mask](int module) { return (mask & (1 << (module - 1) | 1 << (RESET_ALL - 1))) != 0; };
  for (int set = 0; set < kRemoteSets; ++set) {
    if (resets(RESET_RIO0 + set)) access.card.shadows.ClearPage(reg::rio::Page(set));
  }
  if (resets(RESET_LIO)) RestartLocalIo(access);
}

void ResetModule(Access& access, RESET_MODULE module) { ResetModules(access, 1 << (module - 1)); }

bool ReleaseCard(Card& card) {
  card.record->StopCardInterrupt();
  Access access(card);
  bus::ShutDown(access);
  card.record.reset();
  card.shadows = {};  // the index may stand for another card next time
  return access.Ok();
}

bool CloseCard(Card& card) {
  std::shared_ptr<InterruptThread> thread;
  const bool open = OnCard(card.index, [&](Access&) {
    thread = card.record->interruptThread;
    card.record->StopCardInterrupt();
  });
  if (!open) return false;
  if (thread) thread->EndInterruptThread();

  // Meanwhile another thread, or the routine, may have closed the card and even opened it again.
  const OpeningGuard guard(card);
  return card.IsCardOpen() && card.record->interruptThread == thread && ReleaseCard(card);
}

}  // namespace driver

using namespace driver;

int CHIPWAY_CALL VARNO_Close(uint16_t card) {
  Card* const found = FindCard(card);
  return found && CloseCard(*found);
}

int CHIPWAY_CALL VARNO_GetVersion(char* text) {
  if (!text) return 0;
  std::memcpy(text, kVersion, sizeof kVersion);
  return sizeof kVersion - 1;
}

int CHIPWAY_CALL VARNO_ResetModule(uint16_t module, uint16_t card) {
  return module >= RESET_DDA && module <= RESET_ALL &&
         OnCard(card, [&](Access& access) { ResetModule(access, static_cast<RESET_MODULE>(module)); });
}

int CHIPWAY_CALL VARNO_SetIRQNo(uint16_t irq, uint16_t card) {
  return OnCard(card, [&](Access& access) { SelectIrq(access, irq); });
}

int CHIPWAY_CALL VARNO_SetISRFunction(ISR_FUNCTION rio0, ISR_FUNCTION rio1, ISR_FUNCTION adc, ISR_FUNCTION lio,
                                      ISR_FUNCTION pcl, uint16_t card) {
  Card* const found = FindCard(card);
  if (!found) return 0;
  const std::lock_guard guard(found->lock);
  if (bus::kDefaultRoutinesWhileOpen || !found->IsCardOpen()) {
    found->defaultRoutines = {nullptr, nullptr, nullptr, nullptr, rio0, rio1, adc, lio, pcl};
  }
  return 1;
}
