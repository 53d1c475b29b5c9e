/*
 * Builds the extra geometry for two glows drawn over UI images: a slanted band of light that
 * sweeps across a mesh, and a soft halo behind a found sprite. Materials supply the numbers, which
 * ShineBand and FoundLook read out with defaults. The band re-cuts triangles already in the mesh
 * and appends them as an additive section. The halo instead draws two enlarged rectangles textured
 * with a blurred copy of the sprite's alpha. That copy is costly to make, so it is shared through
 * a process-wide cache that holds it only weakly. The material library at the end creates the
 * stock materials and registers them under fixed keys.
 */
#include "engine/ui/Effects.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <vector>

namespace sw {
namespace {

// ---------------------------------------------------------------- shine band

struct BandVertex {
  Vec2 position;
  Vec2 uv;
  float d;  // coordinate across the band
};

BandVertex LerpVertex(const BandVertex& a, const BandVertex& b, float t) {
  return {Vec2::Lerp(a.position, b.position, t), Vec2::Lerp(a.uv, b.uv, t), Lerp(a.d, b.d, t)};
}

// Keeps the part of a convex polygon where d >= limit (keepAbove) or d <= limit.
void ClipPolygon(const std::vector<BandVertex>& in, float limit, bool keepAbove,
                 std::vector<BandVertex>& out) {
  // Walks the edges once, keeping inside corners and adding a point wherever an edge crosses the
  // limit. The output is cleared first, so `in` and `out` must be different vectors.
  out.clear();
  const size_t n = in.size();
  for (size_t i = 0; i < n; ++i) {
    const BandVertex& a = in[i];
    const BandVertex& b = in[(i + 1) % n];
    bool aIn = keepAbove ? a.d >= limit : a.d <= limit;
    bool bIn = keepAbove ? b.d >= limit : b.d <= limit;
    if (aIn) out.push_back(a);
    if (aIn != bIn) {
      // The ends lie on different sides, so b.d - a.d is never zero here. With a.d = 0.2, b.d =
      // 0.6 and a limit of 0.3, t is 0.25.
      float t = (limit - a.d) / (b.d - a.d);
      out.push_back(LerpVertex(a, b, t));
    }
  }
}

// ---------------------------------------------------------------- silhouettes

// Three box blurs in a row approximate a gaussian.
void BoxBlur(std::vector<float>& a, int w, int h, int radius) {
  // Each pass blurs rows from `a` into `tmp`, then columns back into `a`, so the result ends up in
  // place. A running sum makes the cost independent of the radius.
  if (radius <= 0) return;
  std::vector<float> tmp(a.size());
  const float inv = 1.0f / static_cast<float>(2 * radius + 1);
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) {
      float sum = 0;
      for (int x = -radius; x <= radius; ++x) sum += a[static_cast<size_t>(y) * w + std::clamp(x, 0, w - 1)];
      for (int x = 0; x < w; ++x) {
        tmp[static_cast<size_t>(y) * w + x] = sum * inv;
        // The window slides by one: the pixel entering on the right is added and the one leaving
        // on the left subtracted. Both are clamped, so border pixels repeat just as in the initial
        // sum.
        int add = std::min(x + radius + 1, w - 1), sub = std::max(x - radius, 0);
        sum += a[static_cast<size_t>(y) * w + add] - a[static_cast<size_t>(y) * w + sub];
      }
    }
    for (int x = 0; x < w; ++x) {
      float sum = 0;
      for (int y = -radius; y <= radius; ++y)
        sum += tmp[static_cast<size_t>(std::clamp(y, 0, h - 1)) * w + x];
      for (int y = 0; y < h; ++y) {
        a[static_cast<size_t>(y) * w + x] = sum * inv;
        int add = std::min(y + radius + 1, h - 1), sub = std::max(y - radius, 0);
        sum += tmp[static_cast<size_t>(add) * w + x] - tmp[static_cast<size_t>(sub) * w + x];
      }
    }
  }
}

