// The kernel driver's side of the device seam: device handles, registrations and the ten requests.
//
// Every function is called under the rack's lock, which only an interrupt wait lets go of.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "virtualcard/clock.h"
#include "virtualcard/pci_card.h"

namespace virtualcard {

class KernelDriver {
 public:
  struct RequestFault {
    int skip = 0, count = 0;  // as VCARD_FailRequests has them

    // Counts one request.
    bool Strikes();
  };

  struct Faults {
    std::array<RequestFault, VCARD_REQUEST_KINDS> requests;
    uint32_t version = 1011;
  };

  KernelDriver(const Cards& cards, Clock& clock) : cards_(cards), clock_(clock) {}

  device::Handle Open();
  void Close(device::Handle handle) { std::erase(handles_, handle); }
  device::Status Control(Lock& lock, device::Handle handle, device::Request request, void* block, uint32_t size);

  // Takes every card from the process. Its waits end as disabled, and its handles lead nowhere.
  void UnregisterAll();

  int CountHandles() const { return static_cast<int>(handles_.size()); }
  int CountRegistrations() const { return static_cast<int>(registrations_.size()); }
  int CountEnabledInterrupts() const;

  Faults faults;

 private:
  struct Registration {
    std::shared_ptr<Card> card;
    uint32_t cardHandle = 0, interruptHandle = 0;
    uint32_t irq = 0;
    std::shared_ptr<InterruptLine> line;  // while the interrupt is enabled
  };

  device::Status ReportVersion(device::VersionBlock& block);
  device::Status Scan(device::PciScanBlock& block);
  device::Status ListResources(device::CardResourcesBlock& block);
  device::Status ReadConfiguration(device::PciConfigBlock& block);
  device::Status Register(device::RegistrationBlock& block);
  device::Status Unregister(device::RegistrationBlock& block);
  device::Status Transfer(device::Transfer& block);
  device::Status EnableInterrupt(device::InterruptBlock& block);
  device::Status WaitForInterrupt(Lock& lock, device::InterruptBlock& block);
  device::Status DisableInterrupt(device::InterruptBlock& block);

  PciCard* FindPciCard(const device::PciLocation& location) const;
  Registration* FindInterrupt(uint32_t handle);
  void Disable(Registration& registration);

  const Cards& cards_;
  Clock& clock_;
  std::vector<device::Handle> handles_;
  std::vector<Registration> registrations_;
  // Handles count up, so that one that is used after its release is refused.
  device::Handle lastDeviceHandle_ = device::kNoHandle;
  uint32_t lastResourceHandle_ = 0;
};

}  // namespace virtualcard
