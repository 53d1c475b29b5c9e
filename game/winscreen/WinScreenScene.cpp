// The win screen's scene: built in code the way the other scenes are, on the
// portrait reference resolution 1080x1920 (positions below are in that space,
// measured from the screen's centre, y up).
//
//   CanvasBackground   dim veil, turning sunburst and glow, five confetti and star emitters
//   CanvasForeground   Popup (the result card: title ribbon, StarsContainer with three
//                      markers, TimePanel, RacerScoreSection, RacerCup, ButtonsWithNext),
//                      ButtonsNoNext
//
// What the steps grow in starts at scale zero: the time label, every star's
// Fill and StarParticleSystem, both button panels and every button. The star
// overlays start visible.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/assets/Texture.h"
#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Graphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshEffects.h"
#include "engine/ui/Particles.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioContainer.h"
#include "game/board/PuzzleServices.h"
#include "game/furniture/PuzzleArt.h"
#include "game/winscreen/WinScreenLayer.h"
#include "game/winscreen/WinScreenManager.h"
#include "game/winscreen/WinScreenNavigation.h"
#include "game/winscreen/WinScreenScenes.h"
#include "game/winscreen/WinScreenServices.h"
#include "game/winscreen/WinScreenStar.h"
#include "game/winscreen/WinScreenStep.h"

namespace sprig {
namespace {

using sw::Color;
using sw::Object;
using sw::Vec2;

// The card's canvas sorts one above the backdrop's, so veil, rays and particles are drawn behind
// the card and its buttons.
constexpr int kBackgroundSortingOrder = 20;
constexpr int kForegroundSortingOrder = 21;

// Colours of the card.
constexpr Color kInk{0.22f, 0.27f, 0.45f, 1};
constexpr Color kSoftInk{0.42f, 0.48f, 0.64f, 1};
constexpr Color kRibbon{1.0f, 0.56f, 0.24f, 1};
constexpr Color kRibbonShade{0.78f, 0.33f, 0.08f, 1};
// At 0.68 alpha roughly a third of the scene underneath still shows through.
constexpr Color kVeil{0.07f, 0.10f, 0.28f, 0.68f};

// ---------------------------------------------------------------- art

// A white copy of a sprite's silhouette (the flash of a star as it fills).
std::shared_ptr<sw::Sprite> WhiteSilhouette(const std::shared_ptr<sw::Sprite>& of, const std::string& name) {
  // Without pixels in memory there is nothing to whiten; StarMarker accepts the null and uses the
  // lit star instead.
  if (!of || of->texture()->pixels().empty()) return nullptr;
  const std::string key = "UI/" + name;
  // The cache looks only at the name, so each source sprite needs a name of its own: a second
  // sprite under a used name would get the first one's silhouette.
  if (auto s = sw::Resources::Shared().Find<sw::Sprite>(key)) return s;
  std::vector<uint8_t> px = of->texture()->pixels();
  // Only red, green and blue are overwritten. The alpha byte at i + 3 stays, and it is what keeps
  // the star's outline.
  for (size_t i = 0; i + 3 < px.size(); i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
  auto texture = sw::Texture::FromPixels(key, of->texture()->width(), of->texture()->height(), std::move(px));
  auto sprite = sw::Sprite::FromTexture(texture, key);
  sw::Resources::Shared().Add<sw::Sprite>(key, sprite);
  return sprite;
}

// Soft rays of light turning slowly behind the stars.
std::shared_ptr<sw::Sprite> Sunburst() {
  const std::string key = "WinScreen/Sunburst";
  // The sunburst and the glow both ask for this picture, so the quarter million pixels are worked
  // out for the first and found in the cache for the second.
  if (auto s = sw::Resources::Shared().Find<sw::Sprite>(key)) return s;
  constexpr int kSize = 512;
  constexpr int kRays = 14;
  std::vector<uint8_t> px(static_cast<size_t>(kSize) * kSize * 4);
  const float r = kSize * 0.5f;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Sampling at pixel centres puts the middle of the picture between pixels 255 and 256, so dx
      // and dy are never zero and atan2 always has a direction to work with.
      const float dx = x + 0.5f - r, dy = y + 0.5f - r;
      // Distance is 0 at the centre and 1 at the rim. The corners of the square reach about 1.41,
      // which the clamp of fade turns into zero, so they stay transparent.
      const float d = std::sqrt(dx * dx + dy * dy) / r;
      const float angle = std::atan2(dy, dx);
      // Smooth-edged rays, brightest near the centre, gone at the rim.
      const float ray = 0.5f + 0.5f * std::cos(angle * kRays);
      // The cosine gives 14 peaks per turn. Values of ray up to 0.35 become 0 and values from 0.6
      // become 1, which leaves a narrow soft edge in between; 0.5, for example, gives 0.6.
      const float edge = std::clamp((ray - 0.35f) * 4.0f, 0.0f, 1.0f);
      const float fade = std::clamp(1.0f - d, 0.0f, 1.0f);
      // The first term is the rays, the second a round glow that also fills the gaps. Halfway out
      // (fade 0.5) a ray has alpha 0.225 + 0.044 = 0.269 and a gap only 0.044; at the centre the
      // sum can pass 1, so it is clamped before the conversion to a byte.
      const float a = edge * fade * fade * 0.9f + fade * fade * fade * 0.35f;
      const size_t i = (static_cast<size_t>(y) * kSize + x) * 4;
      // The colour is pure white, so the tint given to each Image decides the hue, and one picture
      // serves both pieces.
      px[i] = px[i + 1] = px[i + 2] = 255;
      px[i + 3] = static_cast<uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255);
    }
  }
  auto sprite = sw::Sprite::FromTexture(sw::Texture::FromPixels(key, kSize, kSize, std::move(px)), key);
  sw::Resources::Shared().Add<sw::Sprite>(key, sprite);
  return sprite;
}

