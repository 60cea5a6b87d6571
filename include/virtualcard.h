/* virtualcard.h - a rack of virtual cards, each with a machine attached.
 *
 * The library stands in for the kernel driver, so the driver and motion libraries run on it unchanged. A program
 * needs this header only to arrange the rack, to play the machine's part, or to take over the clock.
 *
 * Until a program changes it, the rack holds a 4-axis PCI card (slot 0, identity 0), a 6-axis PCI card (slot 1,
 * identity 1) and a 6-axis ISA card at port 0x240, IRQ 7 (slot 2), running in real time. Every function may be called
 * from any thread. A slot, axis or channel that does not exist is ignored, and reads 0. Inputs never set read 0.
 *
 * How the chip behaves, beyond what chipway.h says:
 * - A module raises a flag only while that interrupt is enabled. Any read of the status register clears its flags.
 * - The DDA period runs from the last change of its length (25.6 us at power-on), and the cycle interrupt with it,
 *   whether or not the engine is started. As a period ends, a started engine takes the oldest command of each FIFO and
 *   outputs all its pulses at that instant. They reach the motor and the pulse counter if the output channel is enabled
 *   and the emergency-stop bit is clear. Erasing takes the newest commands; a full FIFO refuses a command.
 * - A started encoder input counts once a pulse, whatever its rate and type; each of A inverse, B inverse and A/B swap
 *   reverses it. Pulse format, width, polarity and divider, and the servo lines, do not affect the motor.
 * - The error counter counts while it is enabled, and stays at the end of its range when it overflows.
 * - The watchdog resets every module when it runs out.
 * - Conversions and remote transfers take no time. A free-running ADC converts whenever an input or a setting changes,
 *   and every (divider + 1) * 0.1 ms.
 */
#ifndef VIRTUALCARD_H
#define VIRTUALCARD_H

#include <stdint.h>

#if !defined(_WIN32)
#define VCARD_API __attribute__((visibility("default")))
#elif defined(VIRTUALCARD_BUILD)
#define VCARD_API __declspec(dllexport)
#else
#define VCARD_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- The rack ---- */

/* The PCI identities that VARNOP4_Init and VARNOP6_Init look for. */
enum { VCARD_VENDOR = 0x16A4, VCARD_DEVICE_4AXIS = 0x0411, VCARD_DEVICE_6AXIS = 0x0611 };

/* The default rack. */
enum { VCARD_SLOT_PCI4 = 0, VCARD_SLOT_PCI6 = 1, VCARD_SLOT_ISA6 = 2, VCARD_ISA_BASE = 0x240, VCARD_ISA_IRQ = 7 };

/* Empties the rack. No card may be open. */
VCARD_API void VCARD_RemoveAll(void);
/* Back to the state at load: the default rack with new cards, no faults, real time. No card may be open. */
VCARD_API void VCARD_RestoreDefaults(void);
/* Adds a PCI card whose EEPROM holds `identity`. Returns its slot, or -1. Devices 0x0411, 0x4000, 0x1241 and 0x1242 are
 * wired as 4-axis cards, all others as 6-axis cards. */
VCARD_API int VCARD_AddPci(uint16_t vendor, uint16_t device, uint16_t identity);
/* Adds a PCI card whose bridge and chip spaces are plain mapped memory, with nothing behind it. Returns its slot. */
VCARD_API int VCARD_AddMemoryPci(uint16_t vendor, uint16_t device);
/* Adds an ISA card with 4 or 6 axes. Returns its slot, or -1. Its interrupts arrive while `irq` is both the one
 * registered and the one selected in the chip. A port range without a card cannot be registered. */
VCARD_API int VCARD_AddIsa(uint16_t base, uint16_t irq, int axes);

/* ---- The clock ----
 *
 * Interrupts are served one card at a time, in slot order, and time stands still meanwhile. In real time it catches up
 * afterwards, and waits no longer than 0.1 s for a routine. While paused, interrupts wait for VCARD_Step. */

/* Stops time; returns when no interrupt is being served (at once, when called from an interrupt routine). */
VCARD_API void VCARD_Pause(void);
VCARD_API void VCARD_Resume(void);
/* While paused: the whole rack moves on by DDA periods of that card, each period's interrupts being served before the
 * next. Flags raised before the call are served with the first interrupt of the first period; with 0 periods they are
 * served and time stands. Called from an interrupt routine, it moves time on and leaves the interrupts pending. */
