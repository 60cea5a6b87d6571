// Finding PCI cards through the kernel driver and filling in the record of one. Where `messages` is a pointer, null
// keeps a failure silent.
#pragma once

#include "driver/card_record.h"
#include "driver/messages.h"

namespace driver::pci {

struct PciId {
  uint32_t vendor = 0, device = 0;

  bool operator==(const PciId&) const = default;
};

// Whether there is a kernel driver, and one that is recent enough.
bool OpenDriverChecked(Messages& messages);

// 0 on any failure.
uint32_t CountPciCards(PciId id, Messages* messages);

enum class Opening { kOpened, kInUse, kFailed };

// Locks and maps the card that the scan finds at `position`. A card that another program holds is kInUse, and says
// nothing: the caller knows whether that ends its search.
Opening OpenPciCard(CardRecord& record, PciId id, uint32_t position, Messages* messages);

inline constexpr char kCardInUse[] = "Could not lock this VARNO card, already in use !\n";

}  // namespace driver::pci
