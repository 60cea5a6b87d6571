// Numbers as the pages and dialogs write them, whatever the user's locale.
#pragma once

#include <cstdint>
#include <string>

namespace cardbench {

inline std::string FormatByte(uint8_t value) { return std::to_string(value); }
inline std::string FormatInt(int32_t value) { return std::to_string(value); }
inline std::string FormatLong(int64_t value) { return std::to_string(value); }

// Up to 10 significant digits.
std::string FormatDouble(double value);

// Six decimals.
std::string FormatFixed(float value);

// The fewest digits that read back as the same float.
std::string FormatFloat(float value);

// "0x" and lower-case digits.
std::string FormatHex(int32_t value, int radix = 16);

}  // namespace cardbench
