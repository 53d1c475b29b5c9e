/*
 * Builds a demo scene entirely in code, from its sprites to its finished layout. Pixel functions
 * are painted into textures and wrapped as sprites in one Art value, which is passed by const
 * reference to the section functions. Those compose cards from small helpers that create an
 * object, place it and attach a picture, label, button or field. Registration only stores a
 * callback; the objects come into being when that callback runs. It creates the camera and canvas
 * first, then the background, banner and column of cards, and forces a layout pass once the cards
 * are in place.
 */
#include "engine/ui/Gallery.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/Effects.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/MeshEffects.h"
#include "engine/ui/Particles.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace sw {
namespace {

// ---------------------------------------------------------------- colours

constexpr Color kInk = Color::Hex(0x2b3a55);
constexpr Color kSoftInk = Color::Hex(0x6b7a99);
constexpr Color kCoral = Color::Hex(0xff6b6b);
constexpr Color kOrange = Color::Hex(0xffa94d);
constexpr Color kSun = Color::Hex(0xffd43b);
constexpr Color kGreen = Color::Hex(0x51cf66);
constexpr Color kTeal = Color::Hex(0x22b8cf);
constexpr Color kBlue = Color::Hex(0x339af0);
constexpr Color kPurple = Color::Hex(0x845ef7);
constexpr Color kPink = Color::Hex(0xf06595);
// ScrollSection picks from this table with i % 8, so the table has to keep at least eight entries.
constexpr Color kCardColors[] = {kCoral, kOrange, kSun, kGreen, kTeal, kBlue, kPurple, kPink};

// ---------------------------------------------------------------- procedural art

// Pixels from a function of the pixel centre (x right, y down, in pixels).
std::shared_ptr<Texture> Paint(const char* name, int w, int h, const std::function<Color(float, float)>& at) {
  // Four bytes per pixel, in the order R, G, B, A. The cast comes first so that the whole product
  // is computed in size_t rather than int.
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Sampling at the pixel centre keeps shapes symmetric: in a 64 pixel image x runs from 0.5
      // to 63.5, whose middle is exactly 32.
      Color c = at(x + 0.5f, y + 0.5f);
      size_t i = (static_cast<size_t>(y) * w + x) * 4;
      px[i] = c.R8();
      px[i + 1] = c.G8();
      px[i + 2] = c.B8();
      px[i + 3] = c.A8();
    }
  }
  return Texture::FromPixels(name, w, h, std::move(px));
}

// White with the alpha of a shape given by its signed distance in pixels.
std::shared_ptr<Texture> Shape(const char* name, int w, int h,
                               const std::function<float(float, float)>& sdf) {
  // Turns distance into coverage over an edge one pixel wide: a distance of -0.5 or less is
  // opaque, 0 gives half alpha, and 0.5 or more is transparent. The colour stays white even where
  // alpha is 0, so the image's own colour can tint the shape and filtering at the edge brings in
  // no dark fringe.
  return Paint(name, w, h,
               [&](float x, float y) { return Color::White().WithAlpha(Clamp01(0.5f - sdf(x, y))); });
}

// Signed distance to a box centred at (cx, cy) with half sizes hw and hh and corner radius r,
// negative inside. It measures against a box shrunk by r and then grows the result by r, so r must
// not exceed either half size. For the rounded panel the point (95, 48) gives qx = 47 - 17 = 30
// and qy = -17, hence 30 + 0 - 30 = 0, right on the edge.
float RoundedBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
  float qx = std::fabs(x - cx) - (hw - r), qy = std::fabs(y - cy) - (hh - r);
  float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  // The square root counts outside the shrunken box and the min term inside it; one of the two is
  // always zero.
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Distance from a point to the line segment from a to b. The two ends must differ, because the
// projection divides by the squared length.
float Segment(float x, float y, Vec2 a, Vec2 b) {
  Vec2 p{x, y}, ab = b - a;
  // Clamping to 0..1 makes points beyond an end measure to that end, which gives strokes round
  // caps. For (30, 60) and the segment (20, 50) to (40, 70) this is (200 + 200) / 800 = 0.5, the
  // middle.
  float t = Clamp01(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / ab.SqrLength());
  return Vec2::Distance(p, a + ab * t);
}

// Even-odd test of a point in a polygon.
bool InPolygon(const std::vector<Vec2>& poly, Vec2 p) {
  // Each edge crossed by a ray going right from the point flips the answer, so an odd number of
  // crossings means inside.
  bool in = false;
  // j trails i by one and starts at the last vertex, so the closing edge is tested too. For an
  // empty polygon j wraps around, but the loop body never runs and the result is false.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    // The two ends must lie on different sides of the point's y. That skips horizontal edges, so
    // the division below never has a zero divisor, and a vertex shared by two edges is not counted
    // twice as the ray passes through it.
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x) {
      in = !in;
    }
  }
  return in;
}

