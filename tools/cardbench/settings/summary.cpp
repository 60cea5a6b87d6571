// Both dialogs' tables are made of the same two things: a row of six values, and a block of rows of flags.
#include "tools/cardbench/settings/summary.h"

#include <functional>

#include "tools/cardbench/settings/number_text.h"

namespace cardbench {
namespace {

using Cell = std::function<std::string(int channel)>;

struct Table {
  void Row(const std::string& label, const Cell& cell) {
    std::string row = label + indent;
    for (int channel = 0; channel < kChannels; ++channel) row.append("\t").append(cell(channel));
    rows.push_back(row);
  }

  void Flags(const std::string& label, const PerChannel<>& flags) {
    Row(label, [&](int channel) { return flags[channel] ? mark : ""; });
  }

  // One row for each of `count` inputs from `first` on, labelled with the prefix and 0, 1, ...
  template <size_t N>
  void Inputs(const std::string& prefix, const PerChannel<Ints<N>>& flags, int first = 0, int count = N) {
    for (int n = 0; n < count; ++n) {
      Row(prefix + FormatInt(n), [&](int channel) { return flags[channel][first + n] ? mark : ""; });
    }
  }

  void Dashes() { rows.emplace_back(kDashes); }

  const char* indent;  // skips the tab stops that lie within the label column
  const char* mark;
  Summary rows;
};

// A code without a name can only come from a file, and is shown as its number.
template <size_t N>
std::string Name(const std::array<const char*, N>& names, uint8_t code) {
  return code < N ? names[code] : FormatByte(code);
}

}  // namespace

Summary Summarize(const _ENC_SETTING& enc, EncPage page) {
  Table table{"\t", " V", {"\t\tENC 0\tENC 1\tENC 2\tENC 3\tENC 4\tENC 5"}};
  switch (page) {
    case EncPage::kInputControl:
      table.Flags("Inverse A", enc.inverseA);
      table.Flags("Inverse B", enc.inverseB);
      table.Flags("Inverse C", enc.inverseC);
      table.Flags("Swap AB", enc.swapAB);
      table.Dashes();
      table.Row("Type", [&](int c) { return Name(kEncInputTypeNames, enc.inputType[c]); });
      table.Row("Multiple", [&](int c) { return Name(kEncInputRateNames, enc.inputRate[c]); });
      break;
    case EncPage::kIndexLatch:
      table.Inputs("Index ", enc.indexLatch);
      break;
    case EncPage::kGeneralLatch:
      table.Inputs("LIO ", enc.latchLio);
      table.Inputs("RIO ", enc.latchRio);
      table.Inputs("ADC ", enc.latchAdc);
      table.Row("Trigger", [&](int c) { return enc.repeatTrigger[c] ? "Repeat" : "Once"; });
      break;
    case EncPage::kOther:
      table.Row("Compare", [&](int c) { return FormatInt(enc.compareValue[c]); });
      table.Flags("Comparator", enc.comparatorInt);
      table.Flags("INT. Index", enc.indexTrigger);
      table.Flags("Clear", enc.clearCounter);
      table.Dashes();
      table.rows.push_back("Encoder Sampling Clock : " + FormatInt(enc.samplingClockDivider) +
                           (enc.enableInput ? "\t\tEncoder Status : Enable" : "\t\tEncoder Status : Disable"));
      break;
  }
  return table.rows;
}

Summary Summarize(const _DAC_SETTING& dac, DacPage page) {
  constexpr int kHalf = kTriggerInputs / 2;
  Table table{"", "V", {"\tDAC0\tDAC1\tDAC2\tDAC3\tDAC4\tDAC5"}};
  switch (page) {
    case DacPage::kPreload:
      table.Dashes();
      table.Row("Preload", [&](int c) { return FormatDouble(dac.preload[c]); });
      return table.rows;
    case DacPage::kEncTrigger:
      table.Inputs("ENC ", dac.encTrigger);
      break;
    case DacPage::kAdcTrigger:
      table.Inputs("ADC ", dac.adcTrigger);
      break;
    case DacPage::kLioTrigger:
      table.Inputs("LI_", dac.lioTrigger, 0, kHalf);
      table.Inputs("DI_", dac.lioTrigger, kHalf, kHalf);
      break;
    case DacPage::kRioTrigger:
      table.Inputs("R_0_", dac.rioTrigger, 0, kHalf);
      table.Inputs("R_1_", dac.rioTrigger, kHalf, kHalf);
      break;
    case DacPage::kSource:
      table.Dashes();
      table.Row("Source", [&](int c) { return dac.source[c] == kDacSourcePcl ? "PCL" : "DAC"; });
      table.rows.back() += '\t';
      table.Flags("Trigger", dac.trigger);
      break;
  }
  table.Dashes();
  return table.rows;
}

}  // namespace cardbench
