// expect-texts-fit: the layout check of every screen. A text that spills out of
// its box, or out of the shape it is drawn on (a pill, a card, a button), reads
// badly in one language or on one shape of screen long before anyone sees it
// there; the check walks what is shown and names each text that does.
// expect-above: two things that must not meet on any shape of screen.

#include "program/LayoutCommands.h"

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/render/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/furniture/PuzzleArt.h"

namespace sw {
namespace {

// Screen pixels a glyph may stand past an edge (antialiasing, rounding).
constexpr float kTolerance = 2;

bool Shown(const Object* o) {
  for (const Object* p = o; p; p = p->parent()) {
    if (const auto* group = p->GetComponent<CanvasGroup>(); group && group->alpha <= 0.01f) return false;
    const Vec3 s = p->transform().localScale();
    if (s.x == 0 || s.y == 0) return false;
  }
  return true;
}

// The glyphs' bounding box on the screen.
Rect GlyphBounds(Text& text) {
  const TextLayout& layout = text.Layout();
  const Camera* camera = RectUtility::CameraFor(text.object());
  const Affine2 toWorld = text.transform().LocalToWorld();
  Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (const TextLayout::Quad& q : layout.quads) {
    for (Vec2 corner : {Vec2{q.rect.x, q.rect.y}, Vec2{q.rect.x + q.rect.width, q.rect.y + q.rect.height}}) {
      const Vec2 w = toWorld.Apply(corner);
      const Vec2 s = RectUtility::WorldToScreen({w.x, w.y, 0}, camera);
      lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
      hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
    }
  }
  return Rect::MinMax(lo, hi);
}

// The nearest shape the text is drawn on: an ancestor's visible picture under the middle of the
// text's box (a caption under a round button is not drawn on it).
const Image* ShapeOf(const Object* o, Vec2 middle) {
  for (const Object* p = o->parent(); p; p = p->parent()) {
    const Image* image = p->GetComponent<Image>();
    if (!image || !image->enabled() || !image->sprite() || image->color().a <= 0.01f) continue;
    if (RectUtility::ScreenBounds(p->transform()).Contains(middle)) return image;
  }
  return nullptr;
}

// What of the shape's rectangle is the shape: a rounded rectangle, its picture's soft shadow
// margin left out and its corners as round as its nine-patch border draws them (a pill's ends
// are half circles), all at the scale the border is drawn at.
struct Shape {
  Rect rect;
  float radius = 0;
};

Shape VisibleShape(const Image& image) {
  Rect r = RectUtility::ScreenBounds(image.transform());
  const Sprite* sprite = image.sprite().get();
  if (!sprite || sprite->region().width <= 0 || sprite->region().height <= 0) return {r, 0};
  const float margin = sprig::PuzzleArt::ShadowMarginOf(sprite->name());
  const SpriteBorder& b = sprite->border();
  const float m = image.pixelsPerUnitMultiplier() > 0 ? image.pixelsPerUnitMultiplier() : 1.0f;
  const Rect local = image.transform().rect();
  const float toScreenX = local.width > 0 ? r.width / local.width : 1.0f;
  const float toScreenY = local.height > 0 ? r.height / local.height : 1.0f;
  // Drawn size of one picture pixel along each axis: the border's scale, or the stretch.
  const float bx = b.left + b.right, by = b.top + b.bottom;
  const float sx = bx > 0 ? std::min(1.0f / m, local.width / bx) : local.width / sprite->region().width;
  const float sy = by > 0 ? std::min(1.0f / m, local.height / by) : local.height / sprite->region().height;
  const float mx = margin * sx * toScreenX, my = margin * sy * toScreenY;
  r = Rect{r.x + mx, r.y + my, r.width - 2 * mx, r.height - 2 * my};
  const float radius = b.left > margin ? (b.left - margin) * sx * toScreenX : 0.0f;
  return {r, std::min({radius, r.width / 2, r.height / 2})};
}

// Whether the box lies inside the rounded rectangle (within the tolerance).
bool InsideShape(const Rect& box, const Shape& shape) {
  const Rect& r = shape.rect;
  const float x0 = box.x + kTolerance, x1 = box.x + box.width - kTolerance;
  const float y0 = box.y + kTolerance, y1 = box.y + box.height - kTolerance;
  if (x0 < r.x || x1 > r.x + r.width || y0 < r.y || y1 > r.y + r.height) return false;
  const float rad = shape.radius;
  if (rad <= 0) return true;
  // Each corner of the box against the quarter circle of the shape's corner it lies in.
  for (float x : {x0, x1}) {
    for (float y : {y0, y1}) {
      const float cx = std::clamp(x, r.x + rad, r.x + r.width - rad);
      const float cy = std::clamp(y, r.y + rad, r.y + r.height - rad);
      const float dx = x - cx, dy = y - cy;
      if (dx * dx + dy * dy > rad * rad) return false;
    }
  }
  return true;
}

// What a scroll view shows of the glyphs: clipped to the nearest mask above them; nothing
// when they are scrolled out of it.
std::optional<Rect> ClippedByMask(const Object* o, Rect glyphs) {
  for (const Object* p = o->parent(); p; p = p->parent()) {
    if (!p->GetComponent<RectMask2D>()) continue;
    const Rect mask = RectUtility::ScreenBounds(p->transform());
    const float x0 = std::max(glyphs.x, mask.x), y0 = std::max(glyphs.y, mask.y);
    const float x1 = std::min(glyphs.x + glyphs.width, mask.x + mask.width);
    const float y1 = std::min(glyphs.y + glyphs.height, mask.y + mask.height);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    glyphs = Rect::MinMax({x0, y0}, {x1, y1});
  }
  return glyphs;
}

bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x >= outer.x - kTolerance && inner.x + inner.width <= outer.x + outer.width + kTolerance &&
         inner.y >= outer.y - kTolerance && inner.y + inner.height <= outer.y + outer.height + kTolerance;
}

std::string Quoted(const Text& t) {
  std::string s = t.isSecret() ? std::string("(secret)") : t.text();
  std::replace(s.begin(), s.end(), '\n', ' ');
  return "\"" + s + "\"";
}

void CheckText(Text& text, std::vector<std::string>& problems) {
  const TextLayout& layout = text.Layout();
  const std::string name = text.object()->name();
  const Rect box = RectUtility::ScreenBounds(text.transform());
  const std::optional<Rect> shown = ClippedByMask(text.object(), GlyphBounds(text));
  if (!shown) return;
  const Rect glyphs = *shown;
  // The drawn glyphs, not the font's line box: a line box a little taller than its box reads well.
  if (!Inside(glyphs, box)) {
    problems.push_back(fmt::format("{} {} does not fit its {:.0f}x{:.0f} box (size {}, {} lines)", name,
                                   Quoted(text), box.width, box.height, layout.fontSize,
                                   layout.lineWidths.size()));
    return;
  }
  const Image* shape = ShapeOf(text.object(), {box.x + box.width / 2, box.y + box.height / 2});
  if (!shape) return;
  const Shape visible = VisibleShape(*shape);
  const Rect& inside = visible.rect;
  if (!InsideShape(glyphs, visible)) {
    problems.push_back(fmt::format(
        "{} {} runs out of its shape {} ({:.0f}..{:.0f} x {:.0f}..{:.0f} within "
        "{:.0f}..{:.0f} x {:.0f}..{:.0f})",
        name, Quoted(text), shape->object()->name(), glyphs.x, glyphs.x + glyphs.width, glyphs.y,
        glyphs.y + glyphs.height, inside.x, inside.x + inside.width, inside.y, inside.y + inside.height));
  }
}

}  // namespace

