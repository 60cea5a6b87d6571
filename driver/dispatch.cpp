#include "driver/dispatch.h"

#include <bit>

namespace driver {
namespace {

constexpr Field kSources = reg::kInterruptSource.Bits(0, kModules);
constexpr uint16_t kFloatingBus = 0xFFFF;  // what a card that is gone reads

// Every condition record is one byte a flag, in the order of the bits.
template <typename Record>
Record Unpack(uint16_t bits) {
  std::array<uint8_t, sizeof(Record)> flags{};
  for (size_t i = 0; i < flags.size(); ++i) flags[i] = bits >> i & 1;
  return std::bit_cast<Record>(flags);
}

template <typename Record>
bool GetCondition(uint16_t card, Field flags, Record* out) {
  return AskCard(card, out, [&](Access& access) { return Unpack<Record>(access.Read(flags)); });
}

// Reading the flags clears them, so they are read whether or not the module has a routine.
template <typename Record>
struct Dispatcher {
  Module module;
  Field flags;

  bool operator()(const Service& service, uint16_t sources) const {
    if (!(sources >> module & 1)) return true;
    Record condition{};
    if (!service.Step([&](Access& access) { condition = Unpack<Record>(access.Read(flags)); })) return false;
    if (const ISR_FUNCTION routine = service.routines[module]) routine(&condition);
    return true;
  }
};

constexpr Dispatcher<_DDA_INT_CONDITION> DispatchDdaInterrupt{kDda, reg::dda::kFlags};
constexpr Dispatcher<_ENC_INT_CONDITION> DispatchEnc012Interrupt{kEnc012, reg::enc::Flags(0)};
constexpr Dispatcher<_ENC_INT_CONDITION> DispatchEnc345Interrupt{kEnc345, reg::enc::Flags(1)};
constexpr Dispatcher<_ENC_INT_CONDITION> DispatchEnc678Interrupt{kEnc678, reg::enc::Flags(2)};
constexpr Dispatcher<_RIO_INT_CONDITION> DispatchRio0Interrupt{kRio0, reg::rio::Flags(0)};
constexpr Dispatcher<_RIO_INT_CONDITION> DispatchRio1Interrupt{kRio1, reg::rio::Flags(1)};
constexpr Dispatcher<_ADC_INT_CONDITION> DispatchAdcInterrupt{kAdc, reg::adc::kFlags};
constexpr Dispatcher<_LIO_INT_CONDITION> DispatchLioInterrupt{kLio, reg::lio::kFlags};
constexpr Dispatcher<_PCL_INT_CONDITION> DispatchPclInterrupt{kPcl, reg::pcl::kFlags};

// None when the card is gone or cannot be read: no pass could clear those.
uint16_t PendingSources(const Service& service) {
  uint16_t word = 0;
  service.Step([&](Access& access) { word = access.Read(reg::kInterruptSource); });
  return word == kFloatingBus ? 0 : kSources.Extract(word);
}

}  // namespace

void DispatchInterrupts(const Service& service) {
  while (const uint16_t sources = PendingSources(service)) {
    const auto serveInTurn = [&](const auto&... dispatch) { return (dispatch(service, sources) && ...); };
    if (!serveInTurn(DispatchDdaInterrupt, DispatchEnc012Interrupt, DispatchEnc345Interrupt, DispatchEnc678Interrupt,
                     DispatchRio0Interrupt, DispatchRio1Interrupt, DispatchAdcInterrupt, DispatchLioInterrupt,
                     DispatchPclInterrupt)) {
      return;
    }
  }
}

void BeginInterruptThread(Access& access, device::InterruptBlock request, void (*handler)(const Service&),
                          Routines routines) try {
  if (!access.Ok()) return;
  for (int module = 0; module < kModules; ++module) {
    if (!routines[module]) routines[module] = access.card.defaultRoutines[module];
  }
  CardRecord& record = *access.card.record;
  request.interruptHandle = record.interruptItem->interruptHandle;
  record.interruptThread = InterruptThread::StartInterruptThread(
      record.kernel, request, [handler, card = access.card.index, routines](const InterruptThread& thread) {
        handler({thread, card, routines});
      });
  access.Require(record.interruptThread != nullptr);
} catch (const std::bad_alloc&) {
  access.Require(false);
}

}  // namespace driver

using namespace driver;

int CHIPWAY_CALL VARNO_GetIntSource(_INT_SOURCE* source, uint16_t card) {
  uint16_t word = 0;
  const auto read = [&](Access& access) { return Unpack<_INT_SOURCE>(word = access.Read(reg::kInterruptSource)); };
  return AskCard(card, source, read) && word != 0;
}

int CHIPWAY_CALL VARNO_DDA_GetIntCondition(_DDA_INT_CONDITION* condition, uint16_t card) {
  return GetCondition(card, DispatchDdaInterrupt.flags, condition);
}

int CHIPWAY_CALL VARNO_ENC012_GetIntCondition(_ENC_INT_CONDITION* condition, uint16_t card) {
  return GetCondition(card, DispatchEnc012Interrupt.flags, condition);
}

int CHIPWAY_CALL VARNO_ENC345_GetIntCondition(_ENC_INT_CONDITION* condition, uint16_t card) {
  return GetCondition(card, DispatchEnc345Interrupt.flags, condition);
}

int CHIPWAY_CALL VARNO_ENC678_GetIntCondition(_ENC_INT_CONDITION* condition, uint16_t card) {
  return GetCondition(card, DispatchEnc678Interrupt.flags, condition);
}

int CHIPWAY_CALL VARNO_RIO0_GetIntCondition(_RIO_INT_CONDITION* condition, uint16_t card) {
  return GetCondition(card, DispatchRio0Interrupt.flags, condition);
}

int CHIPWAY_CALL VARNO_RIO1_GetIntCondition(_RIO_INT_CONDITION* condition, uint16_t card) {
  return GetCondition(card, DispatchRio1Interrupt.flags, condition);
}

int CHIPWAY_CALL VARNO_ADC_GetIntCondition(_ADC_INT_CONDITION* condition, uint16_t card) {
  return GetCondition(card, DispatchAdcInterrupt.flags, condition);
}

int CHIPWAY_CALL VARNO_LIO_GetIntCondition(_LIO_INT_CONDITION* condition, uint16_t card) {
  return GetCondition(card, DispatchLioInterrupt.flags, condition);
}

int CHIPWAY_CALL VARNO_PCL_GetIntCondition(_PCL_INT_CONDITION* condition, uint16_t card) {
  return GetCondition(card, DispatchPclInterrupt.flags, condition);
}
