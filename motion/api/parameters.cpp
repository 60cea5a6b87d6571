// Exports: the callers' parameter records, translated to and from the rows. The records share their field names, so
// each translation is written once for all records that have those fields.
#include "motion/api/guards.h"
#include "motion/output/compensation.h"

using namespace motion;

namespace {

constexpr int kLastModeWithIndexDirection = 2;

template <class Record>
bool StoreMachine(const Record& record, int channel, int card) {
  const bool limitsSound = record.positiveLimit >= 0 && record.negativeLimit <= 0 && record.positiveOffset >= 0 &&
                           record.negativeOffset >= 0;
  return limitsSound && StoreMacParam(card, channel,
                                      {.maxRpm = static_cast<int32_t>(record.maxRpm),
                                       .pulsesPerRev = static_cast<int32_t>(record.pulsesPerRev),
                                       .pitch = record.direction != 0 ? -record.pitch : record.pitch,
                                       .gearRatio = record.gearRatio,
                                       .controlMode = record.controlMode,
                                       .pulseFormat = record.pulseFormat,
                                       .pulseWidth = record.pulseWidth,
                                       .positiveLimit = record.positiveLimit - record.positiveOffset,
                                       .negativeLimit = record.negativeLimit + record.negativeOffset,
                                       .positiveSwitch = record.positiveSwitch,
                                       .negativeSwitch = record.negativeSwitch});
}

template <class Record>
void LoadMachine(Record& record, const _AXIS_PARAM& row) {
  const MachinePart& machine = row.machine;
  record.direction = machine.pitch < 0;
  record.maxRpm = std::min<uint32_t>(machine.maxRpm, std::numeric_limits<decltype(record.maxRpm)>::max());
  record.pulsesPerRev = machine.pulsesPerRev;
  record.pitch = std::abs(machine.pitch);
  record.gearRatio = machine.gearRatio;
  record.positiveLimit = machine.positiveLimit;
  record.negativeLimit = machine.negativeLimit;
  record.pulseFormat = machine.pulseFormat;
  record.pulseWidth = machine.pulseWidth;
  record.controlMode = machine.controlMode;
  record.positiveSwitch = machine.positiveSwitch;
  record.negativeSwitch = machine.negativeSwitch;
}

bool StoreEncoder(const _ENCODER_CONFIG& record, int channel, int card) {
  return StoreEncoderConfig(card, channel,
                            {record.type, record.rate, record.invertA, record.invertB, record.invertC, record.swapAB});
}

void LoadEncoder(_ENCODER_CONFIG& record, const _AXIS_PARAM& row) {
  record.type = row.encoder.type;
  record.invertA = row.encoder.invertA;
  record.invertB = row.encoder.invertB;
  record.invertC = row.encoder.invertC;
  record.swapAB = row.encoder.swapAB;
  record.rate = row.encoder.rate;
}

template <class Record>
bool StoreHome(const Record& record, int channel, int card) {
  HomePart home = GetAxisHomeConfig(card, channel);
  home.mode = record.mode;
  home.direction = record.direction == 0 ? 1 : -1;
  home.indexDirection = record.indexDirection != 0 && record.mode <= kLastModeWithIndexDirection ? -1 : 1;
  home.sensorLevel = record.sensorLevel;
  home.indexCount = record.indexCount;
  home.accTime = record.accTime;
  home.decTime = record.decTime;
  home.firstSpeed = record.firstSpeed;
  home.secondSpeed = record.secondSpeed;
  home.offset = record.offset;
  if constexpr (std::is_same_v<Record, _HOME_CONFIG_EX>) {
    home.settleTime = record.settleTime;
    home.settleWait = record.settleWait;
    home.settleBudget = record.settleBudget;
    home.settleTolerance = record.settleTolerance;
    home.correctionTolerance = record.correctionTolerance;
  }
  return record.direction <= 1 && StoreHomeConfig(card, channel, home);
}

template <class Record>
void LoadHome(Record& record, const _AXIS_PARAM& row) {
  const HomePart& home = row.home;
  record.mode = home.mode;
  record.direction = home.direction < 0;
  record.indexDirection = home.indexDirection < 0;
  record.sensorLevel = home.sensorLevel;
  record.indexCount = home.indexCount;
  record.accTime = home.accTime;
  record.decTime = home.decTime;
  record.firstSpeed = home.firstSpeed;
  record.secondSpeed = home.secondSpeed;
  record.offset = home.offset;
  if constexpr (std::is_same_v<Record, _HOME_CONFIG_EX>) {
    record.settleTime = home.settleTime;
    record.settleWait = home.settleWait;
    record.settleBudget = home.settleBudget;
    record.settleTolerance = home.settleTolerance;
    record.correctionTolerance = home.correctionTolerance;
  }
}

bool StoreAll(const _MACH_PARAM& record, int channel, int card) {
  _HOME_CONFIG home{};
  LoadHome(home, gAxisRows[card][channel]);
  home.mode = record.homeMode;
  home.direction = record.homeDirection;
  home.indexDirection = record.indexDirection;
  home.sensorLevel = record.sensorLevel;
  home.offset = record.homeOffset;
  if (home.secondSpeed <= 0) home.secondSpeed = home.firstSpeed;  // the new mode may need one
  return record.indexDirection <= 1 && AreFinite(home.offset) && StoreMachine(record, channel, card) &&
         StoreEncoder(record.encoder, channel, card) && StoreHome(home, channel, card);
}

void LoadAll(_MACH_PARAM& record, const _AXIS_PARAM& row) {
  LoadMachine(record, row);
  LoadEncoder(record.encoder, row);
  record.homeMode = row.home.mode;
  record.homeDirection = row.home.direction < 0;
  record.indexDirection = row.home.indexDirection < 0;
  record.sensorLevel = row.home.sensorLevel;
  record.homeOffset = row.home.offset;
}

// The encoder record also has a row for the extra encoder channel.
template <class Record>
bool HasRow(uint16_t channel, uint16_t card) {
  return std::is_same_v<Record, _ENCODER_CONFIG> ? card < kCards && channel < kRowsPerCard
                                                 : IsCardChannelValid(card, channel);
}

template <class Record>
int Set(const Record* record, uint16_t channel, uint16_t card, bool (*store)(const Record&, int, int)) {
  const SystemGuard guard;
  return record && HasRow<Record>(channel, card) && store(*record, channel, card) ? KOR_OK : KOR_ERR_ARGUMENT;
}

template <class Record>
int Get(Record* record, uint16_t channel, uint16_t card, void (*load)(Record&, const _AXIS_PARAM&)) {
  const SystemGuard guard;
  if (!record || !HasRow<Record>(channel, card)) return KOR_ERR_ARGUMENT;
  *record = {};
  load(*record, gAxisRows[card][channel]);
  return KOR_OK;
}

}  // namespace

