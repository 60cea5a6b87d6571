// The local inputs and outputs that are wired to the machine: limit switches, home sensors, emergency stop, servo on.
// Which bit carries which signal depends on the card's model. The outputs are active low.
#include "driver/lio.h"

using namespace driver;
using namespace driver::reg::lio;

namespace {

// The LDI inputs are rows of one bit an axis. The home row ends after four axes; the other two sensors are DFI inputs.
enum Row { kOverTravelUp, kOverTravelDown, kHome };
constexpr int kHomeSensorsOnLdi = 4;
constexpr int kDfiFifthHomeSensor = 9;
constexpr int kDfiEmergencyStop = 11;
constexpr int kDfi24V = 17;

constexpr int kLdoFirstServo = 16;
constexpr int kLdoReadyOnPci4Axis = 20;
constexpr int kLdoReady = 22;
constexpr int kLdoPulseDac = 23;
constexpr int kServoGroup = 4;   // outputs 16 to 19
constexpr int kSharedGroup = 5;  // outputs 20 to 23: the last two servos and the card's own lines

int AxesOf(const Card& card) { return card.HasFourAxes() ? 4 : kAxes; }

bool ReadAxisInput(uint16_t card, Row row, uint16_t axis, int16_t* level) {
  return AskCard(card, level, [&](Access& access) {
    const int axes = AxesOf(access.card);
    return access.Require(axis < axes) && (access.ReadLong(kLdi) >> (row * axes + axis) & 1);
  });
}

bool ReadDfiInput(uint16_t card, int bit, int16_t* level) {
  return AskCard(card, level, [&](Access& access) { return access.ReadLong(kDfi) >> bit & 1; });
}

// Sends every output, so that the groups enabled after it drive the lines as the copies say.
void SetLine(Access& access, int bit, bool active) {
  const uint32_t outputs = access.card.shadows.outputs, mask = uint32_t{1} << bit;
  SetLocalOutputs(access, active ? outputs & ~mask : outputs | mask);
}

bool SetServo(uint16_t card, uint16_t axis, bool on) {
  return OnCard(card, [&](Access& access) {
    if (!access.Require(axis < AxesOf(access.card))) return;
    SetLine(access, kLdoFirstServo + axis, on);
    access.Set(OutputGroup(kServoGroup), 1);
    access.Set(OutputGroup(kSharedGroup), 1);
  });
}

enum class CardLine { kPositionReady, kPulseDac };

bool SetCardLine(uint16_t card, CardLine line, bool active) {
  return OnCard(card, [&](Access& access) {
    const int ready = access.card.type == CARD_PCI_4AXIS ? kLdoReadyOnPci4Axis : kLdoReady;
    SetLine(access, line == CardLine::kPositionReady ? ready : kLdoPulseDac, active);
    access.Set(OutputGroup(kSharedGroup), 1);
  });
}

}  // namespace

int CHIPWAY_CALL VARNO_LIO_GetOverTravelUp(uint16_t axis, int16_t* level, uint16_t card) {
  return ReadAxisInput(card, kOverTravelUp, axis, level);
}

int CHIPWAY_CALL VARNO_LIO_GetOverTravelDown(uint16_t axis, int16_t* level, uint16_t card) {
  return ReadAxisInput(card, kOverTravelDown, axis, level);
}

int CHIPWAY_CALL VARNO_LIO_GetHomeSensor(uint16_t axis, int16_t* level, uint16_t card) {
  if (axis < kHomeSensorsOnLdi) return ReadAxisInput(card, kHome, axis, level);
  return axis < kAxes && ReadDfiInput(card, kDfiFifthHomeSensor + axis - kHomeSensorsOnLdi, level);
}

int CHIPWAY_CALL VARNO_LIO_GetEmgcStopStatus(int16_t* level, uint16_t card) {
  return ReadDfiInput(card, kDfiEmergencyStop, level);
}

int CHIPWAY_CALL VARNO_LIO_Get24VSensor(int16_t* level, uint16_t card) { return ReadDfiInput(card, kDfi24V, level); }

int CHIPWAY_CALL VARNO_LIO_ServoOn(uint16_t axis, uint16_t card) { return SetServo(card, axis, true); }

int CHIPWAY_CALL VARNO_LIO_ServoOff(uint16_t axis, uint16_t card) { return SetServo(card, axis, false); }

int CHIPWAY_CALL VARNO_LIO_DisableInhibit(uint16_t axis, uint16_t card) { return SetServo(card, axis, true); }

int CHIPWAY_CALL VARNO_LIO_EnableInhibit(uint16_t axis, uint16_t card) { return SetServo(card, axis, false); }

int CHIPWAY_CALL VARNO_LIO_EnablePrdy(uint16_t card) { return SetCardLine(card, CardLine::kPositionReady, true); }

int CHIPWAY_CALL VARNO_LIO_DisablePrdy(uint16_t card) { return SetCardLine(card, CardLine::kPositionReady, false); }

int CHIPWAY_CALL VARNO_LIO_EnablePulseDAC(uint16_t card) { return SetCardLine(card, CardLine::kPulseDac, true); }

int CHIPWAY_CALL VARNO_LIO_DisablePulseDAC(uint16_t card) { return SetCardLine(card, CardLine::kPulseDac, false); }
