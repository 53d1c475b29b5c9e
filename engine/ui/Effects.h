#pragma once
// Image effects driven by materials, and the named materials the game uses.
//
// Shine ("Shine" shader): the image draws its sprite, then the same sprite
// again in an additive section cut to a soft diagonal band whose brightness
// rides on the vertex colours, so the band follows the sprite's own shape.
// "_ShineLocation" moves it: at -0.5 the band lies wholly before the image,
// at 1 it has crossed it; 0.25 puts its centre over the middle. Optional
// "_ShineWidth" (band half-width as a fraction of the image, default 0.22) and
// "_ShineIntensity" (default 1).
//
// Found looks ("Found", "FoundGold"): a soft halo made from the sprite's
// blurred silhouette drawn beneath the sprite, and the material's tint. The golden look is
// for super challenges. Optional "_GlowSize" (halo reach as a fraction of the
// image) and "_GlowStrength" (halo opacity) override the look's defaults.

#include <memory>
#include <optional>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/assets/Sprite.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace sw {

namespace shaders {
inline constexpr const char* kDefault = "Default";
inline constexpr const char* kShine = "Shine";
inline constexpr const char* kFound = "Found";
inline constexpr const char* kFoundGold = "FoundGold";
}  // namespace shaders

inline constexpr const char* kShineLocation = "_ShineLocation";

struct ShineBand {
  float location = -0.5f;
  float halfWidth = 0.22f;  // fraction of the image along the sweep
  float intensity = 1.0f;
  float slant = 0.35f;  // how far the band leans: 0 is upright
  static ShineBand FromMaterial(const Material& material);
  // The band's centre and the weight (0..1) at a point given in 0..1 of the
  // image (x right, y up). Exposed for tests and tools.
  float CenterCoordinate() const;
  float WeightAt(float nx, float ny) const;
};

// Appends an additive section with `texture` over the triangles
// [firstIndex, firstIndex + indexCount) of `mesh`, cut to the band; `area` is
// the rectangle the band sweeps (local space) and `alpha` scales it (a fully
// transparent image shows no band).
void AppendShineBand(Mesh& mesh, uint32_t firstIndex, uint32_t indexCount, Rect area,
                     const std::shared_ptr<Texture>& texture, const ShineBand& band, float alpha);

struct FoundLook {
  Color glow;          // halo colour
  float glowSize;      // how far the halo reaches past the sprite, fraction of its size
  float glowStrength;  // halo opacity
  BlendMode glowBlend;
  // The look a material asks for, or nothing when its shader is not a found look.
  static std::optional<FoundLook> FromMaterial(const Material& material);
};

// A white copy of the sprite's region whose alpha is the sprite's silhouette,
// grown and blurred, with a transparent margin of `margin` (fraction of the
// region's size on each side). Cached per texture region; small whatever the
// sprite's size.
struct SoftSilhouette {
  std::shared_ptr<Texture> texture;
  Vec2 margin;  // fraction of the sprite's width and height added on each side
};
SoftSilhouette SoftSilhouetteOf(const Sprite& sprite);

// Appends the halo beneath whatever is appended next: a section with the
// sprite's soft silhouette around `drawRect`. Without a sprite the halo is a
// soft rounded glow around the rectangle.
void AppendFoundHalo(Mesh& mesh, const Sprite* sprite, Rect drawRect, const FoundLook& look, float alpha);

// Creates and registers the named materials of the game.
class MaterialLibrary {
 public:
  // The shine band of hidden objects; "_ShineLocation" starts at -0.5.
  static constexpr const char* kShine = "Materials/RacerHintMaterial";
  // The look of a found object.
  static constexpr const char* kFound = "Materials/RacerMaterial";
  // The golden look of a found object of a super challenge.
  static constexpr const char* kSuperChallenge = "Materials/SuperChallenge";

  static std::shared_ptr<Material> CreateShine(std::string name = kShine);
  static std::shared_ptr<Material> CreateFound(std::string name = kFound);
  static std::shared_ptr<Material> CreateFoundGold(std::string name = kSuperChallenge);

  // Registers each of the materials above under its name unless the registry
  // already holds a material of that name.
  static void RegisterAll(Resources& resources = Resources::Shared());
};

}  // namespace sw