// The shapes are white and take their colour from the image that shows them, so one sprite serves
// many widgets. The picture and the sky carry their own colours. The sky stays a plain texture
// because it is shown by a RawImage.
struct Art {
  std::shared_ptr<Sprite> rounded;  // sliced panel
  std::shared_ptr<Sprite> pill;     // sliced, fully round ends
  std::shared_ptr<Sprite> circle;
  std::shared_ptr<Sprite> star;
  std::shared_ptr<Sprite> check;
  std::shared_ptr<Sprite> picture;
  std::shared_ptr<Sprite> bar;  // a progress bar drawn at its own size, so a fill cuts it cleanly
  std::shared_ptr<Texture> sky;
};

// Paints every texture afresh on each call, so BuildGallery calls it once and hands the result
// around.
Art MakeArt() {
  Art a;
  // A half size of 47 around the centre 48 leaves one pixel for the soft edge. The curved part
  // ends 1 + 30 = 31 pixels from the side, within the 36 pixel border, so slicing stretches only
  // straight edges.
  auto rounded =
      Shape("gallery-rounded", 96, 96, [](float x, float y) { return RoundedBox(x, y, 48, 48, 47, 47, 30); });
  a.rounded = std::make_shared<Sprite>("gallery-rounded", rounded, RectInt{0, 0, 96, 96}, Vec2{0.5f, 0.5f},
                                       SpriteBorder{36, 36, 36, 36});
  // The radius equals the half size, so this is really a circle. The borders take 31 + 31 of its
  // 64 pixels and leave a strip of two in the middle to stretch.
  auto pill =
      Shape("gallery-pill", 64, 64, [](float x, float y) { return RoundedBox(x, y, 32, 32, 31, 31, 31); });
  a.pill = std::make_shared<Sprite>("gallery-pill", pill, RectInt{0, 0, 64, 64}, Vec2{0.5f, 0.5f},
                                    SpriteBorder{31, 31, 31, 31});
  // A radius of 62 about the centre 64 leaves two pixels around the circle for its soft edge.
  a.circle = Sprite::FromTexture(Shape("gallery-circle", 128, 128,
                                       [](float x, float y) {
                                         return Vec2::Distance({x, y}, {64, 64}) - 62;
                                       }),
                                 "gallery-circle");

  std::vector<Vec2> star;
  for (int i = 0; i < 10; ++i) {
    // Even vertices are the five tips and odd ones the notches between them.
    float r = i % 2 == 0 ? 62.0f : 27.0f;
    // Starts straight up and steps by 36 degrees. The sine is subtracted below because y runs
    // down, so vertex 0 lands at (64, 6). The centre sits at 68 rather than 64 because the lower
    // tips reach only about 50 pixels down, to y of about 118.
    float t = kPi / 2 + i * kPi / 5;
    star.push_back({64 + r * std::cos(t), 68 - r * std::sin(t)});
  }
  a.star = Sprite::FromTexture(Paint("gallery-star", 128, 128,
                                     [&](float x, float y) {
                                       // The polygon test answers only yes or no, so the soft edge
                                       // comes from counting 16 sample points spread over the
                                       // pixel. Eight of them inside give an alpha of 0.5.
                                       int inside = 0;
                                       for (int sy = 0; sy < 4; ++sy) {
                                         for (int sx = 0; sx < 4; ++sx) {
                                           // x and y are the pixel's centre, so 0.5 is taken off
                                           // to reach its corner; the samples then lie at 0.125,
                                           // 0.375, 0.625 and 0.875 across it.
                                           Vec2 p{x - 0.5f + (sx + 0.5f) / 4, y - 0.5f + (sy + 0.5f) / 4};
                                           inside += InPolygon(star, p) ? 1 : 0;
                                         }
                                       }
                                       return Color::White().WithAlpha(inside / 16.0f);
                                     }),
                               "gallery-star");
  a.check = Sprite::FromTexture(
      Shape("gallery-check", 96, 96,
            [](float x, float y) {
              // The smaller of two distances is the distance to both strokes joined. Taking off 9
              // below thickens them to 18 pixels with round ends and a round elbow.
              float d = std::min(Segment(x, y, {20, 50}, {40, 70}), Segment(x, y, {40, 70}, {78, 26}));
              return d - 9;
            }),
      "gallery-check");
  // A small landscape: sky, sun, two hills.
  a.picture =
      Sprite::FromTexture(Paint("gallery-picture", 256, 160,
                                [](float x, float y) {
                                  // The layers are blended from back to front, so the hills must
                                  // come after the sun. Each mask uses the same one pixel edge as
                                  // Shape.
                                  Color c = Color::Lerp(Color::Hex(0x74c0fc), Color::Hex(0xd0ebff), y / 160);
                                  float sun = Clamp01(0.5f - (Vec2::Distance({x, y}, {196, 44}) - 24));
                                  c = Color::Lerp(c, kSun, sun);
                                  // A hill is the top of a large circle centred below the image:
                                  // 250 - 150 puts this crest at y = 100, and the front one peaks
                                  // at 290 - 170 = 120.
                                  float back = Clamp01(0.5f - (Vec2::Distance({x, y}, {70, 250}) - 150));
                                  c = Color::Lerp(c, Color::Hex(0x8ce99a), back);
                                  float front = Clamp01(0.5f - (Vec2::Distance({x, y}, {210, 290}) - 170));
                                  c = Color::Lerp(c, Color::Hex(0x40c057), front);
                                  return c;
                                }),
                          "gallery-picture");
  // ImagesSection shows this in a rectangle of the same 220 x 56, so the round ends are not
  // distorted. Change both sizes together.
  a.bar = Sprite::FromTexture(
      Shape("gallery-bar", 220, 56, [](float x, float y) { return RoundedBox(x, y, 110, 28, 109, 27, 27); }),
      "gallery-bar");
  // The colour depends on y alone, so one column of pixels is enough and is stretched across the
  // canvas.
  a.sky = Paint("gallery-sky", 1, 256, [](float, float y) {
    return Color::Lerp(Color::Hex(0xbde8ff), Color::Hex(0xfff4d6), y / 256);
  });
  return a;
}

