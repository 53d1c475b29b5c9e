/*
 * Moves values and timelines along a playhead in seconds and runs the callbacks passed on the way.
 * The manager's engine hook steps the running roots through Advance, which calls Goto; Goto splits
 * the move into loops and hands the pieces to RenderLoop. For a value tween that ends in the
 * setter, for a sequence in a walk over its entries that calls Goto on the children. A callback
 * may kill the root midway, so these steps return false up the chain to stop at once, and Compact
 * later drops the tween.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace sw::detail {

// ---------------------------------------------------------------- values

namespace {

template <typename V>
struct ValueOps;

template <>
struct ValueOps<float> {
  static float Lerp(float a, float b, double t) {
    return static_cast<float>(static_cast<double>(a) + (static_cast<double>(b) - a) * t);
  }
  static float Add(float a, float b) { return a + b; }
  static float Scale(float v, double s) { return static_cast<float>(v * s); }
};

template <>
struct ValueOps<int> {
  static int Lerp(int a, int b, double t) {
    return static_cast<int>(std::lround(static_cast<double>(a) + (static_cast<double>(b) - a) * t));
  }
  static int Add(int a, int b) { return a + b; }
};

template <>
struct ValueOps<Vec2> {
  static Vec2 Lerp(Vec2 a, Vec2 b, double t) {
    return {ValueOps<float>::Lerp(a.x, b.x, t), ValueOps<float>::Lerp(a.y, b.y, t)};
  }
  static Vec2 Add(Vec2 a, Vec2 b) { return a + b; }
  static Vec2 Scale(Vec2 v, double s) {
    return {ValueOps<float>::Scale(v.x, s), ValueOps<float>::Scale(v.y, s)};
  }
};

template <>
struct ValueOps<Vec3> {
  static Vec3 Lerp(Vec3 a, Vec3 b, double t) {
    return {ValueOps<float>::Lerp(a.x, b.x, t), ValueOps<float>::Lerp(a.y, b.y, t),
            ValueOps<float>::Lerp(a.z, b.z, t)};
  }
  static Vec3 Add(Vec3 a, Vec3 b) { return a + b; }
  static Vec3 Scale(Vec3 v, double s) {
    return {ValueOps<float>::Scale(v.x, s), ValueOps<float>::Scale(v.y, s), ValueOps<float>::Scale(v.z, s)};
  }
};

template <>
struct ValueOps<Color> {
  static Color Lerp(Color a, Color b, double t) {
    return {ValueOps<float>::Lerp(a.r, b.r, t), ValueOps<float>::Lerp(a.g, b.g, t),
            ValueOps<float>::Lerp(a.b, b.b, t), ValueOps<float>::Lerp(a.a, b.a, t)};
  }
  static Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
};

// The signed difference to the same angle the shorter way round, in (-180, 180].
float ShortestDelta(float delta) {
  // 350 becomes -10, -190 becomes 170, and -180 becomes 180, so a half turn goes the positive way.
  double d = std::fmod(static_cast<double>(delta), 360.0);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return static_cast<float>(d);
}

// A punch's offset from the rest value at eased progress u: `lobes` half
// swings, each a half sine, the first towards the punch at full strength, the
// others alternating sides and shrinking evenly to nothing; swings to the far
// side are scaled by the elasticity. Exactly zero at both ends.
double PunchShape(double u, int lobes, double elasticity) {
  if (u <= 0 || u >= 1) return 0;
  // With 4 lobes and u = 0.375, x is 1.5 and k is 1, so amplitude is 0.75 and the sine is at its
  // peak: the result is -0.75 times the elasticity.
  double x = u * lobes;
  int k = std::min(lobes - 1, static_cast<int>(x));
  double amplitude = static_cast<double>(lobes - k) / lobes;
  double side = (k % 2 == 0) ? 1.0 : -elasticity;
  return amplitude * side * std::sin(3.14159265358979323846 * (x - k));
}

}  // namespace

// ---------------------------------------------------------------- TweenCore

TweenCore::TweenCore() {
  // Remembered so that TweenManager::Update skips the tween in the frame that creates it.
  createdFrame = Engine::Get().time().frameCount;
}

int TweenCore::EffectiveLoops() const {
  if (duration <= kTimeEpsilon) return 1;  // an instant tween has nothing to repeat
  if (loops < 0) return -1;
  return loops == 0 ? 1 : loops;
}

double TweenCore::LoopsDuration() const {
  int n = EffectiveLoops();
  if (n < 0) return kAfter;
  return std::max(0.0, duration) * n;
}

double TweenCore::Span() const {
  return delay + LoopsDuration();
}

TweenCore* TweenCore::Root() {
  TweenCore* t = this;
  while (t->parent) t = t->parent;
  return t;
}

const TweenCore* TweenCore::Root() const {
  const TweenCore* t = this;
  while (t->parent) t = t->parent;
  return t;
}

// The ends are pinned whatever the curve returns there, because ValueAt compares with exactly 0
// and 1 to give back the stored start and end values. Between them a curve may leave the 0 to 1
// range.
double TweenCore::EaseRatio(double r) const {
  if (r <= 0) return 0;
  if (r >= 1) return 1;
  if (curve) return curve(r);
  return Eases::Evaluate(ease, r, hasEaseParam ? easeParam : Eases::DefaultParam(ease), easePeriod);
}

// A point on a boundary belongs to the start of the next loop, except at the very end: with
// duration 1 and 3 loops, 2.5 gives loop 2 at 0.5, 1.0 gives loop 1 at 0, and 3.0 gives loop 2 at
// 1.
void TweenCore::LoopPosition(double local, int& loop, double& t) const {
  int n = EffectiveLoops();
  if (duration <= kTimeEpsilon) {
    loop = 0;
    t = std::max(0.0, duration);
    return;
  }
  double k = std::floor((local + kTimeEpsilon) / duration);
  if (k < 0) k = 0;
  if (n > 0 && k >= n) {
    loop = n - 1;
    t = duration;
    return;
  }
  if (k > INT_MAX) k = INT_MAX;
  loop = static_cast<int>(k);
  // The tolerance can pick a loop that begins slightly after local, which makes the difference
  // negative; clamp brings it to 0.
  t = std::clamp(local - k * duration, 0.0, duration);
}

// The test looks at the root because killing a sequence has to stop its children too, while
// killing one child lets its siblings play on.
bool TweenCore::Fire(const std::function<void()>& fn) {
  if (fn) fn();
  return !RootKilled();
}

bool TweenCore::Goto(double p) {
  double span = Span();
  if (p > span) p = span;
  // A playhead not yet shown counts as coming from before everything, so even a first step to 0 is
  // a forward move and gets drawn.
  double prev = rendered ? position : kBefore;
  // No movement, no callbacks: a frame with dt 0, or a finished child asked for its end again,
  // stays silent.
  if (rendered && p == prev) return true;
  position = p;
  rendered = true;
  if (killed || !target.alive()) return true;  // dropped or lost: stays quiet

  bool forward = p > prev;
  double local = p - delay;
  double prevLocal = prev - delay;
  if (local < -kTimeEpsilon) {
    // Still in the delay, or backed out of the played part: show the start.
    if (!forward && started && prevLocal >= -kTimeEpsilon) {
      complete = false;
      completedLoops = 0;
      if (!RenderLoop(0, 0, false)) return false;
      return Fire(onUpdate);
    }
    return true;
  }
  local = std::max(local, 0.0);
  if (!started) {
    // Set before the callbacks and left set by Rewind, so start values are read and onStart runs
    // once even when a parent loop replays the tween.
    started = true;
    OnFirstStart();
    if (!Fire(onStart)) return false;
  }

  int loop = 0;
  double t = 0;
  LoopPosition(local, loop, t);
  double total = LoopsDuration();
  if (forward) {
    int prevLoop = 0;
    if (prevLocal >= -kTimeEpsilon) {
      double unused = 0;
      LoopPosition(std::max(prevLocal, 0.0), prevLoop, unused);
    }
    // Each loop left behind is shown at its end first. Going from 0.8 to 2.3 with duration 1 shows
    // loop 0 at 1, loop 1 at 1, then loop 2 at 0.3.
    while (prevLoop < loop) {
      if (!RenderLoop(duration, prevLoop, true)) return false;
      completedLoops = prevLoop + 1;
      if (!Fire(onStepComplete)) return false;
      ++prevLoop;
      OnLoopBoundary(true);
    }
    if (!RenderLoop(t, loop, true)) return false;
    if (!Fire(onUpdate)) return false;
    // The last loop has no successor to cross into, so its onStepComplete runs here, ahead of
    // onComplete. The complete flag keeps both from repeating until going back or a rewind clears
    // it.
    if (!complete && local >= total - kTimeEpsilon) {
      complete = true;
      completedLoops = EffectiveLoops();
      if (!Fire(onStepComplete)) return false;
      if (!Fire(onComplete)) return false;
    }
    return true;
  }

  // Backwards: a yoyo of the sequence that plays this tween.
  if (local < total - kTimeEpsilon) complete = false;
  int prevLoop = 0;
  double unused = 0;
  LoopPosition(std::max(prevLocal, 0.0), prevLoop, unused);
  // Each later loop is taken to its start before the earlier one is entered from its end.
  while (prevLoop > loop) {
    if (!RenderLoop(0, prevLoop, false)) return false;
    --prevLoop;
    OnLoopBoundary(false);
  }
  if (!RenderLoop(t, loop, false)) return false;
  completedLoops = loop;
  return Fire(onUpdate);
}

// Keeps started and the start values. With rendered cleared, the next Goto counts as coming from
// before the start, so the callbacks other than onStart can run again.
void TweenCore::Rewind(bool apply) {
  OnRewind(apply && target.alive() && !killed);
  position = 0;
  rendered = false;
  complete = false;
  completedLoops = 0;
}

void TweenCore::Advance(double dt) {
  // While busy is set, CompleteNow only leaves a request, so a callback cannot start a second Goto
  // inside this one.
  busy = true;
  bool alive = Goto(position + dt);
  if (alive && completeRequested && !killed) {
    completeRequested = false;
    Goto(Span());
  }
  busy = false;
  if (complete || !target.alive()) killed = true;
}

void TweenCore::CompleteNow() {
  if (killed || parent || Infinite()) return;
  if (busy) {
    completeRequested = true;
    return;
  }
  busy = true;
  Goto(Span());
  busy = false;
  killed = true;  // complete, or its target is gone: either way it ends here
}

void TweenCore::SetRelative(bool) {
  Log::Warning("tween: SetRelative applies to tweens of a value, not to sequences");
}

bool TweenCore::ApplyFrom(bool) {
  Log::Warning("tween: From applies to tweens of a value, not to sequences");
  return false;
}

// ---------------------------------------------------------------- TweenerCore

template <TweenValue V>
V TweenerCore<V>::ValueAt(double e) const {
  if (kind == TweenerKind::Punch) {
    if constexpr (PunchValue<V>) {
      // vibrato counts half swings per second: 10 over 0.5 s gives 5 lobes, and a very short punch
      // still gets one.
      int lobes = std::max(1, static_cast<int>(std::lround(vibrato * duration)));
      double shape = PunchShape(e, lobes, std::clamp(elasticity, 0.0, 1.0));
      if (shape == 0) return startValue;
      return ValueOps<V>::Add(startValue, ValueOps<V>::Scale(endValue, shape));
    }
  }
  if (e == 0) return startValue;
  if (e == 1) return endValue;
  return ValueOps<V>::Lerp(startValue, endValue, e);
}

// Runs on the first step after the delay, so changes made by earlier tweens of a sequence or
// during the delay are taken into account. After ApplyFrom both ends are known and nothing is
// read.
template <TweenValue V>
void TweenerCore<V>::OnFirstStart() {
  if (fromApplied) return;
  startValue = getter();
  if (kind == TweenerKind::Punch) return;  // endValue is the strength
  if (relative) {
    endValue = ValueOps<V>::Add(startValue, endValue);
  } else if constexpr (std::same_as<V, float>) {
    // From 350 to 10 the difference is -340, which shortens to 20, so the start becomes -10 and
    // the value runs from -10 to 10.
    if (kind == TweenerKind::Rotation && rotateMode == RotateMode::Fast) {
      // Start from the same angle as seen from the end, so that the end is exactly the angle asked for.
      startValue = endValue - ShortestDelta(endValue - startValue);
    }
  }
}

// Ease is applied after the yoyo flip, so odd loops retrace the same curve: 0.25 into loop 1 of a
// 1 s tween shows what loop 0 showed at 0.75. An instant tween goes straight to its end value.
template <TweenValue V>
bool TweenerCore<V>::RenderLoop(double t, int loop, bool) {
  double r = duration > kTimeEpsilon ? std::clamp(t / duration, 0.0, 1.0) : 1.0;
  if (loopType == LoopType::Yoyo && loop % 2 == 1) r = 1 - r;
  setter(ValueAt(EaseRatio(r)));
  return !RootKilled();
}

template <TweenValue V>
void TweenerCore<V>::OnRewind(bool apply) {
  if (apply && started) setter(ValueAt(0));
}

template <TweenValue V>
void TweenerCore<V>::SetRelative(bool value) {
  if (started || fromApplied) {
    Log::Warning("tween: SetRelative ignored: the tween has already started");
    return;
  }
  relative = value;
}

// Turns the tween round: the value given becomes the start, the current one the end, and the start
// is shown at once, even before a delay. With 5 now and a relative 3 it sets 8 and runs to 5.
template <TweenValue V>
bool TweenerCore<V>::ApplyFrom(bool fromRelative) {
  if (started || rendered || fromApplied) {
    Log::Warning("tween: From ignored: the tween has already started");
    return false;
  }
  if (kind == TweenerKind::Punch) {
    Log::Warning("tween: From does not apply to punches");
    return false;
  }
  if (!target.alive()) return false;
  V current = getter();
  V from = (fromRelative || relative) ? ValueOps<V>::Add(current, endValue) : endValue;
  if constexpr (std::same_as<V, float>) {
    if (kind == TweenerKind::Rotation && rotateMode == RotateMode::Fast && !(fromRelative || relative)) {
      from = current - ShortestDelta(current - from);
    }
  }
  startValue = from;
  endValue = current;
  fromApplied = true;
  relative = false;
  setter(from);
  return true;
}

// The member definitions live in this .cpp, so each value type has to be instantiated here; a new
// one also needs its ValueOps.
template class TweenerCore<float>;
template class TweenerCore<int>;
template class TweenerCore<Vec2>;
template class TweenerCore<Vec3>;
template class TweenerCore<Color>;

// ---------------------------------------------------------------- SequenceCore

SequenceCore::SequenceCore() {
  ease = Ease::Linear;
}

// The timeline is fixed once played or nested; a parent has already stored this sequence's span.
bool SequenceCore::CanBuild(const char* what) const {
  if (killed) return false;
  if (rendered || started) {
    Log::Warning("tween: {} ignored: the sequence has already started", what);
    return false;
  }
  if (parent) {
    Log::Warning("tween: {} ignored: the sequence is already inside another sequence", what);
    return false;
  }
  return true;
}

void SequenceCore::Grow(double end) {
  timelineEnd = std::max(timelineEnd, end);
  duration = timelineEnd;
}

bool SequenceCore::Add(double at, const std::shared_ptr<TweenCore>& tween) {
  if (!tween) return false;
  if (!CanBuild("adding a tween")) return false;
  // Self is the one cycle to test for: a longer one would need this sequence to have a parent,
  // which CanBuild refuses.
  if (tween.get() == this) {
    Log::Warning("tween: a sequence cannot contain itself");
    return false;
  }
  if (tween->parent) {
    Log::Warning("tween: the tween is already inside a sequence");
    return false;
  }
  if (tween->killed || tween->rendered) {
    Log::Warning("tween: only a tween that has not started can go into a sequence");
    return false;
  }
  if (tween->loops < 0) {
    Log::Warning("tween: infinite loops inside a sequence play once");
    tween->loops = 1;
  }
  at = std::max(0.0, at);
  tween->parent = this;
  tween->paused = false;
  double span = tween->Span();
  entries.push_back({at, span, tween, {}, false});
  lastEntryStart = at;
  Grow(at + span);
  return true;
}

bool SequenceCore::AddCallback(double at, std::function<void()> fn, bool atFront) {
  if (!CanBuild("adding a callback")) return false;
  at = std::max(0.0, at);
  Entry e{at, 0, nullptr, std::move(fn), false};
  entries.push_back(std::move(e));
  // Entries at the same time run in list order, so the front place makes this callback the first
  // of them.
  if (atFront) std::rotate(entries.begin(), entries.end() - 1, entries.end());
  lastEntryStart = at;
  Grow(at);
  return true;
}

bool SequenceCore::AddInterval(double at, double seconds) {
  if (!CanBuild("adding an interval")) return false;
  // Intervals are not entries: they only take room on the timeline.
  lastEntryStart = at;
  Grow(at + std::max(0.0, seconds));
  return true;
}

bool SequenceCore::Prepend(double seconds) {
  if (!CanBuild("prepending an interval")) return false;
  seconds = std::max(0.0, seconds);
  for (auto& e : entries) e.start += seconds;
  timelineEnd += seconds;
  duration = timelineEnd;
  lastEntryStart = 0;
  return true;
}

bool SequenceCore::MoveChild(const Entry& e, double localTime) {
  if (e.tween->killed) return true;  // killed on its own: the sequence goes on without it
  if (!e.tween->Goto(std::min(localTime, e.span))) return false;
  return !RootKilled();
}

// Turns loop time into timeline time, then walks there. Direction comes from comparing with
// cursor_, not from the forward flag, since an odd yoyo loop walks back while its own playhead
// goes on.
bool SequenceCore::RenderLoop(double t, int loop, bool) {
  double d = duration;
  double r = d > kTimeEpsilon ? std::clamp(t / d, 0.0, 1.0) : 1.0;
  if (loopType == LoopType::Yoyo && loop % 2 == 1) r = 1 - r;
  double s = std::clamp(d * EaseRatio(r), 0.0, std::max(0.0, d));
  if (s > cursor_) return WalkForward(s);
  if (s < cursor_) return WalkBackward(s);
  return true;
}

// Forward, the timeline stops at every entry start, entry end and callback
// between the cursor and `s`, in time order. At each stop the entries already
// running are brought to it first (so a tween ending there finishes), then
// the callbacks and tweens that begin there, in the order they were added.
bool SequenceCore::WalkForward(double s) {
  // Going from 0.9 to 1.3 over a tween on 0 to 1, a callback at 1 and a tween from 1, added in
  // that order: the first tween ends, the callback runs, the second starts, and only then does it
  // move to 0.3.
  for (;;) {
    double next = kAfter;
    auto consider = [&](double x) {
      // Stops within the tolerance of cursor_ were made already; taking them again would run their
      // callbacks twice.
      if (x > cursor_ + kTimeEpsilon && x <= s + kTimeEpsilon && x < next) next = x;
    };
    for (const auto& e : entries) {
      consider(e.start);
      if (e.tween) consider(e.start + e.span);
    }
    if (next == kAfter) break;
    if (!StepForward(next)) return false;
    cursor_ = next;
  }
  for (const auto& e : entries) {
    if (e.tween && e.start <= s + kTimeEpsilon) {
      if (!MoveChild(e, std::max(0.0, s - e.start))) return false;
    }
  }
  cursor_ = s;
  return true;
}

bool SequenceCore::StepForward(double at) {
  for (const auto& e : entries) {
    if (e.tween && e.start < at - kTimeEpsilon) {
      if (!MoveChild(e, at - e.start)) return false;
    }
  }
  for (const auto& e : entries) {
    if (std::fabs(e.start - at) > kTimeEpsilon) continue;
    if (e.callback) {
      if (!Fire(e.callback)) return false;
    } else if (e.tween) {
      if (!MoveChild(e, std::max(0.0, at - e.start))) return false;
    }
  }
  return true;
}

// Backwards (yoyo loops) the same stops are made in reverse time order;
// callbacks run when the timeline passes them going back as well.
bool SequenceCore::WalkBackward(double s) {
  for (;;) {
    double next = kBefore;
    auto consider = [&](double x) {
      if (x < cursor_ - kTimeEpsilon && x >= s - kTimeEpsilon && x > next) next = x;
    };
    for (const auto& e : entries) {
      consider(e.start);
      if (e.tween) consider(e.start + e.span);
    }
    if (next == kBefore) break;
    if (!StepBackward(next)) return false;
    cursor_ = next;
  }
  for (const auto& e : entries) {
    // Tweens not yet reached are left alone, as there is nothing to take back.
    if (e.tween && e.tween->rendered) {
      if (!MoveChild(e, s - e.start)) return false;
    }
  }
  cursor_ = s;
  return true;
}

bool SequenceCore::StepBackward(double at) {
  for (const auto& e : entries) {
    if (e.tween && e.tween->rendered && e.start + e.span > at + kTimeEpsilon) {
      if (!MoveChild(e, at - e.start)) return false;
    }
  }
  for (const auto& e : entries) {
    if (e.callback && std::fabs(e.start - at) <= kTimeEpsilon) {
      if (!Fire(e.callback)) return false;
    }
  }
  return true;
}

void SequenceCore::OnLoopBoundary(bool forward) {
  if (loopType != LoopType::Restart) return;  // a yoyo turns where it is
  if (forward) {
    // In reverse order, so where two tweens write the same value, the start of the one added first
    // is what remains.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      if (it->tween) it->tween->Rewind(true);
    }
    // Before the start, not 0, so that entries at 0 are passed again in the next loop.
    cursor_ = kBefore;
  } else {
    // Past the end, so the walk back enters the earlier loop from its end.
    cursor_ = kAfter;
  }
}

void SequenceCore::OnRewind(bool apply) {
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (it->tween) it->tween->Rewind(apply);
  }
  cursor_ = kBefore;
}

// ---------------------------------------------------------------- TweenManager

TweenManager::TweenManager() {
  hookId_ = Engine::Get().AddHook(FramePhase::Tweens, [this] { UpdateFromEngine(); });
}

TweenManager::~TweenManager() {
  Engine::Get().RemoveHook(hookId_);
  // Handles kept elsewhere now report inactive and ignore commands.
  for (auto& t : tweens_) t->killed = true;
}

TweenManager& TweenManager::Get() {
  return Engine::Get().Service<TweenManager>();
}

void TweenManager::Add(std::shared_ptr<TweenCore> tween) {
  tweens_.push_back(std::move(tween));
}

// A fixedStep of 0.02 with timeScale 0.5 gives 0.01 to normal tweens and 0.02 to unscaled ones.
void TweenManager::UpdateFromEngine() {
  const TimeState& ts = Engine::Get().time();
  if (ts.fixedStep > 0) {
    // Straight from the fixed step in double, so long runs do not drift.
    Update(ts.fixedStep * ts.timeScale, ts.fixedStep);
  } else {
    Update(ts.deltaTime, ts.unscaledDeltaTime);
  }
}

void TweenManager::Update(double dt, double unscaledDt) {
  uint64_t frame = Engine::Get().time().frameCount;
  // A callback can reach Compact through the group commands in Tweens; the raised count makes it
  // do nothing, so the indices below stay valid.
  ++updating_;
  // By index: callbacks may add tweens (those wait for the next frame anyway).
  // Nothing leaves the list while it is being updated, so a plain pointer is safe.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    TweenCore* t = tweens_[i].get();
    // Children are moved by their sequence; stepping them here too would advance them twice.
    if (t->killed || t->parent || t->paused || t->createdFrame >= frame) continue;
    if (!t->target.alive()) {
      t->killed = true;
      continue;
    }
    t->Advance(t->unscaled ? unscaledDt : dt);
  }
  --updating_;
  Compact();
}

size_t TweenManager::ActiveCount() const {
  return static_cast<size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return !t->killed && !t->parent; }));
}

// A tween placed in a sequence leaves this list as well; the sequence's entry keeps it alive.
void TweenManager::Compact() {
  if (updating_ > 0) return;
  std::erase_if(tweens_, [](const auto& t) { return t->killed || t->parent; });
}

}  // namespace sw::detail
