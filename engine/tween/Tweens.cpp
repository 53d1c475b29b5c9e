/*
 * Builds tweens of object properties and applies commands to groups of them. The builders turn an
 * object into a getter and a setter that hold its pointer, and MakeTween or MakePunch wraps such a
 * pair in a TweenerCore registered with the TweenManager. Nothing moves at that point: the first
 * step comes in a later frame, which leaves the caller time to set options or put the tween into a
 * sequence. The group commands run a match over the manager's roots, so a tween inside a sequence
 * is reached only through that sequence.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenCore.h"

namespace sw {
namespace detail {

namespace {

// Returns null, after a warning, when either function is empty. A negative duration becomes 0,
// which makes the tween jump to its end on its first step.
template <TweenValue V>
std::shared_ptr<TweenerCore<V>> NewTweener(TweenTarget target, std::function<V()> getter,
                                           std::function<void(V)> setter, V endValue, double duration) {
  if (!getter || !setter) {
    Log::Warning("tween: a tween needs both a getter and a setter");
    return nullptr;
  }
  auto core = std::make_shared<TweenerCore<V>>();
  core->getter = std::move(getter);
  core->setter = std::move(setter);
  core->endValue = endValue;
  core->duration = std::max(0.0, duration);
  core->target = std::move(target);
  // The manager becomes an owner, so the tween plays on even when the caller drops the handle.
  TweenManager::Get().Add(core);
  return core;
}

}  // namespace

template <TweenValue V>
Tween MakeTween(TweenTarget target, std::function<V()> getter, std::function<void(V)> setter, V endValue,
                double duration) {
  return Tween(NewTweener<V>(std::move(target), std::move(getter), std::move(setter), endValue, duration));
}

// The strength travels in endValue, and ValueAt adds a share of it to the value read at the first
// step. Setting these fields after registration works because a new tween is skipped until the
// next frame.
template <PunchValue V>
Tween MakePunch(TweenTarget target, std::function<V()> getter, std::function<void(V)> setter, V punch,
                double duration, int vibrato, double elasticity) {
  auto core = NewTweener<V>(std::move(target), std::move(getter), std::move(setter), punch, duration);
  if (!core) return {};
  core->kind = TweenerKind::Punch;
  core->vibrato = std::max(1, vibrato);
  core->elasticity = std::clamp(elasticity, 0.0, 1.0);
  // PunchShape spaces its half swings evenly over the progress it is given; another ease would
  // bunch them.
  core->ease = Ease::Linear;
  return Tween(core);
}

// The bodies above are visible in this .cpp alone, so the templates have to be instantiated here
// for each value type.
template Tween MakeTween<float>(TweenTarget, std::function<float()>, std::function<void(float)>, float,
                                double);
template Tween MakeTween<int>(TweenTarget, std::function<int()>, std::function<void(int)>, int, double);
template Tween MakeTween<Vec2>(TweenTarget, std::function<Vec2()>, std::function<void(Vec2)>, Vec2, double);
template Tween MakeTween<Vec3>(TweenTarget, std::function<Vec3()>, std::function<void(Vec3)>, Vec3, double);
template Tween MakeTween<Color>(TweenTarget, std::function<Color()>, std::function<void(Color)>, Color,
                                double);
// No int or Color: ValueOps has no Scale for them, and a punch scales its strength.
template Tween MakePunch<float>(TweenTarget, std::function<float()>, std::function<void(float)>, float,
                                double, int, double);
template Tween MakePunch<Vec2>(TweenTarget, std::function<Vec2()>, std::function<void(Vec2)>, Vec2, double,
                               int, double);
template Tween MakePunch<Vec3>(TweenTarget, std::function<Vec3()>, std::function<void(Vec3)>, Vec3, double,
                               int, double);

}  // namespace detail

namespace Tweens {
namespace {

// Lets a builder return an empty Tween for null instead of giving its lambdas a pointer they would
// dereference in a later frame.
bool CheckObject(Object* o, const char* what) {
  if (o) return true;
  Log::Warning("tween: {} of a null object", what);
  return false;
}

// Starts as a plain float tween and is then marked as a rotation, which makes OnFirstStart and
// ApplyFrom take the shorter way when mode is Fast: from 350 to 10 it turns 20 degrees forward
// instead of 340 back.
Tween RotateImpl(Object* o, float degrees, double duration, RotateMode mode, bool local) {
  if (!CheckObject(o, "rotation")) return {};
  Tween t = local ? To<float>(
                        o, [o] { return o->transform().localRotation(); },
                        [o](float v) { o->transform().SetLocalRotation(v); }, degrees, duration)
                  : To<float>(
                        o, [o] { return o->transform().rotation(); },
                        [o](float v) { o->transform().SetRotation(v); }, degrees, duration);
  // The cast is unchecked: it relies on a float tween having a TweenerCore<float> as its core.
  auto* core = static_cast<detail::TweenerCore<float>*>(t.core().get());
  core->kind = detail::TweenerKind::Rotation;
  core->rotateMode = mode;
  return t;
}

}  // namespace

Tween Move(Object* o, Vec3 position, double duration) {
  if (!CheckObject(o, "Move")) return {};
  return To<Vec3>(
      o, [o] { return o->transform().position(); }, [o](Vec3 v) { o->transform().SetPosition(v); }, position,
      duration);
}

// Reads the position afresh on every step and replaces x alone, so MoveX and MoveY can run
// together, and y and z stay free for other code.
Tween MoveX(Object* o, float x, double duration) {
  if (!CheckObject(o, "MoveX")) return {};
  return To<float>(
      o, [o] { return o->transform().position().x; },
      [o](float v) {
        Vec3 p = o->transform().position();
        p.x = v;
        o->transform().SetPosition(p);
      },
      x, duration);
}

Tween MoveY(Object* o, float y, double duration) {
  if (!CheckObject(o, "MoveY")) return {};
  return To<float>(
      o, [o] { return o->transform().position().y; },
      [o](float v) {
        Vec3 p = o->transform().position();
        p.y = v;
        o->transform().SetPosition(p);
      },
      y, duration);
}

// The goal is relative to the parent, so the object keeps following a parent that moves meanwhile.
Tween LocalMove(Object* o, Vec3 localPosition, double duration) {
  if (!CheckObject(o, "LocalMove")) return {};
  return To<Vec3>(
      o, [o] { return o->transform().localPosition(); }, [o](Vec3 v) { o->transform().SetLocalPosition(v); },
      localPosition, duration);
}

Tween LocalMoveX(Object* o, float x, double duration) {
  if (!CheckObject(o, "LocalMoveX")) return {};
  return To<float>(
      o, [o] { return o->transform().localPosition().x; },
      [o](float v) {
        Vec3 p = o->transform().localPosition();
        p.x = v;
        o->transform().SetLocalPosition(p);
      },
      x, duration);
}

Tween LocalMoveY(Object* o, float y, double duration) {
  if (!CheckObject(o, "LocalMoveY")) return {};
  return To<float>(
      o, [o] { return o->transform().localPosition().y; },
      [o](float v) {
        Vec3 p = o->transform().localPosition();
        p.y = v;
        o->transform().SetLocalPosition(p);
      },
      y, duration);
}

Tween AnchorPos(Object* o, Vec2 anchoredPosition, double duration) {
  if (!CheckObject(o, "AnchorPos")) return {};
  return To<Vec2>(
      o, [o] { return o->transform().anchoredPosition(); },
      [o](Vec2 v) { o->transform().SetAnchoredPosition(v); }, anchoredPosition, duration);
}

// Writes back the y just read, so an AnchorPosY tween can run at the same time.
Tween AnchorPosX(Object* o, float x, double duration) {
  if (!CheckObject(o, "AnchorPosX")) return {};
  return To<float>(
      o, [o] { return o->transform().anchoredPosition().x; },
      [o](float v) {
        Vec2 p = o->transform().anchoredPosition();
        p.x = v;
        o->transform().SetAnchoredPosition(p);
      },
      x, duration);
}

Tween AnchorPosY(Object* o, float y, double duration) {
  if (!CheckObject(o, "AnchorPosY")) return {};
  return To<float>(
      o, [o] { return o->transform().anchoredPosition().y; },
      [o](float v) {
        Vec2 p = o->transform().anchoredPosition();
        p.y = v;
        o->transform().SetAnchoredPosition(p);
      },
      y, duration);
}

Tween Scale(Object* o, Vec3 localScale, double duration) {
  if (!CheckObject(o, "Scale")) return {};
  return To<Vec3>(
      o, [o] { return o->transform().localScale(); }, [o](Vec3 v) { o->transform().SetLocalScale(v); },
      localScale, duration);
}

Tween Scale(Object* o, float uniformScale, double duration) {
  return Scale(o, Vec3(uniformScale, uniformScale, uniformScale), duration);
}

Tween Rotate(Object* o, float degrees, double duration, RotateMode mode) {
  return RotateImpl(o, degrees, duration, mode, false);
}

Tween LocalRotate(Object* o, float degrees, double duration, RotateMode mode) {
  return RotateImpl(o, degrees, duration, mode, true);
}

// Swings the local position around the value read at the first step and ends on exactly that
// value, since PunchShape is zero at both ends.
Tween PunchPosition(Object* o, Vec3 punch, double duration, int vibrato, double elasticity) {
  if (!CheckObject(o, "PunchPosition")) return {};
  return Punch<Vec3>(
      o, [o] { return o->transform().localPosition(); }, [o](Vec3 v) { o->transform().SetLocalPosition(v); },
      punch, duration, vibrato, elasticity);
}

Tween PunchAnchorPos(Object* o, Vec2 punch, double duration, int vibrato, double elasticity) {
  if (!CheckObject(o, "PunchAnchorPos")) return {};
  return Punch<Vec2>(
      o, [o] { return o->transform().anchoredPosition(); },
      [o](Vec2 v) { o->transform().SetAnchoredPosition(v); }, punch, duration, vibrato, elasticity);
}

Tween PunchScale(Object* o, Vec3 punch, double duration, int vibrato, double elasticity) {
  if (!CheckObject(o, "PunchScale")) return {};
  return Punch<Vec3>(
      o, [o] { return o->transform().localScale(); }, [o](Vec3 v) { o->transform().SetLocalScale(v); }, punch,
      duration, vibrato, elasticity);
}

// degrees is the size of the swing, not an angle to reach, and it is not shortened: the shorter
// way is taken for the Rotation kind only.
Tween PunchRotation(Object* o, float degrees, double duration, int vibrato, double elasticity) {
  if (!CheckObject(o, "PunchRotation")) return {};
  return Punch<float>(
      o, [o] { return o->transform().localRotation(); }, [o](float v) { o->transform().SetLocalRotation(v); },
      degrees, duration, vibrato, elasticity);
}

// ---------------------------------------------------------------- control

namespace {

// Kill goes through a handle made with shared_from_this, which needs a core owned by a shared_ptr,
// as those in the manager's list are. Returns the number matched.
template <typename Match>
int KillWhere(Match&& match, bool complete) {
  return detail::TweenManager::Get().ForEachRoot([&](detail::TweenCore& t) {
    if (!match(t)) return false;
    TweenHandle(t.shared_from_this()).Kill(complete);
    return true;
  });
}

template <typename Match>
int PauseWhere(Match&& match, bool pause) {
  return detail::TweenManager::Get().ForEachRoot([&](detail::TweenCore& t) {
    // A tween already in the wanted state is not counted, so the result is the number that
    // changed.
    if (!match(t) || t.paused == pause) return false;
    t.paused = pause;
    return true;
  });
}

template <typename Match>
int CompleteWhere(Match&& match) {
  return detail::TweenManager::Get().ForEachRoot([&](detail::TweenCore& t) {
    // Endless tweens have no end to jump to; they play on and are left out of the count.
    if (!match(t) || t.Infinite()) return false;
    // Called from a tween's own callback during its frame step, this finishes that tween only
    // after the step, yet it is counted now.
    t.CompleteNow();
    return true;
  });
}

// The matcher keeps a reference to id, so it must be used within the call that made it. An empty
// id matches nothing; otherwise it would hit the tweens that were given no id.
auto ById(const TweenId& id) {
  return [&id](const detail::TweenCore& t) { return !id.empty() && t.id == id; };
}
auto ByTarget(const TweenTarget& target) {
  return [&target](const detail::TweenCore& t) { return !target.empty() && t.target == target; };
}
bool Any(const detail::TweenCore&) {
  return true;
}

// The visitor returns false for each root because the count is not wanted; the answer is carried
// by found.
template <typename Match>
bool AnyWhere(Match&& match, bool alsoCheckPlaying) {
  bool found = false;
  detail::TweenManager::Get().ForEachRoot([&](detail::TweenCore& t) {
    if (match(t) && (!alsoCheckPlaying || !t.paused)) found = true;
    return false;
  });
  return found;
}

}  // namespace

int Kill(const TweenId& id, bool complete) {
  return KillWhere(ById(id), complete);
}
int Kill(const TweenTarget& target, bool complete) {
  return KillWhere(ByTarget(target), complete);
}
int KillAll(bool complete) {
  return KillWhere(Any, complete);
}
int Pause(const TweenId& id) {
  return PauseWhere(ById(id), true);
}
int Pause(const TweenTarget& target) {
  return PauseWhere(ByTarget(target), true);
}
int PauseAll() {
  return PauseWhere(Any, true);
}
int Play(const TweenId& id) {
  return PauseWhere(ById(id), false);
}
int Play(const TweenTarget& target) {
  return PauseWhere(ByTarget(target), false);
}
int PlayAll() {
  return PauseWhere(Any, false);
}
int Complete(const TweenId& id) {
  return CompleteWhere(ById(id));
}
int Complete(const TweenTarget& target) {
  return CompleteWhere(ByTarget(target));
}
int CompleteAll() {
  return CompleteWhere(Any);
}
bool IsTweening(const TweenId& id, bool alsoCheckPlaying) {
  return AnyWhere(ById(id), alsoCheckPlaying);
}
bool IsTweening(const TweenTarget& target, bool alsoCheckPlaying) {
  return AnyWhere(ByTarget(target), alsoCheckPlaying);
}
int TotalActive() {
  return detail::TweenManager::Get().ForEachRoot([](detail::TweenCore&) { return true; });
}
// A tween still waiting out its delay counts as playing, since only paused is looked at.
int TotalPlaying() {
  return detail::TweenManager::Get().ForEachRoot([](detail::TweenCore& t) { return !t.paused; });
}

// The delay is a place on the timeline: the callback stretches the sequence to that time, so the
// sequence ends in the same step that runs it. With 0 it runs on the first step, in a later frame
// than this call.
sw::Sequence DelayedCall(double delay, std::function<void()> callback, bool ignoreTimeScale) {
  return Sequence().InsertCallback(std::max(0.0, delay), std::move(callback)).SetUpdate(ignoreTimeScale);
}

// The return type is written sw::Sequence because this function hides the class name inside
// Tweens. Entries have to be added before the sequence's first step, which comes in the next frame
// unless it is paused; after it CanBuild refuses them.
sw::Sequence Sequence() {
  auto core = std::make_shared<detail::SequenceCore>();
  detail::TweenManager::Get().Add(core);
  return sw::Sequence(core);
}

}  // namespace Tweens
}  // namespace sw