// Turns its object at a steady speed (the sunburst).
class Spin : public sw::Component {
 public:
  explicit Spin(float degreesPerSecond) : speed_(degreesPerSecond) {}
  const char* kind() const override { return "Spin"; }

 protected:
  // The step is scaled by the frame time, so the speed does not depend on the frame rate. Wrapping
  // at 360 keeps the angle small, where a float is still precise; at 5 degrees per second a turn
  // takes 72 seconds.
  void Update() override {
    transform().SetLocalRotation(
        std::fmod(transform().localRotation() + speed_ * sw::Time::deltaTime(), 360.0f));
  }

 private:
  float speed_;
};

// ---------------------------------------------------------------- building blocks

Object* Node(const char* name, Object* parent, Vec2 position, Vec2 size, float scale = 1) {
  // Both anchors sit at the parent's centre, so the position is an offset from there and the size
  // is absolute. A scale of 0 builds the object at its full layout size but invisible until
  // something grows it.
  Object* o = Object::CreateRect(name, parent);
  sw::Transform& t = o->transform();
  t.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  t.SetAnchoredPosition(position);
  t.SetSizeDelta(size);
  t.SetLocalScale({scale, scale, 1});
  return o;
}

Object* Stretched(const char* name, Object* parent) {
  Object* o = Object::CreateRect(name, parent);
  // Anchors in opposite corners with no extra size make the child exactly as large as its parent,
  // and it follows when the parent is resized.
  o->transform().SetAnchors({0, 0}, {1, 1});
  o->transform().SetSizeDelta({0, 0});
  return o;
}

sw::Image* AddImage(Object* o, std::shared_ptr<sw::Sprite> sprite, Color color = Color::White(),
                    bool raycast = false) {
  auto* image = o->AddComponent<sw::Image>();
  // The border has to be read before the sprite is moved into the image, because the local pointer
  // is empty afterwards. A null sprite is allowed: the veil is just a flat colour.
  const bool sliced = sprite && !sprite->border().empty();
  image->SetSprite(std::move(sprite));
  if (sliced) image->SetType(sw::Image::Type::Sliced);
  image->SetColor(color);
  // Off unless asked for, so decoration does not catch taps meant for what lies behind it.
  image->raycastTarget = raycast;
  return image;
}

sw::Text* AddText(Object* o, const std::string& text, int size, Color color, bool bold = true,
                  sw::TextAnchor alignment = sw::TextAnchor::MiddleCenter) {
  auto* t = o->AddComponent<sw::Text>();
  t->SetText(text);
  t->SetFontSize(size);
  t->SetFontStyle(bold ? sw::FontStyle::Bold : sw::FontStyle::Normal);
  t->SetColor(color);
  t->SetAlignment(alignment);
  // Text lies on top of buttons, so it must let taps through to the button's own image.
  t->raycastTarget = false;
  return t;
}

void AddOutline(Object* o, Color color, float distance) {
  auto* outline = o->AddComponent<sw::Outline>();
  outline->SetEffectColor(color);
  // The vertical offset is negated because y points up; with eight copies the outline goes all the
  // way round the letters.
  outline->SetEffectDistance({distance, -distance});
  outline->SetEightCopies(true);
}

