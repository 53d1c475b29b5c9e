/*
 * Builds the board's tween sequences: an object found, the zoom at start and win, wrong taps and
 * hints. Most methods return their sequence so that the caller can append its own steps, and
 * larger ones are composed from ZoomOut() and IgniteObject(). The steps run later, when board
 * objects may be gone, so many callbacks hold sw::Ref handles and test them before use. Pausing
 * goes through PuzzleManager, and the hint circle keeps its running sequence so that
 * KillHintCircle() can stop it.
 */
#include "game/board/AnimationsManager.h"

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/Particles.h"
#include "game/board/HiddenObject.h"
#include "game/board/HintButton.h"
#include "game/board/MenuObjects.h"
#include "game/board/PinchZoom.h"
#include "game/board/PuzzleManager.h"
#include "game/board/PuzzleServices.h"

namespace sprig {

void AnimationsManager::Awake() {
  sw::Object* picture = sw::Object::Find("SW_Image");
  // Without the picture all three references are dropped. With it, a missing hint button or circle
  // leaves the earlier reference as it was.
  if (!picture) {
    zoomController = nullptr;
    hintButton = nullptr;
    hintCircle = nullptr;
    return;
  }
  zoomController = picture->GetComponent<PinchZoom>();
  if (sw::Object* b = sw::Object::Find("HintButton")) hintButton = b->GetComponent<HintButton>();
  if (sw::Object* c = sw::Object::Find("HintCircle")) hintCircle = c->GetComponent<HintCircle>();
}

sw::Sequence AnimationsManager::NewSequence() {
  return sw::Tweens::Sequence().SetTarget(this);
}

sw::Object* AnimationsManager::InstantiateEmitter(const sw::PrefabFactory& effect, sw::Object* parent) {
  // A missing effect or parent gives null, which PlayEffect() accepts, so callers can chain the
  // two without a test.
  if (!effect || !parent) return nullptr;
  sw::Object* copy = sw::Prefabs::Instantiate(effect, parent);
  if (!copy) return nullptr;
  copy->transform().SetLocalPosition({0, 0, -5});
  copy->transform().SetLocalScale({1, 1, 1});
  return copy;
}

void AnimationsManager::PlayEffect(sw::Object* effect) {
  if (!effect) return;
  for (sw::ParticleSystem* p : effect->GetComponentsInChildren<sw::ParticleSystem>(true)) p->Play();
}

// With D for FOUND_OBJ_ANIMATION_DURATION, and counted from the end of the optional bar shift: the
// trail leaves at D, the tray effect starts at 2D, the tray item shrinks from 3D to 4D and its
// entry is removed at 5D. Touch on the hidden object goes off last.
sw::Sequence AnimationsManager::FoundObject(MenuObjects* menuObjects, int index, sw::Object* hiddenObj,
                                            sw::Object* menuObject, std::optional<float> newX) {
  sw::Sequence seq = NewSequence();
  sw::Ref<sw::Object> hidden(hiddenObj), item(menuObject), layer = effectsLayer;
  sw::Ref<MenuObjects> tray(menuObjects);
  // Copied out of the manager so that the callbacks do not depend on it still being there.
  const sw::PrefabFactory feedback = objFoundFeedback, trail = objFoundTrail,
                          menuFeedback = objFoundMenuFeedback;

  seq.AppendCallback([hidden, feedback] { PlayEffect(InstantiateEmitter(feedback, hidden.get())); });
  if (newX && menuObjects) {
    if (sw::Object* content = menuObjects->contentMenuObjects.get()) {
      seq.Append(sw::Tweens::LocalMoveX(content, *newX, FOUND_OBJ_BAR_SHIFT_DURATION));
    }
  }
  seq.AppendInterval(FOUND_OBJ_ANIMATION_DURATION);
  seq.AppendCallback([hidden, item, trail, layer] {
    sw::Object* copy = InstantiateEmitter(trail, hidden.get());
    if (!copy) return;
    if (sw::Object* over = layer.get()) copy->SetParent(over, true);
    PlayEffect(copy);
    if (sw::Object* target = item.get()) {
      // The target is read here, after the bar shift has ended, so the trail flies to the item's
      // new place. This tween runs beside the sequence and fills the interval that follows.
      sw::Tweens::Move(copy, target->transform().position(), FOUND_OBJ_ANIMATION_DURATION)
          .SetEase(sw::Ease::OutSine);
    }
  });
  seq.AppendInterval(FOUND_OBJ_ANIMATION_DURATION);
  seq.AppendCallback([item, menuFeedback] { PlayEffect(InstantiateEmitter(menuFeedback, item.get())); });
  seq.AppendInterval(FOUND_OBJ_ANIMATION_DURATION);
  if (menuObjects) {
    if (menuObject) seq.Append(sw::Tweens::Scale(menuObject, 0.0f, FOUND_OBJ_ANIMATION_DURATION));
    seq.AppendInterval(FOUND_OBJ_ANIMATION_DURATION);
    seq.AppendCallback([tray, index] {
      if (MenuObjects* t = tray.get()) t->RemoveObjectFromMenu(index);
    });
  }
  seq.AppendCallback([hidden] {
    if (sw::Object* h = hidden.get()) {
      if (auto* touchable = h->GetComponent<TouchableObject>()) touchable->SetTouchEnabled(false);
    }
  });

  // Left on the object for the win animation to play.
  if (sw::Object* particles = sw::Prefabs::Instantiate(endGameParticles, hiddenObj)) {
    // Made as soon as FoundObject() is called, not as a step of the sequence.
    particles->transform().SetLocalPosition({0, 0, -10});
    particles->transform().SetLocalScale({1, 1, 1});
  }
  return seq;
}

// Runs two sequences side by side with equal timing: `a` scales the pivot, `b` moves the picture.
// Only `a` is returned, and it lasts startingDelay plus twice ZOOM_OUT_DELAY. With no picture, no
// pivot or nothing to zoom it comes back empty, and callers append to it all the same.
sw::Sequence AnimationsManager::ZoomOut(float startingDelay) {
  sw::Sequence a = NewSequence();
  PinchZoom* zoom = zoomController.get();
  if (!zoom) return a;
  sw::Object* pivot = zoom->GetZoomController();
  if (!pivot) return a;
  // Compares squared length, so a scale within 0.00001 of MIN_SCALE counts as already at rest.
  if ((pivot->transform().localScale() - PinchZoom::MIN_SCALE).SqrLength() < 1e-10f) return a;

  a.AppendInterval(startingDelay);
  a.Append(sw::Tweens::Scale(pivot, PinchZoom::MIN_SCALE, ZOOM_OUT_DELAY));
  a.AppendInterval(ZOOM_OUT_DELAY);

  // Raised at once, so it also covers the starting delay. Sequence `b` lowers it, and killing the
  // returned sequence does not reach `b`.
  zoom->zoomingToRest = true;
  sw::Ref<PinchZoom> z(zoom);
  sw::Sequence b = NewSequence();
  b.AppendInterval(startingDelay);
  // Towards the resting place as it is at every step: a new layout meanwhile moves it.
  const sw::Vec3 from = zoom->transform().position();
  b.Append(sw::Tweens::Value<float>(0.0f, 1.0f, ZOOM_OUT_DELAY, [z, from](float t) {
    // With from at x 100 and originalPos at 0, t = 0.5 gives 50; if a layout moves originalPos to
    // 20, the same t gives 60. At t = 1 the picture is at originalPos wherever that is by then.
    if (PinchZoom* p = z.get()) p->transform().SetPosition(from + (p->originalPos - from) * t);
  }));
  b.AppendInterval(ZOOM_OUT_DELAY);
  b.AppendCallback([z] {
    if (PinchZoom* p = z.get()) {
      p->zoomingToRest = false;
      p->ResetImage();
    }
  });
  return a;
}

void AnimationsManager::StartGame() {
  PinchZoom* zoom = zoomController.get();
  if (!zoom || !zoom->GetZoomController()) return;
  // Must precede ZoomOut(), which looks at the pivot's scale when called and has nothing to
  // animate at MIN_SCALE.
  zoom->ApplyScale(PinchZoom::MAX_SCALE);
  if (PuzzleManager* m = PuzzleManager::PuzzleInstance()) m->SetPause(true);
  sw::Sequence seq = ZoomOut(0.25f);
  // Appended even to an empty ZoomOut(), so the pause set above is lifted in that case too.
  seq.AppendCallback([] {
    if (PuzzleManager* m = PuzzleManager::PuzzleInstance()) m->SetPause(false);
  });
}

// Pauses the puzzle and leaves it paused; nothing in this sequence lifts it.
sw::Sequence AnimationsManager::WinAnimation(const std::vector<int>& foundObjects) {
  PuzzleManager* manager = PuzzleManager::PuzzleInstance();
  if (manager) manager->SetPause(true);
  sw::Sequence seq = ZoomOut(0);
  for (int index : foundObjects) {
    sw::Object* hidden = manager ? manager->GetHiddenObject(index) : nullptr;
    seq.AppendCallback([] { PuzzleServices::PlaySound("Tap Success"); });
    // An index without a hidden object keeps its sound but gets no punch and no particles.
    if (!hidden) continue;
    seq.Join(sw::Tweens::PunchScale(hidden, {1.5f, 1.5f, 1.5f}, END_ANIMATION_DURATION, 10, 0.5));
    sw::Ref<sw::Object> h(hidden);
    seq.AppendCallback([h] {
      sw::Object* o = h.get();
      if (!o) return;
      for (size_t i = 0; i < o->childCount(); ++i) {
        // Plays the first child that holds a particle system and stops there, so other effects on
        // the object stay still.
        if (o->child(i)->GetComponentInChildren<sw::ParticleSystem>(true)) {
          PlayEffect(o->child(i));
          return;
        }
      }
    });
  }
  seq.AppendInterval(1.0);
  return seq;
}

// Takes over the dot: it grows for 0.2 s, shrinks for 0.2 s and is then destroyed, so the caller
// must not count on it afterwards.
sw::Sequence AnimationsManager::AnimateWrongDot(sw::Object* dot, float targetScale) {
  sw::Sequence seq = NewSequence();
  if (!dot) return seq;
  seq.Append(sw::Tweens::Scale(dot, sw::Vec3{targetScale, targetScale, targetScale}, 0.2));
  seq.Append(sw::Tweens::Scale(dot, 0.0f, 0.2));
  sw::Ref<sw::Object> d(dot);
  seq.AppendCallback([d] {
    if (sw::Object* o = d.get()) sw::Object::Destroy(o);
  });
  return seq;
}

sw::Sequence AnimationsManager::HintCircleAnimation(sw::Object* target) {
  HintCircle* circle = hintCircle.get();
  if (!circle) return {};
  sw::Sequence seq = ZoomOut(0);
  sw::Ref<HintCircle> c(circle);
  sw::Ref<sw::Object> t(target);
  seq.AppendCallback([] {
    PuzzleManager* m = PuzzleManager::PuzzleInstance();
    if (m && m->IsPaused()) m->SetPause(false);
  });
  // The position is read after the zoom-out, because the target moves with the picture until then;
  // read earlier, the circle would land where the target used to be.
  seq.AppendCallback([c, t] {
    HintCircle* hc = c.get();
    sw::Object* o = t.get();
    if (hc && o) hc->transform().SetPosition(o->transform().position());
    PuzzleServices::PlaySound("Hint Button");
  });
  circle->transform().SetLocalScale({HintCircle::maxScale, HintCircle::maxScale, 1});
  if (sw::Image* image = circle->image.get()) {
    seq.Append(sw::Tweens::To<float>(
        image, [image] { return image->alpha(); }, [image](float a) { image->SetAlpha(a); }, HINT_PANEL_ALPHA,
        0.2));
  } else {
    // Keeps the timing the same as with the fade.
    seq.AppendInterval(0.2);
  }
  seq.Append(sw::Tweens::Scale(circle->object(), sw::Vec3{1, 1, 1}, HINT_ZOOM_TIME));
  // The circle takes taps once it rests and the objects are open again (the
  // hint's own unlock, appended by the caller): a tap during the sweep is a
  // tap on locked objects, a wrong guess on the picture that spends nothing.
  seq.Append(IgniteObject(target));
  // Kept for KillHintCircle(), which needs the handle to stop the hint midway.
  circle->hintSequence = seq;
  return seq;
}

sw::Sequence AnimationsManager::KillHintCircle() {
  HintButton* button = hintButton.get();
  HintCircle* circle = hintCircle.get();
  if (!button || !circle) return {};
  sw::Sequence stopped = circle->hintSequence;
  // Killed before the values below are set, so that the fade and the shrink cannot write over
  // them.
  stopped.Kill();
  if (sw::Image* image = circle->image.get()) {
    image->SetAlpha(0);
    image->raycastTarget = false;
  }
  // Back to the large scale from which the next hint closes in.
  circle->transform().SetLocalScale({HintCircle::maxScale, HintCircle::maxScale, 1});
  button->SetEnabled(true);
  return stopped;
}

sw::Sequence AnimationsManager::IgniteObject(sw::Object* target) {
  sw::Sequence seq = NewSequence();
  if (!target) return seq;
  sw::Ref<sw::Image> image = target->GetComponent<sw::Image>();
  // The shared pointer goes into the sweep callbacks and keeps the material alive as long as they
  // exist; without an image the sweeps run and change nothing.
  std::shared_ptr<sw::Material> material = image ? image->material : nullptr;
  sw::Ref<sw::Object> t(target);
  const sw::PrefabFactory sparkle = racerHintSparkle;
  auto shineAt = [material](float v) {
    if (material) material->SetFloat(sw::kShineLocation, v);
  };
  seq.AppendCallback([t, image, sparkle] {
    PlayEffect(InstantiateEmitter(sparkle, t.get()));
    if (sw::Image* i = image.get()) i->SetColor(sw::Color::White());
  });
  // Two sweeps of one second each move the shine from -0.5 to 1. It is put back to -0.5 after
  // each, and the image ends in the clear colour.
  seq.Append(sw::Tweens::Value<float>(-0.5f, 1.0f, 1.0, shineAt));
  seq.AppendCallback([shineAt] { shineAt(-0.5f); });
  seq.Append(sw::Tweens::Value<float>(-0.5f, 1.0f, 1.0, shineAt));
  seq.AppendCallback([shineAt, image] {
    shineAt(-0.5f);
    if (sw::Image* i = image.get()) i->SetColor(sw::Color::Clear());
  });
  return seq;
}

// Starts one sequence per object, all at the same time. Only the last is returned and carries the
// button's re-enabling; sequences for existing objects are equally long, so its end stands for the
// others.
sw::Sequence AnimationsManager::IgniteObjects(HintButton* button,
                                              const std::vector<sw::Object*>& hiddenObjects) {
  PuzzleServices::PlaySound("Hint Button");
  sw::Sequence last;
  for (sw::Object* o : hiddenObjects) {
    last = NewSequence().SetId("RacerHintSequence");
    last.Append(IgniteObject(o));
  }
  // With no objects there is still a sequence, so the button is enabled again.
  if (!last) last = NewSequence();
  sw::Ref<HintButton> b(button);
  last.AppendCallback([b] {
    if (HintButton* h = b.get()) h->SetEnabled(true);
  });
  return last;
}

}  // namespace sprig