VCARD_API void VCARD_Step(int slot, int periods);
/* The rack's time in milliseconds, since its first use or VCARD_RestoreDefaults. */
VCARD_API double VCARD_GetTime(void);

/* ---- The machine. Positions are motor positions in pulses. ---- */

/* The pulses that the motor has received; nothing clears it. */
VCARD_API int32_t VCARD_GetMotorPosition(int slot, int axis);
/* The home sensor reads 1 from `from` to `to`. */
VCARD_API void VCARD_SetHomeSensor(int slot, int axis, int32_t from, int32_t to);
/* Each limit switch reads 1 at or beyond its position. */
VCARD_API void VCARD_SetLimitSwitches(int slot, int axis, int32_t minus, int32_t plus);
/* The encoder's index lies at first + k * spacing, for every whole k, and fires when the encoder arrives there from
 * either side. It turns with the encoder, so VCARD_MoveEncoder crosses it too, and `axis` may be any channel 0..8. */
VCARD_API void VCARD_SetIndexPulses(int slot, int axis, int32_t first, int32_t spacing);
/* Turns an encoder while the motor stays: a handwheel, or slip. */
VCARD_API void VCARD_MoveEncoder(int slot, int channel, int32_t counts);
VCARD_API void VCARD_SetEmergencyStop(int slot, int pressed);

/* The LDI and DFI inputs, 32 bits each. An input reads 1 when it is set here or by one of the machine's switches. */
VCARD_API void VCARD_SetLocalInputs(int slot, uint32_t bits);
VCARD_API void VCARD_SetDfiInputs(int slot, uint32_t bits);
/* The levels of the 32 LDO lines. A line whose group is not enabled floats at 1. */
VCARD_API uint32_t VCARD_GetLocalOutputs(int slot);

VCARD_API void VCARD_SetAnalogInput(int slot, int channel, double volts);
/* The voltage that the DAC last converted: it follows its command only while conversion is started. */
VCARD_API double VCARD_GetAnalogOutput(int slot, int channel);

/* A remote slave's words. They travel only while the set's and the slave's transfers are enabled and have not failed.
 * Input interrupt (bank, word) watches all 16 inputs of that word of slave `bank`. */
VCARD_API void VCARD_SetRemoteInput(int slot, int set, int slave, int word, uint16_t bits);
VCARD_API uint16_t VCARD_GetRemoteOutput(int slot, int set, int slave, int word);

/* The status of a set:            transfer  master  slave  fail code
 *   set disabled                     0        0       0       0
 *   running, no slave enabled        1        1       0       0
 *   running                          1        1       1       0
 *   enabled slave n has failed       0        0       1     n + 1
 *   the master has failed            0        1       0       0
 * Entering one of the last two rows raises the transfer interrupt. */
enum { VCARD_REMOTE_SOUND, VCARD_REMOTE_SLAVE0, VCARD_REMOTE_SLAVE1, VCARD_REMOTE_SLAVE2, VCARD_REMOTE_MASTER };
VCARD_API void VCARD_SetRemoteFailure(int slot, int set, int failure);

/* ---- Looking inside. None of this disturbs the card. ---- */

/* The word last written to a chip register, on either bus. No reset changes it. */
VCARD_API uint16_t VCARD_GetLastWrite(int slot, int offset);
/* The commands in an axis's FIFO, and those that it has ever refused because it was full. */
VCARD_API int VCARD_GetStock(int slot, int axis);
VCARD_API int VCARD_GetRefusedCommands(int slot, int axis);
/* How often the watchdog has run out. */
VCARD_API int VCARD_GetWatchdogResets(int slot);
/* PCI cards: the identity word in the EEPROM, and a byte of the bridge. */
VCARD_API uint16_t VCARD_GetIdentity(int slot);
VCARD_API uint8_t VCARD_GetBridgeByte(int slot, int offset);

/* What an access reached. On an ISA card the window shows as the chip register behind it. */
enum { VCARD_SPACE_BRIDGE = 1, VCARD_SPACE_CHIP = 2, VCARD_SPACE_PAGE = 3 };