using SilhouetteKey = std::tuple<uint64_t, uint64_t, int, int, int, int>;

struct CachedSilhouette {
  // Weak, so the cache never keeps a silhouette alive; it lasts as long as something else holds
  // it.
  std::weak_ptr<Texture> texture;
  // Padding on each side as a share of the unpadded silhouette's width and height.
  Vec2 margin;
};

std::map<SilhouetteKey, CachedSilhouette>& SilhouetteCache() {
  static std::map<SilhouetteKey, CachedSilhouette> cache;
  return cache;
}

constexpr int kSilhouetteMaxSide = 96;
constexpr float kSilhouetteMargin = 0.25f;

std::shared_ptr<Texture> MakeSilhouette(const Texture& tex, RectInt region, int* outW, int* outH,
                                        int* outMargin) {
  // Shrinks the region to at most 96 pixels on its longer side and never enlarges it. A 200 x 100
  // region gives scale 0.48, a 96 x 48 silhouette, a margin of 24 and a 144 x 96 texture. The
  // reported width and height leave the margin out.
  const int rw = std::max(1, region.width), rh = std::max(1, region.height);
  const float scale =
      std::min(1.0f, static_cast<float>(kSilhouetteMaxSide) / static_cast<float>(std::max(rw, rh)));
  const int sw = std::max(1, static_cast<int>(std::lround(rw * scale)));
  const int sh = std::max(1, static_cast<int>(std::lround(rh * scale)));
  const int margin = std::max(2, static_cast<int>(std::ceil(std::max(sw, sh) * kSilhouetteMargin)));
  const int w = sw + 2 * margin, h = sh + 2 * margin;
  std::vector<float> alpha(static_cast<size_t>(w) * h, 0.0f);
  // Average the source alpha over each small pixel's footprint (the footprints tile the region),
  // row after row of the source as the texture hands them: a picture whose pixels went once
  // uploaded (an object sheet) decodes only the rows of this sprite, not the whole sheet.
  const int tw = tex.width();
  // RGBA8, or one byte a pixel for a page of glyphs.
  const size_t step = tex.coverage() ? 1 : 4, at = tex.coverage() ? 0 : 3;
  // Lookup tables from source column and row to small cell. The integer bounds of neighbouring
  // cells meet, so no column is missed or counted twice: for 200 columns in 96 cells, cell 0 takes
  // columns 0 and 1, cell 11 takes 22 to 24.
  std::vector<int> cellOfColumn(static_cast<size_t>(rw)), cellOfRow(static_cast<size_t>(rh));
  for (int x = 0; x < sw; ++x)
    for (int xx = x * rw / sw; xx < (x + 1) * rw / sw; ++xx) cellOfColumn[static_cast<size_t>(xx)] = x;
  for (int y = 0; y < sh; ++y)
    for (int yy = y * rh / sh; yy < (y + 1) * rh / sh; ++yy) cellOfRow[static_cast<size_t>(yy)] = y;
  std::vector<float> sums(static_cast<size_t>(sw) * sh, 0.0f);
  std::vector<int> counts(sums.size(), 0);
  // Cuts the region to the texture's width; columns outside it are not read and add nothing to the
  // counts.
  const int x0 = std::max(0, region.x), x1 = std::min(tw, region.x + rw);
  tex.ReadRows(region.y, rh, [&](int firstRow, int rows, std::span<const uint8_t> px) {
    for (int r = 0; r < rows; ++r) {
      const int yy = firstRow + r;
      // Rows arrive numbered from the top of the texture's data, while the table counts from the
      // region's first row.
      const size_t cellRow = static_cast<size_t>(cellOfRow[static_cast<size_t>(yy - region.y)]) * sw;
      const uint8_t* row = px.data() + static_cast<size_t>(r) * tw * step;
      for (int xx = x0; xx < x1; ++xx) {
        const size_t cell = cellRow + static_cast<size_t>(cellOfColumn[static_cast<size_t>(xx - region.x)]);
        sums[cell] += row[static_cast<size_t>(xx) * step + at] / 255.0f;
        ++counts[cell];
      }
    }
  });
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) {
      // A cell that received no source pixel becomes transparent, which also avoids dividing by
      // zero.
      const size_t cell = static_cast<size_t>(y) * sw + x;
      alpha[static_cast<size_t>(y + margin) * w + x + margin] =
          counts[cell] ? sums[cell] / static_cast<float>(counts[cell]) : 0.0f;
    }
  // Three passes reach three radii outwards: a margin of 24 gives radius 8, so the blur just fills
  // the padding.
  BoxBlur(alpha, w, h, std::max(1, margin / 3));
  // Every byte starts at 255 and only the alpha bytes are replaced below, so the picture stays
  // white and the halo's vertex colour sets the hue.
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4, 255);
  for (size_t i = 0; i < alpha.size(); ++i) {
    // Boosted so that the halo is strong at the sprite's edge and fades outwards.
    float a = std::min(1.0f, alpha[i] * 1.8f);
    // Adding 0.5 rounds to nearest: a blurred alpha of 0.4 is boosted to 0.72 and stored as 184.
    out[i * 4 + 3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
  }
  *outW = sw;
  *outH = sh;
  *outMargin = margin;
  return Texture::FromPixels(tex.name() + "#silhouette", w, h, std::move(out));
}