void RegisterLayoutDriverCommands() {
  Driver::RegisterCommand("expect-texts-fit", {},
                          "every text shown fits its box and stays inside the shape it is drawn on",
                          [](Driver&, const ScriptCommand&) -> Status {
                            std::vector<std::string> problems;
                            std::function<void(Object*)> visit = [&](Object* o) {
                              if (!o->activeInHierarchy()) return;
                              if (auto* text = o->GetComponent<Text>();
                                  text && text->enabled() && text->color().a > 0.01f && Shown(o) &&
                                  text->text().find_first_not_of(" \n") != std::string::npos)
                                CheckText(*text, problems);
                              for (size_t i = 0; i < o->childCount(); ++i) visit(o->child(i));
                            };
                            for (Scene* scene : SceneManager::LoadedScenes())
                              for (Object* root : scene->roots()) visit(root);
                            if (problems.empty()) return Status::Ok();
                            std::string all;
                            for (const std::string& p : problems) all += "\n  " + p;
                            return MakeError(fmt::format("{} text(s) do not fit:{}", problems.size(), all));
                          });
  // Two things on screen that must not meet: the box of one ends above the box of the other.
  Driver::RegisterCommand(
      "expect-above", {ArgSpec{"UPPER"}, ArgSpec{"LOWER"}, ArgSpec{"GAP", ArgKind::Number, true}},
      "the active UPPER's box ends at least GAP pixels (default 0) above the top of the active LOWER's box",
      [](Driver&, const ScriptCommand& c) -> Status {
        Object* upper = Object::Find(c.Text(0));
        Object* lower = Object::Find(c.Text(1));
        for (auto [name, o] : {std::pair{c.Text(0), upper}, std::pair{c.Text(1), lower}}) {
          if (!o || !o->activeInHierarchy() || !o->transform().isRect())
            return MakeError("no active rectangle named '" + name + "'");
        }
        const double gap = c.Has(2) ? c.Number(2) : 0;
        // Screen bounds have y upwards: the upper one's bottom edge against the lower one's top edge.
        const Rect a = RectUtility::ScreenBounds(upper->transform());
        const Rect b = RectUtility::ScreenBounds(lower->transform());
        const double clear = static_cast<double>(a.y) - static_cast<double>(b.y + b.height);
        if (clear + 1e-3 < gap)
          return MakeError(fmt::format("'{}' ends {:.1f} px above the top of '{}', not {:.1f}", c.Text(0),
                                       clear, c.Text(1), gap));
        return Status::Ok();
      });
}

}  // namespace sw
