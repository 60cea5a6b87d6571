/* mover.h - the motion library: queued, planned and interpolated motion on up to 12 cards.
 *
 * Link moverp for PCI cards or moveri for ISA cards; both export the same functions.
 *
 * A group binds up to six channels of one card to the coordinates x, y, z, u, v, w (its axes 0..5). Commands wait in
 * the group's queue and are carried out by the tick, a periodic service on a thread of the library. Distances are in
 * user units (see _MAC_PARAM), speeds in units per second, times in ms, angles in degrees.
 *
 * Unless a function says otherwise it returns KOR_OK or a negative KOR_ERR code (as a double where it returns one): it
 * needs a running system, an existing group or card, finite numbers and, where it takes one out pointer, a non-null
 * one. Of six out pointers any may be null. Any thread may call any function.
 *
 * Before the init only the channel parameters, the groups and the functions that say so may be set. The settings of a
 * group (KOR_SetFeedSpeed, KOR_EnableBlend, KOR_SetOverTravelCheck ...), its commands and status, homing (KOR_Home)
 * and the card's modules (KOR_SetServoOn ...) give KOR_ERR_NOT_RUNNING until then, and store nothing.
 */
#ifndef MOVER_H
#define MOVER_H

#include "chipway.h"

#define MOVER_CALL CHIPWAY_CALL

#if !defined(_WIN32)
#define MOVER_API __attribute__((visibility("default")))
#elif defined(MOVER_BUILD)
#define MOVER_API __declspec(dllexport)
#else
#define MOVER_API __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum {
  KOR_OK = 0,
  KOR_ERR_NOT_RUNNING = -1, /* the system is not running, or the card is not open */
  KOR_ERR_QUEUE_FULL = -2,
  KOR_ERR_TIMEOUT = -3, /* the tick did not answer in time, or the request cannot be taken now */
  KOR_ERR_NOT_STOPPED = -4,
  KOR_ERR_ARGUMENT = -5,
  KOR_ERR_NO_GROUP = -6,    /* no such group, or no such axis in it */
  KOR_ERR_SPEED = -7,       /* the speed of a motion command is not above 0 */
  KOR_ERR_CLOSED_LOOP = -9, /* the position loop owns this analogue output */
  KOR_ERR_NOT_HOMING = -10,
  KOR_ERR_CANNOT_HOLD = -11,
  KOR_ERR_CANNOT_CONTINUE = -12,
  KOR_ERR_FAILED = -14,  /* the group is in error, a driver call failed, or the call was refused */
  KOR_ERR_PENDING = -15, /* an abort or reset is not through yet: try again once the group has stopped */
  KOR_ERR_NO_FREE_GROUP = -16
};

enum { KOR_MAX_GROUPS = 72, KOR_UNUSED = -1 };

/* The bits of an axis mask. */
enum {
  KOR_AXIS_X = 1,
  KOR_AXIS_Y = 2,
  KOR_AXIS_Z = 4,
  KOR_AXIS_U = 8,
  KOR_AXIS_V = 16,
  KOR_AXIS_W = 32,
  KOR_AXIS_ALL = 63
};

/* ---- Records. They are packed to 4 bytes. ---- */

#pragma pack(push, 4)

typedef struct _CARD_ENTRY {
  uint16_t type; /* CARD_ISA_4AXIS .. CARD_PCI_6AXIS */
  uint16_t base; /* ISA only: 0x200..0x3F0 */
  uint16_t irq;  /* ISA only: 3, 5, 7, 10, 11, 12 or 15 */
  uint16_t reserved;
} _CARD_ENTRY;

enum { KOR_CONTROL_PULSE = 0, KOR_CONTROL_CLOSED_LOOP = 1 };
enum { KOR_SWITCH_ACTIVE_LOW = 0, KOR_SWITCH_ACTIVE_HIGH = 1, KOR_SWITCH_UNUSED = 2 };

/* The mechanics of a channel. One user unit is pulsesPerRev * gearRatio / pitch pulses. */
typedef struct _MAC_PARAM {
  uint16_t direction;    /* non-zero reverses the motor */
  uint16_t maxRpm;       /* >= 1; gives the top speed of point-to-point moves and of homing */
  uint32_t pulsesPerRev; /* 1..0x7FFFFFFF */
  double pitch;          /* units for each turn of the screw; not 0 */
  double gearRatio;      /* motor turns for each turn of the screw; > 0 */
  /* Travel limits in units. They stop nothing but on the axes that KOR_SetOverTravelCheck switches on; KOR_JogConti
   * runs to them. */
  double positiveLimit;  /* >= 0 */
  double negativeLimit;  /* <= 0 */
  double positiveOffset; /* >= 0; the offsets draw the limits inward and read back as 0 */
  double negativeOffset;
  uint16_t pulseFormat; /* 0..3 */
  uint16_t pulseWidth;  /* >= 1 */
  uint16_t controlMode; /* KOR_CONTROL */
  uint16_t reserved;
  uint16_t positiveSwitch; /* KOR_SWITCH */
  uint16_t negativeSwitch;
} _MAC_PARAM;

/* The same values in another order, with a wider maxRpm. */
typedef struct _MAC_PARAM_EX {
  uint16_t direction, pulseFormat, pulseWidth, controlMode;
  uint32_t maxRpm, pulsesPerRev;
  double pitch, gearRatio, positiveLimit, negativeLimit, positiveOffset, negativeOffset;
  uint16_t positiveSwitch, negativeSwitch;
} _MAC_PARAM_EX;

typedef struct _ENCODER_CONFIG {
  uint16_t type;                              /* 0..3 */
  uint16_t invertA, invertB, invertC, swapAB; /* 0 or 1 */
  uint16_t rate;                              /* 1, 2 or 4 counts a cycle */
} _ENCODER_CONFIG;

typedef struct _HOME_CONFIG {
  uint16_t mode;           /* 0..19 */
  uint16_t direction;      /* of the first travel: 0 positive, 1 negative */
  uint16_t sensorLevel;    /* the level, 0 or 1, that means "on the sensor" */
  uint16_t indexDirection; /* modes 0..2: of the slow search; 0 positive, otherwise negative */
  int32_t indexCount;      /* index pulses to let pass, >= 0 */
  uint32_t reserved;
  double accTime, decTime; /* > 0 */
  double firstSpeed;       /* > 0 */
  double secondSpeed;      /* > 0, or 0 in modes 1, 3, 6, 8, 9, 11 and 17 */
  double offset;           /* from the reference to the origin */
} _HOME_CONFIG;

/* _HOME_CONFIG, and how the axis settles at the end. */
typedef struct _HOME_CONFIG_EX {
  uint16_t mode, direction, sensorLevel, indexDirection;
  int32_t indexCount;
  uint32_t reserved;
  double accTime, decTime, firstSpeed, secondSpeed, offset;
  double settleTime;            /* how long the axis must stay within settleTolerance */
  double settleWait;            /* the pause before each check */
  double settleBudget;          /* bounds the checks */
  uint16_t settleTolerance;     /* counts */
  uint16_t correctionTolerance; /* counts; a larger error is corrected */
} _HOME_CONFIG_EX;

/* Mechanics, encoder and the main homing fields in one. */
typedef struct _MACH_PARAM {
  uint16_t direction, maxRpm;
  uint32_t pulsesPerRev;
  double pitch, gearRatio, positiveLimit, negativeLimit, positiveOffset, negativeOffset;
  uint16_t pulseFormat, pulseWidth, controlMode, reserved;
  uint16_t homeMode, homeDirection, indexDirection, sensorLevel;
  double homeOffset;
  _ENCODER_CONFIG encoder;
  uint32_t reserved2;
  uint16_t positiveSwitch, negativeSwitch;
} _MACH_PARAM;

enum { KOR_COMP_POINTS = 256 };

/* Pitch-error corrections in pulses, interpolated between the points. Outside the table the last one stays.
 * A compensated axis is corrected only while it moves: a change of the correction is sent with its pulses, the two
 * together no faster than the motor's top speed, so that a step in the table (or the backlash at a reversal) is spread
 * over several ticks and the group moves until it is out. An axis that stands gets no correction of its own: one that a
 * new table asks for waits for its next move. Positions and track errors are measured with the correction that has
 * reached the motor. */
typedef struct _COMP_PARAM {
  int32_t interval; /* pulses between points; 0 or less for no compensation */
  uint16_t origin;  /* the point that lies at position 0 */
  uint16_t unused;
  int32_t positive[KOR_COMP_POINTS]; /* while moving in the positive direction */
  int32_t negative[KOR_COMP_POINTS];
} _COMP_PARAM;

#pragma pack(pop)

/* Kinds of command. Clockwise is about the normal that was given. */
enum {
  KOR_KIND_CUSTOM = -1,
  KOR_KIND_PTP = 0,
  KOR_KIND_LINE = 1,
  KOR_KIND_ARC_CW = 2,
  KOR_KIND_ARC_CCW = 3,
  KOR_KIND_HELIX_CW = 4,
  KOR_KIND_HELIX_CCW = 5,
  KOR_KIND_SPIRAL_CW = 6,
  KOR_KIND_SPIRAL_CCW = 7,
  KOR_KIND_DELAY = 8,
  KOR_KIND_BLEND_ON = 9,
  KOR_KIND_BLEND_OFF = 10,
  KOR_KIND_INPOS_ON = 11,
  KOR_KIND_INPOS_OFF = 12,
  KOR_KIND_HANDWHEEL = 16,
  KOR_KIND_RIO_OUTPUT = 17,
  KOR_KIND_LIO_HIGH = 18,
  KOR_KIND_LIO_LOW = 19,
};

typedef struct _COMMAND_INFO {
  int32_t kind; /* KOR_KIND */
  uint32_t index;
  double value;     /* the feed, the point-to-point percentage, or what is left of a dwell */
  double target[6]; /* absolute; written for kinds 0..7 only */
} _COMMAND_INFO;

/* A position of a group. The two parts are equal unless a kinematic transform is installed. */
typedef struct _POSITION_RECORD {
  double program[6];
  double extra;    /* 8 bytes for the transforms; see KOR_Line_V6 */
  double axis[10]; /* the first six are used */
} _POSITION_RECORD;

CHIPWAY_SIZE(_CARD_ENTRY, 8);
CHIPWAY_OFFSET(_CARD_ENTRY, irq, 4);

CHIPWAY_SIZE(_MAC_PARAM, 68);
CHIPWAY_OFFSET(_MAC_PARAM, pulsesPerRev, 4);
CHIPWAY_OFFSET(_MAC_PARAM, pitch, 8);
CHIPWAY_OFFSET(_MAC_PARAM, negativeOffset, 48);
CHIPWAY_OFFSET(_MAC_PARAM, pulseFormat, 56);
CHIPWAY_OFFSET(_MAC_PARAM, positiveSwitch, 64);

CHIPWAY_SIZE(_MAC_PARAM_EX, 68);
CHIPWAY_OFFSET(_MAC_PARAM_EX, maxRpm, 8);
CHIPWAY_OFFSET(_MAC_PARAM_EX, pitch, 16);
CHIPWAY_OFFSET(_MAC_PARAM_EX, negativeOffset, 56);
CHIPWAY_OFFSET(_MAC_PARAM_EX, positiveSwitch, 64);