// The caller must pass a valid place for the group, since it is written without a check. Each
// canvas has its own group, so the backdrop and the card can be faded separately.
Object* Canvas(const char* name, int sortingOrder, sw::CanvasGroup** group) {
  Object* o = Object::CreateRect(name);
  auto* canvas = o->AddComponent<sw::Canvas>();
  canvas->renderMode = sw::Canvas::RenderMode::ScreenSpaceOverlay;
  canvas->sortingOrder = sortingOrder;
  auto* scaler = o->AddComponent<sw::CanvasScaler>();
  scaler->referenceResolution = {1080, 1920};
  *group = o->AddComponent<sw::CanvasGroup>();
  return o;
}

// ---------------------------------------------------------------- particles

const std::vector<Color> kConfettiColours = {
    {1.0f, 0.36f, 0.42f, 1}, {1.0f, 0.71f, 0.18f, 1},  {0.35f, 0.80f, 0.38f, 1},
    {0.26f, 0.62f, 1.0f, 1}, {0.69f, 0.45f, 0.98f, 1}, {1.0f, 0.52f, 0.80f, 1},
};
const std::vector<Color> kGoldColours = {
    {1.0f, 0.84f, 0.25f, 1}, {1.0f, 0.93f, 0.55f, 1}, {0.96f, 0.70f, 0.18f, 1}, {1.0f, 1.0f, 0.85f, 1}};

// Paper raining down from a line along the top of the screen.
sw::ParticleSystem* ConfettiRain(Object* parent, const char* name, const std::vector<Color>& colours,
                                 bool small, uint32_t seed) {
  // The top edge is at 1920 / 2 = 960, so the paper starts 50 units above it and is already
  // falling when it comes into view. The 1200 wide line also reaches 60 units past each side of
  // the 1080 wide layout.
  Object* o = Node(name, parent, {0, 1010}, {100, 100});
  auto* ps = o->AddComponent<sw::ParticleSystem>();
  ps->raycastTarget = false;
  ps->look = sw::ParticleLook::Confetti;
  ps->palette = colours;
  ps->looping = true;
  ps->duration = 4;
  ps->shape = sw::EmissionShape::Rectangle;
  ps->shapeSize = {1200, 10};
  ps->shapeRotation = 180;  // aims down
  // The small variant is slower, smaller and under weaker gravity, so the two layers of one colour
  // set drift apart instead of falling as one sheet.
  ps->startSpeed = small ? sw::RandomRange{60, 140} : sw::RandomRange{120, 260};
  ps->startSize = small ? sw::RandomRange{10, 16} : sw::RandomRange{18, 30};
  ps->startLifetime = {7, 9};
  ps->startRotation = {0, 360};
  ps->angularVelocity = {-180, 180};
  ps->gravity = {0, small ? -120.0f : -220.0f};
  ps->drag = 0.2f;
  ps->rateOverTime = small ? 18 : 26;
  ps->bursts = {sw::ParticleBurst{0, small ? 30 : 50, 1, 0.1f}};
  // The cap is shared by the steady stream and the bursts. At 26 per second and at most 9 seconds
  // of life the stream alone can hold 234 pieces, so raising the rate or the lifetime eats into
  // the room left for bursts.
  ps->maxParticles = 300;
  // Every emitter gets a different seed, so that two of them do not repeat the same pattern.
  ps->seed = seed;
  return ps;
}

// Stars bursting out around the card.
sw::ParticleSystem* StarBurst(Object* parent) {
  // The centre matches the card's, and the ring of radius 360 lies just inside the card's half
  // size of 430 by 410. As this canvas is drawn below the card, the stars come out from behind its
  // edges.
  Object* o = Node("starsParticle", parent, {0, 120}, {100, 100});
  auto* ps = o->AddComponent<sw::ParticleSystem>();
  ps->raycastTarget = false;
  ps->look = sw::ParticleLook::Star;
  ps->palette = kGoldColours;
  ps->duration = 2;
  ps->shape = sw::EmissionShape::Circle;
  ps->shapeRadius = 360;
  ps->emitFromEdge = true;
  ps->startSpeed = {80, 200};
  ps->startSize = {24, 48};
  ps->startLifetime = {0.8f, 1.4f};
  ps->angularVelocity = {-90, 90};
  ps->bursts = {sw::ParticleBurst{0, 24, 2, 0.6f}};
  // Each star pops from 0.4 to full size in the first fifth of its life and then shrinks to
  // nothing, so none disappears at full size.
  ps->sizeOverLifetime.keys = {{0, 0.4f}, {0.2f, 1}, {1, 0}};
  ps->seed = 17;
  return ps;
}

