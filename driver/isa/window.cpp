#include "driver/isa/window.h"

namespace driver::isa {
namespace {

constexpr int kPageRegister = 30;

uint16_t Exchange(Access& access, int offset, Direction direction, uint16_t data) {
  const CardRecord& record = *access.card.record;
  if (access.Ok())
    access.Require(TransferSingle(record, record.spaces[kWindowSpace], offset, direction, Width::kWord, data));
  return data;
}

}  // namespace

uint16_t ReadWindowWord(Access& access, int offset) { return Exchange(access, offset, Direction::kRead, 0); }

void WriteWindowWord(Access& access, int offset, uint16_t word) { Exchange(access, offset, Direction::kWrite, word); }

uint16_t ActivePage(Access& access) { return ReadWindowWord(access, kPageRegister); }

void SelectPage(Access& access, uint16_t page) {
  if (access.page != page) WriteWindowWord(access, kPageRegister, page);
  access.page = page;
}

}  // namespace driver::isa

using namespace driver;
using namespace driver::isa;

int CHIPWAY_CALL VARNO_SetActivePage(uint16_t page, uint16_t card) {
  return page < kPages && OnCard(card, [&](Access& access) { SelectPage(access, page); });
}

int CHIPWAY_CALL VARNO_GetActivePage(int16_t* page, uint16_t card) { return AskCard(card, page, ActivePage); }
