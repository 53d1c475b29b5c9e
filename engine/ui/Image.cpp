/*
 * Turns a sprite, a colour and fill settings into mesh geometry for a UI image. Setters store a
 * value and mark the vertices dirty, and PopulateMesh later rebuilds from the stored state. It
 * resolves the material's effect on colour and blending, fits the drawing rectangle, then hands
 * over to a plain, nine-part or partly filled builder. The material last built with is remembered,
 * so LateUpdate can ask for a rebuild when it changes.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/ui/Effects.h"

namespace sw {
namespace {

// fmod keeps the sign of its first argument, so a negative remainder is lifted by m: -45 modulo
// 360 becomes 315. m must be positive.
float PositiveMod(float v, float m) {
  float r = std::fmod(v, m);
  return r < 0 ? r + m : r;
}

// The point where a ray from the centre at `degrees` leaves the square [-1, 1]².
Vec2 SquareBoundary(float degrees) {
  float rad = degrees * kDegToRad;
  float c = std::cos(rad), s = std::sin(rad);
  // Dividing by the larger of the two pushes the point out to the nearest side: 0 degrees gives
  // (1, 0) and 45 gives (1, 1). The larger one is never below about 0.7, so the division is sound.
  float m = std::max(std::fabs(c), std::fabs(s));
  return {c / m, s / m};
}

}  // namespace

const char* ToString(Image::Type type) {
  switch (type) {
    case Image::Type::Simple:
      return "Simple";
    case Image::Type::Sliced:
      return "Sliced";
    case Image::Type::Filled:
      return "Filled";
  }
  // Reached only by a value outside the enum.
  return "Simple";
}

const char* ToString(Image::FillMethod method) {
  switch (method) {
    case Image::FillMethod::Horizontal:
      return "Horizontal";
    case Image::FillMethod::Vertical:
      return "Vertical";
    case Image::FillMethod::Radial360:
      return "Radial360";
  }
  return "Radial360";
}

void Image::Dump(DumpFields& out) const {
  Graphic::Dump(out);
  out.Add("sprite", sprite_ ? sprite_->name() : std::string());
  out.Add("type", ToString(type_));
  out.Add("fillAmount", fillAmount_);
  // Written only for filled images, while the amount is written for every type.
  if (type_ == Type::Filled) out.Add("fillMethod", ToString(fillMethod_));
  out.Add("preserveAspect", preserveAspect_);
  out.Add("material", material ? material->name() : std::string());
}

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
  // Setting the same sprite again costs no rebuild.
  if (sprite == sprite_) return;
  sprite_ = std::move(sprite);
  SetVerticesDirty();
}

void Image::SetType(Type type) {
  type_ = type;
  SetVerticesDirty();
}

void Image::SetPreserveAspect(bool preserve) {
  preserveAspect_ = preserve;
  SetVerticesDirty();
}

void Image::SetFillCenter(bool fill) {
  fillCenter_ = fill;
  SetVerticesDirty();
}

void Image::SetPixelsPerUnitMultiplier(float multiplier) {
  // AddSliced divides the borders by this, so zero and negative values are raised to 0.01.
  pixelsPerUnitMultiplier_ = multiplier > 0.01f ? multiplier : 0.01f;
  SetVerticesDirty();
}

void Image::SetFillAmount(float amount) {
  // Clamping comes before the comparison, so setting 1.5 on a full image changes nothing and
  // causes no rebuild.
  amount = Clamp01(amount);
  if (amount == fillAmount_) return;
  fillAmount_ = amount;
  SetVerticesDirty();
}

void Image::SetFillMethod(FillMethod method) {
  fillMethod_ = method;
  SetVerticesDirty();
}

void Image::SetFillOrigin(FillOrigin origin) {
  fillOrigin_ = origin;
  SetVerticesDirty();
}

void Image::SetFillClockwise(bool clockwise) {
  fillClockwise_ = clockwise;
  SetVerticesDirty();
}

void Image::SetMaterial(std::shared_ptr<Material> m) {
  material = std::move(m);
  SetVerticesDirty();
}

void Image::SetNativeSize() {
  if (!sprite_) return;
  Transform& t = transform();
  // Bringing the anchors together makes the size delta the real size, free of the parent's.
  t.SetAnchorMax(t.anchorMin());
  t.SetSizeDelta(sprite_->size());
  SetVerticesDirty();
}

// The rectangle actually drawn: the whole one, or the largest with the sprite's proportions that
// fits in it. Sliced images always use the whole one.
Rect Image::DrawingRect() const {
  Rect r = transform().rect();
  if (!preserveAspect_ || !sprite_ || type_ == Type::Sliced) return r;
  Vec2 s = sprite_->size();
  // Guards the divisions below against empty sprites and rectangles.
  if (s.x <= 0 || s.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  Vec2 pivot = transform().pivot();
  float spriteRatio = s.x / s.y;
  float rectRatio = r.width / r.height;
  // The sprite is relatively wider, so the width stays and the height shrinks. The pivot shares
  // out the spare room: a 256 x 160 sprite in 220 x 150 becomes 137.5 high and, with pivot 0.5,
  // moves up by 6.25.
  if (spriteRatio > rectRatio) {
    float h = r.width / spriteRatio;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  } else {
    float w = r.height * spriteRatio;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  }
  return r;
}

void Image::LateUpdate() {
  std::shared_ptr<Material> built = builtMaterial_.lock();
  // Compares the pointer to catch a replaced material and the version to catch one altered in
  // place. A built material that has since been destroyed locks to null and so counts as different
  // from any current one.
  if (material != built || (material && material->version() != builtMaterialVersion_)) SetVerticesDirty();
}

void Image::PopulateMesh(Mesh& mesh) {
  std::shared_ptr<Material> mat = material;
  // Recorded at every build so that LateUpdate compares with what this mesh really used. The
  // reference is weak and does not keep the material alive.
  builtMaterial_ = mat;
  builtMaterialVersion_ = mat ? mat->version() : 0;

  Color c = color();
  BlendMode blend = BlendMode::Alpha;
  std::optional<FoundLook> found;
  bool shine = false;
  if (mat) {
    c = c * mat->tint;
    blend = mat->blend;
    found = FoundLook::FromMaterial(*mat);
    shine = mat->shader() == shaders::kShine;
  }
  Rect drawRect = DrawingRect();
  // Added before the image's own section so that it lies behind. It takes the image's alpha
  // without the material's tint.
  if (found) AppendFoundHalo(mesh, sprite_.get(), drawRect, *found, color().a);

  std::shared_ptr<Texture> texture = sprite_ ? sprite_->texture() : nullptr;
  mesh.BeginSection(texture, blend);
  // Marks where this image's indices begin, so the shine band is built from its geometry alone and
  // not from the halo. With a fill of 0 the count is zero and no band is added.
  auto first = static_cast<uint32_t>(mesh.indices.size());
  PopulateGeometry(mesh, drawRect, c);
  auto count = static_cast<uint32_t>(mesh.indices.size()) - first;
  if (shine && count > 0)
    AppendShineBand(mesh, first, count, drawRect, texture, ShineBand::FromMaterial(*mat), c.a);
}

void Image::PopulateGeometry(Mesh& mesh, Rect drawRect, Color c) {
  Rect uv = sprite_ ? sprite_->uv() : Rect{0, 0, 1, 1};
  switch (type_) {
    case Type::Simple:
      mesh.AddRect(drawRect, c, uv);
      break;
    case Type::Sliced:
      // A sprite without borders, or no sprite at all, is drawn as a plain rectangle.
      if (sprite_ && !sprite_->border().empty())
        AddSliced(mesh, drawRect, c);
      else
        mesh.AddRect(drawRect, c, uv);
      break;
    case Type::Filled:
      AddFilled(mesh, drawRect, c);
      break;
  }
}

// Needs a sprite; PopulateGeometry checks that before calling.
void Image::AddSliced(Mesh& mesh, Rect r, Color c) {
  const SpriteBorder& b = sprite_->border();
  Rect uv = sprite_->uv();
  const Texture* tex = sprite_->texture().get();
  // The fallback of 1 avoids dividing by zero when there is no texture or it is empty.
  float tw = tex && tex->width() > 0 ? static_cast<float>(tex->width()) : 1.0f;
  float th = tex && tex->height() > 0 ? static_cast<float>(tex->height()) : 1.0f;

  // Borders in rectangle units; when the rectangle is smaller than both borders
  // together they shrink in proportion.
  float left = b.left / pixelsPerUnitMultiplier_, right = b.right / pixelsPerUnitMultiplier_;
  float bottom = b.bottom / pixelsPerUnitMultiplier_, top = b.top / pixelsPerUnitMultiplier_;
  // Borders of 36 + 36 in a width of 60 are scaled by 60 / 72 to 30 each. A negative width counts
  // as zero.
  if (left + right > r.width && left + right > 0) {
    float s = std::max(r.width, 0.0f) / (left + right);
    left *= s;
    right *= s;
  }
  if (bottom + top > r.height && bottom + top > 0) {
    float s = std::max(r.height, 0.0f) / (bottom + top);
    bottom *= s;
    top *= s;
  }
  const std::array<float, 4> xs{r.x, r.x + left, r.x + r.width - right, r.x + r.width};
  const std::array<float, 4> ys{r.y, r.y + bottom, r.y + r.height - top, r.y + r.height};
  // Uses the sprite's own borders, not the scaled ones, so a shrunken corner still shows the whole
  // corner of the art: 36 of 96 pixels is 0.375.
  const std::array<float, 4> us{uv.x, uv.x + b.left / tw, uv.x + uv.width - b.right / tw, uv.x + uv.width};
  // Texture rows run downwards: the rectangle's bottom samples the region's last row.
  const std::array<float, 4> vs{uv.y + uv.height, uv.y + uv.height - b.bottom / th, uv.y + b.top / th, uv.y};
  for (int iy = 0; iy < 3; ++iy) {
    for (int ix = 0; ix < 3; ++ix) {
      if (!fillCenter_ && ix == 1 && iy == 1) continue;
      // Drops empty cells, such as the middle column when the borders take up the whole width.
      if (xs[ix + 1] - xs[ix] <= 0 || ys[iy + 1] - ys[iy] <= 0) continue;
      mesh.AddQuad({{xs[ix], ys[iy]}, c, {us[ix], vs[iy]}}, {{xs[ix], ys[iy + 1]}, c, {us[ix], vs[iy + 1]}},
                   {{xs[ix + 1], ys[iy + 1]}, c, {us[ix + 1], vs[iy + 1]}},
                   {{xs[ix + 1], ys[iy]}, c, {us[ix + 1], vs[iy]}});
    }
  }
}

void Image::AddFilled(Mesh& mesh, Rect r, Color c) {
  const float amount = fillAmount_;
  if (amount <= 0 || r.width <= 0 || r.height <= 0) return;
  Rect uv = sprite_ ? sprite_->uv() : Rect{0, 0, 1, 1};
  // A full image needs no cut, so every fill method ends up as the same plain rectangle.
  if (amount >= 1) {
    mesh.AddRect(r, c, uv);
    return;
  }
  // A point given in 0..1 of the rectangle (y up) with its texture coordinate.
  auto vertex = [&](float fx, float fy) {
    return MeshVertex{
        {r.x + fx * r.width, r.y + fy * r.height}, c, {uv.x + fx * uv.width, uv.y + (1 - fy) * uv.height}};
  };
  switch (fillMethod_) {
    case FillMethod::Horizontal: {
      // An amount of 0.68 covers 0 to 0.68, or 0.32 to 1 from the right. Any origin other than
      // Right counts as left.
      float f0 = fillOrigin_ == FillOrigin::Right ? 1 - amount : 0;
      float f1 = f0 + amount;
      mesh.AddQuad(vertex(f0, 0), vertex(f0, 1), vertex(f1, 1), vertex(f1, 0));
      break;
    }
    case FillMethod::Vertical: {
      // Likewise, any origin other than Top fills from the bottom.
      float f0 = fillOrigin_ == FillOrigin::Top ? 1 - amount : 0;
      float f1 = f0 + amount;
      mesh.AddQuad(vertex(0, f0), vertex(0, f1), vertex(1, f1), vertex(1, f0));
      break;
    }
    case FillMethod::Radial360: {
      // A pie cut about the centre, measured in the rectangle's own 0..1 space
      // so that a quarter of the fill is a quarter of the rectangle: a fan
      // from the centre through the rectangle's boundary from the start edge
      // to the end angle, passing the corners in between.
      float start = 0;
      switch (fillOrigin_) {
        case FillOrigin::Right:
          start = 0;
          break;
        case FillOrigin::Top:
          start = 90;
          break;
        case FillOrigin::Left:
          start = 180;
          break;
        case FillOrigin::Bottom:
          start = 270;
          break;
      }
      // Angles grow anticlockwise because y points up, so a clockwise fill counts down.
      const float dir = fillClockwise_ ? -1.0f : 1.0f;
      const float sweep = amount * 360.0f;
      std::vector<float> angles{start};
      std::vector<std::pair<float, float>> corners;  // (offset along the sweep, angle)
      for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // How far the sweep travels before it meets this corner. From the top and clockwise, the
        // corner at 45 lies at 45 and the one at 315 at 135. A fill of 0.7 sweeps 252 degrees and
        // so keeps the corners at 45, 135 and 225 along the way but not the one at 315.
        float offset = PositiveMod(dir > 0 ? corner - start : start - corner, 360.0f);
        if (offset > 0 && offset < sweep) corners.emplace_back(offset, corner);
      }
      // The corners must follow the sweep's order, not that of their angles, or the triangles of
      // the fan would overlap.
      std::sort(corners.begin(), corners.end());
      for (auto& [offset, angle] : corners) angles.push_back(angle);
      angles.push_back(start + dir * sweep);

      auto toVertex = [&](Vec2 n) { return vertex((n.x + 1) * 0.5f, (n.y + 1) * 0.5f); };
      uint32_t center = mesh.AddVertex(toVertex({0, 0}));
      uint32_t prev = mesh.AddVertex(toVertex(SquareBoundary(angles[0])));
      // Each triangle shares an edge with the one before. The 0.7 example has five boundary
      // points, start, three corners and end, and so four triangles.
      for (size_t i = 1; i < angles.size(); ++i) {
        uint32_t next = mesh.AddVertex(toVertex(SquareBoundary(angles[i])));
        mesh.AddTriangle(center, prev, next);
        prev = next;
      }
      break;
    }
  }
}

}  // namespace sw