// ---------------------------------------------------------------- building blocks

// A rectangle anchored at `anchor` of its parent (0..1), at `pos` from there, pivot at its centre.
Object* Place(Object* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
  Object* o = Object::CreateRect(name, parent);
  // With both anchors on one point the parent's size adds nothing, so the size delta set below is
  // the actual size.
  o->transform().SetAnchors(anchor, anchor);
  o->transform().SetAnchoredPosition(pos);
  o->transform().SetSizeDelta(size);
  return o;
}

// Returns the image so that the caller can go on to set its multiplier, aspect, fill or material.
// Sliced is meant for the rounded and pill sprites, the ones given borders here.
Image* Picture(Object* o, const std::shared_ptr<Sprite>& sprite, Color color,
               Image::Type type = Image::Type::Simple) {
  auto* img = o->AddComponent<Image>();
  img->SetSprite(sprite);
  img->SetType(type);
  img->SetColor(color);
  return img;
}

Text* Label(Object* o, const std::string& text, int size, Color color,
            TextAnchor align = TextAnchor::MiddleCenter, FontStyle style = FontStyle::Normal) {
  auto* t = o->AddComponent<Text>();
  t->SetText(text);
  t->SetFontSize(size);
  t->SetColor(color);
  t->SetAlignment(align);
  t->SetFontStyle(style);
  // Labels lie on top of buttons, cards and fields; taking no raycasts, they let the press reach
  // the control beneath.
  t->raycastTarget = false;
  return t;
}

// A label that fills its parent with insets.
Text* FillLabel(Object* parent, const std::string& name, const std::string& text, int size, Color color,
                TextAnchor align = TextAnchor::MiddleCenter, FontStyle style = FontStyle::Normal,
                Vec2 inset = {0, 0}) {
  Object* o = Object::CreateRect(name, parent);
  // The same inset is used on both sides: {30, 0} keeps 30 units free at the left and at the
  // right.
  o->transform().StretchToParent(inset, inset);
  return Label(o, text, size, color, align, style);
}

// The y axis points up, so a negative y distance drops the shadow below the object.
void SoftShadow(Object* o, Vec2 distance = {0, -6}, float alpha = 0.14f) {
  auto* s = o->AddComponent<Shadow>();
  s->SetEffectColor(Color(0.1f, 0.15f, 0.3f, alpha));
  s->SetEffectDistance(distance);
}

// A white card in the column with its title; returns the card.
Object* Section(const Art& art, Object* column, const std::string& name, const std::string& title,
                float height) {
  Object* card = Object::CreateRect(name, column);
  Picture(card, art.rounded, Color(1, 1, 1, 0.94f), Image::Type::Sliced)->SetPixelsPerUnitMultiplier(1.4f);
  SoftShadow(card);
  // The column's layout group sets the card's width and position; the card itself asks only for a
  // height.
  card->AddComponent<LayoutElement>()->preferredHeight = height;
  Object* heading = Place(card, name + " Title", {0, 1}, {30, -34}, {600, 48});
  // With the pivot on the left edge, the x of 30 is where the title begins instead of its middle.
  heading->transform().SetPivot({0, 0.5f});
  Label(heading, title, 30, kInk, TextAnchor::MiddleLeft, FontStyle::Bold);
  return card;
}

// A caption under an example.
void Caption(Object* parent, const std::string& text, Vec2 anchor, Vec2 pos, float width = 240) {
  // All captions bear the same object name, so a card with several cannot tell them apart by name.
  Label(Place(parent, "Caption", anchor, pos, {width, 34}), text, 22, kSoftInk);
}

