/* chipway.h - the card driver library: register-level access to the VARNO chip.
 *
 * Link chipwayp for PCI cards or chipwayi for ISA cards. Both export everything here except the two sections that
 * name one bus.
 *
 * Unless a function says otherwise it returns 1 on success, and 0, having written nothing, for a card that is not
 * open, an argument out of range, a NaN or a null pointer. It also returns 0, and stops there, when the kernel driver
 * fails a transfer. `card` is the card index 0..11 and always comes last. Any thread may call any function, an
 * interrupt routine included; each call is one step on its card.
 */
#ifndef CHIPWAY_H
#define CHIPWAY_H

#include <stddef.h>
#include <stdint.h>

/* The calling convention of every export and of every routine that a caller hands in. */
#ifdef _WIN32
#define CHIPWAY_CALL __stdcall
#else
#define CHIPWAY_CALL
#endif

#if !defined(_WIN32)
#define CHIPWAY_API __attribute__((visibility("default")))
#elif defined(CHIPWAY_BUILD)
#define CHIPWAY_API __declspec(dllexport)
#else
#define CHIPWAY_API __declspec(dllimport)
#endif

/* Record layouts are the same for every compiler and word size; these refuse to compile where they are not. */
#if defined(__cplusplus)
#define CHIPWAY_ASSERT(condition) static_assert(condition, #condition)
#else
#define CHIPWAY_ASSERT(condition) _Static_assert(condition, #condition)
#endif
#define CHIPWAY_SIZE(record, size) CHIPWAY_ASSERT(sizeof(record) == (size))
#define CHIPWAY_OFFSET(record, field, offset) CHIPWAY_ASSERT(offsetof(record, field) == (offset))

