/*
 * Plays named clips of keyframed values on an object and its children, and builds a padlock whose
 * opening is such a clip. Binding turns a track's path and property into a target and remembers
 * the value found there as the setup pose. Play puts a clip on a numbered track and shows its
 * first pose; Update then calls Advance, which moves the playing tracks on and writes their values
 * through the bindings. Completion events wait until all tracks are written. The padlock's two
 * sprites are computed pixel by pixel from distances to simple shapes, when the padlock is first
 * enabled.
 */
#include "engine/ui/KeyframeAnimation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/Graphic.h"
#include "engine/ui/Image.h"

namespace sw {

// Turns linear progress into eased progress. The input is clamped to 0..1, but the result can
// leave that range, as OutBack does.
float ApplyKeyEase(KeyEase ease, float t) {
  t = Clamp01(t);
  switch (ease) {
    case KeyEase::Linear:
      return t;
    case KeyEase::Step:
      // Holds the previous key's value until the key's own time is reached, then jumps.
      return t >= 1 ? 1.0f : 0.0f;
    case KeyEase::InQuad:
      return t * t;
    case KeyEase::OutQuad:
      return t * (2 - t);
    case KeyEase::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case KeyEase::InCubic:
      return t * t * t;
    case KeyEase::OutCubic: {
      float u = 1 - t;
      return 1 - u * u * u;
    }
    case KeyEase::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - 4 * (1 - t) * (1 - t) * (1 - t);
    case KeyEase::OutBack: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      float u = t - 1;
      // Overshoots before settling: at t = 0.5 the cubic term is about -0.338 and the square term
      // 0.425, giving 1.088; at t = 1 both are zero and the result is 1.
      return 1 + c3 * u * u * u + c1 * u * u;
    }
    case KeyEase::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
  }
  return t;
}

// Needs the keys in time order, which AnimationClip::Add provides. Times before the first key give
// its value and times after the last give the last one's, so a track may start late or end early
// within its clip.
float AnimationTrack::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Keyframe& b = keys[i];
    // The comparison is strict, so of two later keys at the same time the second one counts from
    // that instant on, which makes a jump.
    if (t < b.time) {
      const Keyframe& a = keys[i - 1];
      float span = b.time - a.time;
      float f = span > 0 ? (t - a.time) / span : 1;
      // The ease belongs to the key being approached. From 0 at time 0 to 10 at time 1 with
      // InQuad, t = 0.25 eases to 0.0625 and gives 0.625.
      return Lerp(a.value, b.value, ApplyKeyEase(b.ease, f));
    }
  }
  return keys.back().value;
}

// The latest last key among the tracks. Only the final key of each is looked at, so this too
// relies on sorted keys.
float AnimationClip::duration() const {
  float d = 0;
  for (const auto& t : tracks) {
    if (!t.keys.empty()) d = std::max(d, t.keys.back().time);
  }
  return d;
}

AnimationClip& AnimationClip::Add(std::string path, AnimatedProperty property, std::vector<Keyframe> keys) {
  // A stable sort keeps keys of equal time in the order given, and that order decides which way a
  // jump goes.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  tracks.push_back({std::move(path), property, std::move(keys)});
  return *this;
}

// ---------------------------------------------------------------- KeyframeAnimation

void KeyframeAnimation::Dump(DumpFields& out) const {
  // This covers all tracks, while the name and time below are those of track 0.
  out.Add("isPlaying", isPlaying());
  out.Add("animation", CurrentAnimation(0));
  out.Add("time", TrackTime(0));
}

void KeyframeAnimation::AddAnimation(AnimationClip clip) {
  // Same name: the new one replaces the old.
  for (auto& c : clips_) {
    if (c.name == clip.name) {
      // Replaced in place, so the clip keeps its index. Tracks refer to clips by index, and one
      // that is playing this clip carries on in the new one at its current time.
      c = std::move(clip);
      if (initialized_) {
        for (const auto& t : c.tracks) Bind(t);
      }
      return;
    }
  }
  clips_.push_back(std::move(clip));
  // Once initialized, Play no longer collects bindings, so a clip added later is bound here, and
  // the values its targets have at this moment become their setup values.
  if (initialized_) {
    for (const auto& t : clips_.back().tracks) Bind(t);
  }
}

