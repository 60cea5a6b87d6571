// What only the ISA library does: the paged window and the IRQ.
#include "tests/driver/fixture.h"

namespace {

using testing::ElementsAre;

constexpr uint16_t kBase = 0x240;

constexpr Transfer Page(int page) { return {VCARD_SPACE_PAGE, 30, true, page}; }

class Isa : public DriverTest {
 protected:
  static int Init(int axes, uint16_t irq, uint16_t card = kCard) {
    const auto init = axes == 4 ? VARNOK4_Init : VARNOK6_Init;
    return init(kBase, irq, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, card);
  }

  Transfers AllTransfersOf(const std::function<void()>& action) const { return TransfersOf(slot_, action, kAllSpaces); }
};

TEST_F(Isa, TheInitDependsOnModelAndIrq) {
  const Transfers complete = {Page(0), W(2, 5), W(4, 0x800), W(4, 0x800 + 250), Page(8), W(256, 0), W(258, 0xFF)};
  const struct {
    int axes, irq, result, interrupts;
    Transfers transfers;
  } cases[] = {
      {4, 7, 1, 1, complete},
      {6, 7, 1, 1, complete},
      {4, 0, 1, 0, {Page(0), W(2, 5), Page(8), W(256, 0), W(258, 0xFF)}},
      {6, 0, 1, 0, {Page(0), W(2, 5), W(4, 250), Page(8), W(256, 0), W(258, 0xFF)}},
      {4, 4, 1, 0, {Page(0), W(2, 5), Page(8), W(256, 0), W(258, 0xFF)}},
      {6, 4, 0, 0, {}},
  };
  slot_ = VCARD_AddIsa(kBase, 7, 6);
  for (const auto& test : cases) {
    SCOPED_TRACE(testing::Message() << test.axes << " axes, IRQ " << test.irq);
    EXPECT_EQ(AllTransfersOf([&] { EXPECT_EQ(Init(test.axes, test.irq), test.result); }), test.transfers);
    EXPECT_EQ(VARNO_IsActive(kCard), test.result);
    EXPECT_EQ(VCARD_CountEnabledInterrupts(), test.interrupts);
    if (test.result) {
      EXPECT_EQ(VARNO_LIO_ServoOn(0, kCard), 1);
      EXPECT_EQ(~VCARD_GetLocalOutputs(slot_), 1U << 16);
    }
    EXPECT_EQ(VARNO_Close(kCard), test.result);
    EXPECT_EQ(VARNO_IsActive(kCard), 0);
  }
}

TEST_F(Isa, AFailedInitSaysWhy) {
  const auto failedInit = [] { return MessagesOf([] { EXPECT_EQ(Init(6, 7, 11), 0); }); };
  VCARD_AddIsa(kBase, 7, 6);
  ASSERT_EQ(Init(6, 7), 1);
  EXPECT_EQ(failedInit(), "Error: Could not lock device, already in use !\n");
  VARNO_Close(kCard);
  VCARD_SetDriverVersion(601);
  EXPECT_EQ(failedInit(), "Error: Incorrect driver version !\n");
  VCARD_FailRequests(VCARD_REQUEST_OPEN, 0, VCARD_FOREVER);
  EXPECT_EQ(failedInit(), "Error: Cannot Find VARNO Card (Card Index : 11) !\n\nPlease check card's I/O address !\n");
}

TEST_F(Isa, BusSettingsAndCloseWriteTheirRegisters) {
  slot_ = VCARD_AddIsa(kBase, 15, 6);
  ASSERT_EQ(Init(6, 15), 1);
  const auto refused = [] {
    EXPECT_EQ(VARNO_SetWaitState(0, kCard) + VARNO_SetWaitState(9, kCard), 0);
    EXPECT_EQ(VARNO_SetIntPeriod(0, kCard) + VARNO_SetIntPeriod(256, kCard), 0);
    EXPECT_EQ(VARNO_SetActivePage(14, kCard) + VARNO_GetActivePage(nullptr, kCard), 0);
    EXPECT_EQ(VARNO_ResetIRQNo(kCard), 0);
  };
  EXPECT_EQ(AllTransfersOf(refused), Transfers{});
  EXPECT_THAT(AllTransfersOf([] { VARNO_SetWaitState(8, kCard); }), ElementsAre(Page(0), W(2, 0)));
  EXPECT_THAT(AllTransfersOf([] { VARNO_SetIntPeriod(255, kCard); }), ElementsAre(Page(0), W(4, 0x80FF)));
  EXPECT_THAT(AllTransfersOf([] { VARNO_Close(kCard); }),
              ElementsAre(Page(0), W(4, 0xFF), W(0, 0x200), W(0, 0), Page(8), W(256, 0), W(258, 0xFF)));
}

TEST_F(Isa, AnInterruptLeavesItsPageAsItWasAndOtherCardsAlone) {
  onInterrupt_ = [](Module, unsigned) { VARNO_LIO_RefreshWDogTimer(kCard); };
  const int otherSlot = AddCard(0, 6);
  ASSERT_EQ(InitCard(0, 6), 1);
  Open(6, kRoutines);
  VARNO_DDA_EnableCycleInt(kCard);
  ASSERT_EQ(VARNO_SetActivePage(13, kCard), 1);

  Transfers own;
  const auto interrupt = [&] { own = TransfersOf(slot_, [&] { VCARD_Step(slot_, 1); }); };
  EXPECT_EQ(TransfersOf(otherSlot, interrupt, kAllSpaces), Transfers{});
  EXPECT_THAT(own, ElementsAre(R(0), R(52), W(276, 0), R(0)));
  EXPECT_EQ(Get<int16_t>(kCard, VARNO_GetActivePage), 13);
}

TEST_F(Isa, APeriodGetsNoMargin) {
  Open();
  EXPECT_EQ(VARNO_DDA_AuxSetTime(2, 0, kCard), 1.9968F);
  EXPECT_EQ(VARNO_DDA_AuxSetTime(105, 0, kCard), 104.8576F);
}

}  // namespace