#ifdef __cplusplus
extern "C" {
#endif

enum { VARNO_MAX_CARDS = 12 };

/* Card types. */
enum { CARD_ISA_4AXIS = 0, CARD_ISA_6AXIS = 1, CARD_PCI_4AXIS = 2, CARD_PCI_6AXIS = 3 };

/* The modules of VARNO_ResetModule. */
typedef enum RESET_MODULE {
  RESET_DDA = 1,
  RESET_ENC012 = 2,
  RESET_ENC345 = 3,
  RESET_ENC678 = 4,
  RESET_RIO0 = 5,
  RESET_RIO1 = 6,
  RESET_ADC = 7,
  RESET_LIO = 8,
  RESET_MOTION = 9, /* empties the FIFOs, the error counters and the pending flags; keeps all settings */
  RESET_ALL = 10
} RESET_MODULE;

/* ---- Interrupt routines and their records. Every flag is 1 or 0. ---- */

/* Called on the card's interrupt thread with the module's condition record, which is valid during the call. */
typedef void(CHIPWAY_CALL* ISR_FUNCTION)(void* condition);

typedef struct _INT_SOURCE {
  uint8_t dda, enc012, enc345, enc678, rio0, rio1, adc, lio, pcl;
} _INT_SOURCE;

typedef struct _DDA_INT_CONDITION {
  uint8_t stock[6]; /* the axis's FIFO has fallen to the minimum stock */
  uint8_t cycle;    /* a DDA period has ended */
} _DDA_INT_CONDITION;

typedef struct _ENC_INT_CONDITION {
  uint8_t compare[3]; /* by channel within the group */
  uint8_t index[3];
} _ENC_INT_CONDITION;

typedef struct _RIO_INT_CONDITION {
  uint8_t input[3][4]; /* by bank and word */
  uint8_t transfer;
} _RIO_INT_CONDITION;

typedef struct _ADC_INT_CONDITION {
  uint8_t compare[8];
  uint8_t conversion;
  uint8_t tag;
} _ADC_INT_CONDITION;

typedef struct _LIO_INT_CONDITION {
  uint8_t ldi[8];
  uint8_t dfi[7];
  uint8_t timer;
} _LIO_INT_CONDITION;

typedef struct _PCL_INT_CONDITION {
  uint8_t overflow[6];
} _PCL_INT_CONDITION;

CHIPWAY_SIZE(_INT_SOURCE, 9);
CHIPWAY_SIZE(_DDA_INT_CONDITION, 7);
CHIPWAY_OFFSET(_DDA_INT_CONDITION, cycle, 6);
CHIPWAY_SIZE(_ENC_INT_CONDITION, 6);
CHIPWAY_OFFSET(_ENC_INT_CONDITION, index, 3);
CHIPWAY_SIZE(_RIO_INT_CONDITION, 13);
CHIPWAY_OFFSET(_RIO_INT_CONDITION, transfer, 12);
CHIPWAY_SIZE(_ADC_INT_CONDITION, 10);
CHIPWAY_OFFSET(_ADC_INT_CONDITION, conversion, 8);
CHIPWAY_SIZE(_LIO_INT_CONDITION, 16);
CHIPWAY_OFFSET(_LIO_INT_CONDITION, timer, 15);
CHIPWAY_SIZE(_PCL_INT_CONDITION, 6);

/* ---- PCI cards only ---- */

typedef struct _CARD_INFO {
  uint16_t count;
  struct {
    uint16_t group;    /* 0, 1, 2 for device 0x1241, 0x1242, 0x1261 of vendor 0x13FE */
    uint16_t identity; /* the word in the card's EEPROM */
  } cards[VARNO_MAX_CARDS];
} _CARD_INFO;

CHIPWAY_SIZE(_CARD_INFO, 50);
CHIPWAY_OFFSET(_CARD_INFO, cards, 2);

/* Opens the first free card of the model as index `card`, passing over the cards that another program holds, resets
 * it, switches its local outputs off and starts its interrupt thread. A null rio0, rio1, adc, lio or pcl takes the
 * default of VARNO_SetISRFunction; the other routines may be null. 0 when the index is open already; 0 with a message
 * when there is no such card or it cannot be started.
 */
CHIPWAY_API int CHIPWAY_CALL VARNOP4_Init(ISR_FUNCTION dda, ISR_FUNCTION enc012, ISR_FUNCTION enc345,
                                          ISR_FUNCTION enc678, ISR_FUNCTION rio0, ISR_FUNCTION rio1, ISR_FUNCTION adc,
                                          ISR_FUNCTION lio, ISR_FUNCTION pcl, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNOP6_Init(ISR_FUNCTION dda, ISR_FUNCTION enc012, ISR_FUNCTION enc345,
                                          ISR_FUNCTION enc678, ISR_FUNCTION rio0, ISR_FUNCTION rio1, ISR_FUNCTION adc,
                                          ISR_FUNCTION lio, ISR_FUNCTION pcl, uint16_t card);
/* Opens the card whose identity word equals `card`, among those of the vendor and device that an earlier model init or
 * VARNO_GetCardInfo gave to that index, with the type of that device. The cards tried before it are reset. */
CHIPWAY_API int CHIPWAY_CALL VARNO_Init(ISR_FUNCTION dda, ISR_FUNCTION enc012, ISR_FUNCTION enc345, ISR_FUNCTION enc678,
                                        ISR_FUNCTION rio0, ISR_FUNCTION rio1, ISR_FUNCTION adc, ISR_FUNCTION lio,
                                        ISR_FUNCTION pcl, uint16_t card);
/* Lists the cards of the three groups that it can open: a card that another program holds is left out. It opens each
 * in turn, so it closes as many card indexes from 0 up, whoever opened them. 0 when the kernel driver is missing or too
 * old. */
CHIPWAY_API int CHIPWAY_CALL VARNO_GetCardInfo(_CARD_INFO* info);
/* The number of cards of group 0..2 (the low byte counts); 0 for another group. */
CHIPWAY_API int CHIPWAY_CALL VARNO_GetCardCount(uint16_t group);
/* CARD_PCI_4AXIS or CARD_PCI_6AXIS, as the last init of the index set it; 0 for an index above 11. */
CHIPWAY_API int CHIPWAY_CALL VARNO_GetCardType(uint16_t card);
/* Resets the modules of the mask: bit m - 1 stands for RESET_MODULE m. A reset of RESET_LIO or RESET_ALL leaves every
 * local output off and every output group disabled, and VARNO_LIO_GetLDOOutput says so; one of RESET_RIO0, RESET_RIO1
 * or RESET_ALL leaves that remote set stopped with every output word 0, and VARNO_RIO_GetOutputValue says so. */
CHIPWAY_API int CHIPWAY_CALL VARNO_ResetModuleEx(uint16_t mask, uint16_t card);
/* The card's identity word; 0 when the card is not open. */
CHIPWAY_API uint16_t CHIPWAY_CALL EEPROM_ReadWord(uint16_t card);
CHIPWAY_API void CHIPWAY_CALL EEPROM_WriteWord(uint16_t value, uint16_t card);

/* ---- ISA cards only ---- */

/* Opens the card at a base port as index `card` and switches its local outputs off; 1 at once when the index is open.
 * irq is 3, 5, 7, 10, 11, 12 or 15, or 0 for no interrupts. Any other makes VARNOK4_Init open the card without
 * interrupts, and VARNOK6_Init return 0. A null rio0, rio1, adc, lio or pcl takes the default of VARNO_SetISRFunction.
 */
CHIPWAY_API int CHIPWAY_CALL VARNOK4_Init(uint16_t base, uint16_t irq, ISR_FUNCTION dda, ISR_FUNCTION enc012,
                                          ISR_FUNCTION enc345, ISR_FUNCTION enc678, ISR_FUNCTION rio0,
                                          ISR_FUNCTION rio1, ISR_FUNCTION adc, ISR_FUNCTION lio, ISR_FUNCTION pcl,
                                          uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNOK6_Init(uint16_t base, uint16_t irq, ISR_FUNCTION dda, ISR_FUNCTION enc012,
                                          ISR_FUNCTION enc345, ISR_FUNCTION enc678, ISR_FUNCTION rio0,
                                          ISR_FUNCTION rio1, ISR_FUNCTION adc, ISR_FUNCTION lio, ISR_FUNCTION pcl,
                                          uint16_t card);
/* 1 when the card is open. */
CHIPWAY_API int CHIPWAY_CALL VARNO_IsActive(uint16_t card);
/* The register page 0..13 that the I/O window shows. Every other function selects its own. */
CHIPWAY_API int CHIPWAY_CALL VARNO_SetActivePage(uint16_t page, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_GetActivePage(int16_t* page, uint16_t card);
/* Bus wait states, 1..8. */
CHIPWAY_API int CHIPWAY_CALL VARNO_SetWaitState(uint16_t wait, uint16_t card);
/* Interrupt period, 1..255. */
CHIPWAY_API int CHIPWAY_CALL VARNO_SetIntPeriod(uint16_t period, uint16_t card);
/* Has no effect and returns 0. */
CHIPWAY_API int CHIPWAY_CALL VARNO_ResetIRQNo(uint16_t card);

/* ---- The card ---- */

/* Stops the card's interrupts, waits for a routine that is running, resets every module, forgets its settings and
 * releases it. The card is left with every local output off, its group disabled, and every analogue output at 0 V.
 * Hold no lock that a routine takes. A routine may close its own card; from then on its closes wait for nothing. 0 also
 * when the reset did not reach the card, which is released all the same. */
CHIPWAY_API int CHIPWAY_CALL VARNO_Close(uint16_t card);
/* Writes "4.01" (5 bytes) and returns 4. */
CHIPWAY_API int CHIPWAY_CALL VARNO_GetVersion(char* text);
/* `module` is a RESET_MODULE; as VARNO_ResetModuleEx. */
CHIPWAY_API int CHIPWAY_CALL VARNO_ResetModule(uint16_t module, uint16_t card);
/* irq is 3, 5, 7, 10, 11, 12 or 15. */
CHIPWAY_API int CHIPWAY_CALL VARNO_SetIRQNo(uint16_t irq, uint16_t card);
/* The routines that the card's next inits take in place of null ones. PCI: ignored while the card is open; ISA: kept
 * for the next init even then. */
CHIPWAY_API int CHIPWAY_CALL VARNO_SetISRFunction(ISR_FUNCTION rio0, ISR_FUNCTION rio1, ISR_FUNCTION adc,
                                                  ISR_FUNCTION lio, ISR_FUNCTION pcl, uint16_t card);
/* Which modules are interrupting; 0 when none is. */
CHIPWAY_API int CHIPWAY_CALL VARNO_GetIntSource(_INT_SOURCE* source, uint16_t card);
/* A module's interrupt flags. Reading clears them. */
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_GetIntCondition(_DDA_INT_CONDITION* condition, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC012_GetIntCondition(_ENC_INT_CONDITION* condition, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC345_GetIntCondition(_ENC_INT_CONDITION* condition, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC678_GetIntCondition(_ENC_INT_CONDITION* condition, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_RIO0_GetIntCondition(_RIO_INT_CONDITION* condition, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_RIO1_GetIntCondition(_RIO_INT_CONDITION* condition, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ADC_GetIntCondition(_ADC_INT_CONDITION* condition, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_GetIntCondition(_LIO_INT_CONDITION* condition, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_PCL_GetIntCondition(_PCL_INT_CONDITION* condition, uint16_t card);

/* ---- DDA: the pulse generator. axis is 0..5. ---- */

/* Queues one period's pulses, -32767..32767, in the axis's 64-deep FIFO. 0 pulses keep the last direction. */
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_SendPulse(uint16_t axis, int16_t pulses, uint16_t card);
/* The command that is being output, in pulses. */
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_GetCurrentCmd(uint16_t axis, int32_t* pulses, uint16_t card);
/* *state is 1 when the FIFO is full (ISA: holds 63 commands or more), or empty. */
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_CheckFIFOFull(uint16_t axis, int16_t* state, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_CheckFIFOEmpty(uint16_t axis, int16_t* state, uint16_t card);
/* The number of commands in the FIFO. */
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_GetStockCount(uint16_t axis, int16_t* count, uint16_t card);
/* Removes up to `count` commands from the FIFO; 64 empties it. */
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_EraseFIFOCmd(uint16_t axis, uint16_t count, uint16_t card);
/* Shifts one command out of the FIFOs. */
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_ShiftOutFIFOCmd(uint16_t card);
/* The stock, 0..63, at which the stock interrupt comes. */
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_SetMinStockNo(uint16_t count, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_EnableStockInt(uint16_t axis, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_DisableStockInt(uint16_t axis, uint16_t card);
/* An interrupt at the end of every period. */
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_EnableCycleInt(uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_DisableCycleInt(uint16_t card);
/* Connects the axis's pulse output. */
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_EnableOutputChannel(uint16_t axis, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_DisableOutputChannel(uint16_t axis, uint16_t card);
/* Output format: 0 pulse and direction, 1 CW/CCW, 2 A/B, 3 none. */
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_SetOutputFormat(uint16_t axis, uint16_t format, uint16_t card);
/* Pulse width in clock cycles, 1..2047. */
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_SetPulseWidth(uint16_t axis, uint16_t width, uint16_t card);
/* Polarity and order of the two output lines. */
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_EnableOutAInverse(uint16_t axis, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_DisableOutAInverse(uint16_t axis, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_EnableOutBInverse(uint16_t axis, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_DisableOutBInverse(uint16_t axis, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_EnableOutABSwap(uint16_t axis, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_DisableOutABSwap(uint16_t axis, uint16_t card);
/* The counter of the pulses that the axis has output. */
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_GetOutputPulse(uint16_t axis, int32_t* pulses, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_EnablePulseCounter(uint16_t axis, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_DisablePulseCounter(uint16_t axis, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_ClearPulseCounter(uint16_t axis, uint16_t card);
/* Pulse divider, 0..256. */
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_SetPulseDivider(uint16_t axis, uint16_t divider, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_ClearPulseDivider(uint16_t axis, uint16_t card);
/* The engine takes one command an axis each period. */
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_StartEngine(uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_StopEngine(uint16_t card);
/* The emergency-stop bit of the pulse generator: while it is set, commands leave the FIFOs without a pulse. */
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_EnableEmgcStop(uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_DisableEmgcStop(uint16_t card);
/* The period is (divider + 1) * 2^(code + 8) * 0.1 us, with code 0..5 and divider 0..4095. */
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_SetBitLength(uint16_t code, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_SetClockDivider(uint16_t divider, uint16_t card);
/* Sets the longest period of that code that does not exceed `ms`, at least one step. PCI cards add 0.6 ms to a time
 * above 1 ms first; 0 ms gives the longest period. The limits for codes 0..5 are 105, 210, 420, 840, 1680 and 3380 ms.
 */
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_SetTime(float ms, uint16_t code, uint16_t card);
/* The same, but returns the period achieved in ms, or 0. */
CHIPWAY_API float CHIPWAY_CALL VARNO_DDA_AuxSetTime(float ms, uint16_t code, uint16_t card);
/* The period in ms that one of the two last achieved. */
CHIPWAY_API int CHIPWAY_CALL VARNO_DDA_GetTime(float* ms, uint16_t card);

/* ---- ENC: the encoder inputs. channel is 0..8. ---- */

/* The count, and the count as last latched. */
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_GetValue(uint16_t channel, int32_t* count, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_GetLatchValue(uint16_t channel, int32_t* count, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_ClearCounter(uint16_t channel, uint16_t card);
/* *status is 1 while the index input is active. The read clears the interrupt flags of the channel's group. */
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_GetIndexStatus(uint16_t channel, int16_t* status, uint16_t card);
/* Rate code 0..3; 1, 2 and 3 count one, two and four edges a cycle. */
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_SetInputRate(uint16_t channel, uint16_t rate, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_GetInputRate(uint16_t channel, int16_t* rate, uint16_t card);
/* Signal type: 0 A/B, 1 CW/CCW, 2 pulse and direction, 3 none. */
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_SetInputType(uint16_t channel, uint16_t type, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_GetInputType(uint16_t channel, int16_t* type, uint16_t card);
/* Polarity and order of the inputs; C is the index. */
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_EnableInAInverse(uint16_t channel, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_DisableInAInverse(uint16_t channel, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_EnableInBInverse(uint16_t channel, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_DisableInBInverse(uint16_t channel, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_EnableInCInverse(uint16_t channel, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_DisableInCInverse(uint16_t channel, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_EnableInABSwap(uint16_t channel, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_DisableInABSwap(uint16_t channel, uint16_t card);
/* 0 latches at the first trigger after the mode or the source was set, 1 at every trigger. */
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_SetTrigMode(uint16_t channel, uint16_t mode, uint16_t card);
/* What triggers the latch, 0..0x7FFF: bit c is the index of channel c; bits 9 and 10 are LDI interrupts 0 and 1, bits
 * 11 and 12 remote input interrupts 0 and 1 of set 0, bits 13 and 14 ADC compare interrupts 0 and 1. */
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_SetTrigSource(uint16_t channel, uint16_t source, uint16_t card);
/* The count at which the compare interrupt comes. */
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_SetCompValue(uint16_t channel, int32_t count, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_EnableCompInt(uint16_t channel, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_DisableCompInt(uint16_t channel, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_EnableIndexInt(uint16_t channel, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_DisableIndexInt(uint16_t channel, uint16_t card);
/* Clock divider of the input filter, 0..255. */
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_SetFilterClock(uint16_t divider, uint16_t card);
/* Counting, for all channels. */
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_StartInput(uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ENC_StopInput(uint16_t card);

/* ---- LIO: local inputs and outputs, axis signals, timer and watchdog ---- */

/* When an input interrupts. */
enum { VARNO_EDGE_RISING = 0, VARNO_EDGE_FALLING = 1, VARNO_EDGE_BOTH = 2 };

/* The 28 local inputs (LDI) and the 20 further inputs (DFI). */
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_GetLDIInput(uint32_t* bits, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_GetDFIInput(uint32_t* bits, uint16_t card);
/* The 28 local outputs (LDO). The getter answers the value last set; an init sets 0xFF0000, which has every servo,
 * position-ready and pulse line off. */
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_SetLDOOutput(uint32_t bits, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_GetLDOOutput(uint32_t* bits, uint16_t card);
/* Drives a group of four outputs, 0..6. */
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_EnableLDOOutput(uint16_t group, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_DisableLDOOutput(uint16_t group, uint16_t card);
/* Edge interrupts of LDI inputs 0..7; type is a VARNO_EDGE value. */
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_SetLDIIntType(uint16_t input, uint16_t type, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_EnableLDIInt(uint16_t input, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_DisableLDIInt(uint16_t input, uint16_t card);
/* The same for DFI inputs 0..6. */
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_SetDFIIntType(uint16_t input, uint16_t type, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_EnableDFIInt(uint16_t input, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_DisableDFIInt(uint16_t input, uint16_t card);
/* The raw level of a limit switch. axis is 0..5, or 0..3 on a 4-axis card. */
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_GetOverTravelUp(uint16_t axis, int16_t* level, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_GetOverTravelDown(uint16_t axis, int16_t* level, uint16_t card);
/* The raw level of a home sensor. axis is 0..5. */
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_GetHomeSensor(uint16_t axis, int16_t* level, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_GetEmgcStopStatus(int16_t* level, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_Get24VSensor(int16_t* level, uint16_t card);
/* The servo-on output, active low; the inhibit pair is its inverse. axis is 0..5, or 0..3 on a 4-axis card. */
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_ServoOn(uint16_t axis, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_ServoOff(uint16_t axis, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_EnableInhibit(uint16_t axis, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_DisableInhibit(uint16_t axis, uint16_t card);
/* The position-ready output. */
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_EnablePrdy(uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_DisablePrdy(uint16_t card);
/* The output that connects pulses and analogue outputs to the drives. */
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_EnablePulseDAC(uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_DisablePulseDAC(uint16_t card);
/* The timer's period in cycles of 40 MHz, 0..0xFFFFFF. */
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_SetTimer(uint32_t count, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_EnableTimer(uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_DisableTimer(uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_EnableTimerInt(uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_DisableTimerInt(uint16_t card);
/* The watchdog's time-out in timer periods. When it runs out, the watchdog resets every module of the card, and the
 * chip reports it nowhere: every local output goes off with its group disabled, the timer and the watchdog stop, the
 * remote sets stop with their outputs 0 and the analogue outputs go to 0 V, while the copies that the getters answer
 * stay as they were. A later switch of an output group, the timer or the watchdog sends the local outputs as last
 * written before it, so that it drives no line but those that VARNO_LIO_GetLDOOutput answers, and those it drives
 * again. A program that has let the watchdog run out resets the card with RESET_ALL before it switches anything, after
 * which the copies of the local and remote I/O say what the card holds. */
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_SetWDogTimer(uint16_t periods, uint16_t card);
/* The length of the watchdog's reset signal in cycles of 40 MHz, 0..0xFFFFFF. */
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_SetWDogReset(uint32_t count, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_EnableWDogTimer(uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_DisableWDogTimer(uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_LIO_RefreshWDogTimer(uint16_t card);

/* The second I/O board: all 32 bits, and output groups 0..7. VARNO_LIO_GetLDOOutput does not see its outputs. */
CHIPWAY_API int CHIPWAY_CALL KEBO_LIO_GetLDIInput(uint32_t* bits, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL KEBO_LIO_GetDFIInput(uint32_t* bits, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL KEBO_LIO_SetLDOOutput(uint32_t bits, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL KEBO_LIO_EnableLDOOutput(uint16_t group, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL KEBO_LIO_DisableLDOOutput(uint16_t group, uint16_t card);

/* ---- DAC: the analogue outputs. channel is 0..7, volts -10..10. ---- */

CHIPWAY_API int CHIPWAY_CALL VARNO_DAC_SetOutput(uint16_t channel, float volts, uint16_t card);
/* In trigger mode the channel outputs this voltage when one of its trigger sources fires. The sources are, from bit 0
 * up: 8 encoder compares, 8 ADC compares, 4 LDI and 4 DFI interrupts, and 4 input interrupts of each remote set. */
CHIPWAY_API int CHIPWAY_CALL VARNO_DAC_SetTrigOutput(uint16_t channel, float volts, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_DAC_SetTrigSource(uint16_t channel, uint32_t sources, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_DAC_EnableTrigMode(uint16_t channel, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_DAC_DisableTrigMode(uint16_t channel, uint16_t card);
/* Who commands the channel: 0 VARNO_DAC_SetOutput, 1 the position loop. */
CHIPWAY_API int CHIPWAY_CALL VARNO_DAC_SetCmdSource(uint16_t channel, uint16_t source, uint16_t card);
/* Conversion clock divider, 0..255. */
CHIPWAY_API int CHIPWAY_CALL VARNO_DAC_SetClockDivider(uint16_t divider, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_DAC_StartConv(uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_DAC_StopConv(uint16_t card);

/* ---- ADC: the analogue inputs. channel is 0..7. ---- */

/* Conversion types: -5..5 V and 0..10 V on PCI cards, -10..10 V and 0..20 V on ISA cards. */
enum { VARNO_ADC_BIPOLAR = 0, VARNO_ADC_UNIPOLAR = 1 };

/* The last conversion, of 12 bits. */
CHIPWAY_API int CHIPWAY_CALL VARNO_ADC_GetInput(uint16_t channel, float* volts, uint16_t card);
/* *working is 1 while the converter runs. The read clears the ADC's interrupt flags. */
CHIPWAY_API int CHIPWAY_CALL VARNO_ADC_GetWorkStatus(int16_t* working, uint16_t card);
/* A VARNO_ADC_ value. The channel's compare code stays as it is, and reads in the scale of the new type. */
CHIPWAY_API int CHIPWAY_CALL VARNO_ADC_SetConvType(uint16_t channel, uint16_t type, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ADC_GetConvType(uint16_t channel, int16_t* type, uint16_t card);
/* 0 converts the single channel once, 1 the enabled channels continuously. */
CHIPWAY_API int CHIPWAY_CALL VARNO_ADC_SetConvMode(uint16_t mode, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ADC_SetSingleChannel(uint16_t channel, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ADC_EnableConvChannel(uint16_t channel, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ADC_DisableConvChannel(uint16_t channel, uint16_t card);
/* Conversion clock divider, 0..255. */
CHIPWAY_API int CHIPWAY_CALL VARNO_ADC_SetClockDivider(uint16_t divider, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ADC_StartConv(uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ADC_StopConv(uint16_t card);
/* An interrupt after every conversion. */
CHIPWAY_API int CHIPWAY_CALL VARNO_ADC_EnableConvInt(uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ADC_DisableConvInt(uint16_t card);
/* An interrupt after the conversion of one channel. */
CHIPWAY_API int CHIPWAY_CALL VARNO_ADC_SetTagChannel(uint16_t channel, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ADC_EnableTagInt(uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ADC_DisableTagInt(uint16_t card);
/* The voltage of the compare interrupt, within the range of the channel's type. */
CHIPWAY_API int CHIPWAY_CALL VARNO_ADC_SetCompValue(uint16_t channel, float volts, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ADC_GetCompValue(uint16_t channel, float* volts, uint16_t card);
/* Which crossing of that voltage interrupts: a VARNO_EDGE value. */
CHIPWAY_API int CHIPWAY_CALL VARNO_ADC_SetCompType(uint16_t channel, uint16_t type, uint16_t card);
/* How many low bits the comparison ignores, 0..3. */
CHIPWAY_API int CHIPWAY_CALL VARNO_ADC_SetCompMask(uint16_t mask, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ADC_EnableCompInt(uint16_t channel, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_ADC_DisableCompInt(uint16_t channel, uint16_t card);

/* ---- PCL: the position loop. axis is 0..5. ---- */

/* Commanded pulses less encoder counts, -32768..32767. */
CHIPWAY_API int CHIPWAY_CALL VARNO_PCL_GetErrorCounter(uint16_t axis, int32_t* error, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_PCL_ClearErrorCounter(uint16_t axis, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_PCL_EnableErrorCounter(uint16_t axis, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_PCL_DisableErrorCounter(uint16_t axis, uint16_t card);
/* gain 1..127, shift -7..7. */
CHIPWAY_API int CHIPWAY_CALL VARNO_PCL_SetScaleGain(uint16_t axis, uint16_t gain, int16_t shift, uint16_t card);
/* An interrupt when the error counter overflows. */
CHIPWAY_API int CHIPWAY_CALL VARNO_PCL_EnableOverflowInt(uint16_t axis, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_PCL_DisableOverflowInt(uint16_t axis, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_PCL_StartControl(uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_PCL_StopControl(uint16_t card);

/* ---- RIO: remote I/O. set is 0..1; port, slave and bank 0..2; word 0..3. ---- */

CHIPWAY_API int CHIPWAY_CALL VARNO_RIO_GetInputValue(uint16_t set, uint16_t port, uint16_t word, int16_t* value,
                                                     uint16_t card);
/* The getter answers the value last set. */
CHIPWAY_API int CHIPWAY_CALL VARNO_RIO_SetOutputValue(uint16_t set, uint16_t port, uint16_t word, int16_t value,
                                                      uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_RIO_GetOutputValue(uint16_t set, uint16_t port, uint16_t word, int16_t* value,
                                                      uint16_t card);
/* The set's transfers. */
CHIPWAY_API int CHIPWAY_CALL VARNO_RIO_EnableSetControl(uint16_t set, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_RIO_DisableSetControl(uint16_t set, uint16_t card);
/* The transfers with one slave. */
CHIPWAY_API int CHIPWAY_CALL VARNO_RIO_EnableSlaveControl(uint16_t set, uint16_t slave, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_RIO_DisableSlaveControl(uint16_t set, uint16_t slave, uint16_t card);
/* Transfer clock divider; the low byte counts. */
CHIPWAY_API int CHIPWAY_CALL VARNO_RIO_SetClockDivider(uint16_t set, uint16_t divider, uint16_t card);
/* *status is the status bit of the transfer, the master or the slave. */
CHIPWAY_API int CHIPWAY_CALL VARNO_RIO_GetTransStatus(uint16_t set, int16_t* status, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_RIO_GetMasterStatus(uint16_t set, int16_t* status, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_RIO_GetSlaveStatus(uint16_t set, int16_t* status, uint16_t card);
/* The two-bit code of the slave that failed. */
CHIPWAY_API int CHIPWAY_CALL VARNO_RIO_GetSlaveFail(uint16_t set, int16_t* code, uint16_t card);
/* How many failed transfers, 0..15, raise the transfer interrupt. */
CHIPWAY_API int CHIPWAY_CALL VARNO_RIO_SetTransError(uint16_t set, uint16_t count, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_RIO_EnableTransInt(uint16_t set, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_RIO_DisableTransInt(uint16_t set, uint16_t card);
/* Input interrupts; type is a VARNO_EDGE value. */
CHIPWAY_API int CHIPWAY_CALL VARNO_RIO_SetIntType(uint16_t set, uint16_t bank, uint16_t word, uint16_t type,
                                                  uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_RIO_EnableInputInt(uint16_t set, uint16_t bank, uint16_t word, uint16_t card);
CHIPWAY_API int CHIPWAY_CALL VARNO_RIO_DisableInputInt(uint16_t set, uint16_t bank, uint16_t word, uint16_t card);

#ifdef __cplusplus
}
#endif

#endif /* CHIPWAY_H */
