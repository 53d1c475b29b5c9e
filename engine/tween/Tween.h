#pragma once
// Handles to tweens and sequences. A tween moves one value from where it is to
// an end value over a duration; a sequence is a timeline of tweens, waits and
// callbacks. The tween library owns every running tween: a handle is a cheap
// shared reference that can configure it, control it and ask about it, and it
// stays safe to use after the tween has finished (it then reports inactive and
// ignores commands). A default-constructed handle is null and ignores
// everything too.
//
// Build tweens with the functions of engine/tween/Tweens.h; the setters below
// return the handle so that calls chain:
//   Tweens::Move(dot, {0, 40, 0}, 0.3).SetEase(Ease::OutBack).OnComplete([] { ... });
//
// Timing: a tween built during a frame makes its first step in the next
// frame's tween phase. See docs/tween.md for the rules.

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/math/Vec.h"
#include "engine/tween/Ease.h"

namespace sw {

namespace detail {
class TweenCore;
}

// Values a tween can carry (int values are rounded to the nearest whole number).
template <typename V>
concept TweenValue = std::same_as<V, float> || std::same_as<V, int> || std::same_as<V, Vec2> ||
    std::same_as<V, Vec3> || std::same_as<V, Color>;
// Values a punch can shake.
template <typename V>
concept PunchValue = std::same_as<V, float> || std::same_as<V, Vec2> || std::same_as<V, Vec3>;

enum class LoopType {
  Restart,  // every loop runs from the start again
  Yoyo,     // every second loop runs backwards
};

// How a rotation tween reaches its end angle.
enum class RotateMode {
  Fast,           // the shorter way round (at most 180 degrees)
  FastBeyond360,  // straight from the start angle to the end angle, whole turns included
};

// An id shared by tweens that game code wants to address together: a number
// or a text. The empty text and a default-constructed id mean "no id".
class TweenId {
 public:
  TweenId() = default;
  template <std::integral I>
  requires(!std::same_as<I, bool>) TweenId(I number)
      : kind_(Kind::Number), number_(static_cast<int64_t>(number)) {}  // NOLINT: implicit by design
  TweenId(std::string text)
      : kind_(text.empty() ? Kind::None : Kind::Text), text_(std::move(text)) {}  // NOLINT
  TweenId(std::string_view text) : TweenId(std::string(text)) {}         // NOLINT: implicit by design
  TweenId(const char* text) : TweenId(std::string(text ? text : "")) {}  // NOLINT: implicit by design

  bool empty() const { return kind_ == Kind::None; }
  bool isNumber() const { return kind_ == Kind::Number; }
  int64_t number() const { return number_; }
  const std::string& text() const { return text_; }
  std::string ToString() const { return kind_ == Kind::Number ? std::to_string(number_) : text_; }
  bool operator==(const TweenId&) const = default;

 private:
  enum class Kind : uint8_t { None, Number, Text };
  Kind kind_ = Kind::None;
  int64_t number_ = 0;
  std::string text_;
};

// The scene object or component a tween belongs to. A tween whose target is
// destroyed stops quietly: no further values, no callbacks. Tweens can be
// killed, paused or completed by target. An object and one of its components
// are different targets.
class TweenTarget {
 public:
  TweenTarget() = default;
  template <typename T>
  requires requires(const T& t) {
    { t.lifeToken() } -> std::convertible_to<const std::shared_ptr<LifeToken>&>;
  }
  TweenTarget(T* p) {  // NOLINT: Object* and Component* convert naturally
    if (p) Set(p->lifeToken(), p);
  }
  // A handle keeps its target even once it is gone, so that a tween made for
  // a destroyed object stops instead of running unguarded.
  template <typename T>
  TweenTarget(const Ref<T>& ref) {  // NOLINT: handles convert naturally
    if (ref.raw()) Set(ref.token(), ref.raw());
  }

  bool empty() const { return key_ == nullptr; }
  // Still exists (an empty target counts as alive: there is nothing to lose).
  bool alive() const { return key_ == nullptr || (token_ && token_->alive); }
  const void* key() const { return key_; }
  bool operator==(const TweenTarget& o) const { return key_ == o.key_; }

 private:
  template <typename T>
  void Set(std::shared_ptr<LifeToken> token, T* p) {
    token_ = std::move(token);
    if constexpr (std::is_base_of_v<Component, T>) {
      key_ = static_cast<const Component*>(p);
    } else {
      key_ = static_cast<const void*>(p);
    }
  }

  std::shared_ptr<LifeToken> token_;
  const void* key_ = nullptr;
};

// Controls and queries shared by tweens and sequences.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  explicit operator bool() const { return core_ != nullptr; }
  bool operator==(const TweenHandle& o) const { return core_ == o.core_; }

  // Stops the tween where it is. Without `complete` nothing more of it runs:
  // no OnComplete, no callbacks still ahead in a sequence. With `complete`
  // it first jumps to its end as Complete() does.
  void Kill(bool complete = false) const;
  void Pause() const;
  void Play() const;
  void TogglePause() const;
  // Jumps to the end, running everything the rest of the way would have run
  // (sequence callbacks, the OnComplete of tweens inside, its own OnComplete),
  // then ends. No effect on infinite loops. Called from one of the tween's own
  // callbacks, it takes effect as soon as that callback's step is over.
  void Complete() const;

  // Not killed and not finished. Tweens inside a sequence are active while
  // their sequence is.
  bool IsActive() const;
  // Active and not paused (a tween still in its delay is playing).
  bool IsPlaying() const;
  // Reached its end (it stays complete after it was removed).
  bool IsComplete() const;
  bool IsNested() const;
  // Seconds played, without the delay; with `includeLoops` false only in the current loop.
  double Elapsed(bool includeLoops = true) const;
  // Seconds of one loop, or of every loop (infinite for infinite loops); the delay is not included.
  double Duration(bool includeLoops = true) const;
  double Delay() const;
  int CompletedLoops() const;
  int Loops() const;
  TweenId id() const;