// ---------------------------------------------------------------- card parts

void StarMarker(Object* container, const char* name, Vec2 position, float size, float rotation,
                const std::shared_ptr<sw::Sprite>& on, const std::shared_ptr<sw::Sprite>& off,
                const std::shared_ptr<sw::Sprite>& flash, uint32_t seed) {
  // Siblings are drawn in the order they are created: the unlit star, the lit fill, the pale
  // overlay and the sparkles on top. Changing the order of the calls changes what covers what.
  Object* marker = Node(name, container, position, {size, size});
  marker->transform().SetLocalRotation(rotation);
  marker->AddComponent<WinScreenStar>();
  AddImage(Stretched("Background", marker), off);
  Object* fill = Stretched("Fill", marker);
  AddImage(fill, on);
  fill->transform().SetLocalScale({0, 0, 1});
  AddImage(Stretched("Overlay", marker), flash ? flash : on, Color{1, 1, 1, 0.35f});
  Object* sparkles = Node("StarParticleSystem", marker, {0, 0}, {size, size}, 0);
  auto* ps = sparkles->AddComponent<sw::ParticleSystem>();
  // The sparkles spread over 1.3 times the star's size, about 278 units for a side star of 214, so
  // some twinkle outside its outline.
  sw::ParticlePresets::ApplySparkles(*ps, {size * 1.3f, size * 1.3f});
  ps->raycastTarget = false;
  ps->looping = true;
  // The system runs from the start, but its node has scale zero; growing the node is what brings
  // the sparkles into view.
  ps->playOnAwake = true;
  ps->seed = seed;
}

sw::Object* RoundButton(Object* panel, const char* name, const char* art, const char* labelKey,
                        Vec2 position) {
  // The button starts at scale zero inside a panel that is also at zero. Scales multiply down the
  // tree, so both have to grow before it can be seen or tapped.
  Object* o = Node(name, panel, position, {236, 236}, 0);
  auto* image = AddImage(o, PuzzleArt::UiSprite(art), Color::White(), true);
  o->AddComponent<sw::Button>()->SetTargetGraphic(image);
  // The label hangs below the picture: its top is at -150 + 32 = -118, exactly the lower edge of
  // the 236 unit button.
  Object* label = Node("Label", o, {0, -150}, {300, 64});
  AddText(label, WinScreenServices::Text(labelKey), 42, Color::White());
  AddOutline(label, Color{0.10f, 0.14f, 0.34f, 0.85f}, 3);
  return o;
}

void Bind(Object* button, WinScreenLayer* layer, void (WinScreenLayer::*callback)()) {
  // A missing button, or an object without a Button component, is skipped silently, so a wrong
  // name or art change shows up as a button that does nothing.
  if (!button) return;
  if (auto* b = button->GetComponent<sw::Button>())
    b->onClick.Add(layer, [layer, callback] { (layer->*callback)(); });
}

