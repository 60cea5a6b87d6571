// The bytes of a settings file, and a cursor that moves fields into or out of them. Since one call serves both
// directions, loading and storing cannot come to disagree about the layout.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace cardbench {

// Little-endian fields without header, padding or checksum.
using _SETTINGS_FILE = std::array<uint8_t, 2714>;

class Archive {
 public:
  enum class Direction { kLoad, kStore };

  Archive(_SETTINGS_FILE& bytes, Direction direction) : bytes_(bytes), direction_(direction) {}

  // Moves each field in turn: a uint8_t, an int32_t, a float or an array of them.
  template <class... Fields>
  void operator()(Fields&... fields) {
    (Move(fields), ...);
  }

 private:
  void Move(uint8_t& field) {
    uint8_t& stored = bytes_.at(position_++);
    if (direction_ == Direction::kLoad) {
      field = stored;
    } else {
      stored = field;
    }
  }

  template <class Word>
  void Move(Word& field) {
    constexpr int kByteBits = 8;
    const auto before = std::bit_cast<uint32_t>(field);
    uint32_t after = 0;
    for (size_t i = 0; i < sizeof(after); ++i) {
      auto byte = static_cast<uint8_t>(before >> (kByteBits * i));
      Move(byte);
      after |= uint32_t{byte} << (kByteBits * i);
    }
    field = std::bit_cast<Word>(after);
  }

  template <class T, size_t N>
  void Move(std::array<T, N>& fields) {
    for (T& field : fields) Move(field);
  }

  _SETTINGS_FILE& bytes_;
  Direction direction_;
  size_t position_ = 0;
};

}  // namespace cardbench
