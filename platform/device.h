// The device seam: all that the driver library knows of the kernel driver. One call opens the device, one sends a
// request with its block, one closes it. Whatever implements the three functions at the end provides the cards.
//
// Any thread may send requests at any time. Card handles and interrupt handles belong to the process, not to the
// device handle that obtained them, and are not given out twice.
#pragma once

#include <cstdint>

namespace platform::device {

using Handle = int32_t;
inline constexpr Handle kNoHandle = 0;

enum class Status : uint32_t {
  kSuccess = 0,
  kFailed = 0x20000000,
  kInvalidHandle = 0x20000001,
  kNoResources = 0x20000005,
  kNotOpen = 0xFFFFFFFF,
};

// The request codes carry the caller's word size, since the blocks hold pointers.
constexpr uint32_t ByWordSize(uint32_t wide, uint32_t narrow) { return sizeof(void*) == 8 ? wide : narrow; }

enum class Request : uint32_t {
  kVersion = ByWordSize(0x95383443, 0x95382443),           // VersionBlock
  kPciScan = ByWordSize(0x9538368f, 0x9538243b),           // PciScanBlock
  kCardResources = ByWordSize(0x9538343f, 0x9538243f),     // CardResourcesBlock
  kRegisterCard = ByWordSize(0x9538370b, 0x953825f7),      // RegistrationBlock
  kUnregisterCard = ByWordSize(0x953834af, 0x953824af),    // RegistrationBlock
  kPciConfigRead = ByWordSize(0x9538346b, 0x9538246b),     // PciConfigBlock
  kTransfer = ByWordSize(0x95383633, 0x9538240f),          // Transfer
  kInterruptEnable = ByWordSize(0x953836db, 0x9538247b),   // InterruptBlock
  kInterruptWait = ByWordSize(0x953836e7, 0x9538252f),     // InterruptBlock
  kInterruptDisable = ByWordSize(0x953836ef, 0x9538247f),  // InterruptBlock
};

// A usable kernel driver reports a version above this one.
inline constexpr uint32_t kLastUnusableVersion = ByWordSize(1010, 601);

struct VersionBlock {
  uint32_t version;  // out
};

struct PciLocation {
  uint32_t bus, slot, function;
};

inline constexpr uint32_t kMaxScannedCards = 64;

struct PciScanBlock {
  uint32_t vendor, device;
  uint32_t count;                           // out
  PciLocation locations[kMaxScannedCards];  // out
};

enum class ItemKind : uint32_t { kNone = 0, kInterrupt = 1, kMemory = 2, kIo = 3 };

struct ResourceItem {
  ItemKind kind;
  bool sharable;
  uint32_t address;          // first port, physical address, or the IRQ of an interrupt item
  uint32_t length;           // bytes
  void* mapping;             // memory items: set by registration, valid until the card is unregistered
  uint32_t interruptHandle;  // interrupt items: set by registration
};

inline constexpr uint32_t kMaxResourceItems = 20;

struct ResourceList {
  uint32_t count;
  ResourceItem items[kMaxResourceItems];
};

struct CardResourcesBlock {
  PciLocation location;
  ResourceList resources;  // out
};

struct RegistrationBlock {
  ResourceList resources;
  uint32_t cardHandle;  // out of a registration: 0 when the card is in use
};

struct PciConfigBlock {
  PciLocation location;
  uint32_t offset;
  uint32_t value;  // out
};

enum class TransferCommand : uint32_t {
  // Only in an InterruptBlock: bytes moved by the kernel driver itself at each interrupt.
  kKernelPortRead = 11,
  kKernelPortWrite = 14,
  kKernelMemoryRead = 30,
  kKernelMemoryWrite = 33,

  kPortReadByte = 20,
  kPortReadWord = 21,
  kPortReadDword = 22,
  kPortWriteByte = 23,
  kPortWriteWord = 24,
  kPortWriteDword = 25,
  kMemoryReadByte = 40,
  kMemoryReadWord = 41,
  kMemoryReadDword = 42,
  kMemoryWriteByte = 43,
  kMemoryWriteWord = 44,
  kMemoryWriteDword = 45,
};

struct Transfer {
  TransferCommand command;
  uint32_t address;
  uint32_t data;  // out of a read
};

enum class WaitResult : uint32_t { kInterrupted = 0, kDisabled = 1, kNoCall = 2 };

inline constexpr uint32_t kMaxInterruptTransfers = 2;

struct InterruptBlock {
  uint32_t interruptHandle;
  uint32_t options;
  uint32_t transferCount;
  Transfer transfers[kMaxInterruptTransfers];
  WaitResult result;  // out of a wait
};

}  // namespace platform::device

#if !defined(_WIN32)
#define DEVICE_API __attribute__((visibility("default")))
#elif defined(VIRTUALCARD_BUILD)
#define DEVICE_API __declspec(dllexport)
#else
#define DEVICE_API __declspec(dllimport)
#endif

extern "C" {

// kNoHandle when there is no kernel driver.
DEVICE_API platform::device::Handle DEVICE_Open();

// Sends one request; `block` is the block of that request and `size` its size. Only an interrupt wait blocks.
DEVICE_API platform::device::Status DEVICE_Control(platform::device::Handle handle, platform::device::Request request,
                                                   void* block, uint32_t size);

DEVICE_API void DEVICE_Close(platform::device::Handle handle);
}
