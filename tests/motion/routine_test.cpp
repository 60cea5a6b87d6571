// The caller's interrupt routines with their records, and the index latches that the library takes on the way.
#include <string>

#include "tests/motion/modules.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// One line for each call of a routine: its name and its record, a digit for each flag. The clock is stepped, so only
// one routine runs at a time, and never while the test does.
std::vector<std::string> gCalls;

template <char kName, class Record>
void MOVER_CALL Note(void* condition) {
  std::string line = {kName, ' '};
  for (size_t i = 0; i < sizeof(Record); ++i) line += static_cast<char>('0' + static_cast<uint8_t*>(condition)[i]);
  gCalls.push_back(line);
}

void MOVER_CALL Ignore(void*) {}

class Routines : public ModuleTest {
 protected:
  ~Routines() override {
    KOR_CloseSystem();
    for (uint16_t card = 0; card < VARNO_MAX_CARDS; ++card) {
      for (const auto set : {KOR_SetLIORoutine, KOR_SetLIORoutineEx, KOR_SetENCRoutineEx, KOR_SetADCRoutine,
                             KOR_SetRIORoutineEx, KOR_SetPCLRoutine}) {
        set(Ignore, card);
      }
      for (const uint16_t half : {0, 1}) {
        KOR_SetENCRoutine(Ignore, half, card);
        KOR_SetRIORoutine(Ignore, half, card);
      }
    }
  }

  // The calls that pending interrupts lead to.
  static std::vector<std::string> Serve(int ticks = 0) {
    Step(ticks);
    return std::exchange(gCalls, {});
  }

