// Every module export against the register map. A table's rows run in order on one card, so later words show that a
// shadow kept the earlier fields. Each row is also tried on a closed card, with a null pointer and with each of its
// transfers failing.
#include <cmath>

#include "tests/driver/fixture.h"

namespace {

// Stands for a getter's pointer, whatever its type.
struct Out {
  void* buffer;

  template <typename Value>
  operator Value*() const {
    return static_cast<Value*>(buffer);
  }
};

struct Call {
  std::string_view text;
  int (*run)(Out out, uint16_t card);
};

struct Row {
  Call call;
  Transfers expected;
};

#define CALL(function, ...)                                                                               \
  Call {                                                                                                  \
#function "(" #__VA_ARGS__ ")",                                                                       \
        []([[maybe_unused]] Out out, uint16_t card) { return function(__VA_ARGS__ __VA_OPT__(, ) card); } \
  }

// The rows of an Enable/Disable pair: the register takes `on`, then `off`.
#define SWITCH(module, name, offset, on, off, ...)                \
  {CALL(module##_Enable##name, __VA_ARGS__), {W(offset, on)}}, {  \
    CALL(module##_Disable##name, __VA_ARGS__), { W(offset, off) } \
  }

// A write of the local-I/O control, which the outputs precede as they were last written: drives off, unless a row set
// them.
Transfers Control(int value, int low = 0, int high = 0xFF) { return {W(256, low), W(258, high), W(260, value)}; }

class Registers : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    Open();
  }

  // The call returns 0, leaves the caller's variable alone and makes these transfers.
  Transfers Refusal(const Call& call, uint16_t card, bool nullPointer = false) {
    std::array<uint32_t, 4> buffer;
    buffer.fill(kUntouched);
    const Out out{nullPointer ? nullptr : buffer.data()};
    const Transfers transfers = TransfersOf(
        slot_, [&] { EXPECT_EQ(call.run(out, card), 0); }, kAllSpaces);
    EXPECT_THAT(buffer, testing::Each(kUntouched));
    return transfers;
  }

  void Check(const Row& row) {
    SCOPED_TRACE(row.call.text);
    EXPECT_EQ(Refusal(row.call, kCard + 1), Transfers{});
    EXPECT_EQ(Refusal(row.call, VARNO_MAX_CARDS), Transfers{});
    if (row.call.text.ends_with("out)")) {
      EXPECT_EQ(Refusal(row.call, kCard, true), Transfers{});
    }
    for (size_t passing = 0; passing < row.expected.size(); ++passing) {
      VCARD_FailRequests(VCARD_REQUEST_TRANSFER, passing, 1);
      EXPECT_EQ(Refusal(row.call, kCard).size(), passing) << "nothing may follow a failed transfer";
    }
    std::array<uint32_t, 4> buffer{};
    EXPECT_EQ(TransfersOf(slot_, [&] { EXPECT_EQ(row.call.run({buffer.data()}, kCard), 1); }), row.expected);
  }

  void Check(std::initializer_list<Row> rows, std::initializer_list<Call> refused) {
    for (const Row& row : rows) Check(row);
    for (const Call& call : refused) {
      SCOPED_TRACE(call.text);
      EXPECT_EQ(Refusal(call, kCard), Transfers{});
    }
  }

  static constexpr uint32_t kUntouched = 0xA5A5A5A5;
};

// clang-format off

TEST_F(Registers, Card) {
  Check({
    {CALL(VARNO_ResetModule, 1), {W(0, 0x001), W(0, 0)}},
    {CALL(VARNO_ResetModule, 8), {W(0, 0x080), W(0, 0), W(256, 0), W(258, 0xFF)}},  // and the drives off
    {CALL(VARNO_ResetModule, 10), {W(0, 0x200), W(0, 0), W(256, 0), W(258, 0xFF)}},
    {CALL(VARNO_DDA_GetIntCondition, out), {R(52)}},
    {CALL(VARNO_ENC012_GetIntCondition, out), {R(88)}},
    {CALL(VARNO_ENC345_GetIntCondition, out), {R(120)}},
    {CALL(VARNO_ENC678_GetIntCondition, out), {R(152)}},
    {CALL(VARNO_RIO0_GetIntCondition, out), {R(186)}},
    {CALL(VARNO_RIO1_GetIntCondition, out), {R(218)}},
    {CALL(VARNO_ADC_GetIntCondition, out), {R(240)}},
    {CALL(VARNO_LIO_GetIntCondition, out), {R(264)}},
    {CALL(VARNO_PCL_GetIntCondition, out), {R(300)}},
  }, {
    CALL(VARNO_ResetModule, 0), CALL(VARNO_ResetModule, 11), CALL(VARNO_SetIRQNo, 0), CALL(VARNO_SetIRQNo, 4),
    CALL(VARNO_GetIntSource, nullptr),
  });

  const int period = VCARD_GetLastWrite(slot_, 4) & 0xFF;
  int select = 0x200;
  for (const uint16_t irq : {3, 5, 7, 10, 11, 12, 15}) {
    EXPECT_EQ(VARNO_SetIRQNo(irq, kCard), 1);
    EXPECT_EQ(VCARD_GetLastWrite(slot_, 4), select | period) << irq;
    select <<= 1;
  }
}

TEST_F(Registers, Dda) {
  Check({
    {CALL(VARNO_DDA_SendPulse, 2, -5), {W(36, 0x8005)}},
    {CALL(VARNO_DDA_SendPulse, 2, 0), {W(36, 0x8000)}},
    {CALL(VARNO_DDA_SendPulse, 5, 0), {W(42, 0)}},
    {CALL(VARNO_DDA_SendPulse, 2, 32767), {W(36, 0x7FFF)}},
    {CALL(VARNO_DDA_SendPulse, 2, 0), {W(36, 0)}},
    {CALL(VARNO_DDA_SendPulse, 0, -32767), {W(32, 0xFFFF)}},
    {CALL(VARNO_DDA_GetCurrentCmd, 5, out), {R(42)}},
    {CALL(VARNO_DDA_GetStockCount, 5, out), {R(50)}},
    {CALL(VARNO_DDA_EraseFIFOCmd, 5, 64), {W(426, 64)}},
    {CALL(VARNO_DDA_ShiftOutFIFOCmd), {R(54)}},
    {CALL(VARNO_DDA_SetMinStockNo, 63), {W(60, 63)}},

    {CALL(VARNO_DDA_StartEngine), {W(56, 0x0080)}},
    SWITCH(VARNO_DDA, OutputChannel, 56, 0x00A0, 0x0080, 5),
    SWITCH(VARNO_DDA, EmgcStop, 56, 0x00C0, 0x0080),
    SWITCH(VARNO_DDA, StockInt, 56, 0x2080, 0x0080, 5),
    SWITCH(VARNO_DDA, CycleInt, 56, 0x4080, 0x0080),
    {CALL(VARNO_DDA_StopEngine), {W(56, 0)}},

    {CALL(VARNO_DDA_SetPulseWidth, 5, 2047), {W(54, 0x07FF)}},
    {CALL(VARNO_DDA_SetOutputFormat, 5, 3), {W(54, 0x1FFF)}},
    {CALL(VARNO_DDA_SetPulseWidth, 5, 1), {W(54, 0x1801)}},
    SWITCH(VARNO_DDA, OutABSwap, 54, 0x3801, 0x1801, 5),
    SWITCH(VARNO_DDA, OutBInverse, 54, 0x5801, 0x1801, 5),
    SWITCH(VARNO_DDA, OutAInverse, 44, 0x8000, 0, 0),

    {CALL(VARNO_DDA_GetOutputPulse, 5, out), {R(436), R(438)}},
    SWITCH(VARNO_DDA, PulseCounter, 442, 0x20, 0, 5),
    {CALL(VARNO_DDA_ClearPulseCounter, 5), {W(440, 0x0020), W(440, 0)}},
    {CALL(VARNO_DDA_SetPulseDivider, 5, 256), {W(438, 256)}},
    {CALL(VARNO_DDA_ClearPulseDivider, 5), {W(440, 0x2000), W(440, 0)}},

    {CALL(VARNO_DDA_SetClockDivider, 4095), {W(58, 0x0FFF)}},
    {CALL(VARNO_DDA_SetBitLength, 5), {W(58, 0x5FFF)}},
    {CALL(VARNO_DDA_SetTime, 1.0F, 0), {W(58, 0x0FFF), W(58, 38)}},
    {CALL(VARNO_DDA_SetTime, 0.5F, 5), {W(58, 0x5000 + 38), W(58, 0x5000)}},
    {CALL(VARNO_DDA_SetTime, 0.0F, 1), {W(58, 0x1000), W(58, 0x1FFF)}},
    {CALL(VARNO_DDA_SetTime, 3379.0F, 5), {W(58, 0x5FFF), W(58, 0x5FFF)}},
    {CALL(VARNO_DDA_GetTime, out), {}},
  }, {
    CALL(VARNO_DDA_SendPulse, 0, -32768), CALL(VARNO_DDA_SendPulse, 6, 1), CALL(VARNO_DDA_GetCurrentCmd, 6, out),
    CALL(VARNO_DDA_CheckFIFOFull, 6, out), CALL(VARNO_DDA_CheckFIFOEmpty, 6, out),
    CALL(VARNO_DDA_CheckFIFOFull, 0, nullptr), CALL(VARNO_DDA_CheckFIFOEmpty, 0, nullptr),
    CALL(VARNO_DDA_GetStockCount, 6, out), CALL(VARNO_DDA_EraseFIFOCmd, 6, 1), CALL(VARNO_DDA_SetMinStockNo, 64),
    CALL(VARNO_DDA_EnableOutputChannel, 6), CALL(VARNO_DDA_EnableStockInt, 6), CALL(VARNO_DDA_EnableOutAInverse, 6),
    CALL(VARNO_DDA_SetPulseWidth, 0, 0), CALL(VARNO_DDA_SetPulseWidth, 0, 2048), CALL(VARNO_DDA_SetOutputFormat, 0, 4),
    CALL(VARNO_DDA_GetOutputPulse, 6, out), CALL(VARNO_DDA_ClearPulseCounter, 6),
    CALL(VARNO_DDA_SetPulseDivider, 0, 257), CALL(VARNO_DDA_SetClockDivider, 4096), CALL(VARNO_DDA_SetBitLength, 6),
    CALL(VARNO_DDA_SetTime, 1.0F, 6), CALL(VARNO_DDA_SetTime, -0.1F, 0), CALL(VARNO_DDA_SetTime, NAN, 0),
    CALL(VARNO_DDA_SetTime, 105.1F, 0), CALL(VARNO_DDA_SetTime, 3380.1F, 5),
  });
}

TEST_F(Registers, Encoders) {
  Check({
    {CALL(VARNO_ENC_GetValue, 0, out), {R(64), R(66)}},
    {CALL(VARNO_ENC_GetValue, 8, out), {R(144), R(146)}},
    {CALL(VARNO_ENC_GetLatchValue, 4, out), {R(108), R(110)}},
    {CALL(VARNO_ENC_GetIndexStatus, 6, out), {R(152)}},
    {CALL(VARNO_ENC_SetCompValue, 3, -2), {W(96, 0xFFFE), W(98, 0xFFFF)}},
    {CALL(VARNO_ENC_ClearCounter, 8), {W(92, 0x100), W(92, 0)}},

    {CALL(VARNO_ENC_SetInputRate, 8, 3), {W(148, 0xC0)}},
    {CALL(VARNO_ENC_SetInputType, 8, 2), {W(148, 0xE0)}},
    {CALL(VARNO_ENC_GetInputRate, 8, out), {}},
    {CALL(VARNO_ENC_GetInputType, 8, out), {}},
    SWITCH(VARNO_ENC, InCInverse, 148, 0xE1, 0xE0, 8),
    SWITCH(VARNO_ENC, InABSwap, 148, 0xE2, 0xE0, 8),
    SWITCH(VARNO_ENC, InBInverse, 148, 0xE4, 0xE0, 8),
    SWITCH(VARNO_ENC, InAInverse, 76, 0x08, 0, 1),

    {CALL(VARNO_ENC_SetTrigMode, 2, 1), {W(86, 0x8000)}},
    {CALL(VARNO_ENC_SetTrigSource, 2, 0x7FFF), {W(86, 0xFFFF)}},
    {CALL(VARNO_ENC_SetTrigMode, 2, 0), {W(86, 0x7FFF)}},
    {CALL(VARNO_ENC_EnableCompInt, 5), {W(120, 0x04)}},
    SWITCH(VARNO_ENC, IndexInt, 120, 0x14, 0x04, 4),
    SWITCH(VARNO_ENC, CompInt, 152, 0x01, 0, 6),

    {CALL(VARNO_ENC_StartInput), {W(90, 0x8000)}},
    {CALL(VARNO_ENC_SetFilterClock, 255), {W(90, 0x80FF)}},
    {CALL(VARNO_ENC_StopInput), {W(90, 0x00FF)}},
  }, {
    CALL(VARNO_ENC_GetValue, 9, out), CALL(VARNO_ENC_GetLatchValue, 9, out), CALL(VARNO_ENC_GetIndexStatus, 9, out),
    CALL(VARNO_ENC_SetCompValue, 9, 0), CALL(VARNO_ENC_ClearCounter, 9), CALL(VARNO_ENC_GetInputRate, 9, out),
    CALL(VARNO_ENC_EnableInABSwap, 9), CALL(VARNO_ENC_EnableIndexInt, 9), CALL(VARNO_ENC_SetInputRate, 0, 4),
    CALL(VARNO_ENC_SetInputType, 0, 4), CALL(VARNO_ENC_SetTrigMode, 0, 2), CALL(VARNO_ENC_SetTrigSource, 0, 0x8000),
    CALL(VARNO_ENC_SetFilterClock, 256),
  });
  EXPECT_EQ(Get<int16_t>(kCard, VARNO_ENC_GetInputRate, 8), 3);
  EXPECT_EQ(Get<int16_t>(kCard, VARNO_ENC_GetInputType, 8), 2);
}

TEST_F(Registers, LocalInputsAndOutputs) {
  Check({
    {CALL(VARNO_LIO_GetLDIInput, out), {R(256), R(258)}},
    {CALL(VARNO_LIO_GetDFIInput, out), {R(260), R(262)}},
    {CALL(KEBO_LIO_GetLDIInput, out), {R(256), R(258)}},
    {CALL(KEBO_LIO_GetDFIInput, out), {R(260), R(262)}},
    {CALL(VARNO_LIO_GetOverTravelUp, 5, out), {R(256), R(258)}},
    {CALL(VARNO_LIO_GetHomeSensor, 5, out), {R(260), R(262)}},
    {CALL(VARNO_LIO_GetLDOOutput, out), {}},
    {CALL(VARNO_LIO_EnableLDOOutput, 6), Control(0x40)},
    {CALL(VARNO_LIO_DisableLDOOutput, 6), Control(0)},
    {CALL(KEBO_LIO_EnableLDOOutput, 7), Control(0x80)},
    {CALL(KEBO_LIO_DisableLDOOutput, 7), Control(0)},

    {CALL(VARNO_LIO_SetLDOOutput, 0xFFFF1234), {W(256, 0x1234), W(258, 0x0FFF)}},
    {CALL(KEBO_LIO_SetLDOOutput, 0xF0005678), {W(256, 0x5678), W(258, 0xF000)}},
    {CALL(KEBO_LIO_EnableLDOOutput, 7), Control(0x80, 0x5678, 0xF000)},
    {CALL(KEBO_LIO_DisableLDOOutput, 7), Control(0, 0x5678, 0xF000)},
    {CALL(VARNO_LIO_EnablePrdy), {W(256, 0x1234), W(258, 0x0FBF), W(260, 0x20)}},
    {CALL(VARNO_LIO_EnablePulseDAC), {W(256, 0x1234), W(258, 0x0F3F), W(260, 0x20)}},
    {CALL(VARNO_LIO_DisablePrdy), {W(256, 0x1234), W(258, 0x0F7F), W(260, 0x20)}},
    {CALL(VARNO_LIO_DisablePulseDAC), {W(256, 0x1234), W(258, 0x0FFF), W(260, 0x20)}},
    {CALL(VARNO_LIO_DisableLDOOutput, 5), Control(0, 0x1234, 0x0FFF)},
    {CALL(VARNO_LIO_ServoOn, 5), {W(256, 0x1234), W(258, 0x0FDF), W(260, 0x10), W(260, 0x30)}},
    {CALL(VARNO_LIO_DisableInhibit, 0), {W(256, 0x1234), W(258, 0x0FDE), W(260, 0x30), W(260, 0x30)}},
    {CALL(VARNO_LIO_EnableInhibit, 5), {W(256, 0x1234), W(258, 0x0FFE), W(260, 0x30), W(260, 0x30)}},
    {CALL(VARNO_LIO_ServoOff, 0), {W(256, 0x1234), W(258, 0x0FFF), W(260, 0x30), W(260, 0x30)}},
  }, {
    CALL(VARNO_LIO_EnableLDOOutput, 7), CALL(KEBO_LIO_EnableLDOOutput, 8), CALL(VARNO_LIO_ServoOn, 6),
    CALL(VARNO_LIO_GetOverTravelUp, 6, out), CALL(VARNO_LIO_GetOverTravelDown, 6, out),
    CALL(VARNO_LIO_GetHomeSensor, 6, out), CALL(VARNO_LIO_GetEmgcStopStatus, nullptr),
  });
  EXPECT_EQ(Get<uint32_t>(kCard, VARNO_LIO_GetLDOOutput), 0xFFFF1234);
}

TEST_F(Registers, LocalInterruptsAndTimers) {
  Check({
    {CALL(VARNO_LIO_SetLDIIntType, 7, VARNO_EDGE_BOTH), {W(262, 0)}},
    {CALL(VARNO_LIO_EnableLDIInt, 0), {W(262, 0)}},
    {CALL(VARNO_LIO_SetLDIIntType, 0, VARNO_EDGE_RISING), {W(262, 0x0001)}},
    SWITCH(VARNO_LIO, LDIInt, 262, 0xC001, 0x0001, 7),

    {CALL(VARNO_LIO_EnableTimerInt), {W(264, 0x4000)}},
    {CALL(VARNO_LIO_SetDFIIntType, 2, VARNO_EDGE_FALLING), {W(264, 0x4000)}},
    {CALL(VARNO_LIO_SetDFIIntType, 6, VARNO_EDGE_BOTH), {W(264, 0x4000)}},
    {CALL(VARNO_LIO_EnableDFIInt, 2), {W(264, 0x4020)}},
    {CALL(VARNO_LIO_EnableDFIInt, 6), {W(264, 0x7020)}},
    {CALL(VARNO_LIO_DisableDFIInt, 2), {W(264, 0x7000)}},
    {CALL(VARNO_LIO_DisableTimerInt), {W(264, 0x3000)}},

    {CALL(VARNO_LIO_SetTimer, 0xFFFFFF), {W(266, 0xFFFF), W(268, 0xFF)}},
    {CALL(VARNO_LIO_SetWDogReset, 0x123456), {W(270, 0x3456), W(272, 0x12)}},
    {CALL(VARNO_LIO_SetWDogTimer, 0xFFFF), {W(274, 0xFFFF)}},
    {CALL(VARNO_LIO_RefreshWDogTimer), {W(276, 0)}},
    {CALL(VARNO_LIO_EnableTimer), Control(0x100)},
    {CALL(VARNO_LIO_DisableTimer), Control(0)},
    {CALL(VARNO_LIO_EnableWDogTimer), Control(0x200)},
    {CALL(VARNO_LIO_DisableWDogTimer), Control(0)},
  }, {
    CALL(VARNO_LIO_SetLDIIntType, 8, 0), CALL(VARNO_LIO_SetLDIIntType, 0, 3), CALL(VARNO_LIO_EnableLDIInt, 8),
    CALL(VARNO_LIO_SetDFIIntType, 7, 0), CALL(VARNO_LIO_SetDFIIntType, 0, 0xFFFF), CALL(VARNO_LIO_EnableDFIInt, 7),
    CALL(VARNO_LIO_SetTimer, 0x1000000), CALL(VARNO_LIO_SetWDogReset, 0x1000000),
  });
}

TEST_F(Registers, Dac) {
  Check({
    {CALL(VARNO_DAC_SetOutput, 0, 10.0F), {W(320, 0x7FFF)}},
    {CALL(VARNO_DAC_SetOutput, 2, -10.0F), {W(336, 0x8001)}},
    {CALL(VARNO_DAC_SetOutput, 3, 5.0F), {W(352, 16383)}},
    {CALL(VARNO_DAC_SetTrigOutput, 6, -5.0F), {W(386, 0x10000 - 16383)}},
    {CALL(VARNO_DAC_SetTrigSource, 7, 0x80000001), {W(396, 1), W(398, 0x8000)}},
    {CALL(VARNO_DAC_SetCmdSource, 7, 1), {W(346, 0x8000)}},
    SWITCH(VARNO_DAC, TrigMode, 346, 0x8080, 0x8000, 7),
    {CALL(VARNO_DAC_StartConv), {W(344, 0x8000)}},
    {CALL(VARNO_DAC_SetClockDivider, 255), {W(344, 0x80FF)}},
    {CALL(VARNO_DAC_StopConv), {W(344, 0x00FF)}},
  }, {
    CALL(VARNO_DAC_SetOutput, 8, 0.0F), CALL(VARNO_DAC_SetOutput, 0, 10.5F), CALL(VARNO_DAC_SetOutput, 0, NAN),
    CALL(VARNO_DAC_SetTrigOutput, 0, -10.5F), CALL(VARNO_DAC_SetTrigSource, 8, 0), CALL(VARNO_DAC_EnableTrigMode, 8),
    CALL(VARNO_DAC_SetCmdSource, 0, 2), CALL(VARNO_DAC_SetClockDivider, 256),
  });
}

TEST_F(Registers, Adc) {
  Check({
    {CALL(VARNO_ADC_GetInput, 7, out), {R(238)}},
    {CALL(VARNO_ADC_GetWorkStatus, out), {R(240)}},
    {CALL(VARNO_ADC_SetClockDivider, 255), {W(242, 255)}},
    SWITCH(VARNO_ADC, ConvInt, 240, 1, 0),
    SWITCH(VARNO_ADC, TagInt, 240, 2, 0),
    {CALL(VARNO_ADC_SetSingleChannel, 7), {W(246, 0x007)}},
    {CALL(VARNO_ADC_SetTagChannel, 5), {W(246, 0x057)}},
    {CALL(VARNO_ADC_SetConvMode, 1), {W(246, 0x257)}},
    {CALL(VARNO_ADC_SetCompMask, 3), {W(246, 0xE57)}},
    {CALL(VARNO_ADC_StartConv), {W(246, 0xF57)}},
    {CALL(VARNO_ADC_StopConv), {W(246, 0xE57)}},

    {CALL(VARNO_ADC_SetCompValue, 7, kBus.adcSpan / 2), {W(238, 0x07FF)}},
    {CALL(VARNO_ADC_SetCompType, 7, VARNO_EDGE_FALLING), {W(238, 0x07FF)}},
    {CALL(VARNO_ADC_EnableCompInt, 7), {W(238, 0x27FF)}},
    {CALL(VARNO_ADC_SetCompValue, 7, -kBus.adcSpan / 2), {W(238, 0x2801)}},
    {CALL(VARNO_ADC_SetConvType, 7, VARNO_ADC_UNIPOLAR), {W(244, 0x8000), W(238, 0x2801)}},
    {CALL(VARNO_ADC_SetCompValue, 7, kBus.adcSpan), {W(238, 0x2FFF)}},
    {CALL(VARNO_ADC_DisableCompInt, 7), {W(238, 0x0FFF)}},
    SWITCH(VARNO_ADC, ConvChannel, 244, 0x8080, 0x8000, 7),
    {CALL(VARNO_ADC_GetConvType, 7, out), {}},
    {CALL(VARNO_ADC_GetCompValue, 7, out), {}},
  }, {
    CALL(VARNO_ADC_GetInput, 8, out), CALL(VARNO_ADC_GetCompValue, 8, out), CALL(VARNO_ADC_SetClockDivider, 256),
    CALL(VARNO_ADC_SetSingleChannel, 8), CALL(VARNO_ADC_SetTagChannel, 8), CALL(VARNO_ADC_SetConvMode, 2),
    CALL(VARNO_ADC_SetCompMask, 4), CALL(VARNO_ADC_SetCompType, 0, 3), CALL(VARNO_ADC_EnableCompInt, 8),
    CALL(VARNO_ADC_SetConvType, 0, 2), CALL(VARNO_ADC_SetConvType, 8, 0), CALL(VARNO_ADC_SetCompValue, 8, 0.0F),
    CALL(VARNO_ADC_SetCompValue, 0, kBus.adcSpan * 0.51F), CALL(VARNO_ADC_SetCompValue, 0, kBus.adcSpan * -0.51F),
    CALL(VARNO_ADC_SetCompValue, 7, kBus.adcSpan * 1.01F), CALL(VARNO_ADC_SetCompValue, 7, -0.01F),
    CALL(VARNO_ADC_SetCompValue, 0, NAN),
  });
  EXPECT_EQ(Get<int16_t>(kCard, VARNO_ADC_GetConvType, 7), VARNO_ADC_UNIPOLAR);
  EXPECT_EQ(Get<float>(kCard, VARNO_ADC_GetCompValue, 7), kBus.adcSpan * 4095 / 4096);
}

TEST_F(Registers, PositionLoop) {
  Check({
    {CALL(VARNO_PCL_GetErrorCounter, 5, out), {R(298)}},
    {CALL(VARNO_PCL_SetScaleGain, 5, 127, 7), {W(298, 0x77F)}},
    {CALL(VARNO_PCL_SetScaleGain, 5, 1, -3), {W(298, 0xB01)}},
    {CALL(VARNO_PCL_EnableOverflowInt, 5), {W(300, 0x20)}},
    SWITCH(VARNO_PCL, OverflowInt, 300, 0x24, 0x20, 2),
    {CALL(VARNO_PCL_StartControl), {W(302, 0x8000)}},
    {CALL(VARNO_PCL_ClearErrorCounter, 5), {W(302, 0xA000), W(302, 0x8000)}},
    SWITCH(VARNO_PCL, ErrorCounter, 302, 0x8020, 0x8000, 5),
    {CALL(VARNO_PCL_StopControl), {W(302, 0)}},
  }, {
    CALL(VARNO_PCL_GetErrorCounter, 6, out), CALL(VARNO_PCL_ClearErrorCounter, 6), CALL(VARNO_PCL_EnableOverflowInt, 6),
    CALL(VARNO_PCL_SetScaleGain, 6, 1, 0), CALL(VARNO_PCL_SetScaleGain, 0, 0, 0),
    CALL(VARNO_PCL_SetScaleGain, 0, 128, 0), CALL(VARNO_PCL_SetScaleGain, 0, 1, 8),
    CALL(VARNO_PCL_SetScaleGain, 0, 1, -8),
  });
}

TEST_F(Registers, RemoteIo) {
  Check({
    {CALL(VARNO_RIO_GetInputValue, 1, 2, 3, out), {R(214)}},
    {CALL(VARNO_RIO_SetOutputValue, 0, 1, 2, -2), {W(172, 0xFFFE)}},
    {CALL(VARNO_RIO_GetOutputValue, 0, 1, 2, out), {}},
    {CALL(VARNO_RIO_GetTransStatus, 1, out), {R(216)}},
    {CALL(VARNO_RIO_SetClockDivider, 1, 0x1234), {W(216, 0x0034)}},
    {CALL(VARNO_RIO_SetTransError, 1, 15), {W(218, 0x00F0)}},
    SWITCH(VARNO_RIO, SetControl, 218, 0x00F8, 0x00F0, 1),
    SWITCH(VARNO_RIO, SlaveControl, 186, 0x0004, 0, 0, 2),
    {CALL(VARNO_RIO_EnableTransInt, 1), {W(220, 0x0100)}},

    {CALL(VARNO_RIO_SetIntType, 1, 0, 1, VARNO_EDGE_BOTH), {W(220, 0x0100)}},
    {CALL(VARNO_RIO_EnableInputInt, 1, 0, 1), {W(220, 0x010C)}},
    {CALL(VARNO_RIO_DisableTransInt, 1), {W(220, 0x000C)}},
    {CALL(VARNO_RIO_SetIntType, 1, 1, 0, VARNO_EDGE_RISING), {W(218, 0x00F0)}},
    SWITCH(VARNO_RIO, InputInt, 218, 0x01F0, 0x00F0, 1, 1, 0),
    {CALL(VARNO_RIO_SetIntType, 1, 2, 3, VARNO_EDGE_FALLING), {W(216, 0x0034)}},
    SWITCH(VARNO_RIO, InputInt, 216, 0x8034, 0x0034, 1, 2, 3),
  }, {
    CALL(VARNO_RIO_GetInputValue, 2, 0, 0, out), CALL(VARNO_RIO_SetOutputValue, 0, 3, 0, 0),
    CALL(VARNO_RIO_GetOutputValue, 0, 0, 4, out), CALL(VARNO_RIO_GetSlaveFail, 2, out),
    CALL(VARNO_RIO_SetClockDivider, 2, 0), CALL(VARNO_RIO_SetTransError, 0, 16), CALL(VARNO_RIO_EnableSetControl, 2),
    CALL(VARNO_RIO_EnableSlaveControl, 0, 3), CALL(VARNO_RIO_EnableTransInt, 2), CALL(VARNO_RIO_SetIntType, 0, 0, 0, 3),
    CALL(VARNO_RIO_SetIntType, 0, 3, 0, 0), CALL(VARNO_RIO_EnableInputInt, 0, 0, 4),
  });
}

// clang-format on

}  // namespace
