#include "driver/pci/binding.h"

#include <algorithm>

#include "driver/control.h"
#include "driver/pci/discovery.h"
#include "driver/pci/eeprom.h"
#include "driver/pci/interrupt.h"

namespace driver::pci {
namespace {

struct Device {
  PciId id;
  uint16_t type;
};

// Every device that a card index can be given to search for. Each binds its own cards.
constexpr std::array<Device, 5> kDevices = {{
    {{0x16A4, 0x0411}, CARD_PCI_4AXIS},
    {{0x16A4, 0x0611}, CARD_PCI_6AXIS},
    {{0x13FE, 0x1241}, CARD_PCI_4AXIS},
    {{0x13FE, 0x1242}, CARD_PCI_4AXIS},
    {{0x13FE, 0x1261}, CARD_PCI_6AXIS},
}};

struct Model {
  const Device& device;
  const char* notFoundText;
};

constexpr Model kFourAxisModel{kDevices[0], "\nCannot find QAV-T4 card !\n"};
constexpr Model kSixAxisModel{kDevices[1], "\nCannot find QAV-T6 card !\n"};

// The cards that VARNO_GetCardInfo lists, by group code.
constexpr std::array<PciId, 3> kGroups = {kDevices[2].id, kDevices[3].id, kDevices[4].id};

constexpr uint16_t kSetupA = 128, kSetupB = 16, kPciMode = 3;
constexpr uint16_t kBridgeIrq = 3;  // the chip's output that is wired to the bridge

// By position in the scan: the card index that is bound to the card.
using SlotTable = std::array<std::optional<uint16_t>, VARNO_MAX_CARDS>;

// Any thread reads and writes this under the opening lock.
struct Bindings {
  std::array<PciId, VARNO_MAX_CARDS> ids;  // what each index searches for; outlives a close
  std::array<SlotTable, kDevices.size()> slotTables;
};
constinit Bindings bindings;

// Null for an id that no init has given: its scan finds nothing.
const Device* FindDevice(PciId id) {
  const auto found = std::ranges::find(kDevices, id, &Device::id);
  return found != kDevices.end() ? &*found : nullptr;
}

SlotTable* SlotTableOf(PciId id) {
  const Device* const device = FindDevice(id);
  return device ? &bindings.slotTables[device - kDevices.data()] : nullptr;
}

enum class Match { kAnyCard, kIdentity };
enum class MessageMode { kSilent, kShown };

// Opens the first free card that matches as the closed `card`, and returns its identity. A card that another program
// holds is passed over, and named only when no card is found. Both locks are held.
std::optional<uint16_t> BindCardIndex(Card& card, Match match, MessageMode mode, Messages& messages) {
  if (!OpenDriverChecked(messages)) return std::nullopt;
  Messages* const details = mode == MessageMode::kShown ? &messages : nullptr;
  const PciId id = bindings.ids[card.index];
  SlotTable* const slots = SlotTableOf(id);
  if (!slots) return std::nullopt;

  bool passedOver = false;
  const uint32_t count = std::min<uint32_t>(CountPciCards(id, details), slots->size());
  for (uint32_t position = 0; position < count; ++position) {
    if ((*slots)[position]) continue;
    const Opening opening = OpenPciCard(card.record.emplace(), id, position, details);
    if (opening != Opening::kOpened) {
      card.record.reset();
      if (opening == Opening::kFailed) break;
      passedOver = true;
      continue;
    }

    Access access(card);
    const uint16_t identity = ReadIdentity(access);
    if (access.Ok() && (match == Match::kAnyCard || identity == card.index)) {
      (*slots)[position] = card.index;
      return identity;
    }
    ReleaseCard(card);
    if (!access.Ok()) break;  // the next card drives other motors
  }
  if (passedOver && details) details->Fail(kCardInUse);
  return std::nullopt;
}

void WriteChipRegister6(Access& access) { access.Write(reg::kPciMode, kPciMode); }

// The end of every init. A card that does not take it is closed again.
bool StartCard(Access& access) {
  ResetModule(access, RESET_ALL);  // which also leaves the drives off
  SelectIrq(access, kBridgeIrq);
  WriteChipRegister6(access);
  if (!access.Ok()) ReleaseCard(access.card);
  return access.Ok();
}

bool StartModel(Card& card, const Routines& routines) {
  Access access(card);
  EnableCardInterrupt(access, routines);
  access.Write(reg::kPciSetupA, kSetupA);
  access.Write(reg::kPciSetupB, kSetupB);
  return StartCard(access);
}

// Runs `init(card, messages)` under both locks, if the index is a closed one.
template <typename Init>
bool OnClosedCard(uint16_t index, Init init) {
  Card* const card = FindCard(index);
  if (!card) return false;
  Messages messages;
  const OpeningGuard guard(*card);
  return !card->IsCardOpen() && init(*card, messages);
}

bool InitModel(const Model& model, const Routines& routines, uint16_t index) {
  return OnClosedCard(index, [&](Card& card, Messages& messages) {
    card.type = model.device.type;
    bindings.ids[index] = model.device.id;
    const bool bound = BindCardIndex(card, Match::kAnyCard, MessageMode::kSilent, messages) ||
                       BindCardIndex(card, Match::kAnyCard, MessageMode::kShown, messages);
    // A card that is found but cannot be started is no more use than none.
    return (bound && StartModel(card, routines)) || messages.Fail(model.notFoundText);
  });
}

bool InitByIdentity(const Routines& routines, uint16_t index) {
  return OnClosedCard(index, [&](Card& card, Messages& messages) {
    const auto attempt = [&](uint16_t type, MessageMode mode) {
      card.type = type;
      return BindCardIndex(card, Match::kIdentity, mode, messages).has_value();
    };
    if (!attempt(CARD_PCI_4AXIS, MessageMode::kSilent) && !attempt(CARD_PCI_4AXIS, MessageMode::kSilent) &&
        !attempt(CARD_PCI_6AXIS, MessageMode::kShown)) {
      return false;
    }
    card.type = FindDevice(bindings.ids[index])->type;  // whichever attempt found it
    Access access(card);
    EnableCardInterrupt(access, routines);
    return StartCard(access);
  });
}

void CloseIndexes(uint16_t count) {
  for (uint16_t index = 0; index < count; ++index) CloseCard(*FindCard(index));
}

// Binds the group's cards to the indexes from 0 up, without interrupts, and adds them to the list.
void ListGroup(uint16_t group, uint16_t indexes, _CARD_INFO& info) {
  for (uint16_t index = 0; index < indexes; ++index) {
    OnClosedCard(index, [&](Card& card, Messages& messages) {
      bindings.ids[index] = kGroups[group];
      const auto identity = BindCardIndex(card, Match::kAnyCard, MessageMode::kSilent, messages);
      if (identity && info.count < std::size(info.cards)) info.cards[info.count++] = {group, *identity};
      return true;
    });
  }
}

}  // namespace

void UnbindCardIndex(uint16_t index) {
  SlotTable* const slots = SlotTableOf(bindings.ids[index]);
  if (!slots) return;
  for (auto& slot : *slots) {
    if (slot == index) slot.reset();
  }
}

}  // namespace driver::pci

