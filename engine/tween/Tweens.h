#pragma once
// Making and controlling tweens.
//
//   auto seq = Tweens::Sequence();
//   seq.Append(Tweens::Scale(item, 0.f, 0.5))
//      .AppendCallback([this] { RemoveItem(); });
//   Tweens::Move(trail, tray->transform().position(), 0.5).SetEase(Ease::OutSine);
//   Tweens::To<float>(image, [image] { return image->alpha(); },
//                     [image](float a) { image->SetAlpha(a); }, 0.f, 0.3);
//
// Tweens of an object take the object as their target; tweens of any value go
// through a getter and a setter, with an optional target that guards them:
// once the target is destroyed the getter and setter are never called again,
// so they may hold a plain pointer to it. Times are in seconds.

#include <functional>
#include <type_traits>

#include "engine/math/Color.h"
#include "engine/math/Vec.h"
#include "engine/tween/Tween.h"

namespace sw {

class Object;

namespace detail {
template <TweenValue V>
Tween MakeTween(TweenTarget target, std::function<V()> getter, std::function<void(V)> setter, V endValue,
                double duration);
template <PunchValue V>
Tween MakePunch(TweenTarget target, std::function<V()> getter, std::function<void(V)> setter, V punch,
                double duration, int vibrato, double elasticity);
}  // namespace detail

namespace Tweens {

template <typename V>
using Getter = std::type_identity_t<std::function<V()>>;
template <typename V>
using Setter = std::type_identity_t<std::function<void(V)>>;

// Any value, from what `getter` gives when the tween starts to `endValue`.
template <TweenValue V>
Tween To(Getter<V> getter, Setter<V> setter, V endValue, double duration) {
  return detail::MakeTween<V>({}, std::move(getter), std::move(setter), endValue, duration);
}
// The same, guarded by a target (an object or a component) and killable through it.
template <TweenValue V>
Tween To(TweenTarget target, Getter<V> getter, Setter<V> setter, V endValue, double duration) {
  return detail::MakeTween<V>(std::move(target), std::move(getter), std::move(setter), endValue, duration);
}
// A value of our own from `from` to `to`, handed to `onValue` at every step (counters).
template <TweenValue V>
Tween Value(V from, V to, double duration, Setter<V> onValue) {
  return detail::MakeTween<V>(
      {}, [from] { return from; }, std::move(onValue), to, duration);
}

// A punch: the value swings towards `punch` (an offset), back past its rest
// value and so on, each swing smaller, and ends exactly where it started.
// `vibrato` is swings per second (at least one swing), `elasticity` (0..1) how
// far the swings back go beyond the rest value. Punches are linear unless
// given an ease.
template <PunchValue V>
Tween Punch(TweenTarget target, Getter<V> getter, Setter<V> setter, V punch, double duration,
            int vibrato = 10, double elasticity = 1) {
  return detail::MakePunch<V>(std::move(target), std::move(getter), std::move(setter), punch, duration,
                              vibrato, elasticity);
}

// --- transforms; the object is the target. A null object gives a null tween.
Tween Move(Object* object, Vec3 position, double duration);  // world position
Tween MoveX(Object* object, float x, double duration);
Tween MoveY(Object* object, float y, double duration);
Tween LocalMove(Object* object, Vec3 localPosition, double duration);
Tween LocalMoveX(Object* object, float x, double duration);
Tween LocalMoveY(Object* object, float y, double duration);
Tween AnchorPos(Object* object, Vec2 anchoredPosition, double duration);
Tween AnchorPosX(Object* object, float x, double duration);
Tween AnchorPosY(Object* object, float y, double duration);
Tween Scale(Object* object, Vec3 localScale, double duration);
Tween Scale(Object* object, float uniformScale, double duration);
// Degrees counter-clockwise; world rotation, or the local one.
Tween Rotate(Object* object, float degrees, double duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Object* object, float degrees, double duration, RotateMode mode = RotateMode::Fast);
Tween PunchPosition(Object* object, Vec3 punch, double duration, int vibrato = 10, double elasticity = 1);
Tween PunchAnchorPos(Object* object, Vec2 punch, double duration, int vibrato = 10, double elasticity = 1);
Tween PunchScale(Object* object, Vec3 punch, double duration, int vibrato = 10, double elasticity = 1);
Tween PunchRotation(Object* object, float degrees, double duration, int vibrato = 10, double elasticity = 1);

// --- control of every root tween (tweens inside sequences go with their
// sequence). Each returns how many tweens it touched.
int Kill(const TweenId& id, bool complete = false);
int Kill(const TweenTarget& target, bool complete = false);
// Stops every tween at once, without completing them unless asked (scene changes).
int KillAll(bool complete = false);
int Pause(const TweenId& id);
int Pause(const TweenTarget& target);
int PauseAll();
int Play(const TweenId& id);
int Play(const TweenTarget& target);
int PlayAll();
int Complete(const TweenId& id);
int Complete(const TweenTarget& target);
int CompleteAll();
// An active tween with that id or target (and, if asked, one that is not paused).
bool IsTweening(const TweenId& id, bool alsoCheckPlaying = false);
bool IsTweening(const TweenTarget& target, bool alsoCheckPlaying = false);
int TotalActive();
int TotalPlaying();

// Runs `callback` after `delay` seconds (of unscaled time if asked); a sequence, so it can be killed.
sw::Sequence DelayedCall(double delay, std::function<void()> callback, bool ignoreTimeScale = false);
// An empty sequence to fill with Append, Join, Insert ...
sw::Sequence Sequence();

}  // namespace Tweens
}  // namespace sw