const AnimationClip* KeyframeAnimation::FindAnimation(std::string_view name) const {
  for (const auto& c : clips_) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

float KeyframeAnimation::Read(Object* o, AnimatedProperty property) {
  Transform& t = o->transform();
  switch (property) {
    case AnimatedProperty::PositionX:
      return t.isRect() ? t.anchoredPosition().x : t.localPosition().x;
    case AnimatedProperty::PositionY:
      return t.isRect() ? t.anchoredPosition().y : t.localPosition().y;
    case AnimatedProperty::Rotation:
      return t.localRotation();
    case AnimatedProperty::ScaleX:
    case AnimatedProperty::Scale:
      // Write puts a Scale value into both x and y, so x stands for both here.
      return t.localScale().x;
    case AnimatedProperty::ScaleY:
      return t.localScale().y;
    case AnimatedProperty::Alpha: {
      // A CanvasGroup takes precedence over graphics, here and in Write, so that the value
      // captured and the value animated are the same one.
      if (auto* g = o->GetComponent<CanvasGroup>()) return g->alpha;
      if (auto* graphic = o->GetComponent<Graphic>()) return graphic->alpha();
      return 1;
    }
  }
  return 0;
}

void KeyframeAnimation::Write(Object* o, AnimatedProperty property, float v) {
  Transform& t = o->transform();
  switch (property) {
    case AnimatedProperty::PositionX:
    case AnimatedProperty::PositionY: {
      int axis = property == AnimatedProperty::PositionX ? 0 : 1;
      if (t.isRect()) {
        // The whole position is read and one axis replaced, so separate X and Y tracks on one
        // object leave each other's value alone.
        Vec2 p = t.anchoredPosition();
        (axis == 0 ? p.x : p.y) = v;
        t.SetAnchoredPosition(p);
      } else {
        Vec3 p = t.localPosition();
        (axis == 0 ? p.x : p.y) = v;
        t.SetLocalPosition(p);
      }
      break;
    }
    case AnimatedProperty::Rotation:
      t.SetLocalRotation(v);
      break;
    case AnimatedProperty::ScaleX: {
      Vec3 s = t.localScale();
      t.SetLocalScale({v, s.y, s.z});
      break;
    }
    case AnimatedProperty::ScaleY: {
      Vec3 s = t.localScale();
      t.SetLocalScale({s.x, v, s.z});
      break;
    }
    case AnimatedProperty::Scale: {
      Vec3 s = t.localScale();
      t.SetLocalScale({v, v, s.z});
      break;
    }
    case AnimatedProperty::Alpha: {
      if (auto* g = o->GetComponent<CanvasGroup>()) {
        g->alpha = v;
      } else {
        for (Graphic* graphic : o->GetComponents<Graphic>()) graphic->SetAlpha(v);
      }
      break;
    }
  }
}

KeyframeAnimation::Binding* KeyframeAnimation::FindBinding(const std::string& path,
                                                           AnimatedProperty property) {
  for (auto& b : bindings_) {
    if (b.path == path && b.property == property) return &b;
  }
  return nullptr;
}

void KeyframeAnimation::Bind(const AnimationTrack& track) {
  // Clips that animate the same property of the same path share one binding, and the value
  // captured first remains its setup value.
  if (FindBinding(track.path, track.property)) return;
  // An empty path means the animated object itself. A child that isn't found is still recorded,
  // with no target, so it is not searched for again until Initialize(true) rebuilds the bindings.
  Object* target = track.path.empty() ? object() : object()->FindChild(track.path);
  Binding b{track.path, track.property, target, target ? Read(target, track.property) : 0.0f};
  bindings_.push_back(std::move(b));
}

void KeyframeAnimation::Initialize(bool overwrite) {
  if (initialized_ && !overwrite) return;
  // Bind skips pairs it already knows, so the list must be emptied for the current values to be
  // captured as a new setup pose.
  bindings_.clear();
  for (const auto& clip : clips_) {
    for (const auto& t : clip.tracks) Bind(t);
  }
  initialized_ = true;
}

// Restores the captured values but stops nothing: a track still playing writes over them at the
// next Advance. Before the first initialization there are no bindings and this does nothing.
void KeyframeAnimation::ResetToSetupPose() {
  for (auto& b : bindings_) {
    if (Object* o = b.target.get()) Write(o, b.property, b.setup);
  }
}

bool KeyframeAnimation::Play(std::string_view name, int track, bool loop) {
  int index = -1;
  for (size_t i = 0; i < clips_.size(); ++i) {
    if (clips_[i].name == name) index = static_cast<int>(i);
  }
  if (index < 0 || track < 0) return false;
  // Must come before ApplyClip, or the setup pose would be captured from values the clip had
  // already written.
  Initialize();
  // Starting track 2 on an empty player makes three slots.
  if (tracks_.size() <= static_cast<size_t>(track)) tracks_.resize(static_cast<size_t>(track) + 1);
  // Playing the clip that is already on this track restarts it from time 0.
  tracks_[static_cast<size_t>(track)] = {index, 0, loop, true};
  // Shows the clip's first pose at once instead of at the next Update.
  ApplyClip(clips_[static_cast<size_t>(index)], 0);
  return true;
}

// A negative track stops all of them. The pose, the time and the clip stay as they are.
void KeyframeAnimation::Stop(int track) {
  for (size_t i = 0; i < tracks_.size(); ++i) {
    if (track < 0 || static_cast<int>(i) == track) tracks_[i].playing = false;
  }
}

bool KeyframeAnimation::isPlaying() const {
  return std::any_of(tracks_.begin(), tracks_.end(), [](const TrackState& t) { return t.playing; });
}

bool KeyframeAnimation::IsPlaying(int track) const {
  return track >= 0 && static_cast<size_t>(track) < tracks_.size() &&
         tracks_[static_cast<size_t>(track)].playing;
}

// Still names the clip after it has finished or been stopped, since only the playing flag is
// cleared then.
std::string KeyframeAnimation::CurrentAnimation(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return {};
  int clip = tracks_[static_cast<size_t>(track)].clip;
  return clip >= 0 ? clips_[static_cast<size_t>(clip)].name : std::string();
}

float KeyframeAnimation::TrackTime(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return 0;
  return tracks_[static_cast<size_t>(track)].time;
}

void KeyframeAnimation::ApplyClip(const AnimationClip& clip, float t) {
  for (const auto& track : clip.tracks) {
    Binding* b = FindBinding(track.path, track.property);
    if (!b) continue;
    // Targets that were missing when bound, or are gone since, are passed over.
    if (Object* o = b->target.get()) Write(o, track.property, track.Evaluate(t));
  }
}

void KeyframeAnimation::Update() {
  Advance(Time::deltaTime() * timeScale);
}

void KeyframeAnimation::Advance(float dt) {
  // Holds copies of the names, so a listener that replaces a clip or starts another cannot disturb
  // what is still to be reported.
  std::vector<std::string> completed;
  // Tracks are written in index order, so where two animate the same property the higher track
  // wins.
  for (TrackState& t : tracks_) {
    if (!t.playing || t.clip < 0) continue;
    const AnimationClip& clip = clips_[static_cast<size_t>(t.clip)];
    const float duration = clip.duration();
    // A negative step counts as zero; time never runs backwards.
    t.time += std::max(0.0f, dt);
    if (t.time >= duration) {
      completed.push_back(clip.name);
      if (t.loop && duration > 0) {
        // Keeps the excess, so a loop doesn't drift: 1.25 in a clip of one second continues at
        // 0.25. A step that spans several rounds still reports one completion.
        t.time = std::fmod(t.time, duration);
      } else {
        // Stopping exactly at the end makes the ApplyClip below write the final values even when
        // the step overshot. A clip of zero length ends here too, looping or not, which keeps the
        // remainder above from dividing by zero.
        t.time = duration;
        t.playing = false;
      }
    }
    ApplyClip(clip, t.time);
  }
  // Listeners run after the pose is set, and may start something new.
  for (const auto& name : completed) onComplete.Invoke(name);
}

// ---------------------------------------------------------------- the padlock

namespace {

// Channels run from 0 to 1, and the colour is not multiplied by alpha.
struct Rgba {
  float r, g, b, a;
};

using Painter = Rgba (*)(float x, float y, float w, float h);

// Averages nine samples per pixel, which smooths the edges of painters that answer only inside or
// outside.
std::shared_ptr<Texture> Paint(const char* name, int w, int h, Painter painter) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  constexpr int kSamples = 3;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          Rgba c = painter(static_cast<float>(x) + (sx + 0.5f) / kSamples,
                           static_cast<float>(y) + (sy + 0.5f) / kSamples, static_cast<float>(w),
                           static_cast<float>(h));
          // Colour is weighted by alpha, so the black of transparent samples doesn't darken an
          // edge. With three of nine samples opaque at red 0.9, the sum 2.7 divided by 3 is 0.9
          // again, while alpha becomes 85 of 255.
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      size_t i = (static_cast<size_t>(y) * w + x) * 4;
      // A pixel with no covered sample would divide by zero; it becomes transparent black.
      float inv = a > 0 ? 1 / a : 0;
      px[i] = static_cast<uint8_t>(std::clamp(r * inv, 0.0f, 1.0f) * 255 + 0.5f);
      px[i + 1] = static_cast<uint8_t>(std::clamp(g * inv, 0.0f, 1.0f) * 255 + 0.5f);
      px[i + 2] = static_cast<uint8_t>(std::clamp(b * inv, 0.0f, 1.0f) * 255 + 0.5f);
      px[i + 3] = static_cast<uint8_t>(a / (kSamples * kSamples) * 255 + 0.5f);
    }
  }
  return Texture::FromPixels(name, w, h, std::move(px));
}