std::shared_ptr<Sprite> PlainSprite() {
  static std::shared_ptr<Sprite> sprite =
      Sprite::FromTexture(Texture::Solid("ui/plain-white", 8, 8, 0xffffffffu), "ui/plain-white");
  return sprite;
}

}  // namespace

// ---------------------------------------------------------------- ShineBand

ShineBand ShineBand::FromMaterial(const Material& material) {
  // Properties the material lacks keep the struct's defaults; a missing location leaves the band
  // parked before the image.
  ShineBand b;
  b.location = material.GetFloat(kShineLocation, -0.5f);
  b.halfWidth = material.GetFloat("_ShineWidth", b.halfWidth);
  b.intensity = material.GetFloat("_ShineIntensity", b.intensity);
  return b;
}

// With halfWidth 0.2, locations -0.5, 0.25 and 1 give centres -0.2, 0.5 and 1.2.
float ShineBand::CenterCoordinate() const {
  // -0.5 puts the whole band before the image, 1 the whole band after it.
  return -halfWidth + (location + 0.5f) / 1.5f * (1 + 2 * halfWidth);
}

// A raised cosine: 1 on the centre line, 0.5 halfway out, 0 at the edges. Dividing by 1 + slant
// maps the corner (1, 1) to 1. AppendShineBand repeats this projection and profile, so change them
// together.
float ShineBand::WeightAt(float nx, float ny) const {
  if (halfWidth <= 0) return 0;
  float d = (nx + slant * ny) / (1 + slant);
  float x = (d - CenterCoordinate()) / halfWidth;
  if (x <= -1 || x >= 1) return 0;
  return 0.5f * (1 + std::cos(kPi * x));
}

