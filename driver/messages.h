// The message boxes of a failed init. A box is modal, and the program goes on handling window messages while it shows,
// so none may open under a lock: the texts are collected, and shown when this object, declared before the locks, ends.
#pragma once

#include <cstdio>

#include "platform/message_box.h"

namespace driver {

class Messages {
 public:
  static constexpr int kMaxLength = 128;

  Messages() = default;
  Messages(const Messages&) = delete;
  Messages& operator=(const Messages&) = delete;
  ~Messages() {
    for (int i = 0; i < count_; ++i) platform::ShowMessageBox("Error", texts_[i]);
  }

  // Returns false, the result of whatever failed.
  bool Fail(const char* text) {
    if (count_ < kCapacity) std::snprintf(texts_[count_++], kMaxLength, "%s", text);
    return false;
  }

 private:
  static constexpr int kCapacity = 4;  // an init makes at most three attempts, and has a last word of its own

  char texts_[kCapacity][kMaxLength];
  int count_ = 0;
};

}  // namespace driver
