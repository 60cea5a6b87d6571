// What only the PCI library does: discovery, binding, the bridge and the EEPROM.
#include "tests/driver/fixture.h"

namespace {

using testing::ElementsAre;
using testing::Pair;

constexpr uint16_t kListedVendor = 0x13FE;
constexpr uint16_t kListedDevices[] = {0x1241, 0x1242, 0x1261};

class Pci : public DriverTest {
 protected:
  static int InitByIdentity(uint16_t card, ISR_FUNCTION dda = nullptr) {
    return VARNO_Init(dda, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, card);
  }

  // The slot of the card that an open index reaches.
  static int SlotOf(uint16_t card) {
    static uint16_t mark = 0;
    VARNO_LIO_SetWDogTimer(++mark, card);
    for (int slot = 0; slot < VARNO_MAX_CARDS; ++slot) {
      if (VCARD_GetLastWrite(slot, 274) == mark) return slot;
    }
    return -1;
  }

  static std::vector<std::pair<int, int>> Listing() {
    _CARD_INFO info;
    EXPECT_EQ(VARNO_GetCardInfo(&info), 1);
    std::vector<std::pair<int, int>> cards;
    for (int i = 0; i < info.count; ++i) cards.emplace_back(info.cards[i].group, info.cards[i].identity);
    return cards;
  }