CHIPWAY_SIZE(_ENCODER_CONFIG, 12);
CHIPWAY_OFFSET(_ENCODER_CONFIG, rate, 10);

CHIPWAY_SIZE(_HOME_CONFIG, 56);
CHIPWAY_OFFSET(_HOME_CONFIG, indexCount, 8);
CHIPWAY_OFFSET(_HOME_CONFIG, accTime, 16);
CHIPWAY_OFFSET(_HOME_CONFIG, offset, 48);

CHIPWAY_SIZE(_HOME_CONFIG_EX, 84);
CHIPWAY_OFFSET(_HOME_CONFIG_EX, accTime, 16);
CHIPWAY_OFFSET(_HOME_CONFIG_EX, settleTime, 56);
CHIPWAY_OFFSET(_HOME_CONFIG_EX, settleTolerance, 80);

CHIPWAY_SIZE(_MACH_PARAM, 100);
CHIPWAY_OFFSET(_MACH_PARAM, pitch, 8);
CHIPWAY_OFFSET(_MACH_PARAM, pulseFormat, 56);
CHIPWAY_OFFSET(_MACH_PARAM, homeMode, 64);
CHIPWAY_OFFSET(_MACH_PARAM, homeOffset, 72);
CHIPWAY_OFFSET(_MACH_PARAM, encoder, 80);
CHIPWAY_OFFSET(_MACH_PARAM, positiveSwitch, 96);

CHIPWAY_SIZE(_COMP_PARAM, 2056);
CHIPWAY_OFFSET(_COMP_PARAM, origin, 4);
CHIPWAY_OFFSET(_COMP_PARAM, positive, 8);
CHIPWAY_OFFSET(_COMP_PARAM, negative, 1032);

CHIPWAY_SIZE(_COMMAND_INFO, 64);
CHIPWAY_OFFSET(_COMMAND_INFO, value, 8);
CHIPWAY_OFFSET(_COMMAND_INFO, target, 16);

CHIPWAY_SIZE(_POSITION_RECORD, 136);
CHIPWAY_OFFSET(_POSITION_RECORD, extra, 48);
CHIPWAY_OFFSET(_POSITION_RECORD, axis, 56);

/* ---- Procedures that the tick calls while it plans ----
 *
 * They run with the library locked, so they must be short and must not wait for a thread that is in a KOR_ call. They
 * may read positions, queue commands, hold and abort; a call that waits for the tick or closes something is refused.
 * `count` is the number of coordinates, 6. A result of 0 means failure, and so does a value that is not finite. */

/* Axis coordinates to program coordinates, and back. `lastAxis` is null when the point is a command's target. */
typedef int(MOVER_CALL* _FORWARD_TRANS_PROC)(uint32_t group, uint32_t count, const double* axis, double* program,
                                             double* extra, void* userData);
typedef int(MOVER_CALL* _INVERSE_TRANS_PROC)(uint32_t group, uint32_t count, const double* program,
                                             const double* lastAxis, double* axis, double* extra, void* userData);
/* Fills the zeroed user-data block, once at each init. */
typedef void(MOVER_CALL* _TRANS_INIT_PROC)(void* userData);
/* Called once before a line, arc, helix or handwheel motion is planned. It may change the six absolute targets (the x,
 * y, z of an arc follow from its circle). What it puts in `offsets` is added to the present program position, which is
 * meant for a change that the inverse transform maps to the same axis position, such as a whole turn of a rotary axis.
 */
typedef void(MOVER_CALL* _PREPROCESS_PROC)(uint32_t group, uint32_t count, const _POSITION_RECORD* start,
                                           double* targets, double* offsets, void* userData);

/* A custom path is a function of one parameter, which runs from 0 to the result of the init procedure at the feed
 * speed. A result of 1e-7 or less skips the command. `absolute` is non-zero in absolute mode. */
typedef double(MOVER_CALL* _CUSTOM_INIT_PROC)(uint32_t group, uint32_t count, uint32_t index, uint32_t absolute,
                                              const _POSITION_RECORD* start, void* userData);
/* Writes the offsets from `start` at `parameter` into six zeroed values. Blending asks for points ahead, so the result
 * must depend on the parameter alone. `position` is where the group stands. */
typedef int(MOVER_CALL* _CUSTOM_STEP_PROC)(uint32_t group, uint32_t count, uint32_t index,
                                           const _POSITION_RECORD* start, _POSITION_RECORD* position, double parameter,
                                           double total, double* offsets, void* userData);
/* Called exactly once for an accepted command, however it ends; but not at all for the commands that a reset or the
 * closing of the group finds queued or running: free their data yourself then. A replace calls it on its caller's
 * thread. */
typedef void(MOVER_CALL* _CUSTOM_END_PROC)(uint32_t group, uint32_t index, void* userData);
/* Asked at a corner whether the command may blend there; 0 makes the group stop at the corner. */
typedef int(MOVER_CALL* _CUSTOM_BLEND_PROC)(uint32_t group, uint32_t index, void* userData);
/* May reshape the blend into a command. `program` holds the point of the standard curve at `ratio`, which lies between
 * 0 and 1; the two ends are fixed. */
typedef int(MOVER_CALL* _CUSTOM_CURVE_PROC)(uint32_t group, uint32_t index, double ratio, double* program,
                                            void* userData);

/* ---- System and groups ---- */

/* Opens 1..12 cards and starts the tick with a period of 0.5..50 ms. The first card's pulse generator sets the true
 * period: a whole number of 0.8192 ms steps near the one asked for. When no group exists, group 0 is created on
 * channels 0..5 of card 0. KOR_ERR_FAILED when the system is open, a card cannot be opened or no tick comes. */
MOVER_API int MOVER_CALL KOR_InitSystem(int32_t period, const _CARD_ENTRY* cards, uint16_t count);
MOVER_API int MOVER_CALL KOR_InitSystemEx(double period, const _CARD_ENTRY* cards, uint16_t count);
/* The same without cards: a timer drives the tick, and the encoders follow the pulses. */
MOVER_API int MOVER_CALL KOR_InitSimulation(int32_t period, const _CARD_ENTRY* cards, uint16_t count);
/* Stops the tick, closes the cards and every group. Each card is left with every local output off and every analogue
 * output at 0 V. The channel parameters stay. A system that is not running is left as it is, groups included: those
 * made before an init, or after one that failed, are how a caller sets up the next init, which makes group 0 of the
 * first card's six channels only when no group exists. To start afresh, close them with KOR_CloseGroup or
 * KOR_CloseAllGroups, or create them again. */
MOVER_API int MOVER_CALL KOR_CloseSystem(void);
/* Writes "5.10" (5 bytes). */
MOVER_API void MOVER_CALL KOR_GetVersion(char* text);
/* Binds free channels 0..5 of a card (or KOR_UNUSED) to a new group and returns its index. Also before the init. The
 * queue holds 10000 commands, or queueSize. */
MOVER_API int MOVER_CALL KOR_CreateGroup(int32_t x, int32_t y, int32_t z, int32_t u, int32_t v, int32_t w,
                                         uint16_t card);
MOVER_API int MOVER_CALL KOR_CreateGroupEx(int32_t x, int32_t y, int32_t z, int32_t u, int32_t v, int32_t w,
                                           uint16_t card, int32_t queueSize);
/* Stops the group at once and frees it; KOR_ERR_ARGUMENT when there is none. Also before the init. */
MOVER_API int MOVER_CALL KOR_CloseGroup(uint16_t group);
MOVER_API int MOVER_CALL KOR_CloseAllGroups(void);
/* Gives axes a second motor on a free channel (or KOR_UNUSED), which gets the same pulses. Returns the group's card;
 * KOR_ERR_NOT_STOPPED while the group moves. Also before the init. */
MOVER_API int MOVER_CALL KOR_SetMirrorAxis(int32_t x, int32_t y, int32_t z, int32_t u, int32_t v, int32_t w,
                                           uint16_t group);
/* Two recursive locks for the caller's own use, at any time. The library never takes them. */
MOVER_API void MOVER_CALL KOR_LockAccessGroup(void);
MOVER_API void MOVER_CALL KOR_UnlockAccessGroup(void);
MOVER_API void MOVER_CALL KOR_LockAccessRemoteIO(void);
MOVER_API void MOVER_CALL KOR_UnlockAccessRemoteIO(void);
/* Installs a kinematic transform for all groups, with a user-data block of the given size. Before the init only. */
MOVER_API int MOVER_CALL KOR_SetKinematicTrans(_FORWARD_TRANS_PROC forward, _INVERSE_TRANS_PROC inverse,
                                               uint32_t userDataSize, _TRANS_INIT_PROC init);
/* Before the init only. */
MOVER_API int MOVER_CALL KOR_SetPreProcessMotionCommandCallback(_PREPROCESS_PROC procedure);
/* Called at the start of every tick, with the library unlocked. `condition` is the _DDA_INT_CONDITION, or null in
 * simulation. At any time; null removes it. */
MOVER_API int MOVER_CALL KOR_SetCycleInterruptRoutine(ISR_FUNCTION routine);
/* Does nothing. */
MOVER_API void MOVER_CALL KOR_SetCondition(void);
/* Sleeps the calling thread. */
MOVER_API void MOVER_CALL KOR_TimeDelay(int32_t ms);

/* ---- Channel parameters. The records may be set and read before the init. ---- */

/* Mechanics and encoder settings come into force at the init or at KOR_UpdateParam; the getters echo a new record at
 * once, but the motion goes on by the old one until then. Travel limits and switch levels count as soon as they are
 * set. The encoder settings also exist for the extra encoder channel: 5 on a 4-axis card, 6 on a 6-axis card. */
