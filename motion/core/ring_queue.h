// The library's one container: a first-in first-out queue of plain records in a buffer that is allocated once.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <type_traits>

namespace motion {

// Every queue belongs to a group, and the system lock guards it with the rest of the group.
template <class Item>
class CRingQueue {
  static_assert(std::is_trivially_copyable_v<Item>);

 public:
  // Gives the queue an empty buffer. The memory is not touched, so a large queue costs nothing until it fills.
  bool Allocate(int32_t capacity) {
    const bool fits = capacity > 0 && static_cast<size_t>(capacity) <= PTRDIFF_MAX / sizeof(Item);
    items_.reset(fits ? static_cast<Item*>(std::malloc(capacity * sizeof(Item))) : nullptr);
    capacity_ = items_ ? capacity : 0;
    Clear();
    return items_ != nullptr;
  }

  int32_t Capacity() const { return capacity_; }
  int32_t Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }
  bool IsFull() const { return count_ == capacity_; }
  // Whether the consumer has looked at the oldest item and left it in place.
  bool IsHeadPeeked() const { return peeked_; }

  bool Put(const Item& item) {
    if (IsFull()) return false;
    items_[SlotOf(count_++)] = item;
    return true;
  }

  // Copies the oldest item out, and with `advance` removes it.
  bool Get(Item& item, bool advance) {
    if (IsEmpty()) return false;
    item = Oldest();
    peeked_ = true;
    if (advance) DropOldest();
    return true;
  }

  bool TakeNewest(Item& item) {
    if (IsEmpty()) return false;
    item = items_[SlotOf(--count_)];
    if (IsEmpty()) Clear();
    return true;
  }

  // These two are for a queue that is not empty.
  const Item& Oldest() const { return items_[read_]; }
  Item& Oldest() { return items_[read_]; }
  void DropOldest() {
    read_ = --count_ == 0 ? 0 : SlotOf(1);  // an empty queue starts over, and so stays in the pages that it has used
    peeked_ = false;
  }

  void Clear() {
    read_ = count_ = 0;
    peeked_ = false;
  }

 private:
  struct Free {
    void operator()(Item* items) const { std::free(items); }
  };

  int32_t SlotOf(int32_t age) const { return age < capacity_ - read_ ? read_ + age : age - (capacity_ - read_); }

  std::unique_ptr<Item[], Free> items_;
  int32_t capacity_ = 0;
  int32_t read_ = 0;
  int32_t count_ = 0;
  bool peeked_ = false;
};

}  // namespace motion
