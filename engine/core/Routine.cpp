/*
 * Runs coroutines as resumable tasks: Start wraps a coroutine frame in a shared state, lists it
 * and steps it at once to its first wait. Each co_await records in that state what is being waited
 * for, and RunFrame or RunEndOfFrame later steps the routines whose wait is over. Finish frees the
 * frame and resumes a waiting parent directly, while Stop ends the parent too. States leave the
 * list only in Compact, once no routine is executing.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace sw {

// Swallowing the exception lets the coroutine reach its final suspend point, so Step sees it as
// done and a waiting parent carries on as after a normal end.
void Routine::promise_type::unhandled_exception() {
  try {
    std::rethrow_exception(std::current_exception());
  } catch (const std::exception& e) {
    Log::Error("brask error: a routine failed: {}", e.what());
  } catch (...) {
    Log::Error("brask error: a routine failed");
  }
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

// Frees a frame that was never handed over; after Release the handle is empty and the scheduler
// owns the frame.
Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
  RoutineState* ps = parent.promise().state;
  if (!child || !ps) return false;
  // Start runs the child up to its first wait. The waiter link is set only afterwards, so a child
  // that ends at once cannot resume the parent, which is still in the middle of suspending.
  childState = Engine::Get().routines().Start(ps->owner, child);
  if (!childState || childState->done) return false;  // finished at once: carry on without waiting
  ps->wait = WaitKind::Routine;
  ps->awaited = childState;
  childState->waiter = ps;
  return true;
}

namespace detail {

void SetWait(Routine::Handle h, WaitKind kind, double seconds, std::function<bool()> condition,
             RoutineHandle awaited) {
  RoutineState* s = h.promise().state;
  if (!s) return;
  TimeState& t = Engine::Get().time();
  s->wait = kind;
  s->waitFrame = t.frameCount;
  s->condition = std::move(condition);
  s->resumeAt = kind == WaitKind::SecondsRealtime ? t.unscaledTime + seconds : t.time + seconds;
  s->awaited = std::move(awaited);
  // There is one waiter slot, so a later waiter replaces an earlier one; the earlier one is still
  // resumed by RunFrame, which polls awaited->done.
  if (s->awaited) s->awaited->waiter = s;
}

bool IsFinished(const RoutineHandle& r) {
  return r->done;
}

}  // namespace detail

RoutineScheduler::~RoutineScheduler() {
  Clear();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine::Handle h) {
  auto state = std::make_shared<RoutineState>();
  state->handle = h;
  state->owner = owner;
  state->ownerToken = owner ? owner->lifeToken() : nullptr;
  h.promise().state = state.get();
  routines_.push_back(state);
  Step(state.get());
  return state;
}

void RoutineScheduler::Step(RoutineState* s) {
  if (s->done) return;
  // Cleared before resuming, because the coroutine sets its next wait during resume().
  s->wait = WaitKind::None;
  s->running = true;
  ++runDepth_;
  s->handle.resume();
  --runDepth_;
  s->running = false;
  if (s->handle.done() || s->stopRequested) Finish(s);
}

// Ends a routine: its frame is freed and whoever waited for it carries on.
void RoutineScheduler::Finish(RoutineState* s) {
  if (s->done) return;
  // Set before the frame is destroyed and links are followed, so nested calls for the same routine
  // return early.
  s->done = true;
  if (s->handle) {
    s->handle.destroy();
    s->handle = {};
  }
  // A copy: stopping the child resets s->awaited, which must not pull the handle from under Stop.
  if (RoutineHandle awaited = s->awaited; awaited && !awaited->done) Stop(awaited);
  s->awaited.reset();
  RoutineState* waiter = s->waiter;
  s->waiter = nullptr;
  // A stopped routine does not wake its waiter here; Stop and StopAllOf decide what becomes of it.
  if (waiter && !waiter->done && waiter->wait == WaitKind::Routine && !s->stopRequested) {
    waiter->awaited.reset();
    Step(waiter);
  }
}

void RoutineScheduler::Stop(const RoutineHandle& r) {
  if (!r || r->done) return;
  r->stopRequested = true;
  RoutineState* waiter = r->waiter;
  // Unlinked first, so that finishing the waiter below does not try to stop this routine again.
  if (waiter) waiter->awaited.reset();
  r->waiter = nullptr;
  if (!r->running) Finish(r.get());
  // A running routine finishes when it next suspends (Step checks the flag).
  if (waiter && waiter->wait == WaitKind::Routine) {
    // The parent waited for a routine that was stopped: the parent stops too,
    // as its wait can no longer end.
    waiter->stopRequested = true;
    if (!waiter->running) Finish(waiter);
  }
}

void RoutineScheduler::StopAllOf(const Component* owner) {
  for (size_t i = 0; i < routines_.size(); ++i) {
    RoutineHandle r = routines_[i];
    if (r->owner == owner && !r->done) {
      r->stopRequested = true;
      // Unlike in Stop, a waiter with another owner is not stopped: RunFrame finds its awaited
      // routine done and resumes it.
      r->waiter = nullptr;
      if (!r->running) Finish(r.get());
    }
  }
}

void RoutineScheduler::RunFrame(uint64_t frame, double time, double realtime) {
  // Routines started during the loop land beyond this count and are left for the next frame.
  // Indexing and the copied handle stay valid when the list reallocates.
  const size_t count = routines_.size();
  for (size_t i = 0; i < count && i < routines_.size(); ++i) {
    RoutineHandle r = routines_[i];
    if (r->done || r->running) continue;
    // The token is tested before the owner pointer is followed, since a dead owner must not be
    // dereferenced.
    if (!r->ownerToken || !r->ownerToken->alive || r->owner->isDestroyPending()) {
      r->stopRequested = true;
      Finish(r.get());
      continue;
    }
    // A wait begun in frame 10 is skipped by RunFrame(10) and first checked in frame 11.
    if (r->waitFrame >= frame && r->wait != WaitKind::None) continue;  // waited during this frame
    bool ready = false;
    switch (r->wait) {
      case WaitKind::None:
        ready = false;
        break;
      // A small tolerance keeps float drift from costing a frame.
      case WaitKind::Seconds:
        ready = time + 1e-7 >= r->resumeAt;
        break;
      case WaitKind::SecondsRealtime:
        ready = realtime + 1e-7 >= r->resumeAt;
        break;
      case WaitKind::NextFrame:
        ready = true;
        break;
      case WaitKind::EndOfFrame:
        ready = false;
        break;
      case WaitKind::Condition:
        ready = !r->condition || r->condition();
        break;
      case WaitKind::Routine:
        ready = !r->awaited || r->awaited->done;
        break;
    }
    // Evaluating the condition may itself have stopped the routine, hence the second look at done.
    if (ready && !r->done) Step(r.get());
  }
  Compact();
}

void RoutineScheduler::RunEndOfFrame(uint64_t frame) {
  (void)frame;
  const size_t count = routines_.size();
  for (size_t i = 0; i < count && i < routines_.size(); ++i) {
    RoutineHandle r = routines_[i];
    // No waitFrame test here: a wait begun in this frame ends in this frame.
    if (r->done || r->running || r->wait != WaitKind::EndOfFrame) continue;
    if (!r->ownerToken || !r->ownerToken->alive) {
      r->stopRequested = true;
      Finish(r.get());
      continue;
    }
    Step(r.get());
  }
  Compact();
}

void RoutineScheduler::Compact() {
  // Erasing while a routine executes would shift the indexes of an outer loop and could free a
  // state that Step still uses.
  if (runDepth_ > 0) return;
  routines_.erase(
      std::remove_if(routines_.begin(), routines_.end(), [](const RoutineHandle& r) { return r->done; }),
      routines_.end());
}

// Bypasses Finish so that no waiting parent is resumed during the teardown.
void RoutineScheduler::Clear() {
  for (auto& r : routines_) {
    r->stopRequested = true;
    r->waiter = nullptr;
    r->awaited.reset();
    if (r->handle) {
      r->handle.destroy();
      r->handle = {};
    }
    r->done = true;
  }
  routines_.clear();
}

double RoutineScheduler::SecondsToNextResume(double time, double realtime, double timeScale) const {
  double next = std::numeric_limits<double>::infinity();
  for (const RoutineHandle& r : routines_) {
    if (r->done) continue;
    switch (r->wait) {
      case WaitKind::Seconds:
        // Game time stands still at a time scale of 0: such a wait is due only once it moves.
        if (timeScale > 0) next = std::min(next, std::max(0.0, (r->resumeAt - time) / timeScale));
        break;
      case WaitKind::SecondsRealtime:
        next = std::min(next, std::max(0.0, r->resumeAt - realtime));
        break;
      case WaitKind::Routine:
        break;  // due when the awaited one ends, which has a wait of its own
      case WaitKind::None:
      case WaitKind::NextFrame:
      case WaitKind::EndOfFrame:
      case WaitKind::Condition:
        return 0;
    }
  }
  return next;
}

size_t RoutineScheduler::runningCount() const {
  return static_cast<size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](auto& r) { return !r->done; }));
}

}  // namespace sw
