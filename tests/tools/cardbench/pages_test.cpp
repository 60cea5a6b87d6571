#include "tools/cardbench/card/pages.h"

#include <gmock/gmock.h>

#include "tests/tools/cardbench/fixtures.h"

namespace cardbench {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::Not;
using testing::StartsWith;

class Pages : public BenchTest {
 protected:
  std::string Line(Page page, int line) {
    if (page != pages_.Current()) pages_.Select(page);
    pages_.Refresh();
    return pages_.Lines()[line];
  }

  StatusPages pages_{bench_};
};

TEST_F(Pages, WithoutACardTheyShowSettingsAndZeros) {
  settings_.dda.times[5] = settings_.dda.repeat[5] = 1000000;
  settings_.rio.outputBit[1][31] = settings_.rio.outputBit[1][16] = 1;
  EXPECT_EQ(Line(Page::kDda, 6), "DDA 5\t\t1000000000000\t\t0\t\t0");
  EXPECT_EQ(Line(Page::kRioOut, 7), "Port 1\t\tV    " + std::string(14 * 6, ' ') + "V    ");
  EXPECT_EQ(Line(Page::kRioIn, 7), "Port 1\t\t" + std::string(16 * 6, ' '));
  EXPECT_EQ(Line(Page::kRioInt, 6), "RIO 1\t\tStop");
  EXPECT_EQ(Line(Page::kAdc, 8), "ADC 7\t\t0.00\t\t0.00\t\t0");
  EXPECT_EQ(Line(Page::kPcl, 8), "");
}

TEST_F(Pages, TheDdaPageFollowsThePattern) {
  EXPECT_EQ(Line(Page::kDda, 1), "DDA 0\t\t100\t\t0\t\t0");
  Start();
  Step(10);
  EXPECT_EQ(Line(Page::kDda, 1), "DDA 0\t\t100\t\t74\t\t64");
  Step(80);
  EXPECT_EQ(Line(Page::kDda, 1), "DDA 0\t\t100\t\t100\t\t10");
}

TEST_F(Pages, EncodersAndErrorsAreCountedKeptAfterStopAndClearedByRun) {
  settings_.dda.repeat = {};
  settings_.enc.comparatorInt[1] = 1;
  settings_.enc.compareValue[1] = 500;
  VCARD_SetIndexPulses(kSlot, 4, -700, 100000000);
  Start();
  VCARD_MoveEncoder(kSlot, 1, 1234567);
  VCARD_MoveEncoder(kSlot, 4, -1234567);
  Step(1);
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(Line(Page::kEnc, 2), "ENC 1\t\t0\t1\t1234567\t\t\t0\t\t");
    EXPECT_EQ(Line(Page::kEnc, 5), "ENC 4\t\t1\t0\t-1234567\t\t-700\t\t");
    EXPECT_EQ(Line(Page::kPcl, 2), "PCL 1\t\t-32768\t\t1");
    CloseCard(bench_);
  }
  Start();
  EXPECT_EQ(Line(Page::kPcl, 2), "PCL 1\t\t0\t\t0");
}