// Signed distance to a box with rounded corners, given by its centre and half sizes: negative
// inside, zero on the outline, positive outside. It measures to a box shrunk by the radius, then
// takes the radius off. At the centre of the padlock's body (half sizes 108 and 88, radius 34)
// that is -54 - 34 = -88, the way to the nearest side.
float RoundedBoxDistance(float x, float y, float cx, float cy, float hw, float hh, float radius) {
  float qx = std::fabs(x - cx) - (hw - radius), qy = std::fabs(y - cy) - (hh - radius);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Pixel coordinates, y down.
Rgba PaintBody(float x, float y, float w, float h) {
  // The inset of two pixels leaves a transparent margin round the shape.
  float d = RoundedBoxDistance(x, y, w / 2, h / 2, w / 2 - 2, h / 2 - 2, 34);
  if (d > 0) return {0, 0, 0, 0};
  float v = y / h;
  Rgba c{Lerp(1.0f, 0.86f, v), Lerp(0.83f, 0.56f, v), Lerp(0.3f, 0.12f, v), 1};
  if (d > -7) c = {c.r * 0.78f, c.g * 0.7f, c.b * 0.6f, 1};  // rim
  // A lighter band across the top fifth, kept ten pixels inside the outline so that it stays clear
  // of the rim.
  if (y < h * 0.2f && d < -10) c = {std::min(1.0f, c.r + 0.08f), std::min(1.0f, c.g + 0.1f), c.b + 0.1f, 1};
  // The keyhole: a round top and a tapering slot.
  float kx = x - w / 2, ky = y - h * 0.45f;
  bool hole = kx * kx + ky * ky < 20 * 20;
  // The slot's half width grows from 8 pixels at the circle's centre to 14 at its lower end, 50
  // pixels below.
  if (ky > 0 && ky < 50 && std::fabs(kx) < 8 + ky * 0.12f) hole = true;
  if (hole) return {0.32f, 0.18f, 0.06f, 1};
  return c;
}

Rgba PaintShackle(float x, float y, float w, float h) {
  (void)h;
  // An arch on two straight legs, drawn as a bar reaching 14 pixels to each side of its middle
  // line. In the 150-pixel texture the legs' middle lines lie at x = 23 and 127, and the arch's
  // outer edge touches the top row: 66 - 52 - 14 = 0.
  const float cx = w / 2, cy = 66, radius = 52, half = 14;
  float d;
  if (y < cy) {
    float dx = x - cx, dy = y - cy;
    d = std::fabs(std::sqrt(dx * dx + dy * dy) - radius);
  } else {
    d = std::min(std::fabs(x - (cx - radius)), std::fabs(x - (cx + radius)));
  }
  if (d > half) return {0, 0, 0, 0};
  float shade = 1 - d / half;  // brightest along the middle of the bar
  float base = 0.55f + 0.35f * shade;
  return {base, base * 1.02f, base * 1.08f, 1};
}

// The padlock's parts are painted the first time it shows, not when it is made: a menu builds
// its padlock, hidden, for an unlock that seldom comes, and painting the two parts (nine samples a
// pixel) takes about ten milliseconds of the menu's start.
class PadlockPainter final : public Component {
 public:
  const char* kind() const override { return "PadlockPainter"; }

  void OnEnable() override {
    // Showing the padlock again keeps the sprites it has.
    if (painted_) return;
    painted_ = true;
    // The part names must match the children made in CreatePadlock, and the pixel sizes equal
    // their rectangles, one pixel to a unit.
    Give("Shackle", "padlock/shackle", 150, 150, PaintShackle);
    Give("Body", "padlock/body", 220, 180, PaintBody);
  }

 private:
  void Give(const char* part, const char* name, int w, int h, Painter painter) {
    Object* o = object()->FindChild(part);
    if (Image* image = o ? o->GetComponent<Image>() : nullptr)
      image->SetSprite(Sprite::FromTexture(Paint(name, w, h, painter), name));
  }
  bool painted_ = false;
};

}  // namespace

