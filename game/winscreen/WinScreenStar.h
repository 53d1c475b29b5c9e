#pragma once
// The star markers of the win screen's result card and the star explainer
// beside the time label.
//
// A WinScreenStar sits on each of the three markers (children of the star
// container, in star order) and carries two flags that the screen sets from
// the result: isFilled (earned in this run: the fill step lights it) and isNew
// (newly earned: its sparkles grow). Each marker has the children "Fill" (the
// lit star, grown in), "Overlay" (a pale star over the unlit one that flashes
// out when the star fills) and "StarParticleSystem" (sparkles, grown in).
//
// StarsExplainerPanel shows three lit stars when it starts: a legend of the
// stars a quick finder earns. For a caller that counts it along with a time
// (the time label does not), OnAlphaUpdate fades its stars and OnCountUpdate
// puts the third star out above the puzzle session's three-star time and the
// second above its two-star time (SprigwellsManager::ThreeStarsThreshold,
// TwoStarsThreshold).

#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace sw {
class Image;
class Text;
class Sprite;
}  // namespace sw

namespace sprig {

class WinScreenStar : public sw::Component {
 public:
  const char* kind() const override { return "WinScreenStar"; }
  void Dump(sw::DumpFields& out) const override;

  bool isFilled = false;
  bool isNew = false;
};

class CountingLabelSlave : public sw::Component {
 public:
  virtual void OnAlphaUpdate(float value) = 0;
  virtual void OnCountUpdate(int value) = 0;
};

class StarsExplainerPanel : public CountingLabelSlave {
 public:
  const char* kind() const override { return "StarsExplainerPanel"; }
  void Dump(sw::DumpFields& out) const override;

  // First, second and third star.
  std::array<sw::Ref<sw::Image>, 3> stars;
  std::shared_ptr<sw::Sprite> starOn, starOff;
  // The sentence under the time: how to win three stars, or that they were won.
  sw::Ref<sw::Text> sentence;

  void OnAlphaUpdate(float value) override;
  void OnCountUpdate(int value) override;
  // Once the time has counted up: as many lit stars as the child earned, and the sentence that
  // goes with them ("winScreenStarsAll" for three, the hint "winScreenStarsExplainer" otherwise).
  void ShowEarned(int earned);
  int litStars() const;

 protected:
  void Start() override;

 private:
  void Light(size_t index, bool on);
  std::array<bool, 3> lit_{};
};

}  // namespace sprig
