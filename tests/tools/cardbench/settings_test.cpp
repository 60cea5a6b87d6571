#include <gmock/gmock.h>

#include <bit>

#include "tests/tools/cardbench/fixtures.h"
#include "tools/cardbench/settings/disk.h"
#include "tools/cardbench/settings/file.h"
#include "tools/cardbench/settings/summary.h"

namespace cardbench {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Optional;

constexpr size_t kFileSize = 2714;

uint32_t WordAt(const std::string& file, size_t offset) {
  uint32_t word = 0;
  for (size_t i = 4; i-- > 0;) word = word << 8 | static_cast<uint8_t>(file.at(offset + i));
  return word;
}

// The file format by absolute offsets, kept apart from the code that reads and writes it in sequence.
template <class Visit>
void ForEachStoredField(CVARNOX1& r, Visit at) {
  const auto from = [&](size_t offset, auto&... fields) { ((at(offset, fields), offset += 4), ...); };
  const auto each = [&](size_t offset, auto& fields) {
    for (size_t k = 0; k < fields.size(); ++k) at(offset + 4 * k, fields[k]);
  };
  from(0, r.irqNo, r.baseAddress, r.waitState, r.intPeriod, r.systemClock);
  from(20, r.dda.ddaTime, r.dda.minStock, r.dda.cycleInterrupt, r.dda.startEngine);
  for (size_t c = 0; c < 6; ++c) {
    const size_t dda = 36 + 41 * c, enc = 282 + 86 * c, dac = 1738 + 136 * c;
    at(dda, r.dda.outputFormat[c]);
    from(dda + 1, r.dda.pulseWidth[c], r.dda.outputEnable[c], r.dda.stockInterrupt[c], r.dda.pulse[c], r.dda.times[c]);
    from(dda + 21, r.dda.repeat[c], r.dda.reverse[c], r.dda.inverseA[c], r.dda.inverseB[c], r.dda.swapAB[c]);
    from(enc, r.enc.inverseA[c], r.enc.inverseB[c], r.enc.inverseC[c], r.enc.swapAB[c], r.enc.inputType[c]);
    at(enc + 17, r.enc.inputRate[c]);
    each(enc + 18, r.enc.indexLatch[c]);
    from(enc + 42, r.enc.latchLio[c][0], r.enc.latchRio[c][0], r.enc.latchAdc[c][0]);
    from(enc + 54, r.enc.latchLio[c][1], r.enc.latchRio[c][1], r.enc.latchAdc[c][1]);
    from(enc + 66, r.enc.repeatTrigger[c], r.enc.compareValue[c], r.enc.comparatorInt[c], r.enc.indexTrigger[c]);
    at(enc + 82, r.enc.clearCounter[c]);
    from(806 + 20 * c, r.pcl.mGain[c], r.pcl.sGain[c], r.pcl.clearError[c], r.pcl.overflowTrigger[c]);
    at(822 + 20 * c, r.pcl.errorCounter[c]);
    from(dac, r.dac.outputLevel[c], r.dac.preload[c]);
    each(dac + 8, r.dac.encTrigger[c]);
    each(dac + 32, r.dac.adcTrigger[c]);
    each(dac + 64, r.dac.lioTrigger[c]);
    each(dac + 96, r.dac.rioTrigger[c]);
    from(dac + 128, r.dac.source[c], r.dac.trigger[c]);
  }
  from(798, r.enc.samplingClockDivider, r.enc.enableInput);
  at(926, r.pcl.enablePcl);
  each(930, r.lio.ldoBit);
  each(1042, r.lio.outputGroup);
  from(1070, r.lio.wdogTimer, r.lio.wdogReset, r.lio.refreshTimes, r.lio.wdogEnable);
  each(1086, r.lio.ldiIntType);
  each(1118, r.lio.dfiIntType);
  from(1146, r.lio.timerPeriod, r.lio.timerEnable);
  for (size_t p = 0; p < 2; ++p) {
    const size_t rio = 1154 + 288 * p;
    each(rio, r.rio.outputBit[p]);
    at(rio + 256, r.rio.clockDivider[p]);
    each(rio + 260, r.rio.inputTrigger[p]);
    from(rio + 276, r.rio.maxTransError[p], r.rio.transErrorTrigger[p], r.rio.enableSlave[p]);
  }
  from(1730, r.dac.clockDivider, r.dac.enableDac);
  for (size_t c = 0; c < 8; ++c) {
    from(2554 + 16 * c, r.adc.compareValue[c], r.adc.compareType[c], r.adc.conversionType[c], r.adc.channelEnable[c]);
  }
  from(2682, r.adc.conversionMode, r.adc.compareMask, r.adc.singleChannel, r.adc.tagChannel);
  from(2698, r.adc.conversionInterrupt, r.adc.tagInterrupt, r.adc.clockDivider, r.adc.enableAdc);
}

TEST_F(SettingsFile, EveryFieldLoadsFromItsOffsetAndIsStoredThereAgain) {
  std::mt19937 random(1);
  std::string file(kFileSize, 0);
  for (char& byte : file) byte = static_cast<char>(random());
  WriteFile(path_, file + "ignored");
  record_.cardIndex = 9;
  record_.changed = true;
  ASSERT_EQ(LoadSettingsFile(record_, path_), std::nullopt);

  size_t covered = 0;
  ForEachStoredField(record_, [&](size_t offset, auto& field) {
    covered += sizeof(field);
    if constexpr (sizeof(field) == 1) {
      EXPECT_EQ(field, static_cast<uint8_t>(file[offset])) << "offset " << offset;
    } else {
      EXPECT_EQ(std::bit_cast<uint32_t>(field), WordAt(file, offset)) << "offset " << offset;
    }
  });
  EXPECT_EQ(covered, kFileSize);
  EXPECT_EQ(record_.cardIndex, 9);
  EXPECT_TRUE(record_.changed);

  ASSERT_EQ(SaveSettingsFile(record_, path_), std::nullopt);
  EXPECT_EQ(ReadFile(path_), file);
  EXPECT_FALSE(record_.changed);
}

TEST_F(SettingsFile, AResetRecordStoresTheDefaults) {
  Flood(record_, 77);
  record_.ResetSettings();
  ASSERT_EQ(SaveSettingsFile(record_, path_), std::nullopt);

  std::string expected(kFileSize, 0);
  const auto put = [&](size_t offset, std::initializer_list<uint32_t> words, size_t blocks = 1, size_t stride = 0) {
    for (size_t block = 0; block < blocks; ++block) {
      size_t at = offset + block * stride;
      for (const uint32_t word : words) {
        for (int shift = 0; shift < 32; shift += 8) expected.at(at++) |= static_cast<char>(word >> shift);
      }
    }
  };
  put(0, {7, 0x240, 8, 10, 40, 0x41200000, 30, 1, 1});
  put(37, {40, 1, 1, 10, 10, 10}, 6, 41);
  put(299, {3}, 6, 86);
  put(300, {1}, 6, 86 + 4);
  put(348, {1, 0, 0, 1, 1}, 6, 86);
  put(798, {100, 1});
  put(806, {100, 0xFFFFFFFF, 1, 1, 1}, 6, 20);
  put(926, {1});
  put(1058, {1, 1});
  put(1410, {20, 0, 0, 0, 0, 0, 1, 1}, 2, 288);
  put(1730, {10, 1});
  put(1738, {1000}, 6, 136);
  put(2566, {1}, 8, 16);
  put(2682, {1, 0, 0, 0, 0, 0, 50, 1});
  EXPECT_EQ(ReadFile(path_), expected);
}

TEST_F(SettingsFile, AShortOrUnreadableFileChangesNothing) {
  WriteFile(path_, std::string(kFileSize - 1, 'x'));
  record_.filePath = "earlier.set";
  const std::string before = Stored(record_);

  EXPECT_THAT(LoadSettingsFile(record_, path_), Optional(HasSubstr("2713 of 2714")));
  EXPECT_THAT(LoadSettingsFile(record_, folder_.path / "missing.set"), Optional(HasSubstr("No such file")));
  EXPECT_NE(LoadSettingsFile(record_, folder_.path), std::nullopt) << "a folder";
  EXPECT_EQ(Stored(record_), before);
  EXPECT_EQ(record_.filePath, "earlier.set");
}

TEST_F(SettingsFile, ANewFileIsNeverOneThatExists) {
  WriteFile(path_, "old");
  EXPECT_EQ(CreateNewFile(path_), nullptr);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(ReadFile(path_), "old");
}

TEST_F(SettingsFile, AFolderOfAnyLettersServesLoadAndSave) {
  const fs::path folder = folder_.path / u8"設定 Réglages";
  fs::create_directory(folder);
  const fs::path path = folder / u8"軸 ä.set";
  Flood(record_, 12345);
  const std::string stored = Stored(record_);
  ASSERT_EQ(SaveSettingsFile(record_, path), std::nullopt);
  ASSERT_EQ(SaveSettingsFile(record_, path), std::nullopt) << "over the file of the first";
  EXPECT_EQ(ReadFile(path), stored);

  record_.ResetSettings();
  ASSERT_EQ(LoadSettingsFile(record_, path), std::nullopt);
  EXPECT_EQ(Stored(record_), stored);
  EXPECT_EQ(record_.filePath, path);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 1) << "no draft is left";
}

