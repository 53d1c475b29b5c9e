#pragma once
// Keyframe animation of an object tree: named animations whose tracks move,
// turn, scale and fade children found by path. It stands in for a skeletal
// animation runtime: an animation is played once (or looped) on a track with
// Play(name), and onComplete reports its end.
//
//   auto* anim = padlock->GetComponent<KeyframeAnimation>();
//   anim->onComplete.Add(this, [this](const std::string& name) { overlay->SetActive(false); });
//   anim->Play("animation");

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace sw {

class Object;

// How a key is reached from the key before it.
enum class KeyEase {
  Linear,
  Step,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  OutBack,
  InOutSine
};

float ApplyKeyEase(KeyEase ease, float t);

enum class AnimatedProperty {
  PositionX,  // anchored position on rectangles, local position otherwise
  PositionY,
  Rotation,  // local rotation, degrees
  ScaleX,
  ScaleY,
  Scale,  // both axes
  Alpha,  // the object's canvas group if it has one, else its graphics
};

struct Keyframe {
  float time = 0;
  float value = 0;
  KeyEase ease = KeyEase::Linear;
};

struct AnimationTrack {
  std::string path;  // child path from the animated object ("a/b"); empty for the object itself
  AnimatedProperty property = AnimatedProperty::PositionX;
  std::vector<Keyframe> keys;  // in time order
  // The value at `t`: the first key's before it, the last key's after it.
  float Evaluate(float t) const;
};

struct AnimationClip {
  std::string name;
  std::vector<AnimationTrack> tracks;
  // The time of the last key of any track.
  float duration() const;
  AnimationClip& Add(std::string path, AnimatedProperty property, std::vector<Keyframe> keys);
};

class KeyframeAnimation : public Component {
 public:
  const char* kind() const override { return "KeyframeAnimation"; }
  void Dump(DumpFields& out) const override;

  void AddAnimation(AnimationClip clip);
  const AnimationClip* FindAnimation(std::string_view name) const;
  const std::vector<AnimationClip>& animations() const { return clips_; }

  // Finds the animated children and records their pose as the setup pose. An
  // animation already initialized stays as it is unless `overwrite`.
  void Initialize(bool overwrite = false);
  bool isInitialized() const { return initialized_; }
  // Puts every animated property back to the setup pose.
  void ResetToSetupPose();

  // Starts `name` from its beginning on `track`, replacing what that track
  // played; false when there is no such animation.
  bool Play(std::string_view name, int track = 0, bool loop = false);
  // Stops one track (or all with -1), leaving the pose where it is.
  void Stop(int track = -1);
  bool isPlaying() const;
  bool IsPlaying(int track) const;
  // The animation a track plays or last played; empty when none.
  std::string CurrentAnimation(int track = 0) const;
  float TrackTime(int track = 0) const;

  float timeScale = 1;
  // Fired with the animation's name when a play reaches its end: once for a
  // single play, at the end of every loop for a looping one.
  Event<std::string> onComplete;

  // Moves every playing track on by `dt` seconds and applies the pose (Update
  // does this with the frame's delta time).
  void Advance(float dt);

 protected:
  void Update() override;

 private:
  struct Binding {
    std::string path;
    AnimatedProperty property;
    Ref<Object> target;
    float setup = 0;
  };
  struct TrackState {
    int clip = -1;
    float time = 0;
    bool loop = false;
    bool playing = false;
  };
  Binding* FindBinding(const std::string& path, AnimatedProperty property);
  void Bind(const AnimationTrack& track);
  void ApplyClip(const AnimationClip& clip, float t);
  static float Read(Object* o, AnimatedProperty property);
  static void Write(Object* o, AnimatedProperty property, float value);

  std::vector<AnimationClip> clips_;
  std::vector<Binding> bindings_;
  std::vector<TrackState> tracks_;
  bool initialized_ = false;
};

// A padlock drawn from procedural art with the animation "animation": the
// shackle lifts and swings open, then the body drops and fades away. Made
// under `parent`, about 220 x 320 units, centred on its object. Its parts are painted when it is
// first active (a padlock built hidden costs nothing until it shows).
Object* CreatePadlock(Object* parent, std::string name = "Padlock");

}  // namespace sw