  static std::string FailedInit(int axes) {
    return MessagesOf([=] { EXPECT_EQ(InitCard(kCard, axes), 0); });
  }
};

TEST_F(Pci, InitResetAndCloseWriteTheirRegisters) {
  slot_ = AddCard(kCard, 6);
  EXPECT_THAT(
      TransfersOf(slot_, [] { InitCard(kCard, 6); }),
      ElementsAre(W(448, 128), W(454, 16), W(0, 0x200), W(0, 0), W(256, 0), W(258, 0xFF), W(4, 0x200), W(6, 3)));
  EXPECT_THAT(TransfersOf(slot_, [] { VARNO_ResetModuleEx(0x45, kCard); }), ElementsAre(W(0, 0x45), W(0, 0)));
  EXPECT_THAT(TransfersOf(slot_, [] { VARNO_Close(kCard); }),
              ElementsAre(W(0, 0x200), W(0, 0), W(256, 0), W(258, 0xFF), W(448, 0), W(454, 0)));
  EXPECT_THAT(TransfersOf(slot_, [] { InitByIdentity(kCard); }),
              ElementsAre(W(0, 0x200), W(0, 0), W(256, 0), W(258, 0xFF), W(4, 0x200), W(6, 3)));
}

TEST_F(Pci, TheKernelDriverMasksTheBridgeAndTheHandlerOpensIt) {
  Open();
  const int armed = VCARD_GetBridgeByte(slot_, 76);
  ASSERT_EQ(armed & 0x41, 0x41);
  VARNO_DDA_EnableCycleInt(kCard);
  const Transfers transfers = TransfersOf(
      slot_, [&] { VCARD_Step(slot_, 1); }, kAllSpaces);
  const Transfer read{VCARD_SPACE_BRIDGE, 76, false, 0};
  const auto write = [](int enable) {
    return testing::Truly([=](const Transfer& t) { return t.offset == 76 && t.isWrite && (t.value & 0x40) == enable; });
  };
  EXPECT_THAT(transfers, ElementsAre(read, write(0), W(8, 0), read, write(0x40), R(0), R(52), R(0)));
}

TEST_F(Pci, AnInitTakesTheFirstFreeCardOfItsModel) {
  for (const int axes : {4, 6, 4}) AddCard(0, axes);
  ASSERT_EQ(InitCard(5, 4), 1);
  ASSERT_EQ(InitCard(1, 4), 1);
  ASSERT_EQ(InitCard(0, 6), 1);
  EXPECT_THAT((std::vector{SlotOf(5), SlotOf(1), SlotOf(0)}), ElementsAre(0, 2, 1));
  EXPECT_EQ(FailedInit(4), "Error: \nCannot find QAV-T4 card !\n\n");

  VARNO_Close(5);
  VARNO_Close(0);
  ASSERT_EQ(InitCard(7, 4), 1);
  EXPECT_EQ(SlotOf(7), 0);
  EXPECT_EQ(VARNO_GetCardType(7), CARD_PCI_4AXIS);
  EXPECT_EQ(VARNO_GetCardType(0), CARD_PCI_6AXIS);
  EXPECT_EQ(VARNO_GetCardType(VARNO_MAX_CARDS), 0);
}

// Another program's card is passed over, by the model inits and by the listing alike, wherever it is scanned.
TEST_F(Pci, ACardInUseHidesNoFreeCardBehindIt) {
  for (const int inUse : {0, 1, 2}) {
    SCOPED_TRACE(testing::Message() << "card in use " << inUse);
    VCARD_RemoveAll();
    for (int slot = 0; slot < 3; ++slot) {
      VCARD_AddPci(VCARD_VENDOR, VCARD_DEVICE_6AXIS, 0);
      VCARD_AddPci(kListedVendor, 0x1261, 10 + slot);
    }
    VCARD_SetFaults(2 * inUse, VCARD_FAULT_IN_USE);
    VCARD_SetFaults(2 * inUse + 1, VCARD_FAULT_IN_USE);

    std::vector<int> slots;
    for (uint16_t card = 0; card < 2; ++card) {
      EXPECT_EQ(MessagesOf([=] { EXPECT_EQ(InitCard(card, 6), 1); }), "");
      slots.push_back(SlotOf(card));
    }
    EXPECT_THAT(slots, ElementsAre(inUse == 0 ? 2 : 0, inUse == 2 ? 2 : 4));
    EXPECT_EQ(FailedInit(6),
              "Error: Could not lock this VARNO card, already in use !\n\nError: \nCannot find QAV-T6 card !\n\n");
    for (uint16_t card = 0; card < 2; ++card) VARNO_Close(card);

    EXPECT_EQ(VARNO_GetCardCount(2), 3);
    std::vector<std::pair<int, int>> free;
    for (int slot = 0; slot < 3; ++slot) {
      if (slot != inUse) free.emplace_back(2, 10 + slot);
    }
    EXPECT_EQ(Listing(), free);
  }
}

TEST_F(Pci, InitByIdentityFindsItsCardWhereverItIsScanned) {
  for (const uint16_t identity : {2, 9, 0}) VCARD_AddPci(kListedVendor, 0x1261, identity);
  Listing();  // gives indexes 0 to 2 their vendor and device
  ASSERT_EQ(InitByIdentity(0, kRoutines[kDda]), 1);
  ASSERT_EQ(InitByIdentity(2), 1);
  EXPECT_EQ(MessagesOf([] { EXPECT_EQ(InitByIdentity(1), 0); }), "");
  EXPECT_EQ(SlotOf(0), 2);
  EXPECT_EQ(SlotOf(2), 0);
  EXPECT_EQ(VCARD_CountRegistrations(), 2);

  int ticks = 0;
  onInterrupt_ = [&](Module, unsigned) { ++ticks; };
  VARNO_DDA_EnableCycleInt(0);
  VCARD_Step(2, 3);
  EXPECT_EQ(ticks, 3);
}

// The type decides which lines are the axis signals.
TEST_F(Pci, InitByIdentityTakesTheTypeOfTheDeviceFound) {
  const struct {
    uint16_t vendor, device;
    int axes;
  } cases[] = {
      {VCARD_VENDOR, VCARD_DEVICE_4AXIS, 4},
      {VCARD_VENDOR, VCARD_DEVICE_6AXIS, 6},
      {kListedVendor, 0x1261, 6},
  };
  for (const auto& [vendor, device, axes] : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << device);
    VCARD_RemoveAll();
    slot_ = VCARD_AddPci(vendor, device, 0);
    if (vendor == VCARD_VENDOR) {
      ASSERT_EQ(InitCard(0, axes), 1);
      VARNO_Close(0);
    } else {
      Listing();
    }
    ASSERT_EQ(InitByIdentity(0), 1);
    EXPECT_EQ(VARNO_GetCardType(0), axes == 4 ? CARD_PCI_4AXIS : CARD_PCI_6AXIS);
    EXPECT_EQ(VARNO_LIO_ServoOn(axes - 1, 0), 1);
    EXPECT_EQ(VARNO_LIO_EnablePrdy(0), 1);
    EXPECT_EQ(~VCARD_GetLocalOutputs(slot_), 1U << (15 + axes) | 1U << (axes == 4 ? 20 : 22));
    VARNO_Close(0);
  }
}

