/*
 * Carries out calls on tween and sequence handles by acting on the shared core they hold. Methods
 * tolerate a null core, so an empty handle does nothing, reports a neutral value or ends a wait at
 * once. Pause, Play, TogglePause, Complete, SetDelay and SetLoops are refused for tweens inside a
 * sequence, which drives them itself; Kill still works there, but only as a mark. The chainable
 * setters of the builder end in the Apply methods, while the Sequence methods turn their arguments
 * into entries at a time offset on the sequence core.
 */
#include "engine/tween/Tween.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/tween/TweenCore.h"

namespace sw {

using detail::SequenceCore;
using detail::TweenCore;

namespace {

// Tweens inside a sequence are played by it; commands meant for the whole
// tween are refused for them.
bool RefuseNested(const TweenCore* core, const char* what) {
  // Needs a non-null core; callers test core_ first in the same condition.
  if (!core->parent) return false;
  Log::Warning("tween: {} ignored for a tween inside a sequence; control the sequence instead", what);
  return true;
}

// Gives null for an empty handle and for a core that is not a sequence, which turns the building
// methods below into no-ops. The cast relies on isSequence() alone.
SequenceCore* AsSequence(const std::shared_ptr<TweenCore>& core) {
  return core && core->isSequence() ? static_cast<SequenceCore*>(core.get()) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- controls

void TweenHandle::Kill(bool complete) const {
  if (!core_ || core_->killed) return;
  // For a nested tween `complete` has no effect: it is marked killed without jumping to its end.
  if (core_->parent) {
    core_->killed = true;  // its sequence goes on without it
    return;
  }
  // An infinite tween has no end to jump to, so Kill(true) on it is a plain kill.
  if (complete && !core_->Infinite()) {
    core_->CompleteNow();
    if (core_->busy) return;  // completes, then ends, once its current step is over
  }
  core_->killed = true;
}

void TweenHandle::Pause() const {
  if (!core_ || RefuseNested(core_.get(), "Pause")) return;
  core_->paused = true;
}

void TweenHandle::Play() const {
  if (!core_ || RefuseNested(core_.get(), "Play")) return;
  core_->paused = false;
}

void TweenHandle::TogglePause() const {
  if (!core_ || RefuseNested(core_.get(), "TogglePause")) return;
  core_->paused = !core_->paused;
}

void TweenHandle::Complete() const {
  if (!core_ || RefuseNested(core_.get(), "Complete")) return;
  core_->CompleteNow();
}

bool TweenHandle::IsActive() const {
  // RootKilled makes a nested tween inactive as soon as its sequence is killed, even though its
  // own flag is not set.
  return core_ && !core_->killed && !core_->RootKilled();
}

bool TweenHandle::IsPlaying() const {
  if (!IsActive()) return false;
  // A nested tween cannot be paused by itself, so the pause state comes from the root. It counts
  // as playing only between its own start and its end.
  if (core_->parent) return !core_->Root()->paused && core_->started && !core_->complete;
  return !core_->paused;
}

bool TweenHandle::IsComplete() const {
  return core_ && core_->complete;
}

bool TweenHandle::IsNested() const {
  return core_ && core_->parent;
}

double TweenHandle::Elapsed(bool includeLoops) const {
  if (!core_ || !core_->rendered) return 0;
  // The position includes the delay. With a delay of 1 and three loops of 2 seconds, position 4
  // gives 3 seconds played, and position 0.5 is clamped to 0.
  double local = std::clamp(core_->position - core_->delay, 0.0, core_->LoopsDuration());
  if (includeLoops) return local;
  int loop = 0;
  double t = 0;
  core_->LoopPosition(local, loop, t);
  return t;
}

double TweenHandle::Duration(bool includeLoops) const {
  if (!core_) return 0;
  return includeLoops ? core_->LoopsDuration() : std::max(0.0, core_->duration);
}

double TweenHandle::Delay() const {
  return core_ ? core_->delay : 0;
}

int TweenHandle::CompletedLoops() const {
  return core_ ? core_->completedLoops : 0;
}

int TweenHandle::Loops() const {
  return core_ ? core_->EffectiveLoops() : 0;
}

TweenId TweenHandle::id() const {
  return core_ ? core_->id : TweenId();
}

WaitUntil TweenHandle::WaitForCompletion() const {
  // The lambda holds its own reference to the core, so the wait outlives the handle. Testing
  // killed and RootKilled as well keeps a routine from waiting for an end that will not come.
  return WaitUntil{[c = core_] { return !c || c->complete || c->killed || c->RootKilled(); }};
}

WaitUntil TweenHandle::WaitForStart() const {
  // A tween killed before its first step also ends this wait, so the end of the wait does not
  // prove that it started.
  return WaitUntil{[c = core_] { return !c || c->started || c->killed || c->RootKilled(); }};
}

// ---------------------------------------------------------------- setters

void TweenHandle::ApplyEase(Ease ease, double param, double period, bool hasParam) const {
  if (!core_) return;
  core_->ease = ease;
  core_->easeParam = param;
  // Tells an explicit 0 from no parameter: SetEase(ease) and SetEase(ease, 0) both store 0 and
  // differ only in this flag.
  core_->hasEaseParam = hasParam;
  core_->easePeriod = std::max(0.0, period);
  // Drops a custom curve set earlier, so that the latest SetEase call decides.
  core_->curve = nullptr;
}

void TweenHandle::ApplyCurve(std::function<double(double)> curve) const {
  if (core_) core_->curve = std::move(curve);
}

void TweenHandle::ApplyDelay(double seconds) const {
  if (!core_ || RefuseNested(core_.get(), "SetDelay")) return;
  // Elapsed subtracts the delay from the position, so a change after the first step would shift
  // the time already played.
  if (core_->rendered) {
    Log::Warning("tween: SetDelay ignored: the tween has already started");
    return;
  }
  core_->delay = std::max(0.0, seconds);
}

void TweenHandle::ApplyLoops(int loops, LoopType type) const {
  if (!core_ || RefuseNested(core_.get(), "SetLoops")) return;
  // Every negative count is stored as -1, and 0 becomes 1: SetLoops(-5) loops for ever,
  // SetLoops(0) plays once.
  core_->loops = loops < 0 ? -1 : std::max(1, loops);
  core_->loopType = type;
}

void TweenHandle::ApplyId(TweenId id) const {
  if (core_) core_->id = std::move(id);
}

void TweenHandle::ApplyTarget(TweenTarget target) const {
  if (core_) core_->target = std::move(target);
}

void TweenHandle::ApplyUnscaled(bool unscaled) const {
  if (core_) core_->unscaled = unscaled;
}

// Each slot holds one function: a second call replaces the first, and an empty function clears it.
// Nested tweens accept callbacks too.
void TweenHandle::ApplyCallback(Callback which, std::function<void()> fn) const {
  if (!core_) return;
  switch (which) {
    case Callback::Start:
      core_->onStart = std::move(fn);
      break;
    case Callback::Update:
      core_->onUpdate = std::move(fn);
      break;
    case Callback::StepComplete:
      core_->onStepComplete = std::move(fn);
      break;
    case Callback::Complete:
      core_->onComplete = std::move(fn);
      break;
  }
}

// ---------------------------------------------------------------- Tween

Tween Tween::SetRelative(bool relative) const {
  if (core_) core_->SetRelative(relative);
  return *this;
}

Tween Tween::From(bool relative) const {
  if (core_) core_->ApplyFrom(relative);
  return *this;
}

// ---------------------------------------------------------------- Sequence

Sequence Sequence::Append(const TweenHandle& tween) const {
  // The offset is the end of the timeline at the moment of the call, so the order of building
  // calls matters.
  if (auto* s = AsSequence(core_)) s->Add(s->timelineEnd, tween.core());
  return *this;
}

Sequence Sequence::Join(const TweenHandle& tween) const {
  // After appending a 2 second tween and then another, a joined tween starts at 2, together with
  // the second one.
  if (auto* s = AsSequence(core_)) s->Add(s->lastEntryStart, tween.core());
  return *this;
}

Sequence Sequence::Insert(double atSeconds, const TweenHandle& tween) const {
  if (auto* s = AsSequence(core_)) s->Add(atSeconds, tween.core());
  return *this;
}

Sequence Sequence::AppendInterval(double seconds) const {
  if (auto* s = AsSequence(core_)) s->AddInterval(s->timelineEnd, seconds);
  return *this;
}

Sequence Sequence::PrependInterval(double seconds) const {
  if (auto* s = AsSequence(core_)) s->Prepend(seconds);
  return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> callback) const {
  if (auto* s = AsSequence(core_)) s->AddCallback(s->timelineEnd, std::move(callback));
  return *this;
}

Sequence Sequence::InsertCallback(double atSeconds, std::function<void()> callback) const {
  if (auto* s = AsSequence(core_)) s->AddCallback(atSeconds, std::move(callback));
  return *this;
}

Sequence Sequence::PrependCallback(std::function<void()> callback) const {
  // The extra flag puts the callback ahead of entries already at time 0; InsertCallback(0, ...)
  // does not pass it.
  if (auto* s = AsSequence(core_)) s->AddCallback(0, std::move(callback), true);
  return *this;
}

}  // namespace sw
