// Exports: point-to-point moves, lines and custom paths.
#include "motion/api/submit.h"

using namespace motion;

namespace {

int QueueMove(_COMMAND_CODE code, const Coordinates& targets, uint16_t group, uint32_t mask) {
  return Queue(group, [&](Group g) { return SubmitMove(g, NewMove(g, code, mask), targets); });
}

// The mask picks the coordinate.
int QueueAxisMove(_COMMAND_CODE code, double target, uint16_t group, uint32_t mask) {
  return QueueMove(code, {target, target, target, target, target, target}, group, mask);
}

}  // namespace

int MOVER_CALL KOR_PtP(double x, double y, double z, double u, double v, double w, uint16_t group, uint32_t mask) {
  return QueueMove(CMD_PTP, {x, y, z, u, v, w}, group, mask);
}
int MOVER_CALL KOR_PtPX(double target, uint16_t group) { return QueueAxisMove(CMD_PTP, target, group, KOR_AXIS_X); }
int MOVER_CALL KOR_PtPY(double target, uint16_t group) { return QueueAxisMove(CMD_PTP, target, group, KOR_AXIS_Y); }
int MOVER_CALL KOR_PtPZ(double target, uint16_t group) { return QueueAxisMove(CMD_PTP, target, group, KOR_AXIS_Z); }
int MOVER_CALL KOR_PtPU(double target, uint16_t group) { return QueueAxisMove(CMD_PTP, target, group, KOR_AXIS_U); }
int MOVER_CALL KOR_PtPV(double target, uint16_t group) { return QueueAxisMove(CMD_PTP, target, group, KOR_AXIS_V); }
int MOVER_CALL KOR_PtPW(double target, uint16_t group) { return QueueAxisMove(CMD_PTP, target, group, KOR_AXIS_W); }

int MOVER_CALL KOR_SyncPtP(double x, double y, double z, double u, double v, double w, uint16_t group, uint32_t mask) {
  return QueueMove(CMD_SYNC_PTP, {x, y, z, u, v, w}, group, mask);
}
int MOVER_CALL KOR_PtP_V6(double x, double y, double z, double u, double v, double w, uint16_t group, uint32_t mask) {
  return KOR_SyncPtP(x, y, z, u, v, w, group, mask);
}

int MOVER_CALL KOR_Line(double x, double y, double z, double u, double v, double w, uint16_t group, uint32_t mask) {
  return QueueMove(CMD_LINE, {x, y, z, u, v, w}, group, mask);
}
int MOVER_CALL KOR_LineX(double target, uint16_t group) { return QueueAxisMove(CMD_LINE, target, group, KOR_AXIS_X); }
int MOVER_CALL KOR_LineY(double target, uint16_t group) { return QueueAxisMove(CMD_LINE, target, group, KOR_AXIS_Y); }
int MOVER_CALL KOR_LineZ(double target, uint16_t group) { return QueueAxisMove(CMD_LINE, target, group, KOR_AXIS_Z); }
int MOVER_CALL KOR_LineU(double target, uint16_t group) { return QueueAxisMove(CMD_LINE, target, group, KOR_AXIS_U); }
int MOVER_CALL KOR_LineV(double target, uint16_t group) { return QueueAxisMove(CMD_LINE, target, group, KOR_AXIS_V); }
int MOVER_CALL KOR_LineW(double target, uint16_t group) { return QueueAxisMove(CMD_LINE, target, group, KOR_AXIS_W); }

int MOVER_CALL KOR_Line_V6(double x, double y, double z, double u, double v, double w, uint32_t extra, uint16_t group,
                           uint32_t mask) {
  return Queue(group, [&](Group g) {
    _COMMAND_RECORD command = NewMove(g, CMD_LINE, mask);
    command.replace = 0;
    command.extraWord = extra;
    return SubmitMove(g, command, {x, y, z, u, v, w});
  });
}

int MOVER_CALL KOR_CustomMotion(_CUSTOM_INIT_PROC init, _CUSTOM_STEP_PROC step, _CUSTOM_END_PROC end, void* userData,
                                uint16_t group, uint32_t mask) {
  return QueueCustom(CMD_CUSTOM, {.init = init, .step = step, .end = end}, userData, 0, group, mask);
}

int MOVER_CALL KOR_CustomMotionEx(_CUSTOM_INIT_PROC init, _CUSTOM_STEP_PROC step, _CUSTOM_END_PROC end,
                                  _CUSTOM_BLEND_PROC blendOut, _CUSTOM_BLEND_PROC blendIn, _CUSTOM_CURVE_PROC curve,
                                  void* userData, uint32_t replace, uint16_t group, uint32_t mask) {
  return QueueCustom(CMD_CUSTOM_EX, {init, step, end, blendOut, blendIn, curve}, userData, replace, group, mask);
}
