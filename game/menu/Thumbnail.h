#pragma once
// The tappable picture of one puzzle on a category page. It carries the
// puzzle's open request, shows the stars earned on it, and a download badge
// instead of the stars when the puzzle's bundle is not on the device. A tap
// opens the puzzle through the bundle loader (after a connection check when a
// download is needed).
//
// A puzzle whose id or server path is not plain (see DownloadUtils) is shown
// as unavailable: dimmed, and a tap only logs the refusal.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/foundation/PuzzleType.h"

namespace sw {
class Button;
class Image;
class Object;
class Sprite;
}  // namespace sw

namespace sprig {

class Thumbnail : public sw::Component {
 public:
  const char* kind() const override { return "Thumbnail"; }
  void Dump(sw::DumpFields& out) const override;

  PuzzleId id;
  PuzzleType type = PuzzleType::Normal;
  std::string url;
  int32_t categoryIndex = 0;
  sw::Ref<sw::Object> downloadIcon;
  sw::Ref<sw::Image> image;
  sw::Ref<sw::Object> scoreSection;
  sw::Ref<sw::Button> button;

  bool IsPlayed() const { return isPlayed_; }
  // Stars shown (0 to 3); 0 for thumbnails without stars.
  virtual int32_t StarsShown() const { return 0; }
  bool IsDownloadable() const;
  bool IsUnavailable() const { return unavailable_; }
  // A tap's connection check is under way (the thumbnail shows it, and ignores taps).
  bool IsChecking() const { return checking_; }
  static constexpr float CHECKING_SCALE = 0.94f;

  virtual void Init(std::shared_ptr<sw::Sprite> sprite, std::string puzzleUrl, PuzzleType puzzleType,
                    PuzzleId puzzleId, int32_t category);
  void SetDownloadableState(bool isDownloadable);
  void OnClick();
  void OpenPuzzle();

 protected:
  bool isPlayed_ = false;

 private:
  void SetChecking(bool on);
  bool unavailable_ = false;
  bool checking_ = false;
};

// One star of a thumbnail.
class ThumbnailStar : public sw::Component {
 public:
  const char* kind() const override { return "ThumbnailStar"; }
  std::shared_ptr<sw::Sprite> spriteOn, spriteOff;
  sw::Ref<sw::Image> image;
  bool isOn = false;
  void SetState(bool on);
};

// The star thumbnail of every kind but races.
class NormalThumbnail : public Thumbnail {
 public:
  const char* kind() const override { return "NormalThumbnail"; }

  // The stars in order (three in our template).
  std::vector<sw::Ref<ThumbnailStar>> stars;

  static NormalThumbnail* Create(const std::string& templateName, std::shared_ptr<sw::Sprite> sprite,
                                 std::string puzzleUrl, PuzzleType puzzleType, PuzzleId puzzleId,
                                 int32_t category);
  void Init(std::shared_ptr<sw::Sprite> sprite, std::string puzzleUrl, PuzzleType puzzleType,
            PuzzleId puzzleId, int32_t category) override;
  int32_t StarsShown() const override { return score_; }

 private:
  int32_t score_ = 0;
};

}  // namespace sprig
