// The requests are checked more strictly than a real kernel driver would, so that a slip in the driver library fails a
// test: a block of the wrong size, a stale handle, or a transfer outside the registered cards is refused.
#include "virtualcard/kernel_driver.h"

#include <algorithm>
#include <span>

namespace virtualcard {
namespace {

using device::ItemKind;
using device::Request;
using device::ResourceItem;
using device::Status;

// Whether the items are resources of this card, at least one of them an address range.
bool AreResourcesOf(Card& card, std::span<const ResourceItem> items) {
  bool hasRange = false;
  for (const ResourceItem& item : items) {
    if (item.kind == ItemKind::kInterrupt && !card.CanRegister(item)) return false;
    if (item.kind != ItemKind::kIo && item.kind != ItemKind::kMemory) continue;
    const Card::Range* range = card.FindRange(item.kind, item.address);
    if (!range || range->address != item.address || range->length != item.length) return false;
    hasRange = true;
  }
  return hasRange;
}

}  // namespace

bool KernelDriver::RequestFault::Strikes() {
  if (count == 0) return false;
  if (skip > 0) {
    --skip;
    return false;
  }
  if (count > 0) --count;
  return true;
}

device::Handle KernelDriver::Open() {
  if (faults.requests[VCARD_REQUEST_OPEN].Strikes()) return device::kNoHandle;
  do {  // an interrupt thread opens the device for every wait, so the numbers do come round
    lastDeviceHandle_ = lastDeviceHandle_ % INT32_MAX + 1;
  } while (std::ranges::count(handles_, lastDeviceHandle_) != 0);
  return handles_.emplace_back(lastDeviceHandle_);
}

Status KernelDriver::Control(Lock& lock, device::Handle handle, Request request, void* block, uint32_t size) {
  if (request == Request::kInterruptWait) clock_.EndService();  // even if this wait fails
  if (handle == device::kNoHandle) return Status::kNotOpen;
  if (std::ranges::count(handles_, handle) == 0) return Status::kInvalidHandle;

  const auto admits = [&](int kind, size_t blockSize) {
    return block && size == blockSize && !faults.requests[kind].Strikes();
  };
  const auto serve = [&]<typename Block>(int kind, Status (KernelDriver::*answer)(Block&)) {
    return admits(kind, sizeof(Block)) ? (this->*answer)(*static_cast<Block*>(block)) : Status::kFailed;
  };
  switch (request) {
    case Request::kVersion:
      return serve(VCARD_REQUEST_VERSION, &KernelDriver::ReportVersion);
    case Request::kPciScan:
      return serve(VCARD_REQUEST_PCI_SCAN, &KernelDriver::Scan);
    case Request::kCardResources:
      return serve(VCARD_REQUEST_CARD_RESOURCES, &KernelDriver::ListResources);
    case Request::kRegisterCard:
      return serve(VCARD_REQUEST_REGISTER_CARD, &KernelDriver::Register);
    case Request::kUnregisterCard:
      return serve(VCARD_REQUEST_UNREGISTER_CARD, &KernelDriver::Unregister);
    case Request::kPciConfigRead:
      return serve(VCARD_REQUEST_PCI_CONFIG_READ, &KernelDriver::ReadConfiguration);
    case Request::kTransfer:
      return serve(VCARD_REQUEST_TRANSFER, &KernelDriver::Transfer);
    case Request::kInterruptEnable:
      return serve(VCARD_REQUEST_INTERRUPT_ENABLE, &KernelDriver::EnableInterrupt);
    case Request::kInterruptDisable:
      return serve(VCARD_REQUEST_INTERRUPT_DISABLE, &KernelDriver::DisableInterrupt);
    case Request::kInterruptWait:
      if (!admits(VCARD_REQUEST_INTERRUPT_WAIT, sizeof(device::InterruptBlock))) return Status::kFailed;
      return WaitForInterrupt(lock, *static_cast<device::InterruptBlock*>(block));
  }
  return Status::kFailed;
}

void KernelDriver::UnregisterAll() {
  for (Registration& registration : registrations_) Disable(registration);
  registrations_.clear();
}

int KernelDriver::CountEnabledInterrupts() const {
  return static_cast<int>(
      std::ranges::count_if(registrations_, [](const Registration& r) { return r.line != nullptr; }));
}

Status KernelDriver::ReportVersion(device::VersionBlock& block) {
  block.version = faults.version;
  return Status::kSuccess;
}

Status KernelDriver::Scan(device::PciScanBlock& block) {
  block.count = 0;
  for (const auto& card : cards_) {
    const auto* pci = dynamic_cast<const PciCard*>(card.get());
    if (pci && pci->Is(block.vendor, block.device) && block.count < device::kMaxScannedCards) {
      block.locations[block.count++] = pci->Location();
    }
  }
  return Status::kSuccess;
}

Status KernelDriver::ListResources(device::CardResourcesBlock& block) {
  const PciCard* card = FindPciCard(block.location);
  if (!card) return Status::kFailed;
  block.resources = card->Resources();
  return Status::kSuccess;
}

Status KernelDriver::ReadConfiguration(device::PciConfigBlock& block) {
  const PciCard* card = FindPciCard(block.location);
  if (!card || block.offset % sizeof block.value != 0) return Status::kFailed;
  block.value = card->ReadConfiguration(block.offset);
  return Status::kSuccess;
}

Status KernelDriver::Register(device::RegistrationBlock& block) {
  block.cardHandle = 0;
  if (block.resources.count > device::kMaxResourceItems) return Status::kFailed;
  const std::span items(block.resources.items, block.resources.count);
  const auto found = std::ranges::find_if(cards_, [&](const auto& card) { return AreResourcesOf(*card, items); });
  if (found == cards_.end()) return Status::kNoResources;
  const std::shared_ptr<Card>& card = *found;
  if (card->Has(VCARD_FAULT_IN_USE) || std::ranges::count(registrations_, card, &Registration::card) != 0) {
    return Status::kSuccess;  // the missing card handle is the answer
  }

  Registration& registration = registrations_.emplace_back();
  registration.card = card;
  registration.cardHandle = block.cardHandle = ++lastResourceHandle_;
  for (ResourceItem& item : items) {
    if (item.kind == ItemKind::kMemory) item.mapping = card->FindRange(item.kind, item.address)->memory.data();
    if (item.kind != ItemKind::kInterrupt) continue;
    registration.interruptHandle = item.interruptHandle = ++lastResourceHandle_;
    registration.irq = item.address;
  }
  return Status::kSuccess;
}

Status KernelDriver::Unregister(device::RegistrationBlock& block) {
  const auto registration = std::ranges::find(registrations_, block.cardHandle, &Registration::cardHandle);
  if (registration == registrations_.end()) return Status::kInvalidHandle;
  Disable(*registration);
  clock_.EndServiceOfOtherThreads(*registration->card);
  registrations_.erase(registration);
  return Status::kSuccess;
}

Status KernelDriver::Transfer(device::Transfer& block) {
  const uint32_t thread = ThreadTag();
  for (const Registration& registration : registrations_) {
    if (registration.card->Perform(block, thread)) return Status::kSuccess;
  }
  return Status::kFailed;
}

Status KernelDriver::EnableInterrupt(device::InterruptBlock& block) {
  Registration* registration = FindInterrupt(block.interruptHandle);
  if (!registration) return Status::kInvalidHandle;
  if (registration->line || block.transferCount > device::kMaxInterruptTransfers) return Status::kFailed;
  const std::span transfers(block.transfers, block.transferCount);
  for (const device::Transfer& transfer : transfers) {
    if (!registration->card->Accepts(transfer, kKernelThread)) return Status::kFailed;
  }

  const auto line = std::make_shared<InterruptLine>();
  line->card = registration->card;
  line->irq = registration->irq;
  line->transfers.assign(transfers.begin(), transfers.end());
  clock_.Enable(registration->line = line);
  return Status::kSuccess;
}

// A thread that comes to wait after the disable, or even after the card's release, is told to end all the same.
Status KernelDriver::WaitForInterrupt(Lock& lock, device::InterruptBlock& block) {
  const Registration* registration = FindInterrupt(block.interruptHandle);
  const Status status = registration ? Status::kSuccess : Status::kInvalidHandle;
  const std::shared_ptr<InterruptLine> line = registration ? registration->line : nullptr;
  block.result = line ? clock_.Wait(lock, line) : device::WaitResult::kDisabled;
  return status;
}

Status KernelDriver::DisableInterrupt(device::InterruptBlock& block) {
  Registration* registration = FindInterrupt(block.interruptHandle);
  if (!registration) return Status::kInvalidHandle;
  Disable(*registration);
  return Status::kSuccess;
}

PciCard* KernelDriver::FindPciCard(const device::PciLocation& location) const {
  for (const auto& card : cards_) {
    auto* pci = dynamic_cast<PciCard*>(card.get());
    if (!pci) continue;
    const auto [bus, slot, function] = pci->Location();
    if (bus == location.bus && slot == location.slot && function == location.function) return pci;
  }
  return nullptr;
}

KernelDriver::Registration* KernelDriver::FindInterrupt(uint32_t handle) {
  const auto found = std::ranges::find(registrations_, handle, &Registration::interruptHandle);
  return handle != 0 && found != registrations_.end() ? &*found : nullptr;
}

void KernelDriver::Disable(Registration& registration) {
  if (const auto line = std::exchange(registration.line, nullptr)) clock_.Disable(*line);
}

}  // namespace virtualcard