int MOVER_CALL KOR_SetMacParam(const _MAC_PARAM* param, uint16_t channel, uint16_t card) {
  return Set(param, channel, card, StoreMachine);
}
int MOVER_CALL KOR_GetMacParam(_MAC_PARAM* param, uint16_t channel, uint16_t card) {
  return Get(param, channel, card, LoadMachine);
}

int MOVER_CALL KOR_SetMacParamEx(const _MAC_PARAM_EX* param, uint16_t channel, uint16_t card) {
  return Set(param, channel, card, StoreMachine);
}
int MOVER_CALL KOR_GetMacParamEx(_MAC_PARAM_EX* param, uint16_t channel, uint16_t card) {
  return Get(param, channel, card, LoadMachine);
}

int MOVER_CALL KOR_SetEncoderConfig(const _ENCODER_CONFIG* param, uint16_t channel, uint16_t card) {
  return Set(param, channel, card, StoreEncoder);
}
int MOVER_CALL KOR_GetEncoderConfig(_ENCODER_CONFIG* param, uint16_t channel, uint16_t card) {
  return Get(param, channel, card, LoadEncoder);
}

int MOVER_CALL KOR_SetHomeConfig(const _HOME_CONFIG* param, uint16_t channel, uint16_t card) {
  return Set(param, channel, card, StoreHome);
}
int MOVER_CALL KOR_GetHomeConfig(_HOME_CONFIG* param, uint16_t channel, uint16_t card) {
  return Get(param, channel, card, LoadHome);
}

int MOVER_CALL KOR_SetHomeConfigEx(const _HOME_CONFIG_EX* param, uint16_t channel, uint16_t card) {
  return Set(param, channel, card, StoreHome);
}
int MOVER_CALL KOR_GetHomeConfigEx(_HOME_CONFIG_EX* param, uint16_t channel, uint16_t card) {
  return Get(param, channel, card, LoadHome);
}

int MOVER_CALL KOR_SetMachParam(const _MACH_PARAM* param, uint16_t channel, uint16_t card) {
  return Set(param, channel, card, StoreAll);
}
int MOVER_CALL KOR_GetMachParam(_MACH_PARAM* param, uint16_t channel, uint16_t card) {
  return Get(param, channel, card, LoadAll);
}

int MOVER_CALL KOR_UpdateParam() {
  return WhenRunning([] { return ResetMotion(true); });
}
int MOVER_CALL KOR_UpdateMachParam() { return KOR_UpdateParam(); }

double MOVER_CALL KOR_GetConvFactor(uint16_t channel, uint16_t card) {
  const SystemGuard guard;
  return IsSystemRunning() && IsCardChannelValid(card, channel) ? GetAxisConvFactor(card, channel) : 0;
}

int MOVER_CALL KOR_SetCompParam(const _COMP_PARAM* param, uint16_t channel, uint16_t card) {
  const SystemGuard guard;
  if (!param || channel >= kChannels || card >= kCards) return KOR_ERR_ARGUMENT;
  StageCompensation(card, channel, *param);
  return KOR_OK;
}

int MOVER_CALL KOR_UpdateCompParam() {
  return WhenRunning([] {
    ApplyStagedCompensation();
    return KOR_OK;
  });
}