// The position is the button's centre, measured from the middle of the parent's left edge. Callers
// therefore write the left edge plus half the width, as in 40 + 140 for a button 280 wide.
Button* MakeButton(const Art& art, Object* parent, const std::string& name, const std::string& text,
                   Color color, Vec2 pos, Vec2 size) {
  Object* o = Place(parent, name, {0, 0.5f}, pos, size);
  Picture(o, art.pill, color, Image::Type::Sliced);
  SoftShadow(o, {0, -5}, 0.22f);
  auto* b = o->AddComponent<Button>();
  // The label is a child that fills the pill, so it follows the button's size.
  Text* t = FillLabel(o, "Label", text, 34, Color::White(), TextAnchor::MiddleCenter, FontStyle::Bold);
  auto* outline = t->object()->AddComponent<Outline>();
  outline->SetEffectColor(Color(0, 0, 0, 0.18f));
  outline->SetEffectDistance({1.5f, -1.5f});
  return b;
}

// Positioned like MakeButton. The object carries the background, the border and the field itself,
// while the text and the hint are two children over the same area.
InputField* MakeField(const Art& art, Object* parent, const std::string& name, const std::string& hint,
                      Vec2 pos, Vec2 size) {
  Object* o = Place(parent, name, {0, 0.5f}, pos, size);
  Picture(o, art.pill, Color::Hex(0xf1f3f5), Image::Type::Sliced);
  auto* border = o->AddComponent<Outline>();
  border->SetEffectColor(Color::Hex(0xced4da));
  border->SetEffectDistance({2, -2});
  auto* field = o->AddComponent<InputField>();
  // Size, alignment and inset match the placeholder's, so typed text begins exactly where the hint
  // stood.
  Text* text = FillLabel(o, "Text", "", 32, kInk, TextAnchor::MiddleLeft, FontStyle::Normal, {30, 0});
  Text* placeholder = FillLabel(o, "Placeholder", hint, 32, Color::Hex(0xadb5bd), TextAnchor::MiddleLeft,
                                FontStyle::Italic, {30, 0});
  field->SetTextComponent(text);
  // The text is handed over as a component but the placeholder as a whole object.
  field->SetPlaceholder(placeholder->object());
  field->caretColor = kBlue;
  return field;
}

// Slowly sweeps the gallery's own shine band across its images.
class ShineSweep : public Component {
 public:
  // Expects a material that is not null, since Update uses it without a check.
  explicit ShineSweep(std::shared_ptr<Material> material) : material_(std::move(material)) {}
  const char* kind() const override { return "ShineSweep"; }

 protected:
  void Update() override {
    // Unscaled time keeps the band moving even when the game's time scale is zero.
    t_ += Time::unscaledDeltaTime();
    // Across in 1.5 s, then a pause of a second.
    float phase = std::fmod(t_, 2.5f);
    // The location rises from -0.5 to 1.0 in the first 1.5 s of each 2.5 s cycle and rests at 1.0
    // for the remaining second. At t = 0.75 it is 0.25.
    material_->SetFloat(kShineLocation, phase < 1.5f ? -0.5f + phase : 1.0f);
  }

 private:
  // The same instance the shine image holds, so changing it here needs no link to that image.
  std::shared_ptr<Material> material_;
  float t_ = 0.75f;  // starts with the band over the middle
};

// ---------------------------------------------------------------- sections

void ButtonsSection(const Art& art, Object* column) {
  Object* card = Section(art, column, "Buttons", "Buttons", 170);
  // The three buttons have left edges at 40, 350 and 660 and are 280 wide, which leaves gaps of
  // 30.
  MakeButton(art, card, "PlayButton", "Play", kGreen, {40 + 140, -20}, {280, 96});
  MakeButton(art, card, "ShopButton", "Shop", kBlue, {350 + 140, -20}, {280, 96});
  // Built like its neighbours and then switched off, to show the disabled state.
  MakeButton(art, card, "LockedButton", "Locked", kCoral, {660 + 140, -20}, {280, 96})
      ->SetInteractable(false);
}