/* The bridge space (128 bytes) or chip space (512 bytes) of a card of VCARD_AddMemoryPci; null for other cards. */
VCARD_API void* VCARD_GetMemory(int slot, int space);

typedef struct VCARD_Access {
  uint16_t space;   /* a VCARD_SPACE value */
  uint16_t offset;  /* within the space; 30 for the page register */
  uint16_t value;   /* read or written */
  uint16_t isWrite; /* 1 or 0 */
  uint32_t thread;  /* VCARD_GetThreadTag of the caller; 0 for the kernel driver's own transfers at an interrupt */
} VCARD_Access;

/* Empties the card's access log and records every transfer from now on, or no longer. */
VCARD_API void VCARD_StartLog(int slot);
VCARD_API void VCARD_StopLog(int slot);
/* Takes up to `capacity` entries out of the log, oldest first. Returns their number. */
VCARD_API int VCARD_ReadLog(int slot, VCARD_Access* entries, int capacity);
/* A number other than 0 that no other thread has or has had. */
VCARD_API uint32_t VCARD_GetThreadTag(void);

/* What the process holds of the kernel driver. A waiting interrupt thread holds a device handle. */
VCARD_API int VCARD_CountHandles(void);
VCARD_API int VCARD_CountRegistrations(void);
VCARD_API int VCARD_CountEnabledInterrupts(void);

/* ---- Faults ---- */

enum {
  VCARD_REQUEST_OPEN, /* opening the device: while it fails, there is no kernel driver */
  VCARD_REQUEST_VERSION,
  VCARD_REQUEST_PCI_SCAN,
  VCARD_REQUEST_CARD_RESOURCES,
  VCARD_REQUEST_REGISTER_CARD,
  VCARD_REQUEST_UNREGISTER_CARD,
  VCARD_REQUEST_PCI_CONFIG_READ,
  VCARD_REQUEST_TRANSFER,
  VCARD_REQUEST_INTERRUPT_ENABLE,
  VCARD_REQUEST_INTERRUPT_WAIT,
  VCARD_REQUEST_INTERRUPT_DISABLE,
  VCARD_REQUEST_KINDS
};
enum { VCARD_FOREVER = -1 };

/* Lets `skip` requests of the kind through and then fails `count` of them (or VCARD_FOREVER), leaving their blocks
 * untouched. A count of 0 ends the fault. */
VCARD_API void VCARD_FailRequests(int kind, int skip, int count);
/* The version that the kernel driver reports; 1011 by default. */
VCARD_API void VCARD_SetDriverVersion(uint32_t version);

enum {
  VCARD_FAULT_GONE = 1 << 0,              /* reads all ones, ignores writes, does not interrupt */
  VCARD_FAULT_SILENT = 1 << 1,            /* works, but does not interrupt: its flags stay until they are read */
  VCARD_FAULT_IN_USE = 1 << 2,            /* another process has registered it */
  VCARD_FAULT_EEPROM_BUSY = 1 << 3,       /* the EEPROM never finishes a write */
  VCARD_FAULT_NO_INTERRUPT_ITEM = 1 << 4, /* PCI: the resource list has no interrupt item */
  VCARD_FAULT_TWO_INTERRUPT_ITEMS = 1 << 5,
  VCARD_FAULT_NO_BASE_ADDRESSES = 1 << 6, /* PCI: every base-address register reads 0 */
  VCARD_FAULT_NO_CHIP_SPACE = 1 << 7      /* PCI: the resource list lacks the chip's space */
};

/* The card's faults from now on: a sum of VCARD_FAULT values, or 0. */
VCARD_API void VCARD_SetFaults(int slot, unsigned faults);

/* Ends one interrupt wait of the card although its chip has no cause, whatever its faults: as an interrupt, with the
 * kernel driver's transfers, or with the result "no call". While paused this too waits for VCARD_Step. */
enum { VCARD_STRAY_INTERRUPT = 1, VCARD_STRAY_NO_CALL = 2 };
VCARD_API void VCARD_RaiseStray(int slot, int kind);

#ifdef __cplusplus
}
#endif

#endif /* VIRTUALCARD_H */