Object* CreatePadlock(Object* parent, std::string name) {
  Object* root = Object::CreateRect(std::move(name), parent);
  root->transform().SetSizeDelta({220, 320});

  Object* shackle = Object::CreateRect("Shackle", root);
  shackle->transform().SetSizeDelta({150, 150});
  // The hinge: the right leg, where the shackle turns when it opens.
  shackle->transform().SetPivot({(75.0f + 52.0f) / 150.0f, 0.1f});
  // Makes up for the off-centre pivot: with the hinge 127 units from the left edge, placing it at
  // 52 lets the rectangle span -75 to 75 about its anchor.
  shackle->transform().SetAnchoredPosition({52, 10});
  auto* shackleImage = shackle->AddComponent<Image>();
  shackleImage->raycastTarget = false;

  Object* body = Object::CreateRect("Body", root);
  body->transform().SetSizeDelta({220, 180});
  body->transform().SetAnchoredPosition({0, -60});
  auto* bodyImage = body->AddComponent<Image>();
  bodyImage->raycastTarget = false;
  // Last, with its parts in place: made where it shows, it paints them at once.
  root->AddComponent<PadlockPainter>();

  auto* anim = root->AddComponent<KeyframeAnimation>();
  AnimationClip open;
  // The name to pass to Play; nothing here starts the clip.
  open.name = "animation";
  // Only the parts move: the padlock's own object stays free for the game to place and scale.
  open.Add("Body", AnimatedProperty::Scale,
           {{0, 1}, {0.12f, 1.08f, KeyEase::OutQuad}, {0.3f, 1, KeyEase::InOutQuad}});
  // The first key repeats the resting height set above, as the body's first key does below, so the
  // start of the clip shows no jump. Change both together. The shackle dips to 4, springs past 52
  // and settles there, holds until 0.9 and sinks while fading.
  open.Add("Shackle", AnimatedProperty::PositionY,
           {{0, 10},
            {0.12f, 4, KeyEase::OutQuad},
            {0.4f, 52, KeyEase::OutBack},
            {0.9f, 52},
            {1.4f, 0, KeyEase::InQuad}});
  // Until 0.4 the first key's value holds, so the shackle has sprung up before it turns about its
  // right leg.
  open.Add("Shackle", AnimatedProperty::Rotation, {{0.4f, 0}, {0.7f, -28, KeyEase::OutBack}});
  open.Add("Shackle", AnimatedProperty::Alpha, {{0.9f, 1}, {1.4f, 0, KeyEase::InQuad}});
  // The body rests until 0.7, hops up 8 units and then falls, speeding up, until the clip ends at
  // 1.4.
  open.Add("Body", AnimatedProperty::PositionY,
           {{0.7f, -60}, {0.8f, -52, KeyEase::OutQuad}, {1.4f, -320, KeyEase::InQuad}});
  open.Add("Body", AnimatedProperty::Rotation, {{0.8f, 0}, {1.4f, 14, KeyEase::InQuad}});
  open.Add("Body", AnimatedProperty::Alpha, {{0.85f, 1}, {1.4f, 0, KeyEase::InQuad}});
  // The clip leaves both parts transparent. Playing it again shows them, since the pose at time 0
  // sets both alphas back to 1.
  anim->AddAnimation(std::move(open));
  return root;
}

}  // namespace sw