void ToggleAndSliderSection(const Art& art, Object* column) {
  Object* card = Section(art, column, "Choices", "Toggle and slider", 150);
  // The toggle: a box with a check mark, and its label.
  Object* toggleRow = Place(card, "MusicToggle", {0, 0.5f}, {40 + 140, -20}, {280, 80});
  // An invisible graphic over the whole row catches the presses. The box, check mark and label
  // take no raycasts, so the row acts as one target.
  auto* hit = toggleRow->AddComponent<RawImage>();
  hit->SetColor(Color::Clear());
  auto* toggle = toggleRow->AddComponent<Toggle>();
  // Centred at 40 and 72 wide, the box ends at 76. The label further down spans 100 to 280, the
  // right end of the row.
  Object* box = Place(toggleRow, "Box", {0, 0.5f}, {40, 0}, {72, 72});
  Image* boxImage = Picture(box, art.rounded, kGreen, Image::Type::Sliced);
  boxImage->SetPixelsPerUnitMultiplier(1.8f);
  boxImage->raycastTarget = false;
  Image* check = Picture(Place(box, "Check", {0.5f, 0.5f}, {0, 0}, {60, 60}), art.check, Color::White());
  check->raycastTarget = false;
  // The box is the graphic that reacts to the pointer, while the check mark stands for the on
  // state.
  toggle->SetTargetGraphic(boxImage);
  toggle->SetGraphic(check);
  // Sets the starting state without announcing a change.
  toggle->SetIsOnWithoutNotify(true);
  Object* toggleText = Place(toggleRow, "Label", {0, 0.5f}, {190, 0}, {180, 60});
  Label(toggleText, "Music", 32, kInk, TextAnchor::MiddleLeft);

  // The slider: a rounded track, a fill growing from the left and a round handle.
  Object* sliderObject = Place(card, "VolumeSlider", {0, 0.5f}, {380 + 310, -20}, {560, 36});
  // The track remains a raycast target, unlike the fill, so a press anywhere along the bar can
  // reach the slider.
  Image* track = Picture(sliderObject, art.pill, Color::Hex(0xe9ecef), Image::Type::Sliced);
  (void)track;
  auto* slider = sliderObject->AddComponent<Slider>();
  Object* fillArea = Object::CreateRect("Fill Area", sliderObject);
  fillArea->transform().StretchToParent();
  Object* fill = Object::CreateRect("Fill", fillArea);
  // A zero size delta adds nothing to the span between the anchors, so the fill is exactly as wide
  // as they make it.
  fill->transform().SetSizeDelta({0, 0});
  Picture(fill, art.pill, kOrange, Image::Type::Sliced)->raycastTarget = false;
  Object* handleArea = Object::CreateRect("Handle Area", sliderObject);
  handleArea->transform().StretchToParent();
  Object* handle = Object::CreateRect("Handle", handleArea);
  handle->transform().SetSizeDelta({72, 36});
  Image* knob = Picture(handle, art.circle, Color::White());
  // Keeps the knob round whatever the proportions of the handle's rectangle.
  knob->SetPreserveAspect(true);
  SoftShadow(handle, {0, -4}, 0.3f);
  slider->SetFillRect(fill);
  slider->SetHandleRect(handle);
  slider->SetTargetGraphic(knob);
  // Set last, when the fill and handle are already attached and can show it.
  slider->SetValueWithoutNotify(0.65f);
}

void InputSection(const Art& art, Object* column) {
  Object* card = Section(art, column, "Fields", "Input fields", 170);
  // Two fields 460 wide with left edges at 40 and 540, leaving 40 between them.
  MakeField(art, card, "NameField", "Your name", {40 + 230, -20}, {460, 90});
  InputField* password = MakeField(art, card, "PasswordField", "Password", {540 + 230, -20}, {460, 90});
  password->SetContentType(InputField::ContentType::Password);
  password->SetMaskCharacter(U'\u2022');
  // With some text in place from the start, the field has characters to mask.
  password->SetTextWithoutNotify("sprigwells");
}

void ScrollSection(const Art& art, Object* column) {
  Object* card = Section(art, column, "Scroll", "Scroll view with a grid", 350);
  Object* view = Object::CreateRect("CardScroll", card);
  // The top inset of 76 clears the title, which ends 34 + 24 = 58 below the card's top. The view
  // is left with 350 - 24 - 76 = 250 units of height.
  view->transform().StretchToParent({24, 24}, {24, 76});
  Picture(view, art.rounded, Color::Hex(0xfff4e6), Image::Type::Sliced);
  // Clips the cards that lie outside the view; without it the grid would spill over the
  // neighbouring sections.
  view->AddComponent<RectMask2D>();
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->horizontal = false;

  Object* content = Object::CreateRect("CardGrid", view);
  // Anchored along the view's top edge with its pivot there as well, the content takes the view's
  // width and grows downwards.
  content->transform().SetAnchors({0, 1}, {1, 1});
  content->transform().SetPivot({0.5f, 1});
  // The height of 100 is only a start; the size fitter below replaces it.
  content->transform().SetSizeDelta({0, 100});
  auto* grid = content->AddComponent<GridLayoutGroup>();
  // Four columns need 4 x 218 + 3 x 14 + 2 x 16 = 946 units, within the 972 the view has on a
  // canvas 1080 wide. Check that sum before changing a size here.
  grid->cellSize = {218, 128};
  grid->spacing = {14, 14};
  grid->padding = {16, 16, 16, 16};
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 4;
  grid->childAlignment = TextAnchor::UpperCenter;
  // Makes the content as tall as its rows: 4 x 128 + 3 x 14 + 2 x 16 = 586, more than the view's
  // 250, so there is something to scroll.
  content->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  scroll->SetContent(content);

  for (int i = 0; i < 16; ++i) {
    // Names count from 1, as does the number printed on the card.
    Object* cell = Object::CreateRect("Card " + std::to_string(i + 1), content);
    Color c = kCardColors[i % 8];
    Picture(cell, art.rounded, c, Image::Type::Sliced)->SetPixelsPerUnitMultiplier(1.6f);
    auto* b = cell->AddComponent<Button>();
    (void)b;
    Object* icon = Place(cell, "Icon", {0, 0.5f}, {58, 0}, {76, 76});
    // Stars and circles alternate, and neither takes raycasts, so a press on the icon goes to the
    // card.
    Picture(icon, i % 2 == 0 ? art.star : art.circle, Color(1, 1, 1, 0.9f))->raycastTarget = false;
    Object* number = Place(cell, "Number", {1, 0.5f}, {-62, 0}, {110, 80});
    Text* t =
        Label(number, std::to_string(i + 1), 48, Color::White(), TextAnchor::MiddleCenter, FontStyle::Bold);
    auto* s = t->object()->AddComponent<Shadow>();
    s->SetEffectColor(Color(0, 0, 0, 0.2f));
    s->SetEffectDistance({2, -3});
  }
}

