#pragma once
// The placement check: every composed picture must give a fair search. It
// fails when a hidden object is less than 60 % visible or has its centre
// covered by the foreground, is smaller than a comfortable tap target, lies
// over another hidden object, or shares the picture with a decoy of the same
// art or a look-alike (a glowing star beside a hidden star).

#include <cstdint>
#include <string>
#include <vector>

#include "tools/contentgen/Compose.h"

namespace sw::contentgen {

// Reads a surface's alpha without copying (the surface must outlive the view).
class AlphaView {
 public:
  explicit AlphaView(const Surface& s);
  int Width() const { return width_; }
  int Height() const { return height_; }
  // 0 outside the surface.
  std::uint8_t At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return data_[static_cast<std::ptrdiff_t>(y) * stride_ + x * 4 + 3];  // ARGB32, little-endian
  }

 private:
  const unsigned char* data_ = nullptr;
  int stride_ = 0, width_ = 0, height_ = 0;
};

// An object's own pixels are those of its cut-out with at least this alpha.
inline constexpr std::uint8_t kObjectAlpha = 128;

// The share of the object's pixels that the foreground layer (picture-sized,
// transparent where nothing stands in front) leaves uncovered.
double VisibleFraction(const Surface& cutout, const PixelRect& box, const Surface& foreground);
// The disc around the box's centre that must stay free of the foreground.
int CentreRadius(const PixelRect& box);
bool CentreCovered(const PixelRect& box, const Surface& foreground);

// Two palette objects look alike: the same art, or one of the groups children mix up.
bool LooksAlike(const std::string& a, const std::string& b);
// The keys and every look-alike of them.
std::vector<std::string> WithLookAlikes(const std::vector<std::string>& keys);

// Every fault of the composition, one line each ("apple#2: 55 % visible, needs 60 %");
// fills each object's `visible`. Empty when the picture is fair.
std::vector<std::string> CheckPlacement(Composition& composition);

// Every hidden object and decoy that is not of the theme's own list ("sun: not
// a thing of the sea").
std::vector<std::string> CheckTheme(Theme theme, const Composition& composition);

// Every thing drawn no smaller than a thing of a larger size class in the
// same picture ("crab: drawn at 240, the whale at 230"), compared up close
// (before distance and the tap-target floor).
std::vector<std::string> CheckSizes(const Composition& composition);

}  // namespace sw::contentgen
