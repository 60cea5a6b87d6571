// The reset of the record, and the layout of the settings file. The file goes channel by channel where the record goes
// field by field. Users keep these files, so the order below must never change.
#include "tools/cardbench/settings/record.h"

#include "tools/cardbench/settings/archive.h"

namespace cardbench {
namespace {

void Transfer(Archive& move, _DDA_SETTING& s) {
  move(s.ddaTime, s.minStock, s.cycleInterrupt, s.startEngine);
  for (int c = 0; c < kChannels; ++c) {
    move(s.outputFormat[c], s.pulseWidth[c], s.outputEnable[c], s.stockInterrupt[c]);
    move(s.pulse[c], s.times[c], s.repeat[c], s.reverse[c], s.inverseA[c], s.inverseB[c], s.swapAB[c]);
  }
}

void Transfer(Archive& move, _ENC_SETTING& s) {
  for (int c = 0; c < kChannels; ++c) {
    move(s.inverseA[c], s.inverseB[c], s.inverseC[c], s.swapAB[c], s.inputType[c], s.inputRate[c], s.indexLatch[c]);
    for (int n = 0; n < kLatchInputs; ++n) move(s.latchLio[c][n], s.latchRio[c][n], s.latchAdc[c][n]);
    move(s.repeatTrigger[c], s.compareValue[c], s.comparatorInt[c], s.indexTrigger[c], s.clearCounter[c]);
  }
  move(s.samplingClockDivider, s.enableInput);
}

void Transfer(Archive& move, _PCL_SETTING& s) {
  for (int c = 0; c < kChannels; ++c) {
    move(s.mGain[c], s.sGain[c], s.clearError[c], s.overflowTrigger[c], s.errorCounter[c]);
  }
  move(s.enablePcl);
}

void Transfer(Archive& move, _LIO_SETTING& s) {
  move(s.ldoBit, s.outputGroup, s.wdogTimer, s.wdogReset, s.refreshTimes, s.wdogEnable);
  move(s.ldiIntType, s.dfiIntType, s.timerPeriod, s.timerEnable);
}

void Transfer(Archive& move, _RIO_SETTING& s) {
  for (int p = 0; p < kRioPorts; ++p) {
    move(s.outputBit[p], s.clockDivider[p], s.inputTrigger[p]);
    move(s.maxTransError[p], s.transErrorTrigger[p], s.enableSlave[p]);
  }
}

void Transfer(Archive& move, _DAC_SETTING& s) {
  move(s.clockDivider, s.enableDac);
  for (int c = 0; c < kChannels; ++c) {
    move(s.outputLevel[c], s.preload[c], s.encTrigger[c], s.adcTrigger[c], s.lioTrigger[c], s.rioTrigger[c]);
    move(s.source[c], s.trigger[c]);
  }
}

void Transfer(Archive& move, _ADC_SETTING& s) {
  for (int c = 0; c < kAdcChannels; ++c) {
    move(s.compareValue[c], s.compareType[c], s.conversionType[c], s.channelEnable[c]);
  }
  move(s.conversionMode, s.compareMask, s.singleChannel, s.tagChannel);
  move(s.conversionInterrupt, s.tagInterrupt, s.clockDivider, s.enableAdc);
}

}  // namespace

void CVARNOX1::Serialize(Archive& archive) {
  archive(irqNo, baseAddress, waitState, intPeriod, systemClock);
  Transfer(archive, dda);
  Transfer(archive, enc);
  Transfer(archive, pcl);
  Transfer(archive, lio);
  Transfer(archive, rio);
  Transfer(archive, dac);
  Transfer(archive, adc);
}

void CVARNOX1::ResetSettings() {
  static_cast<_SYSTEM_SETTING&>(*this) = {};
  filePath.clear();
  changed = running = false;
  SetAllNews();
  dda = {};
  enc = {};
  pcl = {};
  lio = {};
  rio = {};
  dac = {};
  adc = {};
}

}  // namespace cardbench
