#pragma once
// A category page: the thumbnails of one catalogue category under the menu's
// title bar. The menu controller makes one page when a category is chosen;
// the page reorders the category's puzzles where its kind asks for it (the
// featured category is shuffled once per run and shows at most 10, the
// seasonal one puts the current season first), opens the category's
// thumbnail bundle from the starter pack, makes one thumbnail per puzzle,
// announces how many are played, and then marks the thumbnails whose puzzle
// must be downloaded. A page that is not the chosen one removes itself.
//
// A page releases only the bundles it opened itself, and the download check
// lets go of each puzzle bundle it opens at once.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/foundation/PuzzleType.h"

namespace sw {
class Bundle;
class Object;
class Text;
}  // namespace sw

namespace sprig {

struct CategoryInfo;
struct PuzzleEntry;
class Thumbnail;

class MenuPage : public sw::Component {
 public:
  int32_t pageIndex = 0;
  // Raised by a page when its thumbnails are in place.
  static inline sw::Event<> onPageLoaded;
  virtual void LoadPage() = 0;
};

class MenuCategoryPage : public MenuPage {
 public:
  using OnCategoryLoadedEvent = sw::Event<int32_t, int32_t>;
  static constexpr int32_t NUMBER_OF_FEATURED_PUZZLES = 10;
  // How often a thumbnail bundle that arrived without opening is asked for again.
  static constexpr int MAX_POPULATE_ATTEMPTS = 3;
  static constexpr const char* TEMPLATE_NAME = "CategoryPage";
  // A race page is one column of wide cells: 1294 x 402 in shape, fitted to our 1080-wide reference.
  static constexpr float RACER_CELL_WIDTH = 1000;
  static constexpr float RACER_CELL_HEIGHT = 311;

  const char* kind() const override { return "MenuCategoryPage"; }
  void Dump(sw::DumpFields& out) const override;

  // (played, shown), when the thumbnails are in place.
  static inline OnCategoryLoadedEvent onScoreReady;
  static inline bool ShouldRandomizeFeaturePuzzles = true;
  static inline bool ShouldOrderSeasonalPuzzles = true;
  // The current season's name ("Summer", "Fall", "Winter", "Spring"). The
  // monthly/seasonal code sets it from its remote configuration; by default it
  // follows the device's calendar (northern seasons by month).
  static inline std::function<std::string()> currentSeason;

  sw::Ref<sw::Object> thumbnailsSection;
  sw::Ref<sw::Object> lockSection;
  sw::Ref<sw::Object> lockPadlock;  // the big padlock on the veil
  std::optional<PuzzleType> puzzleType;
  std::shared_ptr<sw::Bundle> thumbnailBundle;
  std::vector<sw::Ref<Thumbnail>> thumbnails;
  int32_t maxNumberOfPuzzlesToShow = 0;

  static MenuCategoryPage* Create(const std::string& templateName, int32_t index);
  void Init(int32_t index);
  void LoadPage() override;
  void UnloadPage(int32_t index);
  // A tap on the locked page (its thumbnails lie under the veil): the padlock
  // shakes and a soft sound says "not yet", so the tap is never met by nothing.
  void AnswerLockedTap();
  // The page's category in the shared catalogue, or null.
  CategoryInfo* categoryInfo() const;

  // Thumbnails are in place / the download check has run to its end.
  bool isLoaded() const { return loaded_; }
  bool isChecked() const { return checked_; }

  // Current season's entries first (in reverse catalogue order), then the others in
  // catalogue order; false (and no change) when an entry's season is not a season name.
  static bool ApplySeasonalOrder(std::vector<PuzzleEntry>& puzzles, const std::string& season);
  static std::string CurrentSeason();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  sw::Routine Populate(int attempt);
  sw::Routine CheckDownloadedPuzzles();
  void CloseThumbnailBundle();

  bool loaded_ = false;
  bool checked_ = false;
};

// "Play N more puzzles to open this page": the label's own text is the key for
// one puzzle, pluralLocalizationKey the key for more.
class CategoryLock : public sw::Component {
 public:
  const char* kind() const override { return "CategoryLock"; }
  static constexpr const char* MARK_ON = "puzzle_mark_on";
  static constexpr const char* MARK_OFF = "puzzle_mark_off";
  static constexpr int32_t MAX_MARKS = 20;
  sw::Ref<sw::Text> label;
  // The same count in pictures for a child who cannot read: one puzzle mark
  // for each puzzle the page asks for, filled for those already played.
  sw::Ref<sw::Object> marks;
  std::string singularLocalizationKey;
  std::string pluralLocalizationKey;
  // The locked page shown (its category index); below 0: the category after the open ones.
  int32_t pageIndex = -1;
  // The key for `count` puzzles to play.
  std::string KeyFor(int32_t count) const {
    return count > 1 ? pluralLocalizationKey : singularLocalizationKey;
  }
  void Refresh();

 protected:
  void Awake() override;
  void OnEnable() override;
};

}  // namespace sprig
