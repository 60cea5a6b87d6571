// The register map of the VARNO chip, the same on both buses. Registers are 16 bits wide and lie at even byte offsets;
// most offsets hold one register when read and another when written. A 32-bit quantity is named by its low word.
//
// Nothing here checks an axis or a channel: the exports do, before they ask for its register.
#pragma once

#include <cstdint>

namespace driver {

inline constexpr int kAxes = 6;
inline constexpr int kEncoderChannels = 9;
inline constexpr int kAnalogChannels = 8;
inline constexpr int kRemoteSets = 2;
inline constexpr int kRemotePorts = 3;  // also the slaves and the interrupt banks of a set
inline constexpr int kRemoteWords = 4;

struct Field;

struct Register {
  int offset;
  // Bits that hold interrupt types. The chip has no enables for them, since type 0 means "never"; the library keeps
  // enables of its own and writes 0 in place of a type that is not enabled.
  uint16_t gated = 0;

  constexpr Register Next() const { return {offset + 2}; }
  constexpr Field Bits(int first, int count) const;
  constexpr Field Bit(int number) const;
  constexpr Field Whole() const;
};

struct Field {
  Register in;
  int shift;
  int width;

  constexpr uint16_t Max() const { return (1 << width) - 1; }
  constexpr uint16_t Extract(uint16_t word) const { return (word >> shift) & Max(); }
  constexpr uint16_t Insert(uint16_t word, uint16_t value) const { return (word & ~(Max() << shift)) | value << shift; }
};

constexpr Field Register::Bits(int first, int count) const { return {*this, first, count}; }
constexpr Field Register::Bit(int number) const { return Bits(number, 1); }
constexpr Field Register::Whole() const { return Bits(0, 16); }

namespace reg {

inline constexpr int kCount = 228;     // words, up to the last register
inline constexpr int kPageWords = 16;  // the registers of a page, the unit of an ISA card's window

// ---- Card control ----

inline constexpr Register kModuleReset{0};
inline constexpr Register kInterruptSource{0};
inline constexpr Register kWaitState{2};
inline constexpr Field kInterruptPeriod = Register{4}.Bits(0, 8);
inline constexpr Field kIrqSelect = Register{4}.Bits(8, 8);
inline constexpr Register kPciMode{6};
inline constexpr Register kPciAcknowledge{8};
inline constexpr Register kPciSetupA{448};
inline constexpr Register kPciSetupB{454};

namespace dda {

constexpr Register Command(int axis) { return {32 + 2 * axis}; }
constexpr Field Magnitude(int axis) { return Command(axis).Bits(0, 15); }
constexpr Field SEND_PULSE_DIRECTION(int axis) { return Command(axis).Bit(15); }

constexpr Register Output(int axis) { return {44 + 2 * axis}; }
constexpr Field PulseWidth(int axis) { return Output(axis).Bits(0, 11); }
constexpr Field Format(int axis) { return Output(axis).Bits(11, 2); }
constexpr Field Swap(int axis) { return Output(axis).Bit(13); }
constexpr Field InverseB(int axis) { return Output(axis).Bit(14); }
constexpr Field InverseA(int axis) { return Output(axis).Bit(15); }

constexpr Field FifoEmpty(int axis) { return Register{44}.Bit(axis); }
constexpr Field FifoFull(int axis) { return Register{44}.Bit(8 + axis); }
constexpr Field Stock(int axis) { return Register{46 + 2 * (axis / 2)}.Bits(8 * (axis % 2), 7); }
inline constexpr Field kFlags = Register{52}.Bits(0, 7);
inline constexpr Register kShiftOut{54};

inline constexpr Register kControl{56};
constexpr Field Channel(int axis) { return kControl.Bit(axis); }
inline constexpr Field kEmergencyStop = kControl.Bit(6);
inline constexpr Field kEngine = kControl.Bit(7);
constexpr Field StockInterrupt(int axis) { return kControl.Bit(8 + axis); }
inline constexpr Field kCycleInterrupt = kControl.Bit(14);

inline constexpr Field kClockDivider = Register{58}.Bits(0, 12);
inline constexpr Field kBitLength = Register{58}.Bits(12, 4);
inline constexpr Field kMinStock = Register{60}.Bits(0, 6);

constexpr Register PulseCounter(int axis) { return {416 + 4 * axis}; }
constexpr Register Erase(int axis) { return {416 + 2 * axis}; }
constexpr Register PulseDivider(int axis) { return {428 + 2 * axis}; }
constexpr Field ClearCounter(int axis) { return Register{440}.Bit(axis); }
constexpr Field ClearDivider(int axis) { return Register{440}.Bit(8 + axis); }
constexpr Field CounterEnable(int axis) { return Register{442}.Bit(axis); }

}  // namespace dda

namespace enc {

constexpr int Base(int channel) { return 64 + 32 * (channel / 3) + 8 * (channel % 3); }
constexpr Register Count(int channel) { return {Base(channel)}; }
constexpr Register Compare(int channel) { return {Base(channel)}; }
constexpr Register Latch(int channel) { return {Base(channel) + 4}; }

constexpr Register Input(int channel) { return {Base(channel) + 4}; }
constexpr Field InverseC(int channel) { return Input(channel).Bit(0); }
constexpr Field Swap(int channel) { return Input(channel).Bit(1); }
constexpr Field InverseB(int channel) { return Input(channel).Bit(2); }
constexpr Field InverseA(int channel) { return Input(channel).Bit(3); }
constexpr Field Type(int channel) { return Input(channel).Bits(4, 2); }
constexpr Field Rate(int channel) { return Input(channel).Bits(6, 2); }

constexpr Field TriggerSource(int channel) { return Register{Base(channel) + 6}.Bits(0, 15); }
constexpr Field TriggerMode(int channel) { return Register{Base(channel) + 6}.Bit(15); }

constexpr Register Group(int group) { return {88 + 32 * group}; }
constexpr Field IndexStatus(int channel) { return Group(channel / 3).Bit(channel % 3); }
constexpr Field Flags(int group) { return Group(group).Bits(3, 6); }
constexpr Field CompareInterrupt(int channel) { return Group(channel / 3).Bit(channel % 3); }
constexpr Field IndexInterrupt(int channel) { return Group(channel / 3).Bit(3 + channel % 3); }

inline constexpr Field kFilterClock = Register{90}.Bits(0, 8);
inline constexpr Field kStart = Register{90}.Bit(15);
constexpr Field Clear(int channel) { return Register{92}.Bit(channel); }

}  // namespace enc

namespace rio {

constexpr int Page(int set) { return 5 + set; }

constexpr Register Data(int set, int port, int word) { return {160 + 32 * set + 8 * port + 2 * word}; }

constexpr Register Status(int set) { return {184 + 32 * set}; }
constexpr Field SlaveFail(int set) { return Status(set).Bits(0, 2); }
constexpr Field MasterStatus(int set) { return Status(set).Bit(2); }
constexpr Field SlaveStatus(int set) { return Status(set).Bit(3); }
constexpr Field TransferStatus(int set) { return Status(set).Bit(4); }
constexpr Field Flags(int set) { return Register{186 + 32 * set}.Bits(0, 13); }

constexpr Register Control0(int set) { return {184 + 32 * set, 0xFF00}; }
constexpr Register Control1(int set) { return {186 + 32 * set, 0xFF00}; }
constexpr Register Control2(int set) { return {188 + 32 * set, 0x00FF}; }
constexpr Field ClockDivider(int set) { return Control0(set).Bits(0, 8); }
constexpr Field SlaveControl(int set, int slave) { return Control1(set).Bit(slave); }
constexpr Field SetControl(int set) { return Control1(set).Bit(3); }
constexpr Field ErrorCount(int set) { return Control1(set).Bits(4, 4); }
constexpr Field TransferInterrupt(int set) { return Control2(set).Bit(8); }
constexpr Field InputEdge(int set, int bank, int word) {
  if (bank == 0) return Control2(set).Bits(2 * word, 2);
  return (bank == 1 ? Control1(set) : Control0(set)).Bits(8 + 2 * word, 2);
}

}  // namespace rio

namespace adc {

constexpr Field Result(int channel) { return Register{224 + 2 * channel}.Bits(0, 12); }
constexpr Register Compare(int channel) { return {224 + 2 * channel, 0xF000}; }
constexpr Field CompareValue(int channel) { return Compare(channel).Bits(0, 12); }
constexpr Field CompareEdge(int channel) { return Compare(channel).Bits(12, 4); }

inline constexpr Field kFlags = Register{240}.Bits(0, 10);
inline constexpr Field kWorking = Register{240}.Bit(10);
inline constexpr Field kConversionInterrupt = Register{240}.Bit(0);
inline constexpr Field kTagInterrupt = Register{240}.Bit(1);
inline constexpr Field kClockDivider = Register{242}.Bits(0, 8);
constexpr Field Enable(int channel) { return Register{244}.Bit(channel); }
constexpr Field Unipolar(int channel) { return Register{244}.Bit(8 + channel); }

inline constexpr Register kControl{246};
inline constexpr Field kSingleChannel = kControl.Bits(0, 4);
inline constexpr Field kTagChannel = kControl.Bits(4, 4);
inline constexpr Field kStart = kControl.Bit(8);
inline constexpr Field kMode = kControl.Bit(9);
inline constexpr Field kCompareMask = kControl.Bits(10, 2);

}  // namespace adc

namespace lio {

inline constexpr int kPage = 8;

inline constexpr Register kLdi{256};
inline constexpr Register kLdo{256};
inline constexpr Register kDfi{260};

inline constexpr Register kControl{260};
constexpr Field OutputGroup(int group) { return kControl.Bit(group); }
inline constexpr Field kTimer = kControl.Bit(8);
inline constexpr Field kWatchdog = kControl.Bit(9);

inline constexpr Register kLdiInterrupts{262, 0xFFFF};
inline constexpr Register kDfiInterrupts{264, 0x3FFF};
constexpr Field LdiEdge(int input) { return kLdiInterrupts.Bits(2 * input, 2); }
constexpr Field DfiEdge(int input) { return kDfiInterrupts.Bits(2 * input, 2); }
inline constexpr Field kTimerInterrupt = kDfiInterrupts.Bit(14);
inline constexpr Field kFlags = Register{264}.Whole();

inline constexpr Register kTimerCount{266};
inline constexpr Register kWatchdogReset{270};
inline constexpr Register kWatchdogTimer{274};
inline constexpr Register kWatchdogRefresh{276};

}  // namespace lio

namespace pcl {

constexpr Register Error(int axis) { return {288 + 2 * axis}; }
constexpr Register Scale(int axis) { return {288 + 2 * axis}; }
constexpr Field Gain(int axis) { return Scale(axis).Bits(0, 8); }
constexpr Field Shift(int axis) { return Scale(axis).Bits(8, 4); }
inline constexpr Field kFlags = Register{300}.Bits(0, 6);
constexpr Field OverflowInterrupt(int axis) { return Register{300}.Bit(axis); }

inline constexpr Register kControl{302};
constexpr Field Counter(int axis) { return kControl.Bit(axis); }
constexpr Field Clear(int axis) { return kControl.Bit(8 + axis); }
inline constexpr Field kStart = kControl.Bit(15);

}  // namespace pcl

namespace dac {

constexpr int Base(int channel) { return 320 + 32 * (channel / 3) + 8 * (channel % 3); }
constexpr Register Output(int channel) { return {Base(channel)}; }
constexpr Register TriggerOutput(int channel) { return {Base(channel) + 2}; }
constexpr Register TriggerSource(int channel) { return {Base(channel) + 4}; }

inline constexpr Field kClockDivider = Register{344}.Bits(0, 8);
inline constexpr Field kStart = Register{344}.Bit(15);
constexpr Field TriggerMode(int channel) { return Register{346}.Bit(channel); }
constexpr Field CommandSource(int channel) { return Register{346}.Bit(8 + channel); }

}  // namespace dac

}  // namespace reg
}  // namespace driver
