#pragma once

namespace motion {

// A global that is never destroyed. A program may exit while the tick still runs, and the tick must not find its
// state pulled down by static destructors.
template <class T>
class Lasting {
 public:
  constexpr Lasting() : value_() {}
  ~Lasting() {}

  T& operator*() { return value_; }
  T* operator->() { return &value_; }

 private:
  union {
    T value_;
  };
};

}  // namespace motion
