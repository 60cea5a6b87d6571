// The rack's time, and the hand-over of interrupts to the threads that wait for them.
//
// The clock has no thread. It is a state machine that is run by whoever comes by: in real time every call into the rack
// first catches up with the wall clock, and a waiting interrupt thread sets itself an alarm for its card's next event.
// During a step, the thread that returns from one interrupt runs the rack on to the next; when that one is its own
// again it never sleeps. So nothing is left running at exit, and a long step costs no context switches.
//
// An interrupt is in service from its delivery until the thread that took it waits again. Time stands still meanwhile.
//
// Every function is called under the rack's lock; those that block are given it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "virtualcard/card.h"

namespace virtualcard {

using Lock = std::unique_lock<std::mutex>;
using WallTime = std::chrono::steady_clock::time_point;
using Cards = std::vector<std::shared_ptr<Card>>;

// An enabled interrupt. Waits and services share it, since they may outlast it.
struct InterruptLine {
  std::shared_ptr<Card> card;
  uint32_t irq = 0;
  std::vector<device::Transfer> transfers;  // made at each interrupt

  bool enabled = true;
  std::optional<device::WaitResult> delivered;  // and not yet taken by a wait
  std::optional<WallTime> alarm;                // of the thread that sleeps in a wait
  std::condition_variable changed;
};

class Clock {
 public:
  explicit Clock(const Cards& cards) : cards_(cards) {}

  Cycles Now() const { return now_; }

  // These two go before and after anything that is done to the rack.
  void CatchUp();
  void WakeSleepers();

  void Pause(Lock& lock);
  void Resume();
  // Only an empty rack may be given another time than its own.
  void RunInRealTimeFrom(Cycles time);
  void Step(Lock& lock, std::shared_ptr<Card> card, int periods);

  void Enable(const std::shared_ptr<InterruptLine>& line);
  void Disable(InterruptLine& line);
  device::WaitResult Wait(Lock& lock, const std::shared_ptr<InterruptLine>& line);
  bool IsInRoutine() const;
  // The calling thread is back from its interrupt, if it had one.
  void EndService();
  // A driver releases a card only after joining its interrupt thread, unless it is that thread which does so.
  void EndServiceOfOtherThreads(const Card& card);

 private:
  struct Service {
    std::shared_ptr<InterruptLine> line;
    std::optional<std::thread::id> thread;  // none until a wait takes the interrupt
    WallTime since;
  };

  struct Stepping {
    std::shared_ptr<Card> card;
    int periodsLeft;
    Cycles periodEnd;
    bool finished = false;
  };

  void Run();
  bool MoveOn(WallTime wall);
  bool MoveOn(Stepping& step);
  void MoveTowards(Cycles time);

  bool IsDue(const InterruptLine& line) const;
  bool CanDeliver(const InterruptLine& line) const;
  bool DeliverNext(WallTime wall);
  WallTime HeldUntil() const;

  WallTime ToWall(Cycles time) const;
  WallTime AlarmOf(const InterruptLine& line) const;

  const Cards& cards_;
  Cycles now_ = 0;
  bool paused_ = false;
  WallTime epoch_ = std::chrono::steady_clock::now();  // in real time: when the rack's time was, or would have been, 0
  std::vector<std::shared_ptr<InterruptLine>> lines_;  // in slot order
  std::vector<Service> services_;                      // more than one only when the clock gave up waiting
  std::optional<Stepping> step_;
  std::condition_variable settled_;  // a step or a service has ended
};

}  // namespace virtualcard