// Builds the whole object tree in one go. The manager comes first so that parts can be stored in
// it as they are made, but most of its references are filled at the very end; nothing may run its
// steps before this function returns.
void BuildWinScreen(sw::Scene&) {
  sw::EventSystem::Install();
  Audio::AudioContainer::Create(nullptr, {});

  Object* managerObject = Object::Create(WinScreenManager::OBJECT_NAME);
  auto* manager = managerObject->AddComponent<WinScreenManager>();
  auto* layer = Object::Create("WinScreenLayer")->AddComponent<WinScreenLayer>();

  // --- backdrop
  sw::CanvasGroup* backgroundGroup = nullptr;
  Object* background = Canvas("CanvasBackground", kBackgroundSortingOrder, &backgroundGroup);
  // The veil also takes every tap meant for the puzzle below.
  AddImage(Stretched("Veil", background), nullptr, kVeil, true);
  Object* sunburst = Node("Sunburst", background, {0, 330}, {1900, 1900});
  AddImage(sunburst, Sunburst(), Color{1.0f, 0.92f, 0.62f, 0.30f});
  sunburst->AddComponent<Spin>(5.0f);
  Object* glow = Node("Glow", background, {0, 300}, {1100, 1100});
  AddImage(glow, Sunburst(), Color{1.0f, 0.96f, 0.80f, 0.18f});
  // The veil is not listed because it already fills its canvas, whatever way the card is turned.
  manager->backdrop = {sunburst, glow};
  manager->confetti = ConfettiRain(background, "confetti", kConfettiColours, false, 3);
  manager->subConfetti = ConfettiRain(background, "subConfetti", kConfettiColours, true, 5);
  manager->starsParticle = StarBurst(background);
  manager->confetti_gold = ConfettiRain(background, "confetti_gold", kGoldColours, false, 7);
  manager->subConfetti_gold = ConfettiRain(background, "subConfetti_gold", kGoldColours, true, 11);

  // --- the card
  sw::CanvasGroup* foregroundGroup = nullptr;
  Object* foreground = Canvas("CanvasForeground", kForegroundSortingOrder, &foregroundGroup);
  // The card's centre is 120 above the screen's centre, and everything parented to it is measured
  // from there: a child at y -410 stands at -290 on the canvas.
  Object* card = Node("Popup", foreground, {0, 120}, {860, 820});
  AddImage(card, PuzzleArt::UiSprite("panel"), Color::White(), true);

  Object* ribbon = Node("TitleRibbon", card, {0, 332}, {700, 150});
  AddImage(ribbon, PuzzleArt::UiSprite("title_bar"), kRibbon);
  Object* title = Node("Title", ribbon, {0, 6}, {640, 110});
  AddText(title, WinScreenServices::Text("winScreenTitle"), 80, Color::White());
  AddOutline(title, kRibbonShade, 4);

  auto starOn = PuzzleArt::UiSprite("star_on");
  auto starOff = PuzzleArt::UiSprite("star_off");
  auto flash = WhiteSilhouette(starOn, "star_flash");
  Object* starsContainer = Node("StarsContainer", card, {0, 120}, {760, 300});
  // The outer stars are smaller, lower and tilted away from each other in mirror image. Their
  // inner edges are at 143 and the middle star's at 131, so a gap of 12 units remains before the
  // tilt.
  StarMarker(starsContainer, "Star1", {-250, -24}, 214, 12, starOn, starOff, flash, 21);
  StarMarker(starsContainer, "Star2", {0, 22}, 262, 0, starOn, starOff, flash, 22);
  StarMarker(starsContainer, "Star3", {250, -24}, 214, -12, starOn, starOff, flash, 23);

  Object* timePanel = Node("TimePanel", card, {0, -112}, {700, 220});
  AddText(Node("TimeLabel", timePanel, {0, 64}, {600, 60}), WinScreenServices::Text("winScreenTime"), 44,
          kSoftInk);
  AddImage(Node("TimeBox", timePanel, {0, -26}, {520, 160}), PuzzleArt::UiSprite("stars_ribbon"),
           Color{0.93f, 0.96f, 1, 1});
  // The counter sits left of the box's centre to make room for the legend stars, whose right edge
  // (150 + 58 + 32 = 240) stays inside the box's half width of 260.
  Object* counter = Node("TimeCounter", timePanel, {-66, -26}, {300, 110}, 0);
  sw::Text* counterText = AddText(counter, WinScreenStepShowLabel::BASE_STRING, 84, kInk);
  Object* legend = Node("TimeStars", timePanel, {150, -26}, {200, 70});
  auto* explainer = legend->AddComponent<StarsExplainerPanel>();
  explainer->starOn = PuzzleArt::UiSprite("star_small_on");
  explainer->starOff = PuzzleArt::UiSprite("star_small_off");
  const char* legendNames[] = {"LegendStar1", "LegendStar2", "LegendStar3"};
  for (int i = 0; i < 3; ++i) {
    // The three stars stand at -58, 0 and 58 and all begin unlit; the explainer keeps both sprites
    // and the three images.
    Object* s = Node(legendNames[i], legend, {-58.0f + 58.0f * static_cast<float>(i), 0}, {64, 64});
    explainer->stars[static_cast<size_t>(i)] = AddImage(s, explainer->starOff);
  }
  Object* sentence = Node("StarsExplainerText", timePanel, {0, -148}, {720, 80});
  explainer->sentence =
      AddText(sentence, WinScreenServices::Text("winScreenStarsExplainer"), 32, kSoftInk, false);
  // A sentence longer than the 720 units of its box breaks into a second line instead of running
  // over the card's edge.
  explainer->sentence->SetWrap(true);

  // This section has the same place and size as TimePanel, and the cup below shares the centre of
  // StarsContainer. Only one of each pair can be shown at a time, or they overlap.
  Object* raceSection = Node("RacerScoreSection", card, {0, -112}, {700, 220});
  AddText(Node("RacerLabel", raceSection, {0, 64}, {600, 60}), WinScreenServices::Text("winScreenFound"), 44,
          kSoftInk);
  AddImage(Node("RacerBox", raceSection, {0, -26}, {520, 160}), PuzzleArt::UiSprite("stars_ribbon"),
           Color{0.93f, 0.96f, 1, 1});
  sw::Text* raceCount = AddText(Node("RacerScore", raceSection, {0, -26}, {420, 110}), "0/0", 84, kInk);
  Object* cup = Node("RacerCup", card, {0, 120}, {300, 300});
  AddImage(cup, PuzzleArt::UiSprite("crown_on"));

  Object* withNext = Node("ButtonsWithNext", card, {0, -410}, {860, 260}, 0);
  Bind(RoundButton(withNext, "WSHomeButton", "button_home", "winScreenHome", {-270, 0}), layer,
       &WinScreenLayer::HomeButtonCallback);
  Bind(RoundButton(withNext, "WSReplayButton", "button_replay", "winScreenReplay", {0, 0}), layer,
       &WinScreenLayer::PlayAgainButtonCallback);
  Bind(RoundButton(withNext, "PlayNextButton", "button_next", "winScreenNext", {270, 0}), layer,
       &WinScreenLayer::PlayNextButtonCallback);
  // Under the row, the race of the puzzle's world; it pops in last (a race's own result has none).
  Object* race = Node(WinScreenManager::RACE_BUTTON_NAME, withNext, {0, -330}, {440, 150}, 0);
  auto* raceImage = AddImage(race, PuzzleArt::UiSprite("button_orange"), Color::White(), true);
  race->AddComponent<sw::Button>()->SetTargetGraphic(raceImage);
  Object* raceLabel = Stretched("Label", race);
  AddText(raceLabel, WinScreenServices::Text("winScreenRace"), 64, Color::White());
  AddOutline(raceLabel, Color{0.55f, 0.25f, 0.05f, 0.85f}, 3);
  Bind(race, layer, &WinScreenLayer::PlayRacerCallback);

  // This panel hangs on the canvas and not on the card, so the card's offset is added by hand to
  // land on the same spot as ButtonsWithNext. Moving or scaling the card does not carry it along.
  Object* noNext = Node("ButtonsNoNext", foreground, {0, 120 - 410}, {860, 260}, 0);
  // Home and replay have the same names in both panels, so a search by name has to start from the
  // panel in use.
  Bind(RoundButton(noNext, "WSHomeButton", "button_home", "winScreenHome", {-150, 0}), layer,
       &WinScreenLayer::HomeButtonCallback);
  Bind(RoundButton(noNext, "WSReplayButton", "button_replay", "winScreenReplay", {150, 0}), layer,
       &WinScreenLayer::PlayAgainButtonCallback);

  manager->canvasBackground = backgroundGroup;
  manager->canvasForeground = foregroundGroup;
  manager->popup = card;
  manager->buttonsWithNext = withNext;
  manager->buttonsNoNext = noNext;
  manager->starsContainer = starsContainer;
  manager->timePanel = timePanel;
  manager->TimeCounter = counterText;
  manager->TimeStars = explainer;
  manager->racerScoreSection = raceSection;
  manager->racerScore = raceCount;
  manager->racerCup = cup;
  // The name must match the one given to RoundButton above, or the lookup does not find the
  // button.
  manager->playNextButton = withNext->FindChild("PlayNextButton");
}

}  // namespace

// Has to run before the scene is loaded by name and before a puzzle or race ends, because it also
// fills the two hooks through which their results arrive.
void RegisterWinScreenScenes() {
  sw::SceneManager::RegisterScene(WinScreenManager::SCENE_NAME, BuildWinScreen);
  // The puzzle and the race hand their results over through the board.
  PuzzleServices::winScreenForPuzzle = WinScreenManager::ConfigureForSprigwells;
  // ConfigureForRacer takes only the found count, so the total goes to the navigation's store. A
  // race with 7 of 10 objects is later read back by CurrentRaceCounts as found 7, toFind 10,
  // unless a raceCounts hook answers first.
  PuzzleServices::winScreenForRace = [](int found, int toFind) {
    WinScreenNavigation::SetRaceObjectsToFind(toFind);
    WinScreenManager::ConfigureForRacer(found);
  };
}

}  // namespace sprig