TEST_F(Pages, DigitalInputsAndTheirInterrupts) {
  _LIO_SETTING& lio = settings_.lio;
  lio.ldiIntType[7] = 1, lio.dfiIntType[2] = 3, lio.timerEnable = 1, lio.timerPeriod = 1, lio.refreshTimes = 3;
  settings_.rio.inputTrigger[1][2] = 1;
  Start();
  for (const uint32_t bits : {0xFFU, 0U}) {
    VCARD_SetLocalInputs(kSlot, bits);
    VCARD_SetDfiInputs(kSlot, bits);
    Step(1);
  }
  EXPECT_EQ(Line(Page::kLio, 3), "LDI 2\t\t0\t\tDFI 2\t\t2");
  EXPECT_EQ(Line(Page::kLio, 8), "LDI 7\t\t1");
  EXPECT_EQ(Line(Page::kLio, 9), "Refresh Target\t3\t\tRefresh Count\t3");

  EXPECT_EQ(Line(Page::kRioInt, 2), "RIO 1 \t\t0\t0\t0\t0\t0");
  VCARD_SetRemoteInput(kSlot, 1, 0, 2, 0x4000);
  VCARD_SetRemoteFailure(kSlot, 0, VCARD_REMOTE_MASTER);
  Step(1);
  EXPECT_EQ(Line(Page::kRioInt, 1), "RIO 0 \t\t0\t0\t0\t0\t1");
  EXPECT_EQ(Line(Page::kRioInt, 2), "RIO 1 \t\t0\t0\t1\t0\t0");
  EXPECT_EQ(Line(Page::kRioInt, 5), "RIO 0\t\tStop");
  EXPECT_EQ(Line(Page::kRioInt, 6), "RIO 1\t\tRun");
  EXPECT_EQ(Line(Page::kRioIn, 8), "Port 2\t\t      V    " + std::string(14 * 6, ' '));
}

TEST_F(Pages, AnalogueValues) {
  settings_.adc.compareValue[0] = 0x100;
  settings_.adc.compareType[0] = settings_.adc.tagInterrupt = 1;
  settings_.dac.outputLevel = {0, 2000, 1250, 1000, 1000, 1000};
  Start();
  VCARD_SetAnalogInput(kSlot, 0, 2.5);
  VCARD_SetAnalogInput(kSlot, 1, -1.25);
  Step(1);
  EXPECT_EQ(Line(Page::kAdc, 1), "ADC 0\t\t2.50\t\t1.24\t\t1");
  EXPECT_EQ(Line(Page::kAdc, 2), "ADC 1\t\t-1.25\t\t0.00\t\t0");
  EXPECT_THAT(Line(Page::kAdc, 9), AllOf(StartsWith("Converter One\t0\t\tConverter Tag\t"), Not(EndsWith("\t0"))));

  EXPECT_EQ(VCARD_GetAnalogOutput(kSlot, 0), 0) << "only the DAC page drives the outputs";
  Line(Page::kDac, 0);
  EXPECT_NEAR(VCARD_GetAnalogOutput(kSlot, 0), -10, 0.001);
  EXPECT_NEAR(VCARD_GetAnalogOutput(kSlot, 1), 10, 0.001);
  EXPECT_NEAR(VCARD_GetAnalogOutput(kSlot, 2), 2.5, 0.001);
  EXPECT_EQ(DacSliderText(0, 0), "DAC 0 : -10V");
  EXPECT_EQ(DacSliderText(5, 943), "DAC 5 : -0.57V");
}

TEST_F(Pages, EachValueFallsInTheColumnOfItsHeader) {
  const auto cells = [&](Page page, int line) { return PageCells(page, Line(page, line)); };
  EXPECT_THAT(cells(Page::kEnc, 0), ElementsAre("", "Index", "Comp.", "Counter", "Latch"));
  EXPECT_THAT(cells(Page::kEnc, 1), ElementsAre("ENC 0", "0", "0", "0", "0"));
  EXPECT_THAT(cells(Page::kLio, 0), ElementsAre("", "Interrupt  Count", "", "Interrupt  Count"));
  EXPECT_THAT(cells(Page::kLio, 1), ElementsAre("LDI 0", "0", "DFI 0", "0"));

  settings_.rio.outputBit[0][14] = settings_.rio.outputBit[0][13] = settings_.rio.outputBit[0][0] = 1;
  const auto heads = cells(Page::kRioOut, 0), marks = cells(Page::kRioOut, 1);
  ASSERT_EQ(heads.size(), 17U);
  ASSERT_EQ(marks.size(), 17U);
  std::string marked;
  for (size_t n = 1; n < marks.size(); ++n) marked += marks[n] == "V" ? heads[n] : "";
  EXPECT_EQ(marked, "ed0");
}

}  // namespace
}  // namespace cardbench
