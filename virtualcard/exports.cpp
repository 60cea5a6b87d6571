// The library's exports: each checks its arguments and makes one visit to the rack.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/device.h"
#include "virtualcard.h"
#include "virtualcard/rack.h"

using namespace virtualcard;

namespace {

// Calls `use` with the card in the slot. Without such a card, or unless `valid`, the result is zero.
template <typename Kind = Card, typename Use>
std::invoke_result_t<Use, Kind&> WithCard(int slot, bool valid, Use use) {
  const RackVisit rack;
  auto* card = dynamic_cast<Kind*>(rack->CardIn(slot).get());
  if (card && valid) return use(*card);
  return std::invoke_result_t<Use, Kind&>();
}

template <typename Change>
void ChangeMachine(int slot, bool valid, Change change) {
  WithCard(slot, valid, [&](Card& card) { card.chip.ChangeMachine(change); });
}

bool IsRemoteWord(int set, int slave, int word) {
  return InRange(set, kRemoteSets) && InRange(slave, kRemoteSlaves) && InRange(word, kRemoteWords);
}

// A thread that disables its interrupt from inside the routine may end without waiting again. This has no members,
// since some runtimes free a thread's storage before they run its destructors.
struct ServiceEndsWithThread {
  ~ServiceEndsWithThread() { RackVisit()->clock.EndService(); }
};

}  // namespace

// ---- The device seam ----

device::Handle DEVICE_Open() { return RackVisit()->kernelDriver.Open(); }

device::Status DEVICE_Control(device::Handle handle, device::Request request, void* block, uint32_t size) {
  RackVisit rack;
  if (request == device::Request::kInterruptDisable && rack->clock.IsInRoutine()) {
    thread_local const ServiceEndsWithThread atThreadExit;
  }
  return rack->kernelDriver.Control(rack.GetLock(), handle, request, block, size);
}

void DEVICE_Close(device::Handle handle) { RackVisit()->kernelDriver.Close(handle); }

// ---- The rack ----

void VCARD_RemoveAll() { RackVisit()->RemoveAll(); }

void VCARD_RestoreDefaults() { RackVisit()->RestoreDefaults(); }

int VCARD_AddPci(uint16_t vendor, uint16_t device, uint16_t identity) {
  return RackVisit()->AddPci({vendor, device, device::ItemKind::kIo}, identity);
}

int VCARD_AddMemoryPci(uint16_t vendor, uint16_t device) {
  return RackVisit()->AddPci({vendor, device, device::ItemKind::kMemory}, 0);
}

int VCARD_AddIsa(uint16_t base, uint16_t irq, int axes) { return RackVisit()->AddIsa(base, irq, axes); }

// ---- The clock ----

void VCARD_Pause() {
  RackVisit rack;
  rack->clock.Pause(rack.GetLock());
}

void VCARD_Resume() { RackVisit()->clock.Resume(); }

void VCARD_Step(int slot, int periods) {
  RackVisit rack;
  if (auto card = rack->CardIn(slot)) rack->clock.Step(rack.GetLock(), std::move(card), periods);
}

double VCARD_GetTime() {
  constexpr double kCyclesPerMillisecond = kCyclesPerSecond / 1000.0;
  return static_cast<double>(RackVisit()->clock.Now()) / kCyclesPerMillisecond;
}

// ---- The machine ----

int32_t VCARD_GetMotorPosition(int slot, int axis) {
  return WithCard(slot, InRange(axis, kAxes),
                  [=](Card& card) { return static_cast<int32_t>(card.chip.GetMachine().motors[axis].position); });
}

void VCARD_SetHomeSensor(int slot, int axis, int32_t from, int32_t to) {
  ChangeMachine(slot, InRange(axis, kAxes), [=](Machine& machine) {
    machine.motors[axis].homeFrom = from;
    machine.motors[axis].homeTo = to;
  });
}

void VCARD_SetLimitSwitches(int slot, int axis, int32_t minus, int32_t plus) {
  ChangeMachine(slot, InRange(axis, kAxes), [=](Machine& machine) {
    machine.motors[axis].minusLimit = minus;
    machine.motors[axis].plusLimit = plus;
  });
}

void VCARD_SetIndexPulses(int slot, int axis, int32_t first, int32_t spacing) {
  ChangeMachine(slot, InRange(axis, kEncoderChannels), [=](Machine& machine) {
    machine.encoders[axis].index = Encoder::Index{first, spacing};
  });
}

void VCARD_MoveEncoder(int slot, int channel, int32_t counts) {
  WithCard(slot, InRange(channel, kEncoderChannels), [=](Card& card) { card.chip.TurnEncoder(channel, counts); });
}

void VCARD_SetEmergencyStop(int slot, int pressed) {
  ChangeMachine(slot, true, [=](Machine& machine) { machine.emergencyStop = pressed != 0; });
}

void VCARD_SetLocalInputs(int slot, uint32_t bits) {
  ChangeMachine(slot, true, [=](Machine& machine) { machine.otherLdi = bits; });
}

