// A small scene of the engine at work: a sky gradient, rolling hills and a few
// shapes that bounce and turn, all drawn through the same path as the game.

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/render/Graphic.h"
#include "program/Scenes.h"

namespace sw {
namespace {

// Builds a texture one pixel wide and `height` rows tall, running from `top` in row 0 to `bottom`
// in the last row. The divisor is height - 1 so that the last row reaches the end colour exactly:
// with 256 rows, row 255 gives 255 / 255 = 1. `height` must therefore be at least 2.
std::shared_ptr<Texture> VerticalGradient(const char* name, Color top, Color bottom, int height) {
  std::vector<uint8_t> px(static_cast<size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    Color c = Color::Lerp(top, bottom, static_cast<float>(y) / static_cast<float>(height - 1));
    px[static_cast<size_t>(y) * 4 + 0] = c.R8();
    px[static_cast<size_t>(y) * 4 + 1] = c.G8();
    px[static_cast<size_t>(y) * 4 + 2] = c.B8();
    px[static_cast<size_t>(y) * 4 + 3] = 255;
  }
  return Texture::FromPixels(name, 1, height, std::move(px));
}

// A soft round blob (for hills, sun and bubbles).
std::shared_ptr<Texture> Disc(const char* name, int size) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
  float r = size * 0.5f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Distance is measured from the pixel's centre, hence the 0.5, which keeps the disc
      // symmetric for even sizes too.
      float d = std::sqrt((x + 0.5f - r) * (x + 0.5f - r) + (y + 0.5f - r) * (y + 0.5f - r));
      // Alpha is full up to one pixel inside the radius and falls to 0 at the radius, which
      // smooths the rim. With size 256, the pixel at x = 0, y = 127 lies about 127.5 from the
      // centre, so its alpha is about 0.5, stored as 127.
      float a = Clamp01(r - d);
      size_t i = (static_cast<size_t>(y) * size + x) * 4;
      // The disc stays white, so one texture can serve the yellow sun and both green hills through
      // the colour given to Shape.
      px[i] = px[i + 1] = px[i + 2] = 255;
      px[i + 3] = static_cast<uint8_t>(a * 255);
    }
  }
  return Texture::FromPixels(name, size, size, std::move(px));
}

// Start keeps the position the shape was placed at, and Update sets the height afresh from it, so
// the bounce does not drift. Whatever else moves the object after Start is overwritten on the next
// Update.
class Bouncer : public Component {
 public:
  Bouncer(float height, float speed, float spin) : height_(height), speed_(speed), spin_(spin) {}
  const char* kind() const override { return "Bouncer"; }

 protected:
  void Start() override { base_ = transform().anchoredPosition(); }
  void Update() override {
    t_ += Time::deltaTime();
    // The absolute value turns the sine into hops that touch the base every pi / speed seconds: at
    // speed 2, about every 1.57 seconds.
    float y = std::fabs(std::sin(t_ * speed_)) * height_;
    transform().SetAnchoredPosition(base_ + Vec2{0, y});
    transform().SetLocalRotation(transform().localRotation() + spin_ * Time::deltaTime());
  }

 private:
  float height_, speed_, spin_;
  float t_ = 0;
  Vec2 base_;
};

RawImage* Shape(Object* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, Color color,
                std::shared_ptr<Texture> tex = nullptr) {
  Object* o = Object::CreateRect(name, parent);
  o->transform().SetAnchors(anchor, anchor);
  o->transform().SetAnchoredPosition(pos);
  o->transform().SetSizeDelta(size);
  auto* img = o->AddComponent<RawImage>();
  img->SetColor(color);
  if (tex) img->SetTexture(std::move(tex));
  return img;
}

}  // namespace

void RegisterDemoScene() {
  SceneManager::RegisterScene(kDemoScene, [](Scene&) {
    Object* cam = Object::Create("Main Camera");
    cam->transform().SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();

    Object* canvas = Object::CreateRect("Canvas");
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();

    Object* sky = Object::CreateRect("Sky", canvas);
    sky->transform().StretchToParent();
    sky->AddComponent<RawImage>()->SetTexture(
        VerticalGradient("sky", Color::Hex(0x7fc8ff), Color::Hex(0xe6f6ff), 256));

    auto disc = Disc("disc", 256);
    Shape(canvas, "Sun", {1, 1}, {-220, -260}, {260, 260}, Color::Hex(0xffd54a), disc);
    Shape(canvas, "HillBack", {0, 0}, {300, 200}, {1400, 900}, Color::Hex(0x8fd16a), disc);
    Shape(canvas, "HillFront", {1, 0}, {-250, 80}, {1500, 1000}, Color::Hex(0x5fbf4a), disc);

    const Color colors[] = {Color::Hex(0xff6b6b), Color::Hex(0xffa94d), Color::Hex(0x845ef7),
                            Color::Hex(0x339af0)};
    // The offsets run -390, -130, 130, 390, so the row is centred, with 80 between blocks 180
    // wide.
    for (int i = 0; i < 4; ++i) {
      RawImage* s = Shape(canvas, "Block", {0.5f, 0.5f}, {-390.0f + i * 260.0f, -150}, {180, 180}, colors[i]);
      s->object()->SetName("Block" + std::to_string(i + 1));
      // Heights go 120, 160, 200, 240 and speeds 2, 2.5, 3, 3.5, so the blocks fall out of step;
      // even indices spin by -30 per second, odd ones by 30.
      s->object()->AddComponent<Bouncer>(120.0f + 40.0f * i, 2.0f + 0.5f * i, 30.0f * (i % 2 ? 1 : -1));
    }
  });
}

}  // namespace sw