TEST_F(Pci, AnOpenCardHidesNoCardOfAnotherDevice) {
  AddCard(1, 4);
  VCARD_AddPci(kListedVendor, 0x1242, 7);
  ASSERT_EQ(InitCard(1, 4), 1);
  EXPECT_THAT(Listing(), ElementsAre(Pair(1, 7)));
  EXPECT_EQ(VARNO_Close(1), 1);
}

TEST_F(Pci, AnIdentityThatCouldNotBeReadIsNotTakenForZero) {
  VCARD_AddPci(kListedVendor, 0x1261, 1);
  Listing();
  VCARD_FailRequests(VCARD_REQUEST_TRANSFER, 0, 1);
  EXPECT_EQ(InitByIdentity(0), 0);
}

TEST_F(Pci, TheListingGoesByGroupAndClosesAsManyIndexes) {
  VCARD_AddPci(kListedVendor, 0x1261, 11);
  VCARD_AddPci(kListedVendor, 0x1241, 0xBEEF);
  VCARD_AddPci(kListedVendor, 0x1261, 12);
  for (const uint16_t card : {2, 3}) {
    AddCard(card, 6);
    ASSERT_EQ(InitCard(card, 6), 1);
  }
  EXPECT_THAT(
      (std::vector{VARNO_GetCardCount(0), VARNO_GetCardCount(1), VARNO_GetCardCount(0x102), VARNO_GetCardCount(3)}),
      ElementsAre(1, 0, 2, 0));
  EXPECT_THAT(Listing(), ElementsAre(Pair(0, 0xBEEF), Pair(2, 11), Pair(2, 12)));
  EXPECT_EQ(VARNO_Close(2), 0);
  EXPECT_EQ(VARNO_Close(3), 1);
  EXPECT_EQ(VARNO_GetCardInfo(nullptr), 0);
}

TEST_F(Pci, TheListingEndsAtTwelveCards) {
  for (int card = 0; card < 15; ++card) ASSERT_GE(VCARD_AddPci(kListedVendor, kListedDevices[card / 5], card), 0);
  const auto cards = Listing();
  ASSERT_EQ(cards.size(), 12U);
  EXPECT_THAT(cards.back(), Pair(2, 11));
}

TEST_F(Pci, AFailedInitSaysWhyOnce) {
  const std::string notFound = "Error: \nCannot find QAV-T6 card !\n\n";
  const std::string itemsMissing = "Error: Card does not have all items expected for this VARNO card !\n\n" + notFound;
  const std::pair<unsigned, std::string> cases[] = {
      {VCARD_FAULT_IN_USE, "Error: Could not lock this VARNO card, already in use !\n\n" + notFound},
      {VCARD_FAULT_NO_INTERRUPT_ITEM, itemsMissing},
      {VCARD_FAULT_TWO_INTERRUPT_ITEMS, itemsMissing},
      {VCARD_FAULT_NO_BASE_ADDRESSES, itemsMissing},
      {VCARD_FAULT_NO_CHIP_SPACE, notFound},
  };
  EXPECT_EQ(FailedInit(6), notFound);
  slot_ = AddCard(kCard, 6);
  for (const auto& [fault, messages] : cases) {
    VCARD_SetFaults(slot_, fault);
    EXPECT_EQ(FailedInit(6), messages) << fault;
    ExpectNothingHeld();
  }
  VCARD_SetFaults(slot_, 0);
  VCARD_FailRequests(VCARD_REQUEST_INTERRUPT_ENABLE, 0, VCARD_FOREVER);
  EXPECT_EQ(FailedInit(6), notFound);
  ExpectNothingHeld();
}