void ImagesSection(const Art& art, Object* column) {
  Object* card = Section(art, column, "Images", "Images", 250);
  // The four examples are anchored at 1/8, 3/8, 5/8 and 7/8 of the width, the centres of four
  // equal columns. Each caption repeats its example's anchor so that the two stay aligned.
  Vec2 row{0, -10};
  // Simple, keeping the picture's aspect.
  Object* simple = Place(card, "SimpleImage", {0.125f, 0.5f}, row, {220, 150});
  // The picture's ratio of 1.6 is wider than the rectangle's 220 / 150, so it is drawn 220 x 137.5
  // and centred.
  Picture(simple, art.picture, Color::White())->SetPreserveAspect(true);
  Caption(card, "simple", {0.125f, 0.5f}, {0, -106});
  // Sliced: a small rounded sprite stretched to a wide panel, corners kept.
  Object* sliced = Place(card, "SlicedImage", {0.375f, 0.5f}, row, {230, 130});
  Picture(sliced, art.rounded, kPurple, Image::Type::Sliced);
  Label(Place(sliced, "Label", {0.5f, 0.5f}, {0, 0}, {200, 60}), "9-slice", 30, Color::White(),
        TextAnchor::MiddleCenter, FontStyle::Bold);
  Caption(card, "sliced", {0.375f, 0.5f}, {0, -106});
  // Filled horizontally: a progress bar two-thirds full over its track.
  Object* barTrack = Place(card, "BarTrack", {0.625f, 0.5f}, row, {220, 56});
  Picture(barTrack, art.bar, Color::Hex(0xe9ecef));
  Object* bar = Object::CreateRect("FilledHorizontal", barTrack);
  // The fill covers the whole track and uses the same sprite, so their outlines coincide and only
  // the cut edge differs.
  bar->transform().StretchToParent();
  Image* barImage = Picture(bar, art.bar, kTeal, Image::Type::Filled);
  barImage->SetFillMethod(Image::FillMethod::Horizontal);
  barImage->SetFillOrigin(Image::FillOrigin::Left);
  // Shows 0.68 x 220, about 150 units. The geometry is cut rather than squeezed, so the left end
  // keeps its shape.
  barImage->SetFillAmount(0.68f);
  Caption(card, "filled", {0.625f, 0.5f}, {0, -106});
  // Filled radially: a pie timer.
  Object* dial = Place(card, "DialTrack", {0.875f, 0.5f}, row, {150, 150});
  Picture(dial, art.circle, Color::Hex(0xffe8cc));
  Object* pie = Place(dial, "FilledRadial", {0.5f, 0.5f}, {0, 0}, {150, 150});
  Image* pieImage = Picture(pie, art.circle, kOrange, Image::Type::Filled);
  pieImage->SetFillMethod(Image::FillMethod::Radial360);
  pieImage->SetFillOrigin(Image::FillOrigin::Top);
  // A sweep of 0.7 x 360 = 252 degrees, starting at the top.
  pieImage->SetFillAmount(0.7f);
  Caption(card, "radial", {0.875f, 0.5f}, {0, -106});
}

