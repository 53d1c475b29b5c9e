/*
 * Makes the objects that the board's effects, wrong-guess dot and sticker are copied from.
 * RegisterBoardTemplates pairs a template name with a maker function; a maker takes the parent,
 * builds a centred rectangle through Rect, puts an image or a particle system on it and returns
 * the object. The particle makers start from Emitter, which leaves the system idle, and then set
 * only what their effect needs. Nothing here starts an effect, so whoever instantiates a particle
 * template must also play it.
 */
#include "game/board/BoardScenes.h"

#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Image.h"
#include "engine/ui/Particles.h"
#include "game/furniture/PuzzleArt.h"

namespace sprig {

namespace board_scene {

// The anchors go in first because position and size are both measured from them. With equal
// anchors, as in the makers below, sizeDelta is the size itself; with anchors (0, 0) to (1, 1) it
// is added to the parent's size, so (0, 0) fills the parent.
sw::Object* Rect(const char* name, sw::Object* parent, sw::Vec2 anchorMin, sw::Vec2 anchorMax,
                 sw::Vec2 position, sw::Vec2 sizeDelta) {
  sw::Object* o = sw::Object::CreateRect(name, parent);
  o->transform().SetAnchors(anchorMin, anchorMax);
  o->transform().SetAnchoredPosition(position);
  o->transform().SetSizeDelta(sizeDelta);
  return o;
}

// The fallback colour is used only when the art is not found. With a sprite the image keeps the
// colour it was created with, so a caller that wants a tint must set it afterwards. The image is
// returned in both cases, which lets callers go on to set raycastTarget.
sw::Image* ArtImage(sw::Object* o, const char* art, sw::Color fallback) {
  auto* image = o->AddComponent<sw::Image>();
  if (auto sprite = PuzzleArt::UiSprite(art)) {
    image->SetSprite(sprite);
    // Slicing keeps the border's corners in shape when the rectangle is larger than the art; a
    // sprite without a border is left at the image's default type.
    if (!sprite->border().empty()) image->SetType(sw::Image::Type::Sliced);
  } else {
    image->SetColor(fallback);
  }
  return image;
}

}  // namespace board_scene

namespace {

using board_scene::ArtImage;
using board_scene::Rect;

constexpr sw::Color kGold = sw::Color::Hex(0xffd23f);

sw::Object* MakeWrongDot(sw::Object* parent) {
  sw::Object* dot = Rect("WrongDot", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {220, 220});
  sw::Image* image = ArtImage(dot, "wrong_dot", sw::Color::Hex(0xff5a5f));
  // Out of hit-testing, so a tap on the dot goes to whatever lies under it.
  image->raycastTarget = false;
  return dot;
}

// The common start of the particle templates: a small centred rectangle that takes no touches.
// With playOnAwake off, a fresh copy stays still until it is played, so the calling animation
// decides the moment.
sw::ParticleSystem* Emitter(const char* name, sw::Object* parent) {
  sw::Object* o = Rect(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {10, 10});
  auto* p = o->AddComponent<sw::ParticleSystem>();
  p->raycastTarget = false;
  p->playOnAwake = false;
  return p;
}

sw::Object* MakeFoundFeedback(sw::Object* parent) {
  sw::ParticleSystem* p = Emitter("ObjFoundFeedback", parent);
  p->duration = 0.6f;
  p->bursts = {{0, 24, 1, 0.1f}};
  p->look = sw::ParticleLook::Star;
  p->shape = sw::EmissionShape::Circle;
  p->shapeRadius = 60;
  p->startLifetime = {0.45f, 0.8f};
  p->startSpeed = {250, 520};
  p->startSize = {34, 64};
  p->angularVelocity = {-240, 240};
  p->palette = {kGold, sw::Color::White(), sw::Color::Hex(0xff9f1c), sw::Color::Hex(0x7bdff2)};
  p->drag = 2.5f;
  // Keys are (share of lifetime, scale): a star pops from 0.6 to full size in the first fifth of
  // its life, then shrinks to nothing. One that lives 0.5 s peaks at 0.1 s.
  p->sizeOverLifetime.keys = {{0, 0.6f}, {0.2f, 1}, {1, 0}};
  p->colorOverLifetime.keys = {{0, sw::Color::White()}, {0.7f, sw::Color::White()}, {1, sw::Color::Clear()}};
  return p->object();
}

sw::Object* MakeFoundTrail(sw::Object* parent) {
  sw::ParticleSystem* p = Emitter("ObjFoundTrail", parent);
  // Slightly longer than the 0.5 s of FOUND_OBJ_ANIMATION_DURATION, so the trail does not run dry
  // before the flight ends. At 170 a second this gives about 93 sparkles besides the burst.
  p->duration = 0.55f;
  // In world space the sparkles stay where they were emitted while the emitter flies on, which is
  // what draws the tail. In local space they would travel along with it.
  p->simulationSpace = sw::SimulationSpace::World;
  p->rateOverTime = 170;
  p->bursts = {{0, 8, 1, 0.1f}};
  p->look = sw::ParticleLook::Sparkle;
  p->startLifetime = {0.35f, 0.7f};
  p->startSpeed = {10, 80};
  p->startSize = {70, 130};
  p->angularVelocity = {-180, 180};
  p->shape = sw::EmissionShape::Circle;
  p->shapeRadius = 20;
  p->palette = {kGold, sw::Color::White(), sw::Color::Hex(0xffe27a), sw::Color::Hex(0xffb3c6)};
  p->additive = true;
  p->sizeOverLifetime.keys = {{0, 1}, {1, 0.15f}};
  p->colorOverLifetime.keys = {{0, sw::Color::White()}, {0.6f, sw::Color::White()}, {1, sw::Color::Clear()}};
  return p->object();
}

sw::Object* MakeFoundMenuFeedback(sw::Object* parent) {
  sw::ParticleSystem* p = Emitter("ObjFoundMenuFeedback", parent);
  p->duration = 0.5f;
  p->bursts = {{0, 20, 1, 0.1f}};
  p->look = sw::ParticleLook::Sparkle;
  p->shape = sw::EmissionShape::Circle;
  p->shapeRadius = 50;
  // Sparkles start on the circle's rim, 50 units out, so the burst reads as a ring opening around
  // the tray item.
  p->emitFromEdge = true;
  p->startLifetime = {0.35f, 0.6f};
  p->startSpeed = {180, 360};
  p->startSize = {30, 55};
  p->palette = {kGold, sw::Color::White()};
  p->additive = true;
  p->drag = 3;
  p->colorOverLifetime.keys = {{0, sw::Color::White()}, {1, sw::Color::Clear()}};
  return p->object();
}

sw::Object* MakeEndGameParticles(sw::Object* parent) {
  sw::ParticleSystem* p = Emitter("EndGameParticles", parent);
  p->duration = 1.2f;
  p->bursts = {{0, 36, 1, 0.1f}};
  p->look = sw::ParticleLook::Confetti;
  p->shape = sw::EmissionShape::Cone;
  p->shapeAngle = 35;
  p->startLifetime = {0.9f, 1.4f};
  p->startSpeed = {420, 760};
  p->startSize = {22, 36};
  // Pulls the confetti back down within its life: a piece thrown straight up at 700 comes to rest
  // after about 0.5 s (700 / 1400, less with drag), before even the shortest lifetime of 0.9 s is
  // over.
  p->gravity = {0, -1400};
  p->drag = 0.6f;
  p->palette = {sw::Color::Hex(0xff5a5f), sw::Color::Hex(0xffd23f), sw::Color::Hex(0x3ec1d3),
                sw::Color::Hex(0x7ae582), sw::Color::Hex(0xb388eb)};
  p->colorOverLifetime.keys = {{0, sw::Color::White()}, {0.8f, sw::Color::White()}, {1, sw::Color::Clear()}};
  return p->object();
}

sw::Object* MakeHintSparkle(sw::Object* parent) {
  sw::ParticleSystem* p = Emitter("RacerHintSparkle", parent);
  // As long as the two sweeps of IgniteObject (2 s), so a change to one calls for a look at the
  // other.
  p->duration = 2.0f;
  p->rateOverTime = 14;
  p->bursts = {{0, 10, 1, 0.1f}};
  p->look = sw::ParticleLook::Sparkle;
  p->shape = sw::EmissionShape::Rectangle;
  p->shapeSize = {160, 160};
  p->startLifetime = {0.4f, 0.8f};
  p->startSpeed = {0, 40};
  p->startSize = {30, 70};
  p->palette = {sw::Color::White(), kGold};
  p->additive = true;
  // Size starts and ends at zero, so a sparkle swells and vanishes without needing a colour fade
  // like the other effects.
  p->sizeOverLifetime.keys = {{0, 0}, {0.3f, 1}, {1, 0}};
  p->sizeOverLifetime.smooth = true;
  return p->object();
}

sw::Object* MakeSticker(sw::Object* parent) {
  sw::Object* o = Rect("Sticker", parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {120, 120});
  ArtImage(o, "star_small_on", kGold)->raycastTarget = false;
  return o;
}

}  // namespace

void RegisterBoardTemplates() {
  sw::Prefabs::Register(kWrongDotTemplate, MakeWrongDot);
  sw::Prefabs::Register(kFoundFeedbackTemplate, MakeFoundFeedback);
  sw::Prefabs::Register(kFoundTrailTemplate, MakeFoundTrail);
  sw::Prefabs::Register(kFoundMenuFeedbackTemplate, MakeFoundMenuFeedback);
  sw::Prefabs::Register(kEndGameParticlesTemplate, MakeEndGameParticles);
  sw::Prefabs::Register(kHintSparkleTemplate, MakeHintSparkle);
  sw::Prefabs::Register(kStickerTemplate, MakeSticker);
}

}  // namespace sprig
