#pragma once
// A sprite drawn in its rectangle: whole (simple, optionally keeping the
// sprite's aspect), as a nine-patch from the sprite's border (sliced), or
// partly, by a fill amount (filled: horizontal, vertical or a radial pie cut).
// Without a sprite it draws a plain rectangle of its colour.
//
// The material decides the look: none or "Default" draws the sprite tinted by
// the material's tint; "Shine" adds the moving bright band that reads
// "_ShineLocation"; "Found" and "FoundGold" draw the found-object halo and
// tint (engine/ui/Effects.h). Materials are shared: every image with the same
// material rebuilds when one of its parameters changes.

#include <memory>

#include "engine/assets/Sprite.h"
#include "engine/render/Graphic.h"

namespace sw {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  // Where the fill starts: Left/Right for horizontal fills, Bottom/Top for
  // vertical ones, and the direction of the first edge for radial ones.
  enum class FillOrigin { Left, Right, Bottom, Top };

  const char* kind() const override { return "Image"; }
  void Dump(DumpFields& out) const override;

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);

  Type type() const { return type_; }
  void SetType(Type type);

  // Simple and filled images: fit the sprite inside the rectangle keeping its
  // aspect ratio; the free space is shared out by the rectangle's pivot.
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool preserve);

  // Sliced images: whether the middle patch is drawn, and how many sprite
  // pixels make one rectangle unit at the borders.
  bool fillCenter() const { return fillCenter_; }
  void SetFillCenter(bool fill);
  float pixelsPerUnitMultiplier() const { return pixelsPerUnitMultiplier_; }
  void SetPixelsPerUnitMultiplier(float multiplier);

  // Filled images.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);  // clamped to 0..1
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method);
  FillOrigin fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(FillOrigin origin);
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool clockwise);

  // Sets `material` and rebuilds. (Assigning the field directly works too; the
  // image notices at its next LateUpdate.)
  void SetMaterial(std::shared_ptr<Material> m);

  // Sizes the rectangle to the sprite's pixel size (anchors collapse to anchorMin).
  void SetNativeSize();

  // The part of the rectangle the sprite covers (the rectangle itself unless
  // the aspect is preserved), in local space.
  Rect DrawingRect() const;

 protected:
  void PopulateMesh(Mesh& mesh) override;
  // Rebuilds when the shared material changed since the last build.
  void LateUpdate() override;

 private:
  void PopulateGeometry(Mesh& mesh, Rect drawRect, Color c);
  void AddSliced(Mesh& mesh, Rect r, Color c);
  void AddFilled(Mesh& mesh, Rect r, Color c);

  std::shared_ptr<Sprite> sprite_;
  Type type_ = Type::Simple;
  bool preserveAspect_ = false;
  bool fillCenter_ = true;
  float pixelsPerUnitMultiplier_ = 1;
  float fillAmount_ = 1;
  FillMethod fillMethod_ = FillMethod::Radial360;
  FillOrigin fillOrigin_ = FillOrigin::Bottom;
  bool fillClockwise_ = true;
  std::weak_ptr<Material> builtMaterial_;
  uint64_t builtMaterialVersion_ = 0;
};

const char* ToString(Image::Type type);
const char* ToString(Image::FillMethod method);

}  // namespace sw