void TextsSection(const Art& art, Object* column) {
  Object* card = Section(art, column, "Texts", "Texts", 300);
  Object* rich = Place(card, "RichText", {0, 1}, {30, -92}, {1000, 56});
  // As with the card titles, a left pivot makes the x of 30 the start of the line.
  rich->transform().SetPivot({0, 0.5f});
  Label(
      rich,
      "Rich text: <b>bold</b>, <i>italic</i>, <color=#ff6b6b>coral</color>, <color=#339af0>blue</color> and "
      "<size=44>big</size>",
      32, kInk, TextAnchor::MiddleLeft);
  Object* accents = Place(card, "Accents", {0, 1}, {30, -146}, {1000, 56});
  accents->transform().SetPivot({0, 0.5f});
  // Letters beyond ASCII, to show that the text is decoded and the font has the glyphs.
  Label(accents, "Ça va? Crème brûlée, Über, Ñandú, Ålborg, Ærø, Łódź", 32, kInk, TextAnchor::MiddleLeft);

  // Best fit: a long sentence shrinks to fit its small box.
  Object* fitBox = Place(card, "BestFitBox", {0, 0}, {30 + 160, 72}, {320, 96});
  Picture(fitBox, art.rounded, Color::Hex(0xfff3bf), Image::Type::Sliced)->SetPixelsPerUnitMultiplier(2.5f);
  // The insets leave 320 - 24 = 296 by 96 - 12 = 84 units for the sentence.
  Text* fit = FillLabel(fitBox, "BestFit", "Best fit shrinks this long sentence until it fits in its box", 40,
                        Color::Hex(0x8f5b00), TextAnchor::MiddleCenter, FontStyle::Normal, {12, 6});
  // The upper limit equals the label's own size of 40, so fitting can only shrink the text, down
  // to 12 at the least.
  fit->SetBestFit(true, 12, 40);

  Object* shadowed = Place(card, "ShadowText", {0, 0}, {390 + 150, 72}, {300, 96});
  Text* st = Label(shadowed, "Shadow", 60, kSun, TextAnchor::MiddleCenter, FontStyle::Bold);
  auto* shadow = st->object()->AddComponent<Shadow>();
  shadow->SetEffectColor(Color(0.55f, 0.3f, 0, 0.8f));
  // Right and down, since y points up.
  shadow->SetEffectDistance({4, -5});

  Object* outlined = Place(card, "OutlineText", {0, 0}, {720 + 150, 72}, {300, 96});
  Text* ot = Label(outlined, "Outline", 60, Color::White(), TextAnchor::MiddleCenter, FontStyle::Bold);
  auto* outline = ot->object()->AddComponent<Outline>();
  outline->SetEffectColor(kPurple);
  outline->SetEffectDistance({3, -3});
  outline->SetEightCopies(true);
}

void EffectsSection(const Art& art, Object* column) {
  Object* card = Section(art, column, "Effects", "Materials and particles", 250);
  Vec2 row{0, -8};
  // The shine band (a material of the gallery's own, so the game's shared one is left alone).
  auto shine = MaterialLibrary::CreateShine("Gallery/Shine");
  // Equals the first value ShineSweep computes from its start at 0.75 s, so the band does not jump
  // when the sweep begins.
  shine->SetFloat(kShineLocation, 0.25f);
  Object* shiny = Place(card, "ShineImage", {0.125f, 0.5f}, row, {200, 140});
  Image* shinyImage = Picture(shiny, art.picture, Color::White());
  shinyImage->SetPreserveAspect(true);
  shinyImage->SetMaterial(shine);
  // The sweep sits on the card and reaches the image only through the shared material.
  card->AddComponent<ShineSweep>(shine);
  Caption(card, "shine", {0.125f, 0.5f}, {0, -100});

  // The found looks, the plain one and the golden one of super challenges, over
  // tiles as dark as a picture would be (their halo is light).
  Object* foundTile = Place(card, "FoundTile", {0.375f, 0.5f}, row, {180, 150});
  Picture(foundTile, art.rounded, Color::Hex(0x1098ad), Image::Type::Sliced);
  // The look is 110 square in a tile of 180 x 150, leaving 35 units at the sides and 20 above and
  // below for the halo, which is drawn around the star.
  Object* found = Place(foundTile, "FoundLook", {0.5f, 0.5f}, {0, 0}, {110, 110});
  Picture(found, art.star, kPink)->SetMaterial(MaterialLibrary::CreateFound("Gallery/Found"));
  Caption(card, "found", {0.375f, 0.5f}, {0, -100});
  Object* goldTile = Place(card, "FoundGoldTile", {0.625f, 0.5f}, row, {180, 150});
  Picture(goldTile, art.rounded, Color::Hex(0x5f3dc4), Image::Type::Sliced);
  Object* gold = Place(goldTile, "FoundGoldLook", {0.5f, 0.5f}, {0, 0}, {110, 110});
  Picture(gold, art.star, kSun)->SetMaterial(MaterialLibrary::CreateFoundGold("Gallery/FoundGold"));
  Caption(card, "found (gold)", {0.625f, 0.5f}, {0, -100});

  // Particles: sparkles over a night-blue tile, stars popping out of it.
  Object* tile = Place(card, "ParticleTile", {0.875f, 0.5f}, row, {200, 150});
  Picture(tile, art.rounded, Color::Hex(0x364fc7), Image::Type::Sliced);
  // A child of the tile, so the particles move with it when the column is laid out.
  ParticleSystem* sparkles = ParticlePresets::Create(ParticlePresets::Kind::Sparkles, tile, "Sparkles");
  ParticlePresets::ApplySparkles(*sparkles, {170, 120});
  sparkles->raycastTarget = false;
  sparkles->Play();
  ParticleSystem* pops = ParticlePresets::Create(ParticlePresets::Kind::Pop, tile, "Pops");
  // Looping repeats the burst every 1.2 s. Both settings are made before Play.
  pops->looping = true;
  pops->duration = 1.2f;
  pops->raycastTarget = false;
  pops->Play();
  Caption(card, "particles", {0.875f, 0.5f}, {0, -100});
}