void VCARD_SetDfiInputs(int slot, uint32_t bits) {
  ChangeMachine(slot, true, [=](Machine& machine) { machine.otherDfi = bits; });
}

uint32_t VCARD_GetLocalOutputs(int slot) {
  return WithCard(slot, true, [](Card& card) { return card.chip.GetModules().localIo.OutputLevels(); });
}

void VCARD_SetAnalogInput(int slot, int channel, double volts) {
  WithCard(slot, InRange(channel, kAnalogChannels) && !std::isnan(volts),
           [=](Card& card) { card.chip.SetAnalogInput(channel, volts); });
}

double VCARD_GetAnalogOutput(int slot, int channel) {
  return WithCard(slot, InRange(channel, kAnalogChannels),
                  [=](Card& card) { return card.chip.GetModules().dac.Volts(channel); });
}

void VCARD_SetRemoteInput(int slot, int set, int slave, int word, uint16_t bits) {
  ChangeMachine(slot, IsRemoteWord(set, slave, word),
                [=](Machine& machine) { machine.remote[set].inputs[slave][word] = bits; });
}

uint16_t VCARD_GetRemoteOutput(int slot, int set, int slave, int word) {
  return WithCard(slot, IsRemoteWord(set, slave, word),
                  [=](Card& card) { return card.chip.GetModules().remoteIo[set].SlaveOutput(slave, word); });
}

void VCARD_SetRemoteFailure(int slot, int set, int failure) {
  ChangeMachine(slot, InRange(set, kRemoteSets) && InRange(failure, VCARD_REMOTE_MASTER + 1),
                [=](Machine& machine) { machine.remote[set].failure = failure; });
}

// ---- Looking inside ----

uint16_t VCARD_GetLastWrite(int slot, int offset) {
  return WithCard(slot, true, [=](Card& card) { return card.LastWrite(offset); });
}

int VCARD_GetStock(int slot, int axis) {
  return WithCard(slot, InRange(axis, kAxes), [=](Card& card) { return card.chip.GetModules().dda.Stock(axis); });
}

int VCARD_GetRefusedCommands(int slot, int axis) {
  return WithCard(slot, InRange(axis, kAxes), [=](Card& card) { return card.chip.GetHistory().refusedCommands[axis]; });
}

int VCARD_GetWatchdogResets(int slot) {
  return WithCard(slot, true, [](Card& card) { return card.chip.GetHistory().watchdogResets; });
}

uint16_t VCARD_GetIdentity(int slot) {
  return WithCard<PciCard>(slot, true, [](PciCard& card) { return card.Identity(); });
}

uint8_t VCARD_GetBridgeByte(int slot, int offset) {
  return WithCard<PciCard>(slot, InRange(offset, PciCard::kBridgeBytes),
                           [=](PciCard& card) { return card.BridgeByte(offset); });
}

void* VCARD_GetMemory(int slot, int space) {
  return WithCard(slot, space == VCARD_SPACE_BRIDGE || space == VCARD_SPACE_CHIP,
                  [=](Card& card) { return card.Memory(space); });
}

void VCARD_StartLog(int slot) {
  WithCard(slot, true, [](Card& card) {
    card.log.clear();
    card.logging = true;
  });
}

void VCARD_StopLog(int slot) {
  WithCard(slot, true, [](Card& card) { card.logging = false; });
}

int VCARD_ReadLog(int slot, VCARD_Access* entries, int capacity) {
  return WithCard(slot, entries && capacity > 0, [=](Card& card) {
    const auto count = static_cast<int>(std::min<size_t>(capacity, card.log.size()));
    std::copy_n(card.log.begin(), count, entries);
    card.log.erase(card.log.begin(), card.log.begin() + count);
    return count;
  });
}

uint32_t VCARD_GetThreadTag() { return ThreadTag(); }

int VCARD_CountHandles() { return RackVisit()->kernelDriver.CountHandles(); }

int VCARD_CountRegistrations() { return RackVisit()->kernelDriver.CountRegistrations(); }

int VCARD_CountEnabledInterrupts() { return RackVisit()->kernelDriver.CountEnabledInterrupts(); }

// ---- Faults ----

void VCARD_FailRequests(int kind, int skip, int count) {
  if (InRange(kind, VCARD_REQUEST_KINDS)) RackVisit()->kernelDriver.faults.requests[kind] = {skip, count};
}

void VCARD_SetDriverVersion(uint32_t version) { RackVisit()->kernelDriver.faults.version = version; }

void VCARD_SetFaults(int slot, unsigned faults) {
  WithCard(slot, true, [=](Card& card) { card.faults = faults; });
}

void VCARD_RaiseStray(int slot, int kind) {
  WithCard(slot, kind == VCARD_STRAY_INTERRUPT || kind == VCARD_STRAY_NO_CALL, [=](Card& card) {
    card.stray = kind == VCARD_STRAY_INTERRUPT ? device::WaitResult::kInterrupted : device::WaitResult::kNoCall;
  });
}
