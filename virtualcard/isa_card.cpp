// The paged window.
#include "virtualcard/isa_card.h"

namespace virtualcard {
namespace {

constexpr double kAdcSpanVolts = 20.0;
constexpr int kPageRegister = 30;

}  // namespace

IsaCard::IsaCard(uint16_t base, uint16_t irq, int axes, Cycles now) : Card(axes, kAdcSpanVolts, now), irq_(irq) {
  ranges_.push_back({device::ItemKind::kIo, base, kPageBytes, VCARD_SPACE_CHIP, kWordBytes, {}});
}

void IsaCard::AccessPort(VCARD_Access& access) {
  if (access.offset == kPageRegister) {
    access.space = VCARD_SPACE_PAGE;
    if (access.isWrite) {
      page_ = access.value % (kChipBytes / kPageBytes);
    } else {
      access.value = page_;
    }
  } else {
    access.offset += page_ * kPageBytes;
    AccessChip(access);
  }
}

}  // namespace virtualcard
