// One loop serves both modes: deliver what is due, wait for its service, move on to the next event. The modes differ in
// how far the loop may go and in how long a service may hold it up.
#include "virtualcard/clock.h"

#include <algorithm>

namespace virtualcard {
namespace {

using namespace std::chrono_literals;
using CycleTime = std::chrono::duration<Cycles, std::ratio<1, kCyclesPerSecond>>;

constexpr WallTime kForever = WallTime::max();

// In real time a routine may be waiting for the card itself, so time must go on without it in the end.
constexpr auto kRealTimePatience = 100ms;
// While paused a routine has all the time it needs. This is for a thread that may not exist: one that has yet to take
// its interrupt, or one whose interrupt was disabled under it and that need not wait again.
constexpr auto kPausedPatience = 3s;
// How much lost time is made up after a stall.
constexpr auto kLongestLag = 250ms;
// How often a blocked Pause or Step checks whether patience has run out.
constexpr auto kRecheck = 100ms;

WallTime WallNow() { return std::chrono::steady_clock::now(); }
std::thread::id ThisThread() { return std::this_thread::get_id(); }

}  // namespace

void Clock::CatchUp() {
  if (!paused_) Run();
}

void Clock::WakeSleepers() {
  if (paused_) return;
  for (const auto& line : lines_) {
    if (!line->alarm || AlarmOf(*line) >= *line->alarm) continue;
    line->alarm.reset();
    line->changed.notify_all();
  }
}

void Clock::Pause(Lock& lock) {
  paused_ = true;
  if (IsInRoutine()) return;
  while (paused_ && WallNow() < HeldUntil()) settled_.wait_for(lock, kRecheck);
}

void Clock::Resume() {
  if (paused_) RunInRealTimeFrom(now_);
}

void Clock::RunInRealTimeFrom(Cycles time) {
  paused_ = false;
  now_ = time;
  epoch_ = WallNow() - CycleTime(now_);
  if (step_) step_->finished = true;
  settled_.notify_all();
}

void Clock::Step(Lock& lock, std::shared_ptr<Card> card, int periods) {
  Stepping step{std::move(card), periods, now_};
  if (IsInRoutine()) {
    while (paused_ && MoveOn(step)) continue;
    return;
  }
  while (paused_ && (step_ || WallNow() < HeldUntil())) settled_.wait_for(lock, kRecheck);
  if (!paused_) return;

  MoveOn(step);
  step_ = std::move(step);
  for (Run(); !step_->finished; Run()) settled_.wait_for(lock, kRecheck);
  step_.reset();
  settled_.notify_all();
}

void Clock::Enable(const std::shared_ptr<InterruptLine>& line) {
  lines_.push_back(line);
  std::ranges::sort(lines_, {}, [this](const auto& other) { return std::ranges::find(cards_, other->card); });
}

void Clock::Disable(InterruptLine& line) {
  line.enabled = false;
  line.changed.notify_all();
  std::erase_if(services_, [&](const Service& service) { return service.line.get() == &line && !service.thread; });
  for (Service& service : services_) {
    if (service.line.get() == &line) service.since = WallNow();
  }
  std::erase_if(lines_, [&](const auto& other) { return other.get() == &line; });
  Run();
}

device::WaitResult Clock::Wait(Lock& lock, const std::shared_ptr<InterruptLine>& line) {
  while (line->enabled && !line->delivered) {
    WakeSleepers();
    const WallTime alarm = line->alarm.emplace(paused_ ? kForever : AlarmOf(*line));
    if (alarm == kForever) {
      line->changed.wait(lock);
    } else {
      line->changed.wait_until(lock, alarm);
    }
    line->alarm.reset();
    CatchUp();
  }
  if (!line->enabled) return device::WaitResult::kDisabled;

  std::erase_if(services_, [&](const Service& service) { return service.line == line && !service.thread; });
  services_.push_back({line, ThisThread(), WallNow()});
  return *std::exchange(line->delivered, std::nullopt);
}

void Clock::EndService() {
  if (std::erase_if(services_, [](const Service& service) { return service.thread == ThisThread(); }) != 0) Run();
}

void Clock::EndServiceOfOtherThreads(const Card& card) {
  std::erase_if(services_, [&](const Service& service) {
    return service.line->card.get() == &card && service.thread != ThisThread();
  });
  Run();
}

void Clock::Run() {
  const WallTime wall = WallNow();
  if (wall < HeldUntil()) return;
  std::erase_if(services_, [&](const Service& service) {
    return !service.line->enabled && wall >= service.since + kPausedPatience;
  });
  if (!paused_ || (step_ && !step_->finished)) {
    do {
      if (DeliverNext(wall)) return;
    } while (paused_ ? MoveOn(*step_) : MoveOn(wall));
  }
  if (!paused_) return;
  if (step_) step_->finished = true;
  settled_.notify_all();
}

bool Clock::MoveOn(WallTime wall) {
  const Cycles present = std::chrono::floor<CycleTime>(wall - epoch_).count();
  if (now_ >= present) return false;
  MoveTowards(present);
  return true;
}

bool Clock::MoveOn(Stepping& step) {
  if (now_ >= step.periodEnd) {
    if (step.periodsLeft <= 0 || std::ranges::count(cards_, step.card) == 0) return false;
    --step.periodsLeft;
    step.periodEnd = step.card->chip.GetModules().dda.PeriodEnd();
  }
  MoveTowards(step.periodEnd);
  return true;
}

// Stops at the first event on the way. All cards reach that instant before any interrupt of it is served.
void Clock::MoveTowards(Cycles time) {
  for (const auto& card : cards_) time = std::min(time, card->chip.NextEvent());
  now_ = time;
  for (const auto& card : cards_) card->AdvanceTo(now_);
}

bool Clock::IsDue(const InterruptLine& line) const { return line.card->stray || line.card->IsInterrupting(line.irq); }

bool Clock::CanDeliver(const InterruptLine& line) const {
  return !line.delivered && std::ranges::none_of(services_, [&](const Service& s) { return s.line.get() == &line; });
}

bool Clock::DeliverNext(WallTime wall) {
  for (const auto& line : lines_) {
    if (!IsDue(*line) || !CanDeliver(*line)) continue;
    line->delivered = std::exchange(line->card->stray, std::nullopt).value_or(device::WaitResult::kInterrupted);
    if (line->delivered == device::WaitResult::kInterrupted) {
      line->card->Acknowledge();
      for (device::Transfer& transfer : line->transfers) line->card->Perform(transfer, kKernelThread);
    }
    services_.push_back({line, std::nullopt, wall});
    line->changed.notify_all();
    epoch_ = std::max<WallTime>(epoch_, wall - kLongestLag - CycleTime(now_));
    return true;
  }
  return false;
}

WallTime Clock::HeldUntil() const {
  WallTime until = WallTime::min();
  for (const Service& service : services_) {
    if (paused_ && service.thread && service.line->enabled) return kForever;
    until = std::max(until, paused_ ? service.since + kPausedPatience : service.since + kRealTimePatience);
  }
  return until;
}

bool Clock::IsInRoutine() const {
  return std::ranges::any_of(services_, [](const Service& service) { return service.thread == ThisThread(); });
}

WallTime Clock::ToWall(Cycles time) const { return time == kNever ? kForever : epoch_ + CycleTime(time); }

// In real time: when the line's thread has to run the clock, should nobody else do it.
WallTime Clock::AlarmOf(const InterruptLine& line) const {
  return std::max(HeldUntil(), ToWall(IsDue(line) && CanDeliver(line) ? now_ : line.card->chip.NextEvent()));
}

}  // namespace virtualcard
