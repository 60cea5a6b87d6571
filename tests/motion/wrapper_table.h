// Every module wrapper in one table: a sound call, what it addresses, and what it leaves in the chip.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "driver/registers.h"

// "Any" wrappers take a card that is not open for a stopped system; the others refuse it as an argument.
enum class Addresses { kAnyCard, kValidCard, kOpenCard, kAnyChannel, kValidChannel, kInput, kSet };

struct WrapperRow {
  const char* text;
  int (*call)(uint16_t unit, uint16_t card);
  Addresses addresses;
  std::optional<driver::Field> field{};  // for the unit of SoundUnit
  uint16_t value = 0;

  uint16_t SoundUnit() const;
};

// To be run in order on a 6-axis card that has just been opened. Each row with a field then changes it.
std::vector<WrapperRow> WrapperTable();
