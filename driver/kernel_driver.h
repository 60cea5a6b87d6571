// A handle on the kernel driver that closes itself.
#pragma once

#include "platform/device.h"

namespace driver {

namespace device = platform::device;

class KernelDriver {
 public:
  KernelDriver() : handle_(DEVICE_Open()) {}
  KernelDriver(const KernelDriver&) = delete;
  KernelDriver& operator=(const KernelDriver&) = delete;
  ~KernelDriver() {
    if (IsOpen()) DEVICE_Close(handle_);
  }

  bool IsOpen() const { return handle_ != device::kNoHandle; }

  template <typename Block>
  bool Send(device::Request request, Block& block) const {
    return IsOpen() && DEVICE_Control(handle_, request, &block, sizeof block) == device::Status::kSuccess;
  }

  bool HasUsableVersion() const {
    device::VersionBlock block{};
    return Send(device::Request::kVersion, block) && block.version > device::kLastUnusableVersion;
  }

 private:
  const device::Handle handle_;
};

}  // namespace driver