void AppendShineBand(Mesh& mesh, uint32_t firstIndex, uint32_t indexCount, Rect area,
                     const std::shared_ptr<Texture>& texture, const ShineBand& band, float alpha) {
  // Intensity is capped before alpha is applied, so intensity 1.5 at alpha 0.5 gives 0.5, not
  // 0.75.
  const float strength = std::min(1.0f, band.intensity) * alpha;
  if (strength <= 0 || band.halfWidth <= 0 || area.width <= 0 || area.height <= 0) return;
  const float c = band.CenterCoordinate(), w = band.halfWidth;
  // A band wholly outside 0..1 leaves before a section is opened, so a parked shine adds nothing
  // to the mesh.
  if (c + w <= 0 || c - w >= 1) return;

  // The band is cut into slabs between parallel lines; inside a slab the
  // weight runs linearly between the profile's values at its edges, which the
  // vertex colours carry exactly.
  constexpr int kSlabs = 8;
  float edges[kSlabs + 1], weights[kSlabs + 1];
  for (int k = 0; k <= kSlabs; ++k) {
    // For c = 0.5 and w = 0.2 the edges run from 0.3 to 0.7 in steps of 0.05, with weights 0,
    // 0.146, 0.5, 0.854, 1 and back down.
    edges[k] = c - w + 2 * w * static_cast<float>(k) / kSlabs;
    float x = (edges[k] - c) / w;
    weights[k] = 0.5f * (1 + std::cos(kPi * x));
  }
  auto coordinate = [&](Vec2 p) {
    float nx = (p.x - area.x) / area.width, ny = (p.y - area.y) / area.height;
    return (nx + band.slant * ny) / (1 + band.slant);
  };

  // Copies of the source triangles: appending vertices may move the mesh's storage.
  std::vector<BandVertex> triangles;
  triangles.reserve(indexCount);
  for (uint32_t i = 0; i < indexCount; ++i) {
    const MeshVertex& v = mesh.vertices[mesh.indices[firstIndex + i]];
    triangles.push_back({v.position, v.uv, coordinate(v.position)});
  }
  mesh.BeginSection(texture, BlendMode::Additive);
  std::vector<BandVertex> poly, clipped;
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    float dmin = std::min({triangles[t].d, triangles[t + 1].d, triangles[t + 2].d});
    float dmax = std::max({triangles[t].d, triangles[t + 1].d, triangles[t + 2].d});
    for (int k = 0; k < kSlabs; ++k) {
      // A triangle that only touches the slab's border line has no area inside it.
      if (edges[k + 1] <= dmin || edges[k] >= dmax) continue;
      if (weights[k] <= 0 && weights[k + 1] <= 0) continue;
      poly.assign(triangles.begin() + static_cast<long>(t), triangles.begin() + static_cast<long>(t) + 3);
      // The two buffers swap roles: the first cut goes into `clipped`, the second back into
      // `poly`.
      ClipPolygon(poly, edges[k], true, clipped);
      ClipPolygon(clipped, edges[k + 1], false, poly);
      if (poly.size() < 3) continue;
      auto base = static_cast<uint32_t>(mesh.vertices.size());
      for (const BandVertex& v : poly) {
        // Rounding in the cuts can put a vertex slightly outside its slab; the clamp keeps its
        // weight between the two edge weights.
        float f = std::clamp((v.d - edges[k]) / (edges[k + 1] - edges[k]), 0.0f, 1.0f);
        float weight = Lerp(weights[k], weights[k + 1], f);
        mesh.AddVertex({v.position, Color(1, 1, 1, weight * strength), v.uv});
      }
      // Cutting a triangle with parallel lines leaves a convex polygon, so a fan from its first
      // vertex covers it.
      for (uint32_t i = 1; i + 1 < poly.size(); ++i) mesh.AddTriangle(base, base + i, base + i + 1);
    }
  }
}

// ---------------------------------------------------------------- found looks

std::optional<FoundLook> FoundLook::FromMaterial(const Material& material) {
  FoundLook look;
  if (material.shader() == shaders::kFound) {
    look = {Color(1.0f, 0.97f, 0.82f), 0.16f, 0.95f, BlendMode::Additive};
  } else if (material.shader() == shaders::kFoundGold) {
    look = {Color(1.0f, 0.7f, 0.12f), 0.24f, 0.9f, BlendMode::Additive};
  } else {
    return std::nullopt;
  }
  // A material may override size and strength; colour and blend mode follow from the shader alone.
  look.glowSize = material.GetFloat("_GlowSize", look.glowSize);
  look.glowStrength = material.GetFloat("_GlowStrength", look.glowStrength);
  return look;
}