  static void LatchAtIndex(uint16_t channel, int32_t index, uint16_t card) {
    VCARD_SetIndexPulses(card, channel, index, 100'000);
    KOR_SetENCLatchType(KOR_LATCH_EVERY, channel, card);
    KOR_SetENCLatchSource(1 << channel, channel, card);
    KOR_EnableENCIndexTrigger(channel, card);
  }
};

TEST_F(Routines, SettersCheckTheirArguments) {
  EXPECT_EQ(KOR_SetLIORoutine(nullptr, 11), KOR_OK);
  EXPECT_EQ(KOR_SetLIORoutine(Ignore, 12), KOR_ERR_ARGUMENT);
  EXPECT_EQ(KOR_SetENCRoutine(nullptr, 0, 0), KOR_ERR_ARGUMENT);
  EXPECT_EQ(KOR_SetADCRoutine(nullptr, 0), KOR_ERR_ARGUMENT);
  EXPECT_EQ(KOR_SetRIORoutine(Ignore, 2, 0), KOR_ERR_ARGUMENT);
  EXPECT_EQ(KOR_SetRIORoutine(Ignore, 0, 12), KOR_ERR_ARGUMENT);
  Start({6});
  EXPECT_EQ(KOR_SetPCLRoutine(Ignore, 1), KOR_ERR_ARGUMENT);
  EXPECT_EQ(KOR_SetRIORoutine(Ignore, 1, 11), KOR_OK);
}

TEST_F(Routines, EachOfTwelveCardsCallsItsOwn) {
  Start({6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6});
  InRoutine([] {
    for (uint16_t card = 0; card < VARNO_MAX_CARDS; ++card) {
      KOR_SetLIOTriggerType(VARNO_EDGE_BOTH, 0, card);
      KOR_EnableLIOTrigger(0, card);
    }
  });
  for (uint16_t card = 0; card < VARNO_MAX_CARDS; ++card) {
    SCOPED_TRACE(card);
    KOR_SetLIORoutineEx(Note<'X', _LIO_INT_CONDITION_EX>, card);
    VCARD_SetLocalInputs(card, 1);
    EXPECT_THAT(Serve(), ElementsAre("X 10000000"));
    KOR_SetLIORoutineEx(nullptr, card);
    VCARD_SetLocalInputs(card, 0);
    EXPECT_THAT(Serve(), IsEmpty());
  }
}

TEST_F(Routines, LocalInputsAndTimer) {
  KOR_SetLIORoutine(Note<'L', _LIO_INT_CONDITION>, 1);
  KOR_SetLIORoutineEx(Note<'X', _LIO_INT_CONDITION_EX>, 1);
  Start({6, 6});
  InRoutine([&] {
    KOR_SetLIOTriggerType(VARNO_EDGE_RISING, 6, 1);
    KOR_EnableLIOTrigger(6, 1);
    KOR_SetTimer(kCyclesPerTick * 3 / 2, 1);
    KOR_EnableTimerTrigger(1);
  });

  VCARD_SetLocalInputs(1, 1 << 6);
  EXPECT_THAT(Serve(), ElementsAre("L 0000001000000000", "X 00000010"));
  InRoutine([] { KOR_EnableTimer(1); });
  EXPECT_THAT(Serve(2), ElementsAre("L 0000000000000001", "X 00000001"));
}

TEST_F(Routines, RemoteSets) {
  Start({6, 6});
  KOR_SetRIORoutine(Note<'0', _RIO_INT_CONDITION>, 0, 1);
  KOR_SetRIORoutine(Note<'1', _RIO_INT_CONDITION>, 1, 1);
  KOR_SetRIORoutineEx(Note<'X', _RIO_INT_CONDITION_EX>, 1);
  InRoutine([&] {
    for (const uint16_t set : {0, 1}) {
      KOR_EnableRIOSetControl(set, 1);
      KOR_EnableRIOSlaveControl(set, 1);
      KOR_SetRIOTriggerType(VARNO_EDGE_RISING, set, 3 - set, 1);
      KOR_EnableRIOInputTrigger(set, 3 - set, 1);
      KOR_EnableRIOTransTrigger(set, 1);
    }
  });

  VCARD_SetRemoteInput(1, 0, 0, 3, 1);
  EXPECT_THAT(Serve(), ElementsAre("0 0001000000000", "X 0001000000"));
  VCARD_SetRemoteInput(1, 1, 0, 2, 1);
  EXPECT_THAT(Serve(), ElementsAre("1 0010000000000", "X 0000000100"));
  VCARD_SetRemoteFailure(1, 0, VCARD_REMOTE_MASTER);
  EXPECT_THAT(Serve(), ElementsAre("0 0000000000001", "X 0000100000"));
  VCARD_SetRemoteFailure(1, 1, VCARD_REMOTE_MASTER);
  EXPECT_THAT(Serve(), ElementsAre("1 0000000000001", "X 0000000001"));
}

TEST_F(Routines, EncoderBanks) {
  Start({6, 6});
  KOR_SetENCRoutine(Note<'0', _ENC_INT_CONDITION>, 0, 1);
  KOR_SetENCRoutine(Note<'1', _ENC_INT_CONDITION>, -7, 1);
  KOR_SetENCRoutineEx(Note<'X', _ENC_INT_CONDITION_EX>, 1);
  InRoutine([&] {
    for (const uint16_t first : {0, 3}) {
      KOR_SetENCCompValue(10, first, 1);
      KOR_EnableENCCompTrigger(first, 1);
      LatchAtIndex(first + 2, 10, 1);
    }
  });

  for (const int channel : {0, 2}) VCARD_MoveEncoder(1, channel, 20);
  EXPECT_THAT(Serve(), ElementsAre("0 100001", "X 100000001000"));
  for (const int channel : {3, 5}) VCARD_MoveEncoder(1, channel, 20);
  EXPECT_THAT(Serve(), ElementsAre("1 100001", "X 000100000001"));
}

TEST_F(Routines, ConverterAndPositionLoop) {
  CloseLoop(4, 1);
  Start({6, 6});
  KOR_SetADCRoutine(Note<'A', _ADC_INT_CONDITION>, 1);
  KOR_SetPCLRoutine(Note<'P', _PCL_INT_CONDITION>, 1);

  InRoutine([] {
    KOR_EnableADCConvTrigger(1);
    KOR_StartADCConv(1);
  });
  EXPECT_THAT(Serve(), ElementsAre("A 0000000010"));
  VCARD_MoveEncoder(1, 4, 40'000);
  EXPECT_THAT(Serve(), ElementsAre("P 000010"));
}

void MOVER_CALL CountOnRemoteOutput(void*) {
  EXPECT_EQ(KOR_SetRIOOutputValue(Read(KOR_GetRIOOutputValue, 0, 0, 0) + 1, 0, 0, 0), KOR_OK);
  EXPECT_EQ(KOR_SetPGain(9, 9, 9, 9, 9, 9, 0), KOR_OK);
}

// The clock stands, so no tick comes to the routine's help; on card 0 the routine even has the tick's thread.
TEST_F(Routines, MayMakeCallsThatWaitForTheTick) {
  Start({6, 6});
  for (const uint16_t card : {0, 1}) {
    InRoutine([card] {
      KOR_SetLIOTriggerType(VARNO_EDGE_RISING, 0, card);
      KOR_EnableLIOTrigger(0, card);
    });
    KOR_SetLIORoutine(CountOnRemoteOutput, card);
  }
  for (const uint16_t card : {0, 1}) {
    VCARD_SetLocalInputs(card, 1);
    Serve();
    EXPECT_EQ(LastWritten(0, driver::reg::rio::Data(0, 0, 0).Whole()), card + 1);
  }
}

TEST_F(Routines, TheMirrorOffsetIsTheDistanceOfTwoIndexesOnOneCard) {
  constexpr int kNo = KOR_UNUSED;
  for (const uint16_t card : {0, 1}) {
    const int group = KOR_CreateGroup(1, 2, kNo, kNo, kNo, kNo, card);
    ASSERT_EQ(KOR_SetMirrorAxis(4, kNo, kNo, kNo, kNo, kNo, group), card);
  }
  Start({6, 6});
  InRoutine([&] {
    LatchAtIndex(1, 100, 0);
    LatchAtIndex(4, 130, 0);
    LatchAtIndex(1, 70, 1);
    LatchAtIndex(4, 25, 1);
    // Its latch is taken all the same, at the index of its mirror.
    KOR_DisableENCIndexTrigger(1, 0);
    KOR_SetENCGearRate(0.5, 1, 1);
    KOR_SetENCGearRate(2, 4, 1);
  });

  for (const int slot : {0, 1}) {
    for (const int channel : {1, 4}) VCARD_MoveEncoder(slot, channel, 200);
  }
  Serve();
  InRoutine([&] {
    EXPECT_EQ(Read(KOR_GetENCMirrorOffset, 1, 0), 130 - 100);
    EXPECT_EQ(Read(KOR_GetENCMirrorOffset, 1, 1), 50 - 35) << "each latch is scaled once, by its own channel's rate";

    int32_t offset = 77;
    EXPECT_EQ(KOR_GetENCMirrorOffset(&offset, 2, 0), KOR_ERR_FAILED);
    EXPECT_EQ(KOR_GetENCMirrorOffset(&offset, 4, 0), KOR_ERR_FAILED) << "the mirror itself has none";
    EXPECT_EQ(KOR_GetENCMirrorOffset(&offset, 5, 0), KOR_ERR_FAILED);
    EXPECT_EQ(KOR_GetENCMirrorOffset(&offset, 6, 0), KOR_ERR_ARGUMENT);
    EXPECT_EQ(offset, 77);
  });
}

}  // namespace