MOVER_API int MOVER_CALL KOR_SetMacParam(const _MAC_PARAM* param, uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_GetMacParam(_MAC_PARAM* param, uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_SetMacParamEx(const _MAC_PARAM_EX* param, uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_GetMacParamEx(_MAC_PARAM_EX* param, uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_SetEncoderConfig(const _ENCODER_CONFIG* param, uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_GetEncoderConfig(_ENCODER_CONFIG* param, uint16_t channel, uint16_t card);
/* Read when homing starts. */
MOVER_API int MOVER_CALL KOR_SetHomeConfig(const _HOME_CONFIG* param, uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_GetHomeConfig(_HOME_CONFIG* param, uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_SetHomeConfigEx(const _HOME_CONFIG_EX* param, uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_GetHomeConfigEx(_HOME_CONFIG_EX* param, uint16_t channel, uint16_t card);
/* Stores the mechanics, the encoder and the homing fields in turn, and stops at the first part that is refused. */
MOVER_API int MOVER_CALL KOR_SetMachParam(const _MACH_PARAM* param, uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_GetMachParam(_MACH_PARAM* param, uint16_t channel, uint16_t card);
/* Programs the cards from the records, then does KOR_ResetMotion. */
MOVER_API int MOVER_CALL KOR_UpdateParam(void);
MOVER_API int MOVER_CALL KOR_UpdateMachParam(void);
/* Pulses for each user unit, negative for a reversed motor; 0 while the system is not running. */
MOVER_API double MOVER_CALL KOR_GetConvFactor(uint16_t channel, uint16_t card);
/* Stages a compensation table, at any time. KOR_UpdateCompParam puts all staged tables in force. */
MOVER_API int MOVER_CALL KOR_SetCompParam(const _COMP_PARAM* param, uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_UpdateCompParam(void);
/* The most pulses of a tick, and the most by which they may change from one tick to the next, for each channel of a
 * card: up to 1000000, the default. A move beyond them is stopped with an error. The setters wait for the tick, and
 * have no effect in simulation. */
MOVER_API int MOVER_CALL KOR_SetMaxPulseSpeed(uint32_t limit0, uint32_t limit1, uint32_t limit2, uint32_t limit3,
                                              uint32_t limit4, uint32_t limit5, uint16_t card);
MOVER_API int MOVER_CALL KOR_SetMaxPulseAcc(uint32_t limit0, uint32_t limit1, uint32_t limit2, uint32_t limit3,
                                            uint32_t limit4, uint32_t limit5, uint16_t card);
MOVER_API int MOVER_CALL KOR_GetMaxPulseSpeed(uint32_t* limit0, uint32_t* limit1, uint32_t* limit2, uint32_t* limit3,
                                              uint32_t* limit4, uint32_t* limit5, uint16_t card);
MOVER_API int MOVER_CALL KOR_GetMaxPulseAcc(uint32_t* limit0, uint32_t* limit1, uint32_t* limit2, uint32_t* limit3,
                                            uint32_t* limit4, uint32_t* limit5, uint16_t card);
/* Position-loop gains up to 16256; 64 by default. Above 127 only seven significant bits are kept, and 0 leaves the
 * gain as it is. A gain above 16256 refuses the whole call. The setter waits for the tick; in simulation it only
 * stores. The getter answers the gains in force, which KOR_UpdateParam keeps. */
MOVER_API int MOVER_CALL KOR_SetPGain(uint16_t gain0, uint16_t gain1, uint16_t gain2, uint16_t gain3, uint16_t gain4,
                                      uint16_t gain5, uint16_t card);
MOVER_API int MOVER_CALL KOR_GetPGain(uint16_t* gain0, uint16_t* gain1, uint16_t* gain2, uint16_t* gain3,
                                      uint16_t* gain4, uint16_t* gain5, uint16_t card);
/* The position loops' error counters. Waits for the tick; writes nothing in simulation. */
MOVER_API int MOVER_CALL KOR_GetErrorCount(int32_t* count0, int32_t* count1, int32_t* count2, int32_t* count3,
                                           int32_t* count4, int32_t* count5, uint16_t card);

/* ---- Limits ---- */

enum {
  KOR_LIMIT_ANY = 0,       /* either switch of a moving axis aborts its group */
  KOR_LIMIT_AHEAD = 1,     /* only the switch that it is moving towards */
  KOR_LIMIT_ANY_ERROR = 2, /* the same two, with an error code */
  KOR_LIMIT_AHEAD_ERROR = 3
};
enum { KOR_SIDE_NEGATIVE = 0, KOR_SIDE_POSITIVE = 1 };

/* For all groups; off by default. */
MOVER_API int MOVER_CALL KOR_EnableLimitSwitchCheck(uint32_t mode);
MOVER_API int MOVER_CALL KOR_DisableLimitSwitchCheck(void);
/* *active is 1 or 0: as last sampled (every 5 ms), or as it was when a switch stopped the group. */
MOVER_API int MOVER_CALL KOR_GetLimitSwitchStatus(uint16_t* active, uint16_t side, uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_GetLatchedLimitSwitchStatus(uint16_t* active, uint16_t side, uint16_t channel,
                                                         uint16_t card);
MOVER_API int MOVER_CALL KOR_ClearLatchedLimitSwitchStatus(uint16_t side, uint16_t channel, uint16_t card);
/* *active is 1 while the channel is on its home sensor. */
MOVER_API int MOVER_CALL KOR_GetHomeSensorStatus(uint16_t* active, uint16_t channel, uint16_t card);
/* Switches the travel limits of _MAC_PARAM on for each axis with a non-zero value; they are off until then. Planning
 * stops dead, at full speed, at the last tick that does not go further beyond a limit, and raises KOR_FAULT_SOFT_LIMIT
 * at once. The motors run on through the pulse stock, feed x stock x period (5.9 mm at 20 mm/s, 60 periods of
 * 4.9152 ms), and halt there, less than a tick's travel inside the limit; the status reads stopped once they stand. */
MOVER_API int MOVER_CALL KOR_SetOverTravelCheck(uint32_t x, uint32_t y, uint32_t z, uint32_t u, uint32_t v, uint32_t w,
                                                uint16_t group);
MOVER_API int MOVER_CALL KOR_GetOverTravelCheck(uint32_t* x, uint32_t* y, uint32_t* z, uint32_t* u, uint32_t* v,
                                                uint32_t* w, uint16_t group);

/* ---- Settings for the commands that are queued afterwards ---- */

typedef enum _CURVE_TYPE { CURVE_T = 0 /* linear ramp */, CURVE_S = 1 } _CURVE_TYPE;

/* The shape of a ramp: 'S' (the default) or 'T', in either case. The getters return a _CURVE_TYPE. */
MOVER_API int MOVER_CALL KOR_SetAccType(char type, uint16_t group);
MOVER_API int MOVER_CALL KOR_SetDecType(char type, uint16_t group);
MOVER_API int MOVER_CALL KOR_GetAccType(uint16_t group);
MOVER_API int MOVER_CALL KOR_GetDecType(uint16_t group);
/* The length of a ramp, >= 0, rounded up to whole ticks; 300 ms by default. A ramp takes this time whatever the speed.
 */
MOVER_API int MOVER_CALL KOR_SetAccTime(double ms, uint16_t group);
MOVER_API int MOVER_CALL KOR_SetDecTime(double ms, uint16_t group);
MOVER_API double MOVER_CALL KOR_GetAccTime(uint16_t group);
MOVER_API double MOVER_CALL KOR_GetDecTime(uint16_t group);
/* The same settings by axis: the first type and the longest time count for all. */
MOVER_API int MOVER_CALL KOR_SetPtPAccType(char x, char y, char z, char u, char v, char w, uint16_t group);
MOVER_API int MOVER_CALL KOR_SetPtPDecType(char x, char y, char z, char u, char v, char w, uint16_t group);
MOVER_API int MOVER_CALL KOR_GetPtPAccType(uint8_t* x, uint8_t* y, uint8_t* z, uint8_t* u, uint8_t* v, uint8_t* w,
                                           uint16_t group);
MOVER_API int MOVER_CALL KOR_GetPtPDecType(uint8_t* x, uint8_t* y, uint8_t* z, uint8_t* u, uint8_t* v, uint8_t* w,
                                           uint16_t group);
MOVER_API int MOVER_CALL KOR_SetPtPAccTime(double x, double y, double z, double u, double v, double w, uint16_t group);
MOVER_API int MOVER_CALL KOR_SetPtPDecTime(double x, double y, double z, double u, double v, double w, uint16_t group);
/* These two return 0 and write an error code in place of the times. */
MOVER_API int MOVER_CALL KOR_GetPtPAccTime(double* x, double* y, double* z, double* u, double* v, double* w,
                                           uint16_t group);
MOVER_API int MOVER_CALL KOR_GetPtPDecTime(double* x, double* y, double* z, double* u, double* v, double* w,
                                           uint16_t group);
/* The path speed of lines, arcs and custom paths; 1 by default. Stores and returns |speed|, at most the system maximum
 * and the one that the group was created with: the speed that the group will run at, so HUGE_VAL asks for the most
 * allowed. So do the other speed setters. 0 and NaN are refused.
 * A line, arc, helix or ready-made shape (KOR_Coil, KOR_Coil2, KOR_Coil3, KOR_PickPlace) on which that speed, with the
 * override and the speed ratio, would drive an axis beyond its top speed runs slower, so that its fastest axis runs at
 * its top speed; its initial speed slows in proportion, and its ramps keep their times, so they grow gentler with it.
 * Under a kinematic transform the axes are measured where the transform puts them. A path on which every axis keeps
 * within its top speed runs at the speed set. Custom paths are the caller's to keep within the top speeds. */
MOVER_API double MOVER_CALL KOR_SetFeedSpeed(double speed, uint16_t group);
MOVER_API double MOVER_CALL KOR_GetFeedSpeed(uint16_t group);
/* The speed at which a path starts from rest, >= 0 (NaN is refused). Returns the speed stored. */
MOVER_API double MOVER_CALL KOR_SetInitSpeed(double speed, uint16_t group);
/* The speed of point-to-point moves as a percentage, above 0 and up to 100, of each axis's top speed; 1 by default.
 * Returns it. */
MOVER_API double MOVER_CALL KOR_SetPtPSpeed(double percent, uint16_t group);
MOVER_API double MOVER_CALL KOR_GetPtPSpeed(uint16_t group);
/* Caps the speeds that are set later, and every path speed of the groups that are created later; 100 by default. At any
 * time, but a group keeps the cap that it was created with. */
MOVER_API int MOVER_CALL KOR_SetSysMaxSpeed(double speed);
MOVER_API double MOVER_CALL KOR_GetSysMaxSpeed(void);
/* Coordinates are positions (the default) or increments. KOR_GetCoordType returns 1 for positions, 0 for increments. */
MOVER_API int MOVER_CALL KOR_SetAbsolute(uint16_t group);
MOVER_API int MOVER_CALL KOR_SetIncrease(uint16_t group);
MOVER_API int MOVER_CALL KOR_GetCoordType(uint16_t group);
/* There is only unit 1. Both return 1. */
MOVER_API int MOVER_CALL KOR_SetUnit(int32_t unit, uint16_t group);
MOVER_API int MOVER_CALL KOR_GetUnit(void);
/* With a non-zero value, an override does not change a command once it runs. */
MOVER_API int MOVER_CALL KOR_FixSpeed(int32_t on, uint16_t group);
/* While on, a new line, arc or synchronised point-to-point move replaces the motion command before it: it takes its
 * place in the queue, or cuts it short if it runs, braking from the speed it has in its deceleration time. A held
 * command ends where it was held, and the new one starts there from rest once the group continues. Both return 1. */
MOVER_API int MOVER_CALL KOR_EnableBlendInstant(uint16_t group);
MOVER_API int MOVER_CALL KOR_DisableBlendInstant(uint16_t group);

/* ---- Queued commands ----
 *
 * Each returns the command's index, 0..29999, or an error: KOR_ERR_FAILED while the group is in error, KOR_ERR_PENDING,
 * KOR_ERR_QUEUE_FULL. Only the coordinates in `mask` take part. */

/* Every axis goes at its own speed and arrives in its own time. */
MOVER_API int MOVER_CALL KOR_PtP(double x, double y, double z, double u, double v, double w, uint16_t group,
                                 uint32_t mask);
MOVER_API int MOVER_CALL KOR_PtPX(double target, uint16_t group);
MOVER_API int MOVER_CALL KOR_PtPY(double target, uint16_t group);
MOVER_API int MOVER_CALL KOR_PtPZ(double target, uint16_t group);
MOVER_API int MOVER_CALL KOR_PtPU(double target, uint16_t group);
MOVER_API int MOVER_CALL KOR_PtPV(double target, uint16_t group);
MOVER_API int MOVER_CALL KOR_PtPW(double target, uint16_t group);
/* All axes arrive together, along a straight line in axis coordinates. */
MOVER_API int MOVER_CALL KOR_SyncPtP(double x, double y, double z, double u, double v, double w, uint16_t group,
                                     uint32_t mask);
MOVER_API int MOVER_CALL KOR_PtP_V6(double x, double y, double z, double u, double v, double w, uint16_t group,
                                    uint32_t mask);
/* A straight line. The feed is measured in x, y, z, or, when those stay within 1e-7, on the longest of u, v, w if that
 * goes further; either way no axis runs beyond its top speed (KOR_SetFeedSpeed). */
MOVER_API int MOVER_CALL KOR_Line(double x, double y, double z, double u, double v, double w, uint16_t group,
                                  uint32_t mask);
MOVER_API int MOVER_CALL KOR_LineX(double target, uint16_t group);
MOVER_API int MOVER_CALL KOR_LineY(double target, uint16_t group);
MOVER_API int MOVER_CALL KOR_LineZ(double target, uint16_t group);
MOVER_API int MOVER_CALL KOR_LineU(double target, uint16_t group);
MOVER_API int MOVER_CALL KOR_LineV(double target, uint16_t group);
MOVER_API int MOVER_CALL KOR_LineW(double target, uint16_t group);
/* A line that never replaces. The transforms find `extra` in the first four bytes of their extra value. */
MOVER_API int MOVER_CALL KOR_Line_V6(double x, double y, double z, double u, double v, double w, uint32_t extra,
                                     uint16_t group, uint32_t mask);

/* An arc through point 1 to point 2; u, v, w move in proportion. A non-zero angle ends the arc after that angle
 * instead. */
MOVER_API int MOVER_CALL KOR_Arc(double x1, double y1, double z1, double x2, double y2, double z2, double u, double v,
                                 double w, double angle, uint16_t group, uint32_t mask);
/* The same with angle 0, and with angle 360. */
MOVER_API int MOVER_CALL KOR_Arc_V6(double x1, double y1, double z1, double x2, double y2, double z2, double u,
                                    double v, double w, double ignored, uint16_t group, uint32_t mask);
MOVER_API int MOVER_CALL KOR_Circle_V6(double x1, double y1, double z1, double x2, double y2, double z2, double u,
                                       double v, double w, double ignored, uint16_t group, uint32_t mask);
MOVER_API int MOVER_CALL KOR_ArcXY(double x1, double y1, double x2, double y2, uint16_t group);
MOVER_API int MOVER_CALL KOR_ArcYZ(double y1, double z1, double y2, double z2, uint16_t group);
MOVER_API int MOVER_CALL KOR_ArcZX(double z1, double x1, double z2, double x2, uint16_t group);
MOVER_API int MOVER_CALL KOR_ArcXYZ(double x1, double y1, double z1, double x2, double y2, double z2, uint16_t group);
MOVER_API int MOVER_CALL KOR_ArcXYUVW(double x1, double y1, double x2, double y2, double u, double v, double w,
                                      uint16_t group);
MOVER_API int MOVER_CALL KOR_ArcYZUVW(double y1, double z1, double y2, double z2, double u, double v, double w,
                                      uint16_t group);
MOVER_API int MOVER_CALL KOR_ArcZXUVW(double z1, double x1, double z2, double x2, double u, double v, double w,
                                      uint16_t group);
MOVER_API int MOVER_CALL KOR_ArcXYZUVW(double x1, double y1, double z1, double x2, double y2, double z2, double u,
                                       double v, double w, uint16_t group);

/* An arc about a centre, counter-clockwise about the normal for a positive angle. Angle 0 queues nothing and returns 0,
 * once the numbers have passed the checks of any other angle: a coordinate of one of its axes that is not finite
 * gives KOR_ERR_ARGUMENT. */
MOVER_API int MOVER_CALL KOR_ArcTheta(double cx, double cy, double cz, double u, double v, double w, double nx,
                                      double ny, double nz, double angle, uint16_t group, uint32_t mask);
MOVER_API int MOVER_CALL KOR_ArcTheta_V6(double cx, double cy, double cz, double nx, double ny, double nz, double angle,
                                         double u, double v, double w, double ignored, uint16_t group, uint32_t mask);
MOVER_API int MOVER_CALL KOR_ArcThetaXY(double cx, double cy, double angle, uint16_t group);
MOVER_API int MOVER_CALL KOR_ArcThetaYZ(double cy, double cz, double angle, uint16_t group);
MOVER_API int MOVER_CALL KOR_ArcThetaZX(double cz, double cx, double angle, uint16_t group);
MOVER_API int MOVER_CALL KOR_ArcThetaXYUVW(double cx, double cy, double u, double v, double w, double angle,
                                           uint16_t group);
MOVER_API int MOVER_CALL KOR_ArcThetaYZUVW(double cy, double cz, double u, double v, double w, double angle,
                                           uint16_t group);
MOVER_API int MOVER_CALL KOR_ArcThetaZXUVW(double cz, double cx, double u, double v, double w, double angle,
                                           uint16_t group);
/* A full circle: counter-clockwise for a non-zero direction. */
MOVER_API int MOVER_CALL KOR_CircleXY(double cx, double cy, uint8_t direction, uint16_t group);
MOVER_API int MOVER_CALL KOR_CircleYZ(double cy, double cz, uint8_t direction, uint16_t group);
MOVER_API int MOVER_CALL KOR_CircleZX(double cz, double cx, uint8_t direction, uint16_t group);
MOVER_API int MOVER_CALL KOR_CircleXYUVW(double cx, double cy, double u, double v, double w, uint8_t direction,
                                         uint16_t group);
MOVER_API int MOVER_CALL KOR_CircleYZUVW(double cy, double cz, double u, double v, double w, uint8_t direction,
                                         uint16_t group);
MOVER_API int MOVER_CALL KOR_CircleZXUVW(double cz, double cx, double u, double v, double w, uint8_t direction,
                                         uint16_t group);
MOVER_API int MOVER_CALL KOR_CircleXY_V6(double cx, double cy, double u, double v, double w, uint8_t direction,
                                         double ignored, uint16_t group);
MOVER_API int MOVER_CALL KOR_CircleYZ_V6(double cy, double cz, double u, double v, double w, uint8_t direction,
                                         double ignored, uint16_t group);
MOVER_API int MOVER_CALL KOR_CircleZX_V6(double cz, double cx, double u, double v, double w, uint8_t direction,
                                         double ignored, uint16_t group);

/* A helix that rises by `pitch` along the normal with each turn. The feed is measured along the circle. A helix that
 * cannot be built, such as one without a radius, is skipped without an error. Angle 0 queues nothing, as for an arc. */
MOVER_API int MOVER_CALL KOR_HelTheta(double cx, double cy, double cz, double u, double v, double w, double nx,
                                      double ny, double nz, double angle, double pitch, uint16_t group, uint32_t mask);
MOVER_API int MOVER_CALL KOR_HelicalXY_Z(double cx, double cy, double pitch, double angle, uint16_t group);
MOVER_API int MOVER_CALL KOR_HelicalYZ_X(double cy, double cz, double pitch, double angle, uint16_t group);
MOVER_API int MOVER_CALL KOR_HelicalZX_Y(double cz, double cx, double pitch, double angle, uint16_t group);
MOVER_API int MOVER_CALL KOR_HelicalXY_Z_UVW(double cx, double cy, double pitch, double u, double v, double w,
                                             double angle, uint16_t group);
MOVER_API int MOVER_CALL KOR_HelicalYZ_X_UVW(double cy, double cz, double pitch, double u, double v, double w,
                                             double angle, uint16_t group);
MOVER_API int MOVER_CALL KOR_HelicalZX_Y_UVW(double cz, double cx, double pitch, double u, double v, double w,
                                             double angle, uint16_t group);
/* A helix given by how far it rises along a unit normal; in absolute mode `offset` is the coordinate at which it ends.
 */
MOVER_API int MOVER_CALL KOR_HelOffset(double cx, double cy, double cz, double u, double v, double w, double nx,
                                       double ny, double nz, double offset, double pitch, uint8_t direction,
                                       uint16_t group, uint32_t mask);
MOVER_API int MOVER_CALL KOR_HelicaXY_Z(double cx, double cy, double offset, double pitch, uint8_t direction,
                                        uint16_t group);
MOVER_API int MOVER_CALL KOR_HelicaYZ_X(double cy, double cz, double offset, double pitch, uint8_t direction,
                                        uint16_t group);
MOVER_API int MOVER_CALL KOR_HelicaZX_Y(double cz, double cx, double offset, double pitch, uint8_t direction,
                                        uint16_t group);

/* A path of your own. `end` may be null. It never blends, and the speed ratio does not apply. */
MOVER_API int MOVER_CALL KOR_CustomMotion(_CUSTOM_INIT_PROC init, _CUSTOM_STEP_PROC step, _CUSTOM_END_PROC end,
                                          void* userData, uint16_t group, uint32_t mask);
/* A custom path that may blend: from a synchronised point-to-point move or another such path when `blendIn` agrees,
 * into another such path when `blendOut` is given and agrees. `end`, `blendOut` and `curve` may be null. A non-zero
 * `replace` acts as KOR_EnableBlendInstant does. */
MOVER_API int MOVER_CALL KOR_CustomMotionEx(_CUSTOM_INIT_PROC init, _CUSTOM_STEP_PROC step, _CUSTOM_END_PROC end,
                                            _CUSTOM_BLEND_PROC blendOut, _CUSTOM_BLEND_PROC blendIn,
                                            _CUSTOM_CURVE_PROC curve, void* userData, uint32_t replace, uint16_t group,
                                            uint32_t mask);

enum { KOR_COIL_END_AT_START = 0, KOR_COIL_END_ANYWHERE = 1, KOR_COIL_END_AT_WIDTH = 2 };

/* Windings: u advances by `total` at the feed speed while x traverses `width` to and fro, by `slope` for each unit of
 * u; it stands still when slope >= width. x and u are then multiplied by their factors. To end at one side, the last
 * pass is made steeper. The feed is lowered for the whole winding where x would run beyond its top speed on its
 * steepest pass (KOR_SetFeedSpeed). */
MOVER_API int MOVER_CALL KOR_Coil(double width, double slope, double total, int32_t xFactor, int32_t uFactor,
                                  uint32_t endForm, uint16_t group);
/* With strokes and slopes of their own forward and backward, so that the winding creeps. As in KOR_Coil, a forward
 * slope at or above the forward stroke leaves the traverse standing, whatever the backward stroke. A stroke of 0 needs
 * no slope; a slope of 0 under any other stroke is refused. Returns 1 when queued. */
MOVER_API int MOVER_CALL KOR_Coil2(double forward, double backward, double forwardSlope, double backwardSlope,
                                   double total, int32_t xFactor, int32_t uFactor, uint16_t group);
/* With ends that move outward every two layers; the traverse stops when no width is left, and stands still with a slope
 * of 0. Returns 1 when queued. */
MOVER_API int MOVER_CALL KOR_Coil3(double width, double slope, double lowGrowth, double highGrowth, double total,
                                   int32_t xFactor, int32_t uFactor, uint16_t group);
/* A gate in the x-z plane: by h1 towards negative z, round a corner of radius r1, across, round r2, and by h2 towards
 * positive z to (x, z). The four lengths are >= 0. Returns 1 when queued. */
MOVER_API int MOVER_CALL KOR_PickPlace(double h1, double r1, double r2, double h2, double x, double z, uint16_t group);

/* A dwell; ms > 0. */
MOVER_API int MOVER_CALL KOR_DelayMotion(uint32_t ms, uint16_t group);
/* From here on lines, arcs and synchronised point-to-point moves run into each other without stopping, or stop again.
 * A move whose deceleration time is 0 still stops dead at its end, and the next one starts on its own ramp. */
MOVER_API int MOVER_CALL KOR_EnableBlend(uint16_t group);
MOVER_API int MOVER_CALL KOR_DisableBlend(uint16_t group);
/* 0 when the last of those two was the enable, else 1. */
MOVER_API int MOVER_CALL KOR_CheckBlend(uint16_t group);
/* From here on the group waits after each motion until the axes of the mask are in position; the others are not
 * judged. */
MOVER_API int MOVER_CALL KOR_EnableInPos(uint16_t group, uint16_t mask);
MOVER_API int MOVER_CALL KOR_DisableInPos(uint16_t group, uint16_t mask);
/* Sets or clears outputs when planning gets here, which is ahead of the motors by the pulse stock: bits 0..5 of the
 * mask are the card's servo outputs, bit 6 is the position-ready output. An output that the card does not take stops
 * the group with KOR_FAULT_PULSE_SPEED. */
MOVER_API int MOVER_CALL KOR_QueueLIOOutputHigh(uint16_t outputs, uint16_t group);
MOVER_API int MOVER_CALL KOR_QueueLIOOutputLow(uint16_t outputs, uint16_t group);
MOVER_API int MOVER_CALL KOR_QueueRIOOutputValue(uint16_t value, uint16_t set, uint16_t port, uint16_t group);

/* ---- Jogging and the handwheel ---- */

/* Queues a point-to-point move of one axis by a distance, or to its travel limit in direction +1 or -1. The percentage
 * stays as the point-to-point speed. */
MOVER_API int MOVER_CALL KOR_JogSpace(double distance, double percent, uint8_t axis, uint16_t group);
MOVER_API int MOVER_CALL KOR_JogConti(int32_t direction, double percent, uint8_t axis, uint16_t group);
/* Moves an axis of a stopped group by up to 2048 pulses, within its travel limits. They go out at the motor's top
 * speed, the pulses of one tick at its maximum rpm in each tick (491 at 600 rpm, 10,000 pulses a turn and a 5 ms
 * tick; a motor slower than a pulse a tick gets one pulse every so many ticks, never two closer than its top speed
 * allows), and the group reads moving until the last is out. */
MOVER_API int MOVER_CALL KOR_JogPulse(int32_t pulses, uint8_t axis, uint16_t group);
/* Moves all mirror motors of a stopped group alone, to square a gantry, at the top speed of each mirror motor as
 * KOR_JogPulse does. */
MOVER_API int MOVER_CALL KOR_JogMirrorPulse(int32_t pulses, uint8_t axis, uint16_t group);
/* Names the group's handwheel: a channel of another group. Returns that group; KOR_ERR_ARGUMENT, and the handwheel
 * stays as it was, for a channel that no group has. A channel of 6 or more names no handwheel (the result is then
 * KOR_ERR_ARGUMENT too). */
MOVER_API int MOVER_CALL KOR_SetMpgChannel(uint16_t group, uint32_t channel, uint16_t card);
/* Handwheel mode, which begins once the group is idle or held. Queued commands wait meanwhile, and the pulse stock
 * is 5. A held path goes back along a line to where it was left before it continues; a held point-to-point move goes
 * on from where it stands. */
MOVER_API int MOVER_CALL KOR_EnableMpg(uint16_t group);
MOVER_API int MOVER_CALL KOR_DisableMpg(uint16_t group);
/* In handwheel mode the axes of the mask follow the wheel: each unit of its travel moves them by the feed speed, taken
 * as a distance. They follow no faster than the fastest of them can run at its top speed, nor than the system's maximum
 * speed when the group was created. A wheel that turns faster leads them by at most what they cover at that speed in
 * the handwheel deceleration time, and the rest of its travel is let go: so they stop within that time, and the
 * smoothing, once the wheel stands. Returns the mask. Mask 0 ends that, and must come before another mask. */
MOVER_API int MOVER_CALL KOR_Mpg(uint16_t group, uint32_t mask);
MOVER_API int MOVER_CALL KOR_MPG_SERVICE(uint16_t group, uint32_t mask);
MOVER_API int MOVER_CALL KOR_MpgX(uint16_t group);
MOVER_API int MOVER_CALL KOR_MpgY(uint16_t group);
MOVER_API int MOVER_CALL KOR_MpgZ(uint16_t group);
MOVER_API int MOVER_CALL KOR_MpgU(uint16_t group);
MOVER_API int MOVER_CALL KOR_MpgV(uint16_t group);
MOVER_API int MOVER_CALL KOR_MpgW(uint16_t group);
MOVER_API int MOVER_CALL KOR_MpgXY(uint16_t group);
MOVER_API int MOVER_CALL KOR_MpgYZ(uint16_t group);
MOVER_API int MOVER_CALL KOR_MpgZX(uint16_t group);
/* Ends handwheel motion and aborts a held command. */
MOVER_API int MOVER_CALL KOR_AbortMpg(uint16_t group);
/* Handwheel motion is smoothed over the first time, and lags a wheel that turns too fast for it by at most the second
 * (see KOR_Mpg). The two must not both be 0. However handwheel motion ends (mask 0,
 * KOR_AbortMpg, KOR_DisableMpg, KOR_AbortMotionEx), the motors come to rest over that smoothing where the wheel left
 * the group; only KOR_AbortMotion stops them dead. */
MOVER_API int MOVER_CALL KOR_SetMpgAccTime(double ms, uint16_t group);
MOVER_API int MOVER_CALL KOR_SetMpgDecTime(double ms, uint16_t group);
MOVER_API double MOVER_CALL KOR_GetMpgAccTime(uint16_t group);
MOVER_API double MOVER_CALL KOR_GetMpgDecTime(uint16_t group);

/* ---- Flow control ---- */

/* Decelerates along the path and waits. With a non-zero atBlockEnd it switches single-block mode on instead. A group
 * that has not started is not held. */
MOVER_API int MOVER_CALL KOR_HoldMotion(uint16_t group, int32_t atBlockEnd);
/* Continues a held group, or else leaves single-block mode. KOR_ERR_CANNOT_CONTINUE while it is still decelerating.
 * A hold and a continue that follow each other before the tick has taken the first cancel each other. */
MOVER_API int MOVER_CALL KOR_ContiMotion(uint16_t group);
/* In single-block mode the group stops after each command, until KOR_RunSingleBlock. */
MOVER_API int MOVER_CALL KOR_EnableSingleBlock(uint16_t group);
MOVER_API int MOVER_CALL KOR_DisableSingleBlock(uint16_t group);
MOVER_API int MOVER_CALL KOR_RunSingleBlock(uint16_t group);
/* Drops all commands and stops dead; with a non-zero `deferred`, lets the running command finish first and starts
 * none that waits. */
MOVER_API int MOVER_CALL KOR_AbortMotion(uint16_t group, int32_t deferred);
/* Drops all commands after a deceleration of at most `ms`; at once where nothing moves, as at KOR_STATUS_BLOCK_END.
 * The deceleration begins where planning stands, a pulse stock ahead of the motors, so they first run out the FIFO at
 * their speed: at 50 units/s with a 5 ms tick (4.9152 ms on the cards) and the stock of 60, KOR_AbortMotionEx(100, g)
 * keeps full speed for 63 periods (0.31 s) and stops 17.8 units on, 84 periods (0.41 s) after the call; with a stock
 * of 10 (KOR_SetMaxPulseStockNum) 13 periods, 5.5 units and 34 periods. KOR_AbortMotion(g, 0) stops at once.
 * Handwheel motion stops following the wheel and comes to rest over the handwheel's smoothing (KOR_SetMpgAccTime). */
MOVER_API int MOVER_CALL KOR_AbortMotionEx(double ms, uint16_t group);
/* Stops all groups dead, clears their errors and makes every position 0. Returns when that is done. The custom paths
 * that it drops get no end call. */
MOVER_API int MOVER_CALL KOR_ResetMotion(void);
/* Scales the speed of all commands; percent > 0, and is returned. The running command ramps from its present speed to
 * the new one, a KOR_PtP move axis by axis, unless mode is 0 or its speed is fixed. One in its last deceleration, or
 * whose rest has no room to ramp to the lower of the two speeds and then to rest, keeps its plan: a change never takes
 * it below both before its last deceleration. */
MOVER_API double MOVER_CALL KOR_OverrideSpeedEx(double percent, uint32_t mode, uint16_t group);
MOVER_API double MOVER_CALL KOR_OverrideSpeed(double percent, uint16_t group);
MOVER_API double MOVER_CALL KOR_SetOverSpeed(double percent, uint16_t group);
/* The override in force: 1.0 is 100 %. The tick takes a new override over, so this reads it from the next tick after
 * KOR_OverrideSpeed has returned. */
MOVER_API double MOVER_CALL KOR_GetOverrideRate(uint16_t group);
MOVER_API double MOVER_CALL KOR_GetOverSpeed(uint16_t group);
/* The override that turns the feed speed into `speed`. Returns the speed in effect: `speed`, at most the group's cap.
 */
MOVER_API double MOVER_CALL KOR_ChangeFeedSpeed(double speed, uint16_t group);
/* A second factor, which also changes commands of fixed speed but no custom path, and reaches the running command as an
 * override does. */
MOVER_API double MOVER_CALL KOR_ChangeSpeedRate(double percent, uint16_t group);

/* A dry run plans and counts but sends no pulses, in real time, and afterwards the positions are as before. It begins
 * and ends when the group is at rest with an empty queue. These are for all groups; KOR_CheckDryRun returns 0 when on,
 * else 1. */
MOVER_API int MOVER_CALL KOR_EnableDryRun(void);
MOVER_API int MOVER_CALL KOR_DisableDryRun(void);
MOVER_API int MOVER_CALL KOR_CheckDryRun(void);
/* For one group, whose lines then run at the dry-run feed if one is set. With a non-zero `withOutput` the motors move.
 */
MOVER_API int MOVER_CALL KOR_EnableDryRunEx(uint16_t group, uint16_t withOutput);
MOVER_API int MOVER_CALL KOR_DisableDryRunEx(uint16_t group);
MOVER_API double MOVER_CALL KOR_SetDryRunFeedSpeed(double speed, uint16_t group);
MOVER_API double MOVER_CALL KOR_GetDryRunFeedSpeed(uint16_t group);

/* ---- Ramps after interpolation, and the spindle ---- */

/* In each of these three modes the path is planned without ramps and each axis is averaged over the acceleration time
 * (at most 1024 ticks), which rounds corners. A switch takes effect when the group is idle or held. */
MOVER_API int MOVER_CALL KOR_EnableAccDecAfterIPO(uint16_t group);
MOVER_API int MOVER_CALL KOR_DisableAccDecAfterIPO(uint16_t group);
/* These two also cut the pulse stock to 1. Once no group is left in either, it is as it was before, or as
 * KOR_SetMaxPulseStockNum set it meanwhile. */
MOVER_API int MOVER_CALL KOR_EnableConstantVelocity(uint16_t group);
MOVER_API int MOVER_CALL KOR_DisableConstantVelocity(uint16_t group);
MOVER_API int MOVER_CALL KOR_EnableThreading(uint16_t group);
MOVER_API int MOVER_CALL KOR_DisableThreading(uint16_t group);
/* Names the system's one spindle. Returns the group that drives the channel; KOR_ERR_ARGUMENT, and the spindle stays
 * as it was, for a channel that no group has. A channel of 6 or more names no spindle (the result is then
 * KOR_ERR_ARGUMENT too). In spindle mode 1 the channel given up is set to 0 V at once, and given back to its position
 * loop where it has one. */
MOVER_API int MOVER_CALL KOR_SetSpindleChannel(uint32_t channel, uint16_t card);
/* Mode 1 drives the spindle's analogue output from its commanded speed: `fullScale` volts at maxRpm, with the sign of
 * the motor's direction, and never less than `minimum` while it turns. The voltage changes as each command reaches the
 * motor, however many wait in the FIFO, and is 0 V while the spindle stands. Leaving mode 1 sets 0 V. Mode 0 leaves
 * the output to the position loop. Returns 1, or 0 when there is no spindle. */
MOVER_API int MOVER_CALL KOR_SetSpindleMode(int32_t mode, double fullScale, double minimum);
/* The axis of this group to which the spindle feed refers. */
MOVER_API int MOVER_CALL KOR_SetSpeedRefSpindle(uint32_t axis, uint16_t group);
enum { KOR_SPINDLE_FEED_OFF = 0, KOR_SPINDLE_FEED_COMMANDED = 1, KOR_SPINDLE_FEED_ENCODER = 2 };
/* In one of the three modes above, the group's paths advance with the spindle of another group: at the feed speed while
 * the spindle has its planned speed. A path never runs faster than its fastest axis can (KOR_SetFeedSpeed): where the
 * spindle would drive it faster, it falls behind the spindle. */
MOVER_API int MOVER_CALL KOR_EnableFeedbySpindle(uint32_t mode, uint16_t group);
/* With on = 1, in one of the three modes above, the spindle's own group slows down for a constant surface speed. The
 * radius is `offset` (not 0) plus the position of the reference axis. */
MOVER_API int MOVER_CALL KOR_EnableFeedtoSpindle(int32_t on, double offset, uint16_t group);

/* ---- Status ---- */

enum {
  KOR_STATUS_MOVING = 0,
  KOR_STATUS_STOPPED = 1, /* nothing queued, the last pulse out, the positions true; in error no in-position wait */
  KOR_STATUS_HELD = 2,
  KOR_STATUS_DWELL = 3,
  KOR_STATUS_BLOCK_END = 4, /* stopped in single-block mode */
  KOR_STATUS_HANDWHEEL = 5
};
enum { KOR_DETAIL_MOVING = 0, KOR_DETAIL_STOPPED = 21, KOR_DETAIL_HELD = 22 };

/* Error codes. Add the axis, 0..5, to the last four. */
enum {
  KOR_FAULT_EMERGENCY_STOP = 0xF102,
  KOR_FAULT_GEOMETRY = 0xF104,
  KOR_FAULT_FORWARD_TRANSFORM = 0xF105,
  KOR_FAULT_INVERSE_TRANSFORM = 0xF106,
  KOR_FAULT_CUSTOM_MOTION = 0xF107,
  KOR_FAULT_SYNC_PTP = 0xF108,
  KOR_FAULT_PULSE_SPEED = 0xF203, /* more pulses than allowed; the card did not answer or take a command or output;
                                     its FIFO ran dry under a plan; or the tick has stopped (docs/guide.md, errors) */
  KOR_FAULT_PULSE_ACC = 0xF204,
  KOR_FAULT_SOFT_LIMIT = 0xF301,
  KOR_FAULT_IN_POSITION = 0xF501,
  KOR_FAULT_LIMIT_SWITCH = 0xF701,
  KOR_FAULT_TRACK_ERROR = 0xF801
};

/* A KOR_STATUS; KOR_ERR_NOT_RUNNING before the init and after the close, KOR_ERR_NO_GROUP for a group that does not
 * exist. Neither changes by itself: wait only while the status is KOR_STATUS_MOVING or KOR_STATUS_DWELL. A group whose
 * card does not answer, or whose tick has stopped, reads stopped once the commands in the card's FIFOs have had the
 * time to leave them. */
MOVER_API int MOVER_CALL KOR_GetMotionStatus(uint16_t group);
/* Only moving, stopped or held, with the matching KOR_DETAIL; the same errors, and KOR_ERR_ARGUMENT for no detail. */
MOVER_API int MOVER_CALL KOR_GetMotionStatusEx(int32_t* detail, uint16_t group);
/* 1 during a dwell, else 0. */
MOVER_API int MOVER_CALL KOR_CheckDelay(uint16_t group);
/* A KOR_FAULT, or 0, from the tick that found it; the motors may still run out the stock until the status is
 * stopped. An error drops all commands, and refuses new ones until it is cleared. */
MOVER_API int MOVER_CALL KOR_GetErrorCode(uint16_t group);
MOVER_API int MOVER_CALL KOR_ClearError(uint16_t group);
/* The command that is being planned; KOR_ERR_FAILED while there is none. */
MOVER_API int MOVER_CALL KOR_GetCurCommand(_COMMAND_INFO* info, uint16_t group);
MOVER_API int MOVER_CALL KOR_GetCurCommandEx(_COMMAND_INFO* info, uint16_t group);
/* The number of commands that wait. */
MOVER_API int MOVER_CALL KOR_GetCommandCount(uint32_t* count, uint16_t group);
/* The index of the next command. With a non-zero `hold` all later commands get that index. */
MOVER_API int MOVER_CALL KOR_SetCommandIndex(uint16_t index, int32_t hold, uint16_t group);
MOVER_API int MOVER_CALL KOR_ResetCommandIndex(uint16_t group);
/* The queue's capacity, or 0 without a group. It is fixed at creation: the setter always refuses. */
MOVER_API int MOVER_CALL KOR_GetCmdQueueSize(uint16_t group);
MOVER_API int MOVER_CALL KOR_SetCmdQueueSize(int32_t size, uint16_t group);
/* The planned path speed, and that of each axis. Planning runs ahead of the motors by the commands in the FIFO, and
 * while a move fills it that lead grows by a period each period: with a ramp of 100 periods the planned speed is at
 * the feed at period 51 and the motors are there at period 101. */
MOVER_API double MOVER_CALL KOR_GetCurFeedSpeed(uint16_t group);
MOVER_API int MOVER_CALL KOR_GetSpeed(double* x, double* y, double* z, double* u, double* v, double* w, uint16_t group);
/* An axis's speed by its encoder, over the last tick. KOR_ERR_FAILED while that tick's sample is not current. */
MOVER_API int MOVER_CALL KOR_GetEncoderSpeed(double* speed, uint32_t axis, uint16_t group);
/* How many ticks of pulses planning may be ahead of the motors: clamped to 1..63; 60 after an init with cards. Both
 * return the value, which is 3 while homing. At any time. */
MOVER_API int MOVER_CALL KOR_SetMaxPulseStockNum(int32_t count);
MOVER_API int MOVER_CALL KOR_GetMaxPulseStockNum(void);
/* The commands in a channel's FIFO as the tick last read them; KOR_ERR_FAILED while that sample is not current. */
MOVER_API int MOVER_CALL KOR_GetCurPulseStockCount(uint16_t* count, uint16_t channel, uint16_t card);

/* ---- Positions ---- */

/* The position that has been handed to the card, without compensation. */
MOVER_API int MOVER_CALL KOR_GetCurRefPos(double* x, double* y, double* z, double* u, double* v, double* w,
                                          uint16_t group);
/* The position that the card has output, with compensation: in units, and in pulses with the motor's sign.
 * KOR_ERR_FAILED, and nothing written, while the card does not answer. ISA: as of the last tick while that is current
 * (see the card's modules below), else as the card reads now. */
MOVER_API int MOVER_CALL KOR_GetCurPos(double* x, double* y, double* z, double* u, double* v, double* w,
                                       uint16_t group);
MOVER_API int MOVER_CALL KOR_GetPulsePos(int32_t* x, int32_t* y, int32_t* z, int32_t* u, int32_t* v, int32_t* w,
                                         uint16_t group);
/* Make the place where an axis of a stopped group stands position 0, a given position, or the position that its encoder
 * shows. ISA: the last two take the counters as the last tick read them, and leave the card to the tick. */
MOVER_API int MOVER_CALL KOR_DefineOrigin(uint16_t axis, uint16_t group);
MOVER_API int MOVER_CALL KOR_DefinePos(uint16_t axis, double position, uint16_t group);
MOVER_API int MOVER_CALL KOR_DefinePosHere(uint16_t group, uint32_t mask);

/* When an axis is in position. After the check time the first of each pair raises an error and the second goes on. */
enum {
  KOR_INPOS_ONCE = 0, /* as soon as its encoder is within the tolerance */
  KOR_INPOS_ONCE_NO_ERROR = 1,
  KOR_INPOS_SETTLED = 2, /* when it has been so for the settle time */
  KOR_INPOS_SETTLED_NO_ERROR = 3
};

MOVER_API int MOVER_CALL KOR_SetInPosMode(uint16_t mode, uint16_t group);
/* The check time; 1000 ms by default. KOR_GetInPosStableTime returns it. */
MOVER_API int MOVER_CALL KOR_SetInPosMaxCheckTime(uint16_t ms, uint16_t group);
MOVER_API int MOVER_CALL KOR_SetInPosCheckTime(uint16_t ms, uint16_t group);
MOVER_API int MOVER_CALL KOR_GetInPosStableTime(uint16_t group);
/* 100 ms by default. */
MOVER_API int MOVER_CALL KOR_SetInPosSettleTime(uint16_t ms, uint16_t group);
/* The tolerances in pulses, and in units; unlimited by default. */
MOVER_API int MOVER_CALL KOR_SetInPosTolerance(uint16_t x, uint16_t y, uint16_t z, uint16_t u, uint16_t v, uint16_t w,
                                               uint16_t group);
MOVER_API int MOVER_CALL KOR_GetInPosTolerance(uint16_t* x, uint16_t* y, uint16_t* z, uint16_t* u, uint16_t* v,
                                               uint16_t* w, uint16_t group);
MOVER_API int MOVER_CALL KOR_SetInPosToleranceEx(double x, double y, double z, double u, double v, double w,
                                                 uint16_t group);
MOVER_API int MOVER_CALL KOR_GetInPosToleranceEx(double* x, double* y, double* z, double* u, double* v, double* w,
                                                 uint16_t group);
/* 255 for an axis that is in position or unused, else 0. */
MOVER_API int MOVER_CALL KOR_GetInPosStatus(uint8_t* x, uint8_t* y, uint8_t* z, uint8_t* u, uint8_t* v, uint8_t* w,
                                            uint16_t group);
/* Aborts the group when the encoder of an axis in the mask is further from its output than the limit, in units. */
MOVER_API int MOVER_CALL KOR_EnableTrackError(uint16_t group, uint32_t mask);
MOVER_API int MOVER_CALL KOR_DisableTrackError(uint16_t group);
MOVER_API int MOVER_CALL KOR_SetTrackErrorLimit(double limit, uint8_t axis, uint16_t group);
MOVER_API int MOVER_CALL KOR_GetTrackErrorLimit(double* limit, uint8_t axis, uint16_t group);

/* ---- Homing ----
 *
 * Each channel travels by the mode of its _HOME_CONFIG, moves on by the offset and settles; there its axis gets
 * position 0. F and S are the first and second speed; "stop" is along the ramp, "halt" is dead. The offset counts from
 * where the axis has come to stand, or in the modes marked * from the index itself.
 *
 *    0*      F to the sensor, stop; S in the index direction off the sensor and on to the index
 *    1       F to the sensor, stop; S in the index direction, halt off the sensor
 *    2*      F to the index, stop
 *    3  17   F to the sensor, stop
 *    4  18   F to the sensor, stop; S back off it, stop; S forward, halt on it
 *    5       F to the sensor; S on, halt at the index
 *    6  13*  F to the sensor; F on, stop at the index
 *    7       F to the sensor, stop; S back off it, halt at the index
 *    8  14*  F to the sensor, stop; F back off it, stop at the index
 *    9       F to the limit switch, halt
 *   10       F to the limit switch, halt; S back off it, halt at the index
 *   11  15*  F to the limit switch, halt; F back off it, stop at the index
 *   12  19   F to the sensor, stop; S back, halt off it
 *   16       F to the limit switch, stop; S back, halt off it
 *
 * From mode 3 on, an axis that meets the limit switch before the sensor goes back past the sensor and starts again. One
 * that starts on the sensor goes that way too, except in modes 17..19. Modes 0..2 do not turn at a switch, nor heed
 * indexCount. On any other way an axis halts at an active limit switch ahead, unless it seeks that switch, and the run
 * stops: the group gets KOR_FAULT_LIMIT_SWITCH + the axis, and the switch is latched. A search for a signal that never
 * comes goes on until that, or until it is aborted. */

enum { KOR_HOME_SKIP = 255 }; /* the order of a channel that does not home */

/* Starts homing the channels of a card, and returns. Those with the same order, 0..5, travel together, the lowest order
 * first. A mirror goes with its axis, and is refused without it. KOR_ERR_TIMEOUT while a run or a reset is under way,
 * and when the group of one of the channels is not stopped, is in error or in a dry run without output: wait for it to
 * stop, or clear its error (KOR_ClearError), and ask again. Other groups that move go on through their queues, and the
 * run starts once all stand; a group in handwheel mode never stands, so while any group is in it (or has asked for it)
 * the request is refused with KOR_ERR_TIMEOUT. From the request until the run is over a group that is idle starts
 * nothing. On cards, virtual ones too, the run is carried out in full; in simulation (KOR_InitSimulation) a request is
 * accepted and nothing moves. */
MOVER_API int MOVER_CALL KOR_Home(int32_t order0, int32_t order1, int32_t order2, int32_t order3, int32_t order4,
                                  int32_t order5, uint16_t card);
/* The same, after storing the two values in the _HOME_CONFIG_EX of each channel that homes. */
MOVER_API int MOVER_CALL KOR_GoHome(int32_t order0, int32_t order1, int32_t order2, int32_t order3, int32_t order4,
                                    int32_t order5, uint16_t correctionTolerance, double settleBudget, uint16_t card);
/* 0 from the request until the run is over, however it ends; else 1. KOR_ERR_NOT_RUNNING (-1) while the system is not
 * running, before the init and after the close: so wait while it is 0, not until it is 1. */
MOVER_API int MOVER_CALL KOR_GetGoHomeStatus(void);
/* The first halts the run and waits for that; the second lets the axes decelerate and returns at once, and an axis
 * that the deceleration carries onto an active limit switch ahead halts there with KOR_FAULT_LIMIT_SWITCH + the axis,
 * whatever leg it was on. No origin is set, and the positions stay true. A run that has not started yet is called off.
 * KOR_ERR_NOT_HOMING when none is asked for or under way, and once it is ending. */
MOVER_API int MOVER_CALL KOR_AbortGoHome(void);
MOVER_API int MOVER_CALL KOR_AbortGoHomeEx(void);

/* ---- The card's modules ----
 *
 * `channel` is 0..5, or 0..4 on a 4-axis card. A card that is not open gives KOR_ERR_NOT_RUNNING or KOR_ERR_ARGUMENT,
 * an operation that the card refuses KOR_ERR_FAILED. A getter that fails leaves its variable alone.
 *
 * Every getter that reads a card, here and among the positions and speeds, gives KOR_ERR_FAILED while the card does not
 * answer: a card that is gone reads all ones, which no reading passes on. One that answers from what the tick sampled
 * (ISA, and the emergency stop, switches, stocks and encoder speeds on both buses) does so while that sample is
 * current: the tick has read it, and the card answered the tick, within the last period and a half, or the first card
 * shows no period that the tick has missed; else the getter reads the card itself where it can, and otherwise fails.
 *
 * With moveri the tick carries out each call, which therefore takes up to a period, or, when no tick comes in
 * ceil(2000 / period) waits of 1 ms (0.44 s at 5 ms), gives KOR_ERR_TIMEOUT and has no effect; volts and gear rates are
 * cut to five decimals.
 *
 * In simulation the analogue and remote functions succeed and, unless they say otherwise, write nothing. The others
 * need a card and fail, but for the encoders' counts, gear rates and mirror offsets and what the tick samples. moveri
 * reports success there for every call that is no getter, and carries out only the two that set simulated inputs. */

/* What the extended interrupt routines are given. Every flag is 1 or 0. */
typedef struct _LIO_INT_CONDITION_EX {
  uint8_t input[7];
  uint8_t timer;
} _LIO_INT_CONDITION_EX;

typedef struct _RIO_INT_CONDITION_EX {
  struct {
    uint8_t port[4];
    uint8_t transfer;
  } set[2];
} _RIO_INT_CONDITION_EX;

typedef struct _ENC_INT_CONDITION_EX {
  uint8_t compare[6]; /* by channel */
  uint8_t index[6];
} _ENC_INT_CONDITION_EX;

CHIPWAY_SIZE(_LIO_INT_CONDITION_EX, 8);
CHIPWAY_OFFSET(_LIO_INT_CONDITION_EX, timer, 7);
CHIPWAY_SIZE(_RIO_INT_CONDITION_EX, 10);
CHIPWAY_OFFSET(_RIO_INT_CONDITION_EX, set[0].transfer, 4);
CHIPWAY_SIZE(_ENC_INT_CONDITION_EX, 12);
CHIPWAY_OFFSET(_ENC_INT_CONDITION_EX, index, 6);

/* Encoders. A count is the chip's times the channel's gear rate, plus the offset that KOR_DefinePos has given it. */

enum { KOR_LATCH_FIRST = 0, KOR_LATCH_EVERY = 1 };

/* Clock divider of the input filter, 0..255. */
MOVER_API int MOVER_CALL KOR_SetENCFilterClock(uint16_t divider, uint16_t card);
/* 1, 2 or 4 counts a cycle. */
MOVER_API int MOVER_CALL KOR_SetENCInputRate(uint16_t rate, uint16_t channel, uint16_t card);
/* 1 after an init or a reset. ISA: 0, or 0.00001 to 21474 with either sign. */
MOVER_API int MOVER_CALL KOR_SetENCGearRate(double rate, uint16_t channel, uint16_t card);
/* Clears the counter and its offset, which is also taken off the position that KOR_GetCurPos reports. */
MOVER_API int MOVER_CALL KOR_ClearENCCounter(uint16_t channel, uint16_t card);
/* ISA: as of the last tick, which reads every channel of the card. In simulation: the pulses output. */
MOVER_API int MOVER_CALL KOR_GetENCValue(int32_t* count, uint16_t channel, uint16_t card);
/* When the counter is latched: a KOR_LATCH, and the sources of VARNO_ENC_SetTrigSource. */
MOVER_API int MOVER_CALL KOR_SetENCLatchType(uint16_t type, uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_SetENCLatchSource(uint16_t source, uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_GetENCLatchValue(int32_t* count, uint16_t channel, uint16_t card);
/* The latch of the channel's mirror less its own, each as of its last index interrupt and scaled by its own channel's
 * gear rate. KOR_ERR_FAILED when the channel has no mirror. */
MOVER_API int MOVER_CALL KOR_GetENCMirrorOffset(int32_t* offset, uint16_t channel, uint16_t card);
/* An interrupt at each index pulse. */
MOVER_API int MOVER_CALL KOR_EnableENCIndexTrigger(uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_DisableENCIndexTrigger(uint16_t channel, uint16_t card);
/* *active is 1 while the index input is active. */
MOVER_API int MOVER_CALL KOR_GetENCIndexStatus(uint16_t* active, uint16_t channel, uint16_t card);
/* An interrupt at a count, which is taken as signed. */
MOVER_API int MOVER_CALL KOR_SetENCCompValue(uint32_t count, uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_EnableENCCompTrigger(uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_DisableENCCompTrigger(uint16_t channel, uint16_t card);

/* Local inputs and outputs */

/* The servo-on output; a 4-axis card has four. PCI: switching on first clears the position loop's error counter. */
MOVER_API int MOVER_CALL KOR_SetServoOn(uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_SetServoOff(uint16_t channel, uint16_t card);
/* The position-ready output; disabled by the init. */
MOVER_API int MOVER_CALL KOR_EnablePosReady(uint16_t card);
MOVER_API int MOVER_CALL KOR_DisablePosReady(uint16_t card);
/* *pressed is 1 or 0, as of the last tick. */
MOVER_API int MOVER_CALL KOR_GetEmgcStopStatus(uint16_t* pressed, uint16_t card);
/* The 28 local inputs. ISA: as last sampled (every 5 ms). */
MOVER_API int MOVER_CALL KOR_GetLDIInputStatus(uint32_t* inputs, uint16_t card);
/* Interrupts of the local inputs 0..6; type is a VARNO_EDGE value. */
MOVER_API int MOVER_CALL KOR_SetLIOTriggerType(uint16_t type, uint16_t input, uint16_t card);
MOVER_API int MOVER_CALL KOR_EnableLIOTrigger(uint16_t input, uint16_t card);
MOVER_API int MOVER_CALL KOR_DisableLIOTrigger(uint16_t input, uint16_t card);
/* The timer, with a period of 0..0xFFFFFF cycles of 40 MHz, and its interrupt. */
MOVER_API int MOVER_CALL KOR_SetTimer(uint32_t cycles, uint16_t card);
MOVER_API int MOVER_CALL KOR_EnableTimer(uint16_t card);
MOVER_API int MOVER_CALL KOR_DisableTimer(uint16_t card);
MOVER_API int MOVER_CALL KOR_EnableTimerTrigger(uint16_t card);
MOVER_API int MOVER_CALL KOR_DisableTimerTrigger(uint16_t card);
/* The watchdog resets the card unless it is refreshed within `periods` of the timer. Its reset signal lasts for up to
 * 0xFFFFFF `cycles` of 40 MHz. The reset leaves every drive of the card off, stops its pulse generator and clears its
 * counters, and the chip does not say so. The library keeps an account of these calls: once the watchdog has counted
 * longer than `cycles of the timer` / 40 MHz x `periods` without a refresh (by the ticks, and once the tick is a
 * quarter of a second late by the computer's clock), the trip is certain. The library then resets every module of the
 * card, so that no later switch energises a drive, puts the card's groups in error with KOR_FAULT_PULSE_SPEED, and
 * every reading of the card gives KOR_ERR_FAILED until the next init. A trip of card 0 stops the tick: every group is
 * in error, and a command is refused. A trip that the library cannot know of, of a watchdog set up through the driver
 * alone, is found once a group of the card moves and its FIFO no longer drains. */
MOVER_API int MOVER_CALL KOR_SetWatchDogTimer(uint16_t periods, uint16_t card);
MOVER_API int MOVER_CALL KOR_SetWatchDogResetPeriod(uint32_t cycles, uint16_t card);
MOVER_API int MOVER_CALL KOR_EnableWatchDogTimer(uint16_t card);
MOVER_API int MOVER_CALL KOR_DisableWatchDogTimer(uint16_t card);
MOVER_API int MOVER_CALL KOR_RefreshWatchDogTimer(uint16_t card);

/* Analogue outputs, -10..10 V. KOR_ERR_CLOSED_LOOP for a channel in closed-loop control. */

/* The conversion clock: a divider 0..255, or a rate, for which the divider is 20 / rate - 1 rounded down. */
MOVER_API int MOVER_CALL KOR_SetDACClockDivider(uint16_t divider, uint16_t card);
MOVER_API int MOVER_CALL KOR_SetDACUpdateRate(double rate, uint16_t card);
MOVER_API int MOVER_CALL KOR_SetDACOutput(float volts, uint16_t channel, uint16_t card);
/* In trigger mode the channel outputs this voltage when one of the sources of VARNO_DAC_SetTrigSource fires. */
MOVER_API int MOVER_CALL KOR_SetDACTriggerOutput(float volts, uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_SetDACTriggerSource(uint32_t sources, uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_EnableDACTriggerMode(uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_DisableDACTriggerMode(uint16_t channel, uint16_t card);
/* Conversion for all channels; started by the init. It cannot be stopped while any is in closed-loop control. */
MOVER_API int MOVER_CALL KOR_StartDACConv(uint16_t card);
MOVER_API int MOVER_CALL KOR_StopDACConv(uint16_t card);

/* Analogue inputs */

enum { KOR_ADC_SINGLE = 0, KOR_ADC_CONTINUOUS = 1 };

/* The conversion clock: a divider 0..255, or a rate, for which the divider is 10 / rate - 1 rounded down. */
MOVER_API int MOVER_CALL KOR_SetADCClockDivider(uint16_t divider, uint16_t card);
MOVER_API int MOVER_CALL KOR_SetADCUpdateRate(double rate, uint16_t card);
/* VARNO_ADC_BIPOLAR or VARNO_ADC_UNIPOLAR. */
MOVER_API int MOVER_CALL KOR_SetADCConvType(uint16_t type, uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_GetADCConvType(uint16_t* type, uint16_t channel, uint16_t card);
/* KOR_ADC_SINGLE converts the single channel once at each start, KOR_ADC_CONTINUOUS the enabled channels. */
MOVER_API int MOVER_CALL KOR_SetADCConvMode(uint16_t mode, uint16_t card);
MOVER_API int MOVER_CALL KOR_SetADCSingleChannel(uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_EnableADCConvChannel(uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_DisableADCConvChannel(uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_StartADCConv(uint16_t card);
MOVER_API int MOVER_CALL KOR_StopADCConv(uint16_t card);
/* *working is 1 while the converter runs. */
MOVER_API int MOVER_CALL KOR_GetADCWorkStatus(uint16_t* working, uint16_t card);
/* The last conversion. In simulation it is the -10..10 V last given to the setter, which fails with cards. */
MOVER_API int MOVER_CALL KOR_GetADCInput(float* volts, uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_SetADCInput(float volts, uint16_t channel, uint16_t card);
/* An interrupt after every conversion, and one after that of the tag channel. */
MOVER_API int MOVER_CALL KOR_EnableADCConvTrigger(uint16_t card);
MOVER_API int MOVER_CALL KOR_DisableADCConvTrigger(uint16_t card);
MOVER_API int MOVER_CALL KOR_SetADCTagChannel(uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_EnableADCTagTrigger(uint16_t card);
MOVER_API int MOVER_CALL KOR_DisableADCTagTrigger(uint16_t card);
/* An interrupt when an input crosses a voltage, -5..5 (ISA: -10..10), with the VARNO_EDGE of `type`. The comparison
 * ignores the 0..3 low bits of `mask`. */
MOVER_API int MOVER_CALL KOR_SetADCCompValue(float volts, uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_GetADCCompValue(float* volts, uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_SetADCCompType(uint16_t type, uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_SetADCCompMask(uint16_t mask, uint16_t card);
MOVER_API int MOVER_CALL KOR_EnableADCCompTrigger(uint16_t channel, uint16_t card);
MOVER_API int MOVER_CALL KOR_DisableADCCompTrigger(uint16_t channel, uint16_t card);

/* Remote I/O: sets 0 and 1, each with one slave of four 16-bit ports, 0..3 */

/* The transfer clock: a divider 0..255, or a rate, for which the divider is 20 / rate - 1 rounded down. */
MOVER_API int MOVER_CALL KOR_SetRIOClockDivider(uint16_t divider, uint16_t set, uint16_t card);
MOVER_API int MOVER_CALL KOR_SetRIOUpdateRate(double rate, uint16_t set, uint16_t card);
/* Words travel while both the set and its slave are enabled. */
MOVER_API int MOVER_CALL KOR_EnableRIOSetControl(uint16_t set, uint16_t card);
MOVER_API int MOVER_CALL KOR_DisableRIOSetControl(uint16_t set, uint16_t card);
MOVER_API int MOVER_CALL KOR_EnableRIOSlaveControl(uint16_t set, uint16_t card);
MOVER_API int MOVER_CALL KOR_DisableRIOSlaveControl(uint16_t set, uint16_t card);
/* *working is 1 or 0, and 1 in simulation. While transfers fail, the last two tell which side is at fault. */
MOVER_API int MOVER_CALL KOR_GetRIOTransStatus(uint16_t* working, uint16_t set, uint16_t card);
MOVER_API int MOVER_CALL KOR_GetRIOMasterStatus(uint16_t* working, uint16_t set, uint16_t card);
MOVER_API int MOVER_CALL KOR_GetRIOSlaveStatus(uint16_t* working, uint16_t set, uint16_t card);
/* In simulation the input is the word last given to the setter, which fails with cards. */
MOVER_API int MOVER_CALL KOR_GetRIOInputValue(uint16_t* value, uint16_t set, uint16_t port, uint16_t card);
MOVER_API int MOVER_CALL KOR_SetRIOInputValue(uint16_t value, uint16_t set, uint16_t port, uint16_t card);
/* At once; see also KOR_QueueRIOOutputValue. The getter answers the value last set, and fails in simulation. */
MOVER_API int MOVER_CALL KOR_SetRIOOutputValue(uint16_t value, uint16_t set, uint16_t port, uint16_t card);
MOVER_API int MOVER_CALL KOR_GetRIOOutputValue(uint16_t* value, uint16_t set, uint16_t port, uint16_t card);
/* Interrupts of a port's inputs; type is a VARNO_EDGE value. */
MOVER_API int MOVER_CALL KOR_SetRIOTriggerType(uint16_t type, uint16_t set, uint16_t port, uint16_t card);
MOVER_API int MOVER_CALL KOR_EnableRIOInputTrigger(uint16_t set, uint16_t port, uint16_t card);
MOVER_API int MOVER_CALL KOR_DisableRIOInputTrigger(uint16_t set, uint16_t port, uint16_t card);
/* An interrupt after 0..16 failed transfers; 16 counts as 15. */
MOVER_API int MOVER_CALL KOR_SetRIOTransError(uint16_t count, uint16_t set, uint16_t card);
MOVER_API int MOVER_CALL KOR_EnableRIOTransTrigger(uint16_t set, uint16_t card);
MOVER_API int MOVER_CALL KOR_DisableRIOTransTrigger(uint16_t set, uint16_t card);

/* Interrupt routines. They may be set before the init and stay over a close; null removes one, unless said. A routine
 * runs on its card's interrupt thread with the library unlocked, and may make any call that waits for the tick. The
 * tick itself waits for the routines of card 0, so keep those short. Where a module has both, the plain routine, which
 * gets the module's record of chipway.h, is called first and the extended one, which gets the record above, second. */

MOVER_API int MOVER_CALL KOR_SetLIORoutine(ISR_FUNCTION routine, uint16_t card);
MOVER_API int MOVER_CALL KOR_SetLIORoutineEx(ISR_FUNCTION routine, uint16_t card);
/* Bank 0 is channels 0..2, any other channels 3..5. The routine must not be null. */
MOVER_API int MOVER_CALL KOR_SetENCRoutine(ISR_FUNCTION routine, int16_t bank, uint16_t card);
MOVER_API int MOVER_CALL KOR_SetENCRoutineEx(ISR_FUNCTION routine, uint16_t card);
/* The routine must not be null. */
MOVER_API int MOVER_CALL KOR_SetADCRoutine(ISR_FUNCTION routine, uint16_t card);
MOVER_API int MOVER_CALL KOR_SetRIORoutine(ISR_FUNCTION routine, uint16_t set, uint16_t card);
MOVER_API int MOVER_CALL KOR_SetRIORoutineEx(ISR_FUNCTION routine, uint16_t card);
/* When a position loop's error counter overflows. */
MOVER_API int MOVER_CALL KOR_SetPCLRoutine(ISR_FUNCTION routine, uint16_t card);

#ifdef __cplusplus
}
#endif

#endif /* MOVER_H */
