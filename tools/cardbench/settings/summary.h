// The tables in which the ENC and DAC dialogs list their settings: a row a setting, a column a channel, with a tab
// between the cells.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/cardbench/settings/record.h"

namespace cardbench {

enum class EncPage { kInputControl, kIndexLatch, kGeneralLatch, kOther };
enum class DacPage { kPreload, kEncTrigger, kAdcTrigger, kLioTrigger, kRioTrigger, kSource };

inline constexpr std::array kEncInputTypeNames = {"A/B", "CW/CCW", "P/D", "None"};
inline constexpr std::array kEncInputRateNames = {"0", "1", "2", "4"};

// The row that divides a table.
inline constexpr char kDashes[] = "------------------------------------------------------------";

using Summary = std::vector<std::string>;

Summary Summarize(const _ENC_SETTING& enc, EncPage page);
Summary Summarize(const _DAC_SETTING& dac, DacPage page);

}  // namespace cardbench