TEST(Summary, PutsEachSettingInTheColumnOfItsChannel) {
  _ENC_SETTING enc;
  enc.indexLatch[4][1] = 1;
  enc.inputType = {0, 1, 2, 3, 200, 0};
  enc.inputRate = {0, 1, 2, 3, 3, 3};
  EXPECT_EQ(Summarize(enc, EncPage::kIndexLatch).at(2), "Index 1\t\t\t V\t\t\t V\t");
  EXPECT_EQ(Summarize(enc, EncPage::kInputControl).at(6), "Type\t\tA/B\tCW/CCW\tP/D\tNone\t200\tA/B");
  EXPECT_EQ(Summarize(enc, EncPage::kInputControl).at(7), "Multiple\t\t0\t1\t2\t4\t4\t4");
  EXPECT_EQ(Summarize(enc, EncPage::kOther).back(), "Encoder Sampling Clock : 100\t\tEncoder Status : Enable");

  _DAC_SETTING dac;
  dac.preload = {0, 2.5F, 0.1F, 0, 0, 65535};
  dac.lioTrigger[2][5] = dac.source[1] = dac.trigger[5] = 1;
  constexpr char kHeader[] = "\tDAC0\tDAC1\tDAC2\tDAC3\tDAC4\tDAC5";
  EXPECT_THAT(Summarize(dac, DacPage::kPreload),
              ElementsAre(kHeader, kDashes, "Preload\t0\t2.5\t0.1000000015\t0\t0\t65535"));
  EXPECT_EQ(Summarize(dac, DacPage::kLioTrigger).at(6), "DI_1\t\t\tV\t\t\t");
  EXPECT_THAT(Summarize(dac, DacPage::kSource),
              ElementsAre(kHeader, kDashes, "Source\tDAC\tPCL\tDAC\tDAC\tDAC\tDAC\t", "Trigger\t\t\t\t\t\tV", kDashes));
}

}  // namespace
}  // namespace cardbench
