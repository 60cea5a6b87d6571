/* virtualcard.h - a rack of virtual cards, each with a machine attached.
 *
 * The library stands in for the kernel driver, so the driver and motion libraries run on it unchanged. A program
 * needs this header only to arrange the rack, to play the machine's part, or to take over the clock.
 *
 * Until a program changes it, the rack holds a 4-axis PCI card (slot 0), a 6-axis PCI card (slot 1) and a 6-axis ISA
 * card at port 0x240, IRQ 7 (slot 2), running in real time. Every function may be called from any thread. A slot, axis
 * or channel that does not exist is ignored, and reads 0.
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

/* Empties the rack. No card may be open. */
VCARD_API void VCARD_RemoveAll(void);
/* Adds a PCI card whose EEPROM holds `identity`. Returns its slot, or -1. */
VCARD_API int VCARD_AddPci(uint16_t vendor, uint16_t device, uint16_t identity);
/* Adds an ISA card with 4 or 6 axes. Returns its slot, or -1. */
VCARD_API int VCARD_AddIsa(uint16_t base, uint16_t irq, int axes);

/* ---- The clock ---- */

/* Stops time; returns when no interrupt is being served. */
VCARD_API void VCARD_Pause(void);
VCARD_API void VCARD_Resume(void);
/* While paused: the whole rack moves on by DDA periods of that card, each period's interrupts being served before the
 * next. */
VCARD_API void VCARD_Step(int slot, int periods);

/* ---- The machine. Positions are motor positions in pulses. ---- */

/* The pulses that the motor has received; nothing clears it. */
VCARD_API int32_t VCARD_GetMotorPosition(int slot, int axis);
/* The home sensor reads 1 from `from` to `to`. */
VCARD_API void VCARD_SetHomeSensor(int slot, int axis, int32_t from, int32_t to);
/* Each limit switch reads 1 at or beyond its position. */
VCARD_API void VCARD_SetLimitSwitches(int slot, int axis, int32_t minus, int32_t plus);
/* The encoder's index lies at first + k * spacing, for every whole k. */
VCARD_API void VCARD_SetIndexPulses(int slot, int axis, int32_t first, int32_t spacing);
/* Turns an encoder while the motor stays: a handwheel, or slip. */
VCARD_API void VCARD_MoveEncoder(int slot, int channel, int32_t counts);
VCARD_API void VCARD_SetEmergencyStop(int slot, int pressed);

/* ---- Looking inside ---- */

/* The word last written to a chip register, on either bus. */
VCARD_API uint16_t VCARD_GetLastWrite(int slot, int offset);

#ifdef __cplusplus
}
#endif

#endif /* VIRTUALCARD_H */