  // For routines: co_await tween.WaitForCompletion(); ends when the tween
  // completes or is killed.
  WaitUntil WaitForCompletion() const;
  // For routines: ends once the tween has made its first step (after any delay).
  WaitUntil WaitForStart() const;

  const std::shared_ptr<detail::TweenCore>& core() const { return core_; }

 protected:
  void ApplyEase(Ease ease, double param, double period, bool hasParam) const;
  void ApplyCurve(std::function<double(double)> curve) const;
  void ApplyDelay(double seconds) const;
  void ApplyLoops(int loops, LoopType type) const;
  void ApplyId(TweenId id) const;
  void ApplyTarget(TweenTarget target) const;
  void ApplyUnscaled(bool unscaled) const;
  enum class Callback { Start, Update, StepComplete, Complete };
  void ApplyCallback(Callback which, std::function<void()> fn) const;

  std::shared_ptr<detail::TweenCore> core_;
};

// The chainable setters; every one returns the handle. Set options before a
// tween is put into a sequence: the sequence places it by the delay, duration
// and loops it has at that moment.
template <typename Self>
class TweenBuilder : public TweenHandle {
 public:
  using TweenHandle::TweenHandle;

  Self SetEase(Ease ease) const {
    ApplyEase(ease, 0, 0, false);
    return self();
  }
  // Back: the overshoot (default 1.70158). Elastic: the amplitude (default 1).
  Self SetEase(Ease ease, double overshootOrAmplitude) const {
    ApplyEase(ease, overshootOrAmplitude, 0, true);
    return self();
  }
  // Elastic: amplitude and period (a share of the duration; 0 = the usual 0.3, 0.45 for InOut).
  Self SetEase(Ease ease, double amplitude, double period) const {
    ApplyEase(ease, amplitude, period, true);
    return self();
  }
  // A curve of our own: progress 0..1 to share of the way (should give 0 at 0 and 1 at 1).
  Self SetEase(std::function<double(double)> curve) const {
    ApplyCurve(std::move(curve));
    return self();
  }
  // Seconds to wait before the first loop (once, not before every loop).
  Self SetDelay(double seconds) const {
    ApplyDelay(seconds);
    return self();
  }
  // Total number of loops (1 plays once); -1 loops for ever.
  Self SetLoops(int loops, LoopType type = LoopType::Restart) const {
    ApplyLoops(loops, type);
    return self();
  }
  Self SetId(TweenId id) const {
    ApplyId(std::move(id));
    return self();
  }
  Self SetTarget(TweenTarget target) const {
    ApplyTarget(std::move(target));
    return self();
  }
  // true: advance with unscaled time, so the tween ignores the time scale (pause menus).
  Self SetUpdate(bool unscaledTime) const {
    ApplyUnscaled(unscaledTime);
    return self();
  }

  // When it makes its first step after the delay (once).
  Self OnStart(std::function<void()> fn) const {
    ApplyCallback(Callback::Start, std::move(fn));
    return self();
  }
  // Every step that moved it.
  Self OnUpdate(std::function<void()> fn) const {
    ApplyCallback(Callback::Update, std::move(fn));
    return self();
  }
  // At the end of every loop.
  Self OnStepComplete(std::function<void()> fn) const {
    ApplyCallback(Callback::StepComplete, std::move(fn));
    return self();
  }
  // When it reaches its end (for a tween inside a restarting sequence: every time it does).
  Self OnComplete(std::function<void()> fn) const {
    ApplyCallback(Callback::Complete, std::move(fn));
    return self();
  }

 private:
  Self self() const { return static_cast<const Self&>(*this); }
};

// A tween of one value.
class Tween final : public TweenBuilder<Tween> {
 public:
  using TweenBuilder<Tween>::TweenBuilder;

  // The end value is an offset from the value the tween finds when it starts.
  Tween SetRelative(bool relative = true) const;
  // Plays the other way: the value jumps now to the given end value (or, with
  // `relative`, to the current value plus it) and tweens back to where it is
  // now. Call before the tween starts.
  Tween From(bool relative = false) const;
};

// A timeline of tweens, nested sequences, waits and callbacks. Entries are
// added while the sequence is built, before its first step; it lasts until the
// end of its last entry. Tweens put into a sequence are played by it alone
// (they can no longer be paused or completed on their own).
class Sequence final : public TweenBuilder<Sequence> {
 public:
  using TweenBuilder<Sequence>::TweenBuilder;

  // At the end of the sequence so far.
  Sequence Append(const TweenHandle& tween) const;
  // At the start of the previous entry (tween, wait or callback).
  Sequence Join(const TweenHandle& tween) const;
  // At `atSeconds` from the start of the sequence, leaving the rest in place.
  Sequence Insert(double atSeconds, const TweenHandle& tween) const;
  // A wait at the end.
  Sequence AppendInterval(double seconds) const;
  // A wait at the start: everything already in the sequence moves later.
  Sequence PrependInterval(double seconds) const;
  // A callback at the end; it takes no time.
  Sequence AppendCallback(std::function<void()> callback) const;
  // A callback at `atSeconds`; runs when the sequence's time passes that point.
  Sequence InsertCallback(double atSeconds, std::function<void()> callback) const;
  // A callback at the very start (before everything already at time 0).
  Sequence PrependCallback(std::function<void()> callback) const;
};

}  // namespace sw
