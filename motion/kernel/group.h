// The kernel's side of a group: its command queue, its state machine and where its plan has got to.
#pragma once

#include <optional>
#include <utility>

#include "motion/kernel/requests.h"
#include "motion/kernel/segment.h"
#include "motion/output/group_hw.h"

namespace motion {

enum class GroupState { kIdle = 1, kRunning = 2, kHeld = 3, kHolding = 5 };

// With any of these the path is planned without ramps, and pulse smoothing makes them.
enum GroupMode : uint32_t { kAccDecAfterIpo = 8, kHandwheelMode = 16, kThreading = 32, kConstantVelocity = 64 };

enum class SpindleFeedMode : uint32_t { kOff, kByCommand, kByEncoder, kToSpindle };

// Raised by the exports, taken by the next group step that can.
struct FlowRequests {
  bool abort = false;
  bool hold = false;
  bool resume = false;
  bool runOneBlock = false;
  bool drain = false;        // drop what is queued
  bool replace = false;      // the running segment gives way to the next
  bool abortAtRest = false;  // taken by the tick once the group and its output have stopped
};

struct HandwheelMotion {
  _SEGMENT_RECORD line;
  ChannelAddress wheel;
  std::optional<int64_t> reading;  // the wheel's encoder travel at the last step
  int64_t counts = 0;              // since the motion began
  // Along the line, in units: the most in a tick, the most by which the group may lag the wheel, how far the group
  // has gone, and how much of the wheel's travel it has let go.
  double mostStep = 0, mostLag = 0;
  double followed = 0, dropped = 0;
};

// What a reset returns to its initial values.
struct GroupCourse {
  GroupState state = GroupState::kIdle;
  bool atRest = true;  // no segment is moving
  bool singleBlock = false;
  bool mpgEndRequested = false;
  FlowRequests requests;
  KernelError error = kNoKernelError;
  double overrideRate = 1;
  double speedRatio = 1;
  double spindleFactor = 1;

  _COMMAND_RECORD command{.code = CMD_NONE};  // the current one, as it was queued
  bool newCommand = false;                    // it has not been planned yet
  bool segmentDone = true;                    // it is finished: the next step takes another
  bool endCallDue = false;                    // it is a custom command whose end procedure has yet to run

  _POSITION_RECORD position{};  // output by the last step
  _POSITION_RECORD last{};      // and by the one before
  _SEGMENT_RECORD segment;
  PerSlot<PhaseMachine> axes;  // of a point-to-point move

  std::optional<HandwheelMotion> handwheel;
  std::optional<_SEGMENT_RECORD> parked;  // a held curve, while `segment` leads back to where it was left
};

struct SpindleFeed {
  SpindleFeedMode mode = SpindleFeedMode::kOff;
  uint32_t referenceSlot = kSlots;  // none
  uint32_t linkedGroup = kGroups;   // the group that named the reference of this one's spindle
  std::optional<double> followed;   // the spindle's travel up to which the path has advanced
  uint32_t followedTick = 0;
  double radius = 0;  // the last known position of the linked group's reference axis
};

// Written by the tick and by the exports; guarded by the system lock.
struct CMotionGroup : GroupCourse {
  CMotionGroup(_GROUP_HW_STATE& hardware, double mostFeed) : hw(hardware), feedLimit(mostFeed) {}
  CMotionGroup(const CMotionGroup&) = delete;
  CMotionGroup& operator=(const CMotionGroup&) = delete;
  ~CMotionGroup() { DiscardCommands(); }

  _GROUP_HW_STATE& hw;
  const double feedLimit;
  Coordinates speedLimits{};  // each axis's top speed
  uint32_t modes = 0;         // GroupMode
  bool blending = false;
  bool dryRunFlag = false;  // in this dry run, or the one that is asked for, lines run at the dry-run feed
  double dryRunFeed = 0;
  uint32_t overTravelMask = 0;
  SpindleFeed spindleFeed;
  RequestSlots immediate;
  CRingQueue<_COMMAND_RECORD> queue;

  uint32_t Index() const { return hw.group; }
  bool IsIdleOrHeld() const { return state == GroupState::kIdle || state == GroupState::kHeld; }
  bool HasRampsAfterIpo() const { return modes != 0; }

  // Back to position 0 with nothing queued. The modes stay, and the speed limits are read from the rows.
  void Clear();

  // False when the queue is full.
  bool PushCommand(_COMMAND_RECORD& record);
  // Makes the oldest queued command the current one.
  bool TakeCommand();
  // The current command is over.
  void FinishCommand();
  void DropOldestCommand();
  void DropNewestCommand();
  void DrainCommandQueue();
  // Empties the queue as a reset does: only the library's own blocks are freed, no caller's end procedure runs.
  void DiscardQueue();

  bool GetCommandInfo(_COMMAND_INFO& info) const;
  // Planned speeds over the last step, in units/s.
  double GetChannelSpeed(int slot) const;
  double ReadCurFeedSpeed() const;

  // Makes the deceleration of the running segment take no longer than this, for the hold that must follow.
  void ShortenDeceleration(double ms);

 private:
  // The running command too.
  void DiscardCommands();
};

// For a custom command that has one.
void CallEndProcedure(const CMotionGroup& group, const _COMMAND_RECORD& command);

// Drops the running command and the queue. The group stays where its last step left it.
void AbortGroupMotion(CMotionGroup& group);

// The present position becomes the target of the in-position check.
void PublishAxisPositions(CMotionGroup& group);

// Gives a slot of a group at rest a new axis coordinate. Where the forward transform fails, the group keeps its old
// position, raises kForwardTransformFailed, and reads the slot back from its card before it may start anything.
void DefineAxisPosition(CMotionGroup& group, int slot, double value);

}  // namespace motion
