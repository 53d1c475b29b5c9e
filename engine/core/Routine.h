#pragma once
// Routines: C++20 coroutines owned by a component and advanced by the engine
// once per frame. A routine is stopped when its owner is destroyed or its
// object is deactivated, and can await:
//   co_await WaitSeconds{2.5};        // game time (scaled)
//   co_await WaitSecondsRealtime{1};  // unscaled time
//   co_await NextFrame{};
//   co_await EndOfFrame{};            // after this frame is drawn
//   co_await WaitUntil{[&] { return ready; }};
//   co_await OtherRoutine();          // runs it as a child and waits for its end
//   co_await WaitFor{handle};         // waits for a routine started elsewhere
// Waits are checked from the next frame on, so a routine never resumes twice
// in the frame in which it waited (except EndOfFrame, which is that frame's end).

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"

namespace sw {

class Component;
struct RoutineState;
using RoutineHandle = std::shared_ptr<RoutineState>;

class Routine {
 public:
  struct promise_type {
    RoutineState* state = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  Handle Release() {
    Handle h = handle_;
    handle_ = {};
    return h;
  }

  // Awaiting a routine inside another runs it as a child of the same owner.
  struct ChildAwaiter {
    Handle child;
    RoutineHandle childState;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter{Release(), nullptr}; }

 private:
  Handle handle_;
};

enum class WaitKind { None, Seconds, SecondsRealtime, NextFrame, EndOfFrame, Condition, Routine };

struct RoutineState {
  Routine::Handle handle;
  std::shared_ptr<LifeToken> ownerToken;
  Component* owner = nullptr;
  WaitKind wait = WaitKind::None;
  double resumeAt = 0;
  uint64_t waitFrame = 0;
  std::function<bool()> condition;
  RoutineHandle awaited;           // the routine this one waits for
  RoutineState* waiter = nullptr;  // the routine waiting for this one
  bool done = false;
  bool stopRequested = false;
  bool running = false;

  bool finished() const { return done; }
};

namespace detail {
// Sets the wait of the routine behind `h` (used by the awaitables below).
void SetWait(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> condition,
             RoutineHandle awaited);
bool IsFinished(const RoutineHandle& r);
}  // namespace detail

// Note for new awaitables: give them a constructor. GCC 12 destroys an
// aggregate temporary in a co_await expression twice, so an aggregate holding
// a shared_ptr or a std::function would corrupt memory.

struct WaitSeconds {
  explicit WaitSeconds(double s) : seconds(s) {}
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::Seconds, seconds, {}, nullptr); }
  void await_resume() const noexcept {}
};

struct WaitSecondsRealtime {
  explicit WaitSecondsRealtime(double s) : seconds(s) {}
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::SetWait(h, WaitKind::SecondsRealtime, seconds, {}, nullptr);
  }
  void await_resume() const noexcept {}
};

struct NextFrame {
  NextFrame() {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::NextFrame, 0, {}, nullptr); }
  void await_resume() const noexcept {}
};

struct EndOfFrame {
  EndOfFrame() {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::EndOfFrame, 0, {}, nullptr); }
  void await_resume() const noexcept {}
};

struct WaitUntil {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  std::function<bool()> condition;
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::SetWait(h, WaitKind::Condition, 0, condition, nullptr);
  }
  void await_resume() const noexcept {}
};

struct WaitFor {
  explicit WaitFor(RoutineHandle r) : routine(std::move(r)) {}
  RoutineHandle routine;
  bool await_ready() const { return !routine || detail::IsFinished(routine); }
  void await_suspend(Routine::Handle h) const { detail::SetWait(h, WaitKind::Routine, 0, {}, routine); }
  void await_resume() const noexcept {}
};

// The engine's routine runner (one per engine).
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(Component* owner, Routine::Handle h);
  void Stop(const RoutineHandle& r);
  void StopAllOf(const Component* owner);
  // Resumes every routine whose wait is over (frame phase "routines").
  void RunFrame(uint64_t frame, double time, double realtime);
  // Resumes the routines waiting for the end of this frame.
  void RunEndOfFrame(uint64_t frame);
  void Clear();
  size_t runningCount() const;
  // Real seconds until the next routine is due to resume, from game time `time` and unscaled
  // time `realtime` at `timeScale`: 0 when one waits for the next frame, the end of a frame or a
  // condition (checked every frame); infinity when none waits for a time.
  double SecondsToNextResume(double time, double realtime, double timeScale) const;

 private:
  void Step(RoutineState* s);
  void Finish(RoutineState* s);
  void Compact();

  std::vector<RoutineHandle> routines_;
  int runDepth_ = 0;
};

}  // namespace sw