using namespace driver;
using namespace driver::pci;

int CHIPWAY_CALL VARNOP4_Init(ISR_FUNCTION dda, ISR_FUNCTION enc012, ISR_FUNCTION enc345, ISR_FUNCTION enc678,
                              ISR_FUNCTION rio0, ISR_FUNCTION rio1, ISR_FUNCTION adc, ISR_FUNCTION lio,
                              ISR_FUNCTION pcl, uint16_t card) {
  return InitModel(kFourAxisModel, {dda, enc012, enc345, enc678, rio0, rio1, adc, lio, pcl}, card);
}

int CHIPWAY_CALL VARNOP6_Init(ISR_FUNCTION dda, ISR_FUNCTION enc012, ISR_FUNCTION enc345, ISR_FUNCTION enc678,
                              ISR_FUNCTION rio0, ISR_FUNCTION rio1, ISR_FUNCTION adc, ISR_FUNCTION lio,
                              ISR_FUNCTION pcl, uint16_t card) {
  return InitModel(kSixAxisModel, {dda, enc012, enc345, enc678, rio0, rio1, adc, lio, pcl}, card);
}

int CHIPWAY_CALL VARNO_Init(ISR_FUNCTION dda, ISR_FUNCTION enc012, ISR_FUNCTION enc345, ISR_FUNCTION enc678,
                            ISR_FUNCTION rio0, ISR_FUNCTION rio1, ISR_FUNCTION adc, ISR_FUNCTION lio, ISR_FUNCTION pcl,
                            uint16_t card) {
  return InitByIdentity({dda, enc012, enc345, enc678, rio0, rio1, adc, lio, pcl}, card);
}

int CHIPWAY_CALL VARNO_GetCardInfo(_CARD_INFO* info) {
  if (Messages messages; !info || !OpenDriverChecked(messages)) return 0;
  uint32_t cards = 0;
  for (const PciId id : kGroups) cards += CountPciCards(id, nullptr);
  const uint16_t indexes = std::min<uint32_t>(cards, VARNO_MAX_CARDS);

  info->count = 0;
  for (size_t group = 0; group < kGroups.size(); ++group) {
    CloseIndexes(indexes);
    ListGroup(group, indexes, *info);
  }
  CloseIndexes(indexes);
  return 1;
}

int CHIPWAY_CALL VARNO_GetCardCount(uint16_t group) {
  const auto code = static_cast<uint8_t>(group);
  return code < kGroups.size() ? CountPciCards(kGroups[code], nullptr) : 0;
}

int CHIPWAY_CALL VARNO_GetCardType(uint16_t card) {
  Card* const found = FindCard(card);
  if (!found) return 0;
  const std::lock_guard guard(found->lock);
  return found->type;
}
