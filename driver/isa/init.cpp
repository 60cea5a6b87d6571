// Opening an ISA card. Nothing can be discovered on this bus: the caller names the base port and the IRQ.
#include <cstdio>

#include "driver/control.h"
#include "driver/dispatch.h"
#include "driver/isa/window.h"
#include "driver/lio.h"
#include "driver/messages.h"

namespace driver::isa {
namespace {

constexpr uint16_t kNoIrq = 0;
constexpr uint16_t kDefaultIrq = 7;  // registered even for a card that is to raise none
constexpr uint16_t kMaxWaitStates = 8;
constexpr uint16_t kInitialWaitStates = 3;
constexpr uint16_t kInitialInterruptPeriod = 250;

void SetWaitStates(Access& access, uint16_t wait) { access.Write(reg::kWaitState, kMaxWaitStates - wait); }

void BuildIsaCardItems(CardRecord& record, uint16_t base, uint16_t irq) {
  device::ResourceList& list = record.registration.resources;
  list.items[list.count] = {device::ItemKind::kIo, false, base, kWindowSize, nullptr, 0};
  record.spaces[kWindowSpace] = {&list.items[list.count++], kWindowSize - 1};
  list.items[list.count] = {device::ItemKind::kInterrupt, true, irq, 0, nullptr, 0};
  record.interruptItem = &list.items[list.count++];
}

bool OpenIsaCard(CardRecord& record, uint16_t base, uint16_t irq, uint16_t index, Messages& messages) {
  if (!record.kernel.IsOpen()) {
    char text[Messages::kMaxLength];
    std::snprintf(text, sizeof text, "Cannot Find VARNO Card (Card Index : %d) !\n\nPlease check card's I/O address !",
                  index);
    return messages.Fail(text);
  }
  if (!record.kernel.HasUsableVersion()) return messages.Fail("Incorrect driver version !");
  BuildIsaCardItems(record, base, irq);
  return record.Register() || messages.Fail("Could not lock device, already in use !");
}

void ClearCardSlot(Card& card) { card.record.reset(); }

bool OpenCardSlot(Card& card, uint16_t base, uint16_t irq, Messages& messages) {
  const bool opened = OpenIsaCard(card.record.emplace(), base, irq == kNoIrq ? kDefaultIrq : irq, card.index, messages);
  if (!opened) ClearCardSlot(card);
  return opened;
}

// A program that has chosen a page with VARNO_SetActivePage finds it again after the interrupt.
void HandleCardInterrupt(const Service& service) {
  uint16_t page = 0;
  const bool saved = service.Step([&](Access& access) { page = ActivePage(access); });
  DispatchInterrupts(service);
  if (saved && page < kPages) service.Step([&](Access& access) { SelectPage(access, page); });
}

void SetUpCardInterrupt(Access& access, const Routines& routines) {
  BeginInterruptThread(access, {}, HandleCardInterrupt, routines);
}

// Without an IRQ that the chip can select, the card goes without interrupts; the 4-axis model then also without their
// period.
void SetUpCard(Access& access, uint16_t irq, const Routines& routines) {
  SetWaitStates(access, kInitialWaitStates);
  const bool interrupts = IsSelectableIrq(irq);
  if (interrupts) SelectIrq(access, irq);
  if (interrupts || !access.card.HasFourAxes()) access.Set(reg::kInterruptPeriod, kInitialInterruptPeriod);
  SetLocalOutputs(access, kDrivesOff);
  if (interrupts) SetUpCardInterrupt(access, routines);
}

bool InitModel(uint16_t type, uint16_t base, uint16_t irq, const Routines& routines, uint16_t index) {
  Card* const card = FindCard(index);
  if (!card) return false;
  Messages messages;
  const OpeningGuard guard(*card);
  if (card->IsCardOpen()) return true;
  // Refused before anything is opened: the 6-axis model takes an IRQ that it cannot select for an error.
  if (type == CARD_ISA_6AXIS && irq != kNoIrq && !IsSelectableIrq(irq)) return false;
  if (!OpenCardSlot(*card, base, irq, messages)) return false;

  card->type = type;
  Access access(*card);
  SetUpCard(access, irq, routines);
  if (!access.Ok()) ReleaseCard(*card);
  return access.Ok();
}

}  // namespace
}  // namespace driver::isa

using namespace driver;
using namespace driver::isa;

int CHIPWAY_CALL VARNOK4_Init(uint16_t base, uint16_t irq, ISR_FUNCTION dda, ISR_FUNCTION enc012, ISR_FUNCTION enc345,
                              ISR_FUNCTION enc678, ISR_FUNCTION rio0, ISR_FUNCTION rio1, ISR_FUNCTION adc,
                              ISR_FUNCTION lio, ISR_FUNCTION pcl, uint16_t card) {
  return InitModel(CARD_ISA_4AXIS, base, irq, {dda, enc012, enc345, enc678, rio0, rio1, adc, lio, pcl}, card);
}

int CHIPWAY_CALL VARNOK6_Init(uint16_t base, uint16_t irq, ISR_FUNCTION dda, ISR_FUNCTION enc012, ISR_FUNCTION enc345,
                              ISR_FUNCTION enc678, ISR_FUNCTION rio0, ISR_FUNCTION rio1, ISR_FUNCTION adc,
                              ISR_FUNCTION lio, ISR_FUNCTION pcl, uint16_t card) {
  return InitModel(CARD_ISA_6AXIS, base, irq, {dda, enc012, enc345, enc678, rio0, rio1, adc, lio, pcl}, card);
}

int CHIPWAY_CALL VARNO_IsActive(uint16_t card) {
  return OnCard(card, [](Access&) {});
}

int CHIPWAY_CALL VARNO_SetWaitState(uint16_t wait, uint16_t card) {
  return wait >= 1 && wait <= kMaxWaitStates && OnCard(card, [&](Access& access) { SetWaitStates(access, wait); });
}

int CHIPWAY_CALL VARNO_SetIntPeriod(uint16_t period, uint16_t card) {
  return period >= 1 && SetShadowField(card, reg::kInterruptPeriod, period);
}

int CHIPWAY_CALL VARNO_ResetIRQNo(uint16_t /*card*/) { return 0; }