SoftSilhouette SoftSilhouetteOf(const Sprite& sprite) {
  const Texture* tex = sprite.texture().get();
  if (!tex) return SoftSilhouetteOf(*PlainSprite());
  const RectInt& r = sprite.region();
  // The version is part of the key, so a texture whose version changes gets a new silhouette.
  SilhouetteKey key{tex->id(), tex->version(), r.x, r.y, r.width, r.height};
  auto& cache = SilhouetteCache();
  if (auto it = cache.find(key); it != cache.end()) {
    if (auto found = it->second.texture.lock()) return {found, it->second.margin};
  }
  // Only a miss sweeps out entries whose texture is gone, which keeps the map from growing with
  // dead keys.
  for (auto it = cache.begin(); it != cache.end();)
    it = it->second.texture.expired() ? cache.erase(it) : std::next(it);
  int sw = 0, sh = 0, margin = 0;
  std::shared_ptr<Texture> made = MakeSilhouette(*tex, r, &sw, &sh, &margin);
  // In the 96 x 48 example a margin of 24 becomes 0.25 across and 0.5 down.
  Vec2 fraction{static_cast<float>(margin) / static_cast<float>(sw),
                static_cast<float>(margin) / static_cast<float>(sh)};
  cache[key] = {made, fraction};
  // The caller must hold the returned texture, since the cache entry does not.
  return {made, fraction};
}

void AppendFoundHalo(Mesh& mesh, const Sprite* sprite, Rect drawRect, const FoundLook& look, float alpha) {
  float a = look.glowStrength * alpha;
  if (a <= 0 || drawRect.width <= 0 || drawRect.height <= 0) return;
  SoftSilhouette s = SoftSilhouetteOf(sprite ? *sprite : *PlainSprite());
  // Grows the rectangle by the texture's padding so that the silhouette lands exactly on the
  // sprite: 200 x 100 with margins 0.25 and 0.5 becomes 300 x 200, moved back by 50 on both axes.
  Rect padded{drawRect.x - drawRect.width * s.margin.x, drawRect.y - drawRect.height * s.margin.y,
              drawRect.width * (1 + 2 * s.margin.x), drawRect.height * (1 + 2 * s.margin.y)};
  mesh.BeginSection(s.texture, look.glowBlend);
  // Two layers: a wide soft glow and a tighter, brighter rim.
  const Vec2 center = padded.center();
  // Both layers scale about the centre; a glowSize of 0.2 gives 1.2 and 1.06.
  const float scales[2] = {1 + look.glowSize, 1 + look.glowSize * 0.3f};
  const float strengths[2] = {0.75f, 0.6f};
  for (int layer = 0; layer < 2; ++layer) {
    Vec2 half = padded.size() * (0.5f * scales[layer]);
    Rect r{center.x - half.x, center.y - half.y, half.x * 2, half.y * 2};
    Color c = look.glow.WithAlpha(std::min(1.0f, a * strengths[layer]));
    mesh.AddRect(r, c, {0, 0, 1, 1});
  }
}

// ---------------------------------------------------------------- MaterialLibrary

std::shared_ptr<Material> MaterialLibrary::CreateShine(std::string name) {
  auto m = std::make_shared<Material>(std::move(name), shaders::kShine);
  // Starts with the band fully before the image, so nothing shines until the location is moved.
  m->SetFloat(kShineLocation, -0.5f);
  return m;
}

std::shared_ptr<Material> MaterialLibrary::CreateFound(std::string name) {
  auto m = std::make_shared<Material>(std::move(name), shaders::kFound);
  return m;
}

std::shared_ptr<Material> MaterialLibrary::CreateFoundGold(std::string name) {
  auto m = std::make_shared<Material>(std::move(name), shaders::kFoundGold);
  m->tint = Color(1.0f, 0.93f, 0.62f);
  return m;
}

void MaterialLibrary::RegisterAll(Resources& resources) {
  // Keys already present are left alone, so a material registered earlier takes precedence over
  // the stock one.
  if (!resources.Contains<Material>(kShine)) resources.Add<Material>(kShine, CreateShine());
  if (!resources.Contains<Material>(kFound)) resources.Add<Material>(kFound, CreateFound());
  if (!resources.Contains<Material>(kSuperChallenge))
    resources.Add<Material>(kSuperChallenge, CreateFoundGold());
}

}  // namespace sw
