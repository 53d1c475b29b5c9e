#pragma once
// Inside the tween library: the state behind a tween handle, the timeline
// walk of sequences and the per-frame runner. Game code uses Tween.h and
// Tweens.h; this header is for the library, its tests and its benchmarks.
//
// Time is kept in double seconds. A point in time counts as reached when the
// playhead is within kTimeEpsilon of it, so that on the fixed step a callback
// at 2.5 s runs in the frame that arrives at 2.5 s however the sums round.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec.h"
#include "engine/tween/Tween.h"

namespace sw::detail {

inline constexpr double kTimeEpsilon = 1e-6;
inline constexpr double kBefore = -std::numeric_limits<double>::infinity();
inline constexpr double kAfter = std::numeric_limits<double>::infinity();

class SequenceCore;

class TweenCore : public std::enable_shared_from_this<TweenCore> {
 public:
  TweenCore();
  virtual ~TweenCore() = default;
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;

  virtual bool isSequence() const { return false; }

  // --- settings
  double delay = 0;
  double duration = 0;  // of one loop
  int loops = 1;        // -1: for ever
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  Ease ease = kDefaultEase;
  double easeParam = 0;
  bool hasEaseParam = false;
  double easePeriod = 0;
  std::function<double(double)> curve;
  TweenId id;
  TweenTarget target;
  std::function<void()> onStart, onUpdate, onStepComplete, onComplete;

  // --- state
  uint64_t createdFrame = 0;
  SequenceCore* parent = nullptr;  // the sequence that plays it, if any
  bool paused = false;
  bool killed = false;
  bool started = false;   // made its first step after the delay
  bool complete = false;  // at its end (cleared again when a parent rewinds it)
  bool busy = false;      // a root inside its own step
  bool completeRequested = false;
  bool rendered = false;  // `position` has been shown at least once
  double position = 0;    // playhead: seconds since the start, delay included
  int completedLoops = 0;

  // Delay plus every loop; infinite for infinite loops.
  double Span() const;
  double LoopsDuration() const;
  int EffectiveLoops() const;
  bool Infinite() const { return EffectiveLoops() < 0; }
  TweenCore* Root();
  const TweenCore* Root() const;
  bool RootKilled() const { return Root()->killed; }
  double EaseRatio(double r) const;

  // Moves the playhead to `p` (clamped to the span), showing the values and
  // running the callbacks passed on the way. Returns false when a callback
  // killed the tween's root: the caller must stop at once.
  bool Goto(double p);
  // Back to before the start, for a restarting parent; with `apply` the start
  // value is shown again.
  void Rewind(bool apply);

  // Root tweens: one frame's step, honouring a Complete() asked for meanwhile.
  void Advance(double dt);
  // Jumps a root to its end (see TweenHandle::Complete).
  void CompleteNow();
  // Loop index and seconds into that loop for `local` seconds after the delay.
  void LoopPosition(double local, int& loop, double& t) const;

  // Typed tweens only (a sequence logs and ignores them).
  virtual void SetRelative(bool relative);
  virtual bool ApplyFrom(bool fromRelative);

 protected:
  // The first step after the delay: read start values.
  virtual void OnFirstStart() {}
  // Show the state at `t` seconds into loop `loop`. False: killed meanwhile.
  virtual bool RenderLoop(double t, int loop, bool forward) = 0;
  // The playhead crossed from one loop into the next (`forward`) or back.
  virtual void OnLoopBoundary(bool forward) { (void)forward; }
  virtual void OnRewind(bool apply) { (void)apply; }
  // Runs a callback; false when it killed the root.
  bool Fire(const std::function<void()>& fn);
};

enum class TweenerKind { Plain, Rotation, Punch };

template <TweenValue V>
class TweenerCore final : public TweenCore {
 public:
  std::function<V()> getter;
  std::function<void(V)> setter;
  V startValue{};
  V endValue{};  // for punches: the strength
  bool relative = false;
  bool fromApplied = false;
  TweenerKind kind = TweenerKind::Plain;
  RotateMode rotateMode = RotateMode::Fast;
  int vibrato = 10;
  double elasticity = 1;

  void SetRelative(bool value) override;
  bool ApplyFrom(bool fromRelative) override;
  V ValueAt(double easedRatio) const;

 protected:
  void OnFirstStart() override;
  bool RenderLoop(double t, int loop, bool forward) override;
  void OnRewind(bool apply) override;
};

class SequenceCore final : public TweenCore {
 public:
  SequenceCore();
  bool isSequence() const override { return true; }

  struct Entry {
    double start = 0;
    double span = 0;  // 0 for callbacks
    std::shared_ptr<TweenCore> tween;
    std::function<void()> callback;
    bool interval = false;
  };

  // Building; each returns false (and logs why) when the entry was refused.
  bool Add(double at, const std::shared_ptr<TweenCore>& tween);
  bool AddCallback(double at, std::function<void()> fn, bool atFront = false);
  bool AddInterval(double at, double seconds);
  bool Prepend(double seconds);
  bool CanBuild(const char* what) const;

  double timelineEnd = 0;     // end of the last entry
  double lastEntryStart = 0;  // where Join puts the next entry
  std::vector<Entry> entries;

 protected:
  bool RenderLoop(double t, int loop, bool forward) override;
  void OnLoopBoundary(bool forward) override;
  void OnRewind(bool apply) override;

 private:
  void Grow(double end);
  // Walks the timeline from `cursor_` to `s`, in time order.
  bool WalkForward(double s);
  bool WalkBackward(double s);
  bool StepForward(double at);
  bool StepBackward(double at);
  bool MoveChild(const Entry& e, double localTime);

  double cursor_ = kBefore;  // last timeline time shown
};

// Every root tween of the engine, advanced once per frame in the tween phase.
class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  static TweenManager& Get();

  void Add(std::shared_ptr<TweenCore> tween);
  // One frame: scaled and unscaled seconds.
  void Update(double dt, double unscaledDt);
  // The tween phase hook: reads the frame's time from the engine.
  void UpdateFromEngine();

  // Roots that are not killed, in creation order.
  template <typename Fn>
  int ForEachRoot(Fn&& fn) {
    int n = 0;
    for (size_t i = 0; i < tweens_.size(); ++i) {
      std::shared_ptr<TweenCore> t = tweens_[i];
      if (t->killed || t->parent) continue;
      if (fn(*t)) ++n;
    }
    Compact();
    return n;
  }
  size_t ActiveCount() const;
  void Compact();

 private:
  std::vector<std::shared_ptr<TweenCore>> tweens_;
  int hookId_ = 0;
  int updating_ = 0;
};

}  // namespace sw::detail
