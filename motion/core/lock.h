// The system lock: the one lock of the motion library. Every export and every tick holds it, so each of them is one
// step, and all code below api/ and cycle/ may use the library's state freely. It is recursive, because the procedures
// that the tick calls may call exports. The only lock ever taken inside it is the driver library's.
#pragma once

namespace motion {

class SystemGuard {
 public:
  // The tick goes ahead of waiting callers, so that threads which poll a status cannot starve it.
  enum class Priority { kCaller, kTick };

  explicit SystemGuard(Priority priority = Priority::kCaller);
  SystemGuard(const SystemGuard&) = delete;
  SystemGuard& operator=(const SystemGuard&) = delete;
  ~SystemGuard();
};

// Lets go of the lock for a while; anything may have changed afterwards. Not when IsInsideProcedure.
class SystemRelease {
 public:
  explicit SystemRelease(SystemGuard::Priority priority = SystemGuard::Priority::kCaller);
  SystemRelease(const SystemRelease&) = delete;
  SystemRelease& operator=(const SystemRelease&) = delete;
  ~SystemRelease();

 private:
  SystemGuard::Priority priority_;
};

// For an export that holds the lock: whether it was called by a caller's procedure in the middle of the library's own
// work. It can then neither wait for the tick nor take anything down.
bool IsInsideProcedure();

}  // namespace motion