void BuildGallery() {
  Object* cam = Object::Create("Main Camera");
  cam->transform().SetPosition({0, 0, -10});
  cam->AddComponent<Camera>();

  Object* canvas = Object::CreateRect("Canvas");
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  // Every size and position in the scene is written in units of this portrait canvas.
  scaler->referenceResolution = {1080, 1920};
  canvas->AddComponent<Canvas>();

  Art art = MakeArt();
  // The first child of the canvas, so that the banner and the cards are drawn over it.
  Object* background = Object::CreateRect("Background", canvas);
  background->transform().StretchToParent();
  background->AddComponent<RawImage>()->SetTexture(art.sky);

  // The title banner.
  Object* banner = Object::CreateRect("Banner", canvas);
  banner->transform().SetAnchors({0, 1}, {1, 1});
  banner->transform().SetPivot({0.5f, 1});
  // The anchors span the full width, so -60 means 60 less than the canvas: 1020 of 1080, with 30
  // free on each side.
  banner->transform().SetSizeDelta({-60, 120});
  banner->transform().SetAnchoredPosition({0, -24});
  // A multiplier below 1 enlarges the borders to 31 / 0.55, about 56 units. Two of them nearly
  // fill the height of 120, which gives the banner its round ends.
  Picture(banner, art.pill, kOrange, Image::Type::Sliced)->SetPixelsPerUnitMultiplier(0.55f);
  SoftShadow(banner, {0, -7}, 0.25f);
  Text* title = FillLabel(banner, "Title", "Sprigwells UI Gallery", 60, Color::White(),
                          TextAnchor::MiddleCenter, FontStyle::Bold);
  auto* titleOutline = title->object()->AddComponent<Outline>();
  titleOutline->SetEffectColor(Color::Hex(0xd9480f));
  titleOutline->SetEffectDistance({2.5f, -2.5f});
  // One pass per end, with position and tilt mirrored.
  for (int side = 0; side < 2; ++side) {
    Object* s = Place(banner, side == 0 ? "StarLeft" : "StarRight", {side == 0 ? 0.0f : 1.0f, 0.5f},
                      {side == 0 ? 80.0f : -80.0f, 0}, {76, 76});
    Picture(s, art.star, kSun)->raycastTarget = false;
    s->transform().SetLocalRotation(side == 0 ? 12.0f : -12.0f);
  }

  // The sections, one under the other.
  Object* column = Object::CreateRect("Sections", canvas);
  // The top inset is the banner's offset of 24, its height of 120 and a gap of 20.
  column->transform().StretchToParent({30, 20}, {30, 164});
  auto* stack = column->AddComponent<VerticalLayoutGroup>();
  stack->spacing = 14;
  stack->childControlWidth = true;
  // Cards get their preferred height and are not stretched. Together they need 1640 plus six gaps
  // of 14, 1724 in all, of the 1736 available at the reference height, so a taller or additional
  // card would overflow.
  stack->childControlHeight = true;
  stack->childForceExpandWidth = true;
  stack->childForceExpandHeight = false;
  stack->childAlignment = TextAnchor::UpperCenter;

  ButtonsSection(art, column);
  ToggleAndSliderSection(art, column);
  InputSection(art, column);
  ScrollSection(art, column);
  ImagesSection(art, column);
  TextsSection(art, column);
  EffectsSection(art, column);
  // Has to follow the last section: it settles every card's size and position at once instead of
  // leaving them for a later layout pass.
  LayoutRebuilder::ForceRebuildLayoutImmediate(column);
}

}  // namespace

// The lambda captures nothing and ignores its scene argument, so each run builds a fresh set of
// objects and textures.
void RegisterGalleryScene() {
  SceneManager::RegisterScene(kGalleryScene, [](Scene&) { BuildGallery(); });
}

}  // namespace sw
