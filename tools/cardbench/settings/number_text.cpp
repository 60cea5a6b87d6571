// Built on to_chars because printf follows the locale, and the window system sets that to the user's.
#include "tools/cardbench/settings/number_text.h"

#include <charconv>
#include <iterator>

namespace cardbench {
namespace {

constexpr int kSignificantDigits = 10;
constexpr int kFixedDecimals = 6;
constexpr int kLongestText = 64;  // the largest float has 39 digits before its point

template <class Number, class... Format>
std::string Text(Number value, Format... format) {
  char text[kLongestText];
  return {text, std::to_chars(text, std::end(text), value, format...).ptr};
}

}  // namespace

std::string FormatDouble(double value) { return Text(value, std::chars_format::general, kSignificantDigits); }

std::string FormatFixed(float value) { return Text(value, std::chars_format::fixed, kFixedDecimals); }

std::string FormatFloat(float value) { return Text(value); }

std::string FormatHex(int32_t value, int radix) { return "0x" + Text(static_cast<uint32_t>(value), radix); }

}  // namespace cardbench
