// What the tests of cardbench share: a folder for settings files, and a bench on a paused rack.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "tools/cardbench/card/run.h"
#include "tools/cardbench/settings/archive.h"
#include "virtualcard.h"

namespace cardbench {

class TempFolder {
 public:
  TempFolder() { std::filesystem::create_directory(path); }
  ~TempFolder() { std::filesystem::remove_all(path); }

  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("cardbench-test-" + std::to_string(std::random_device()()));
};

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Every stored field of the record, for comparing.
inline std::string Stored(CVARNOX1& record) {
  _SETTINGS_FILE bytes{};
  Archive archive(bytes, Archive::Direction::kStore);
  record.Serialize(archive);
  return {bytes.begin(), bytes.end()};
}

// Sets every int32_t of the record's sub-records, and so the bytes and floats between them.
inline void Flood(CVARNOX1& record, int32_t value) {
  const auto flood = [value](auto& setting) {
    std::array<int32_t, sizeof(setting) / sizeof(value)> words;
    words.fill(value);
    std::memcpy(static_cast<void*>(&setting), words.data(), sizeof(words));
  };
  flood(record.dda), flood(record.enc), flood(record.pcl), flood(record.lio);
  flood(record.rio), flood(record.dac), flood(record.adc);
  record.irqNo = record.baseAddress = record.waitState = record.intPeriod = record.systemClock = value;
}

class SettingsFile : public testing::Test {
 protected:
  TempFolder folder_;
  const std::filesystem::path path_ = folder_.path / "axis.set";
  CVARNOX1 record_;
};

// Each of the bench's waits lasts one DDA period of the 6-axis card.
class BenchTest : public testing::Test {
 protected:
  static constexpr int kSlot = VCARD_SLOT_PCI6;

  BenchTest() {
    VCARD_RestoreDefaults();
    VCARD_Pause();
    bench_.wait = [](auto) { Step(1); };
  }

  ~BenchTest() override {
    CloseCard(bench_);
    VCARD_RestoreDefaults();
  }

  static void Step(int periods) { VCARD_Step(kSlot, periods); }
  static int32_t Motor(int axis) { return VCARD_GetMotorPosition(kSlot, axis); }
  static uint16_t Register(int offset) { return VCARD_GetLastWrite(kSlot, offset); }

  void Start() { ASSERT_TRUE(StartCardRun(bench_, CardModel::kSixAxis)); }

  Bench bench_;
  CVARNOX1& settings_ = bench_.settings;
};

}  // namespace cardbench
