#include "driver/pci/discovery.h"

#include <algorithm>
#include <bit>
#include <span>

namespace driver::pci {
namespace {

using device::ItemKind;
using device::Request;

constexpr char kCannotOpenCard[] = "Cannot open this VARNO card !\n";

// Where the configuration space holds each space's address.
constexpr std::array<uint32_t, CardRecord::kSpaces> kBarOffsets = {16, 20, 24, 28, 32, 36, 48};
constexpr uint32_t kBarIsIo = 0x1;
constexpr uint32_t kIoBarFlags = 0x3;
constexpr uint32_t kMemoryBarFlags = 0xF;

bool Fail(Messages* messages, const char* text) { return messages && messages->Fail(text); }

bool CheckDriver(const KernelDriver& kernel, const char* notOpenText, Messages* messages) {
  if (!kernel.IsOpen()) return Fail(messages, notOpenText);
  return kernel.HasUsableVersion() || Fail(messages, "Incorrect driver version !\n");
}

// An id of 0 finds nothing here. To the kernel driver it may mean any device, and whatever is found gets written to.
device::PciScanBlock Scan(const KernelDriver& kernel, PciId id) {
  device::PciScanBlock scan{id.vendor, id.device, 0, {}};
  if (id.vendor == 0 || !kernel.Send(Request::kPciScan, scan)) scan.count = 0;
  scan.count = std::min(scan.count, device::kMaxScannedCards);
  return scan;
}

std::span<device::ResourceItem> Items(CardRecord& record) {
  device::ResourceList& list = record.registration.resources;
  return {list.items, std::min(list.count, device::kMaxResourceItems)};
}

bool BarHolds(uint32_t bar, const device::ResourceItem& item) {
  if (bar & kBarIsIo) return item.kind == ItemKind::kIo && item.address == (bar & ~kIoBarFlags);
  return item.kind == ItemKind::kMemory && item.address == (bar & ~kMemoryBarFlags) && item.mapping;
}

// The kernel driver lists resources in no fixed order; the base-address registers tell which is which space.
bool MapCardSpaces(CardRecord& record, device::PciLocation location) {
  std::array<uint32_t, CardRecord::kSpaces> bars{};
  for (int space = 0; space < CardRecord::kSpaces; ++space) {
    device::PciConfigBlock config{location, kBarOffsets[space], 0};
    if (!record.kernel.Send(Request::kPciConfigRead, config)) return false;
    bars[space] = config.value;
  }

  bool anySpace = false;
  for (const device::ResourceItem& item : Items(record)) {
    if (item.kind == ItemKind::kInterrupt) {
      if (record.interruptItem) return false;
      record.interruptItem = &item;
    }
    for (int space = 0; space < CardRecord::kSpaces; ++space) {
      if (record.spaces[space].item || !BarHolds(bars[space], item)) continue;
      record.spaces[space] = {&item, static_cast<uint32_t>(std::bit_ceil(uint64_t{item.length}) - 1)};
      anySpace = true;
      break;
    }
  }
  return record.interruptItem && anySpace;
}

}  // namespace

bool OpenDriverChecked(Messages& messages) { return CheckDriver(KernelDriver(), kCannotOpenCard, &messages); }

uint32_t CountPciCards(PciId id, Messages* messages) {
  const KernelDriver kernel;
  return CheckDriver(kernel, "Cannot open driver !\n", messages) ? Scan(kernel, id).count : 0;
}

Opening OpenPciCard(CardRecord& record, PciId id, uint32_t position, Messages* messages) {
  constexpr char kItemsMissing[] = "Card does not have all items expected for this VARNO card !\n";
  const auto fail = [messages](const char* text) {
    Fail(messages, text);
    return Opening::kFailed;
  };
  if (!CheckDriver(record.kernel, kCannotOpenCard, messages)) return Opening::kFailed;

  const device::PciScanBlock scan = Scan(record.kernel, id);
  if (scan.count == 0) return fail("Cannot find VARNO card !\n");
  if (position >= scan.count) return fail("Card out of range of available cards !\n");

  device::CardResourcesBlock card{scan.locations[position], {}};
  if (!record.kernel.Send(Request::kCardResources, card)) return fail(kItemsMissing);
  record.registration.resources = card.resources;
  for (device::ResourceItem& item : Items(record)) {
    if (item.kind == ItemKind::kInterrupt) item.sharable = true;
  }

  if (!record.Register()) return Opening::kInUse;
  return MapCardSpaces(record, card.location) ? Opening::kOpened : fail(kItemsMissing);
}

}  // namespace driver::pci
