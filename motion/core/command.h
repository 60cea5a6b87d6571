// The record in which every queued operation travels from an export to the kernel.
#pragma once

#include <cstddef>

#include "motion/core/dimensions.h"
#include "motion/core/vector3.h"

namespace motion {

enum _COMMAND_CODE : uint16_t {
  CMD_NONE = 255,
  CMD_SYNC_PTP = 0x1000,
  CMD_PTP,
  CMD_LINE,
  CMD_ARC,
  CMD_HELICAL,
  CMD_ARC_THETA,  // a spiral; no export queues it
  CMD_CUSTOM,
  CMD_CUSTOM_EX,
  CMD_DELAY,
  CMD_BLEND_ON,
  CMD_BLEND_OFF,
  CMD_INPOS_ON,
  CMD_INPOS_OFF,
  CMD_RESET,         // never queued: the supervisor resets the kernel itself
  CMD_MPG = 0x1010,  // never queued: handwheel mode yields it
  CMD_RIO_OUTPUT,
  CMD_LIO_OUTPUT_HIGH,
  CMD_LIO_OUTPUT_LOW,
};

enum _COMMAND_FLAG : uint32_t {
  CMDF_AXIS_MASK = kAllSlots,
  CMDF_ABSOLUTE = 64,
  CMDF_CENTRE_FORM = 128,   // an arc by centre, normal and angle rather than through a point
  CMDF_OFFSET_FORM = 256,   // a helix by its rise and direction rather than its angle
  CMDF_LIBRARY_DATA = 512,  // the end procedure frees a block of the library's, so even a reset or a close calls it
};

// In the flags of the two local-output commands, after the six servo outputs.
inline constexpr uint32_t kPosReadyOutput = 64;

enum class Plane : uint16_t { kNone = 0, kXY = 0x3000, kYZ, kZX, kXYZ };

struct CustomProcedures {
  alignas(8) _CUSTOM_INIT_PROC init;
  alignas(8) _CUSTOM_STEP_PROC step;
  alignas(8) _CUSTOM_END_PROC end;
  alignas(8) _CUSTOM_BLEND_PROC blendOut;
  alignas(8) _CUSTOM_BLEND_PROC blendIn;
  alignas(8) _CUSTOM_CURVE_PROC curve;
};

// Optional supervision of a synchronised point-to-point move: `check` may refuse any tick, and `failed` hears of it.
struct SyncPtPProcedures {
  alignas(8) int (*check)(uint32_t group, uint32_t count, uint32_t index, const double* startAxis, const double* axis,
                          double covered, double length, void* userData);
  alignas(8) void (*failed)(uint32_t group, uint32_t index, void* userData);
  alignas(8) void* userData;
};

struct RemoteOutput {
  double set, slave, port, value;
};

struct _COMMAND_RECORD {
  uint32_t flags;  // _COMMAND_FLAG; the output mask of the local-output commands
  _COMMAND_CODE code;
  uint8_t accCurve, decCurve;  // _CURVE_TYPE
  int32_t accTicks, decTicks;
  double speed;  // units/s; percent for the point-to-point commands; ms for a dwell
  double initialSpeed;
  uint32_t index;
  uint32_t result;  // of the executor's last tick
  uint32_t replace;
  alignas(8) uint32_t fixedSpeed;
  union alignas(8) {
    Coordinates target;
    CustomProcedures custom;
    RemoteOutput remote;
  };
  union {
    double extra;  // the transforms' extra value
    uint32_t extraWord;
    uint16_t inPosMask;
    void* userData;  // of the custom procedures
  };
  union {
    Vector3 point;  // on the arc, or its centre
    SyncPtPProcedures supervision;
  };
  Vector3 normal;
  Plane plane;
  alignas(8) double angle;  // radians; +-1 in the offset form
  double pitch;             // rise for each turn
  double growth;            // of a spiral's radius for each turn
};

static_assert(sizeof(_COMMAND_RECORD) == 192);
static_assert(offsetof(_COMMAND_RECORD, index) == 32 && offsetof(_COMMAND_RECORD, fixedSpeed) == 48);
static_assert(offsetof(_COMMAND_RECORD, target) == 56 && offsetof(_COMMAND_RECORD, extra) == 104);
static_assert(offsetof(_COMMAND_RECORD, point) == 112 && offsetof(_COMMAND_RECORD, angle) == 168);

constexpr bool IsMotionCode(_COMMAND_CODE code) {
  return (code >= CMD_SYNC_PTP && code <= CMD_CUSTOM_EX) || code == CMD_MPG;
}
constexpr bool IsCustomCode(_COMMAND_CODE code) { return code == CMD_CUSTOM || code == CMD_CUSTOM_EX; }
// The two point-to-point moves, the line and the arc.
constexpr bool IsBasicMove(_COMMAND_CODE code) { return code >= CMD_SYNC_PTP && code <= CMD_ARC; }

}  // namespace motion