TEST_F(Pci, AnUnusableKernelDriverIsReported) {
  VCARD_AddPci(kListedVendor, 0x1241, 0);
  const auto failedListing = [] {
    return MessagesOf([] {
      _CARD_INFO info;
      EXPECT_EQ(VARNO_GetCardInfo(&info), 0);
      EXPECT_EQ(VARNO_GetCardCount(0), 0);
    });
  };
  const uint32_t lastUnusable = sizeof(void*) == 8 ? 1010 : 601;
  VCARD_SetDriverVersion(lastUnusable + 1);
  EXPECT_EQ(VARNO_GetCardCount(0), 1);
  VCARD_SetDriverVersion(lastUnusable);
  EXPECT_EQ(failedListing(), "Error: Incorrect driver version !\n\n");
  VCARD_FailRequests(VCARD_REQUEST_OPEN, 0, VCARD_FOREVER);
  EXPECT_EQ(failedListing(), "Error: Cannot open this VARNO card !\n\n");
}

TEST_F(Pci, MemorySpacesAreReachedThroughTheirMapping) {
  slot_ = VCARD_AddMemoryPci(VCARD_VENDOR, VCARD_DEVICE_6AXIS);
  VCARD_FailRequests(VCARD_REQUEST_TRANSFER, 0, VCARD_FOREVER);
  ASSERT_EQ(InitCard(kCard, 6), 1);
  auto* const chip = static_cast<uint16_t*>(VCARD_GetMemory(slot_, VCARD_SPACE_CHIP));
  EXPECT_EQ(static_cast<uint8_t*>(VCARD_GetMemory(slot_, VCARD_SPACE_BRIDGE))[76], 0x41);
  EXPECT_EQ(chip[454 / 2], 16);
  chip[64 / 2] = 0x5678;
  chip[66 / 2] = 0x1234;
  EXPECT_EQ(Get<int32_t>(kCard, VARNO_ENC_GetValue, 0), 0x12345678);
}

TEST_F(Pci, TheIdentityIsWrittenAndReadBack) {
  Open();
  EXPECT_EQ(EEPROM_ReadWord(kCard), kCard);
  for (const uint16_t identity : {0xFFFF, 0x0000, 0x8A31}) {
    EEPROM_WriteWord(identity, kCard);
    EXPECT_EQ(VCARD_GetBridgeByte(slot_, 83) & 0x02, 0) << "chip select";
    EXPECT_EQ(VCARD_GetIdentity(slot_), identity);
    EXPECT_EQ(EEPROM_ReadWord(kCard), identity);
    EXPECT_EQ(VCARD_GetBridgeByte(slot_, 83) & 0x02, 0) << "chip select";
  }
  VCARD_FailRequests(VCARD_REQUEST_TRANSFER, 100, 1);  // amid the data bits
  EXPECT_EQ(EEPROM_ReadWord(kCard), 0);

  VARNO_Close(kCard);
  EEPROM_WriteWord(1, kCard);
  EEPROM_WriteWord(1, VARNO_MAX_CARDS);
  EXPECT_EQ(EEPROM_ReadWord(kCard), 0);
  ASSERT_EQ(InitCard(kCard, 6), 1);
  EXPECT_EQ(EEPROM_ReadWord(kCard), 0x8A31);
}

TEST_F(Pci, AWriteEndsWithTheEepromProtectedEvenIfItStaysBusy) {
  Open();
  VCARD_SetFaults(slot_, VCARD_FAULT_EEPROM_BUSY);
  std::string bits;  // as the EEPROM samples them: at a rising clock, while selected
  bool clock = false;
  for (const Transfer& transfer : TransfersOf(
           slot_, [] { EEPROM_WriteWord(0xF00D, kCard); }, VCARD_SPACE_BRIDGE)) {
    if (!transfer.isWrite) continue;
    if (!std::exchange(clock, transfer.value & 1) && (transfer.value & 3) == 3) bits += transfer.value & 4 ? '1' : '0';
  }
  EXPECT_EQ(bits, std::string("100110000") + "101100000" + "1111000000001101" + "100000000");
}

TEST_F(Pci, APeriodAboveOneMillisecondGetsAMargin) {
  Open();
  EXPECT_EQ(VARNO_DDA_AuxSetTime(1, 0, kCard), 0.9984F);
  EXPECT_EQ(VARNO_DDA_AuxSetTime(2, 0, kCard), 2.5856F);
  EXPECT_EQ(VARNO_DDA_AuxSetTime(104, 0, kCard), 104.576F);
  EXPECT_EQ(VARNO_DDA_AuxSetTime(105, 0, kCard), 0);
}

}  // namespace
