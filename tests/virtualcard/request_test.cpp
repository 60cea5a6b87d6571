// The kernel driver's requests: what it refuses, and what it does by itself.
#include <gmock/gmock.h>

#include <future>
#include <vector>

#include "tests/virtualcard/raw_card.h"

namespace virtualcard_test {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using Requests = RackTest;

std::vector<VCARD_Access> TakeLog(int slot) {
  std::vector<VCARD_Access> log(100);
  log.resize(VCARD_ReadLog(slot, log.data(), static_cast<int>(log.size())));
  return log;
}

TEST_F(Requests, ACardHasOneOwnerAtATime) {
  for (const RegistrationBlock& resources : {PciResources(VCARD_DEVICE_6AXIS), IsaResources()}) {
    {
      const RawCard owner(resources);
      EXPECT_TRUE(owner.IsRegistered());
      EXPECT_FALSE(RawCard(resources).IsRegistered());
      EXPECT_TRUE(RawCard(PciResources(VCARD_DEVICE_4AXIS)).IsRegistered());
      EXPECT_EQ(VCARD_CountRegistrations(), 1);
    }
    EXPECT_TRUE(RawCard(resources).IsRegistered());
  }
  EXPECT_FALSE(RawCard(IsaResources(0x300)).IsRegistered()) << "no card there";
  EXPECT_EQ(VCARD_AddIsa(VCARD_ISA_BASE - 2, 5, 4), -1) << "the windows would overlap";
}

TEST_F(Requests, ASlipOfTheDriverIsRefused) {
  RawCard card;
  const uint32_t chip = card.Item(RawCard::kChipItem).address;
  const uint32_t unregistered = PciResources(VCARD_DEVICE_6AXIS).resources.items[RawCard::kChipItem].address;
  for (Transfer transfer :
       {Transfer{TransferCommand::kPortReadWord, chip + 1, 0}, Transfer{TransferCommand::kPortReadByte, chip, 0},
        Transfer{TransferCommand::kPortReadWord, chip + 512, 0}, Transfer{TransferCommand::kMemoryReadWord, chip, 0},
        Transfer{TransferCommand::kKernelPortRead, card.Item(RawCard::kBridgeItem).address, 0},
        Transfer{TransferCommand::kPortReadWord, unregistered, 0}}) {
    EXPECT_EQ(Send(Request::kTransfer, transfer), Status::kFailed) << transfer.address - chip;
  }

  VersionBlock version{};
  EXPECT_EQ(Send(Request::kPciScan, version), Status::kFailed) << "the block of another request";
  EXPECT_EQ(DEVICE_Control(kNoHandle, Request::kVersion, &version, sizeof version), Status::kNotOpen);
  const Handle closed = DEVICE_Open();
  DEVICE_Close(closed);
  EXPECT_EQ(DEVICE_Control(closed, Request::kVersion, &version, sizeof version), Status::kInvalidHandle);
}

TEST_F(Requests, AFaultStrikesTheChosenRequestsOnly) {
  VCARD_FailRequests(VCARD_REQUEST_VERSION, 1, 2);
  std::vector<bool> answered;
  for (int i = 0; i < 4; ++i) {
    VersionBlock block{};
    answered.push_back(Send(Request::kVersion, block) == Status::kSuccess || block.version != 0);
  }
  EXPECT_THAT(answered, ElementsAre(true, false, false, true));
}

TEST_F(Requests, ADisableEndsThePendingWaitAndEveryLaterOne) {
  RawCard card;
  ASSERT_EQ(card.Enable(), Status::kSuccess);
  auto wait = std::async(std::launch::async, [&] { return card.Wait(); });
  EXPECT_EQ(wait.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
  card.Disable();
  EXPECT_EQ(wait.get(), WaitResult::kDisabled);
  EXPECT_EQ(card.Wait(), WaitResult::kDisabled);
  card.Release();
  EXPECT_EQ(card.Wait(), WaitResult::kDisabled);
}

TEST_F(Requests, TheKernelTransfersDisarmTheBridgeUntilTheDriverArmsItAgain) {
  int interrupts = 0;
  RawCard card;
  card.Listen([&](WaitResult) { return ++interrupts; });
  card.Write(kDdaControl, kCycleInterrupt);
  VCARD_Step(0, 3);
  EXPECT_EQ(interrupts, 0) << "not armed yet";

  card.Arm();
  VCARD_StartLog(0);
  VCARD_Step(0, 3);
  EXPECT_EQ(interrupts, 1);
  EXPECT_THAT(TakeLog(0), ElementsAre(FieldsAre(VCARD_SPACE_BRIDGE, 76, 0x45, 0, 0),
                                      FieldsAre(VCARD_SPACE_BRIDGE, 76, 0x01, 1, 0)));
  card.Arm();
  VCARD_Step(0, 3);
  EXPECT_EQ(interrupts, 2);
}

TEST_F(Requests, AMemoryCardIsReachedByItsMappingAndByTransfers) {
  constexpr uint16_t kDevice = 0x1234;
  const int slot = VCARD_AddMemoryPci(VCARD_VENDOR, kDevice);
  std::vector<WaitResult> results;
  RawCard card(PciResources(kDevice));
  card.Listen([&](WaitResult result) { return results.push_back(result), true; });

  Transfer transfer{TransferCommand::kMemoryWriteDword, card.Item(RawCard::kChipItem).address + 8, 0xABCD1234};
  ASSERT_EQ(Send(Request::kTransfer, transfer), Status::kSuccess);
  EXPECT_EQ(VCARD_GetLastWrite(slot, 10), 0xABCD);
  EXPECT_EQ(card.Item(RawCard::kChipItem).mapping, VCARD_GetMemory(slot, VCARD_SPACE_CHIP));

  uint8_t& bridgeByte = static_cast<uint8_t*>(card.Item(RawCard::kBridgeItem).mapping)[kBridgeInterruptByte];
  bridgeByte = kBridgeArmed;
  VCARD_RaiseStray(slot, VCARD_STRAY_NO_CALL);
  VCARD_Step(slot, 0);
  EXPECT_EQ(bridgeByte, kBridgeArmed);
  VCARD_RaiseStray(slot, VCARD_STRAY_INTERRUPT);
  VCARD_Step(slot, 0);
  EXPECT_EQ(bridgeByte, 1);
  EXPECT_THAT(results, ElementsAre(WaitResult::kNoCall, WaitResult::kInterrupted));
}

TEST_F(Requests, TheLogOfAnIsaCardShowsTheRegisterBehindTheWindow) {
  RawCard card(IsaResources());
  VCARD_StartLog(VCARD_SLOT_ISA6);
  card.Write(kDdaTiming, 7);
  VCARD_SetFaults(VCARD_SLOT_ISA6, VCARD_FAULT_GONE);
  VCARD_StopLog(VCARD_SLOT_ISA6);
  card.Write(kDdaTiming, 8);

  const uint32_t me = VCARD_GetThreadTag();
  EXPECT_THAT(TakeLog(VCARD_SLOT_ISA6), ElementsAre(FieldsAre(VCARD_SPACE_PAGE, 30, 1, 1, me),
                                                    FieldsAre(VCARD_SPACE_CHIP, kDdaTiming, 7, 1, me)));
  EXPECT_NE(std::async(std::launch::async, VCARD_GetThreadTag).get(), me);
  EXPECT_EQ(VCARD_GetLastWrite(VCARD_SLOT_ISA6, kDdaTiming), 7);
  EXPECT_EQ(card.Read(kSource), 0xFFFF);
}

TEST_F(Requests, AnIsaCardInterruptsOnItsOwnIrqOnly) {
  for (const uint32_t irq : {5U, 7U}) {
    int ticks = 0;
    RawCard card(IsaResources(VCARD_ISA_BASE, irq));
    card.RunCycle([&] { ++ticks; });
    VCARD_Step(VCARD_SLOT_ISA6, 2);
    card.Write(kInterruptControl, 0);
    VCARD_Step(VCARD_SLOT_ISA6, 2);
    EXPECT_EQ(ticks, irq == VCARD_ISA_IRQ ? 2 : 0);
  }
}

}  // namespace
}  // namespace virtualcard_test
