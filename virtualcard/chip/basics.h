// What the chip's modules have in common: sizes, bit fields, time, and a few small circuits.
//
// Every module is a plain value whose default is its power-on state, so a reset is an assignment. A module sees its
// registers by their offset within its own page.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <utility>

namespace virtualcard {

inline constexpr int kAxes = 6;
inline constexpr int kEncoderChannels = 9;
inline constexpr int kAnalogChannels = 8;
inline constexpr int kRemoteSets = 2;
inline constexpr int kRemoteSlaves = 3;
inline constexpr int kRemoteWords = 4;

inline constexpr int kWordBytes = 2;
inline constexpr int kWordBits = 16;
inline constexpr int kPageBytes = 32;
inline constexpr int kChipBytes = 512;

using AxisPulses = std::array<int32_t, kAxes>;
using RemoteWords = std::array<std::array<uint16_t, kRemoteWords>, kRemoteSlaves>;

constexpr bool InRange(int index, int count) { return index >= 0 && index < count; }
constexpr bool Bit(uint32_t word, int bit) { return ((word >> bit) & 1) != 0; }
constexpr uint32_t BitIf(bool set, int bit) { return uint32_t{set} << bit; }
constexpr uint32_t Field(uint32_t word, int first, int width) { return (word >> first) & ((1U << width) - 1); }

// Replaces the low or the high word of a register pair.
constexpr void SetHalf(uint32_t& pair, bool high, uint16_t word) {
  pair = high ? (pair & 0xFFFF) | uint32_t{word} << kWordBits : (pair & 0xFFFF0000) | word;
}

// `types` has two bits an input: the low one selects its rising edge, the high one its falling edge.
constexpr bool IsSelectedEdge(uint32_t types, int input, uint32_t before, uint32_t after) {
  return (Bit(types, 2 * input) && (after & ~before) != 0) || (Bit(types, 2 * input + 1) && (before & ~after) != 0);
}

// Time, in cycles of the chip's 40 MHz clock.
using Cycles = int64_t;
inline constexpr Cycles kCyclesPerSecond = 40'000'000;
inline constexpr Cycles kNever = std::numeric_limits<Cycles>::max();

// A divider of the clock. It costs nothing while nobody looks at it.
class Ticker {
 public:
  // A period of 0 stops it.
  void Restart(Cycles now, Cycles period) {
    period_ = period;
    next_ = period > 0 ? now + period : kNever;
  }

  // Returns the number of ticks passed.
  int64_t AdvanceTo(Cycles now) {
    if (now < next_) return 0;
    const int64_t ticks = (now - next_) / period_ + 1;
    next_ += ticks * period_;
    return ticks;
  }

  // The time of the n-th tick from now.
  Cycles Next(int64_t n = 1) const { return next_ + (n - 1) * period_; }
  Cycles Period() const { return period_; }

 private:
  Cycles period_ = 0;
  Cycles next_ = kNever;
};

// Reads 32 bits over the 16-bit bus in one piece: reading the low word holds the high word.
class WordHold {
 public:
  uint16_t Read(uint32_t value, bool high) {
    if (high) return held_;
    held_ = value >> kWordBits;
    return static_cast<uint16_t>(value);
  }

 private:
  uint16_t held_ = 0;
};

// A module's interrupt flags, which stay until they are read.
class Flags {
 public:
  void Raise(uint32_t bits) { bits_ |= bits; }
  uint16_t Take() { return std::exchange(bits_, 0); }
  bool Has(int flag) const { return Bit(bits_, flag); }
  bool Any() const { return bits_ != 0; }

 private:
  uint16_t bits_ = 0;
};

}  // namespace virtualcard
