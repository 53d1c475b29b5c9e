#include "game/menu/MenuScene.h"

#include <string>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/core/Camera.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/render/Graphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyframeAnimation.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioContainer.h"
#include "game/furniture/MenuArt.h"
#include "game/furniture/PuzzleArt.h"
#include "game/localization/LocalizableLabel.h"
#include "game/menu/MenuController.h"
#include "game/menu/MenuPage.h"
#include "game/menu/NavigationBar.h"
#include "game/menu/Thumbnail.h"
#include "game/menu/ThumbnailFactory.h"

namespace sprig {
namespace {

using namespace MenuArt;

// Heights of the scrolled parts, top to bottom (reference units).
constexpr float kTopBarHeight = 300;
constexpr float kNavigationBarHeight = 170;
constexpr float kTitleBarHeight = 190;
// 300 + 170 + 190 + 10 = 670. The title bar starts at 480 and is 170 high, so it ends at 650 and
// leaves 20 units of air above the page.
constexpr float kPageTop = kTopBarHeight + kNavigationBarHeight + kTitleBarHeight + 10;
// Thumbnails: two big columns on the 1080-wide reference.
constexpr sw::Vec2 kThumbnailCell{480, 580};
// A race is one wide row (1294 x 402 in shape, fitted to the reference width).
constexpr sw::Vec2 kRaceCell{MenuCategoryPage::RACER_CELL_WIDTH, MenuCategoryPage::RACER_CELL_HEIGHT};

// The list is created on first use, so an extension can be added even while other files' globals
// are still being set up.
std::vector<std::function<void(MenuSceneParts&)>>& Extensions() {
  static std::vector<std::function<void(MenuSceneParts&)>> extensions;
  return extensions;
}

// One pixel wide and 256 rows high, four bytes per pixel; the background image stretches it over
// the canvas.
std::shared_ptr<sw::Texture> Sky() {
  constexpr int kHeight = 256;
  std::vector<uint8_t> pixels;
  const sw::Color top = sw::Color::Hex(0x8FDcFF), bottom = sw::Color::Hex(0xFFF6D6);
  for (int y = 0; y < kHeight; ++y) {
    // Dividing by 255 and not 256 makes the last row reach the bottom colour exactly.
    const sw::Color c = sw::Color::Lerp(top, bottom, static_cast<float>(y) / (kHeight - 1));
    pixels.insert(pixels.end(), {c.R8(), c.G8(), c.B8(), c.A8()});
  }
  return sw::Texture::FromPixels("MenuSky", 1, kHeight, std::move(pixels));
}

// A band across the top of its parent, `top` below the parent's top edge.
sw::Object* Band(const std::string& name, sw::Object* parent, float top, float height, float margin = 0) {
  sw::Object* o = sw::Object::CreateRect(name, parent);
  // Anchored to both upper corners, so the width follows the parent. Upwards is positive, hence
  // the negated `top` below.
  o->transform().SetAnchors({0, 1}, {1, 1});
  o->transform().SetPivot({0.5f, 1});
  o->transform().SetAnchoredPosition({0, -top});
  // The width is relative to the parent's: a margin of 30 makes the band 60 units narrower, 30 on
  // each side.
  o->transform().SetSizeDelta({-2 * margin, height});
  return o;
}

sw::Button* MakeButton(sw::Object* o, sw::Image* target) {
  auto* button = o->AddComponent<sw::Button>();
  button->SetTargetGraphic(target);
  return button;
}

// --- templates

sw::Object* BuildThumbnail(sw::Object* parent, const std::string& name, sw::Vec2 size, sw::Vec2 pictureSize,
                           bool withStars) {
  // Shared by both thumbnail shapes; withStars decides whether the picture moves up to make room
  // for the score ribbon.
  sw::Object* root = sw::Object::CreateRect(name, parent);
  root->transform().SetSizeDelta(size);
  // An invisible image over the whole cell takes the taps. The pictures on it have raycastTarget
  // off, so the entire cell acts as one button.
  auto* hit = root->AddComponent<sw::Image>();
  hit->SetColor(sw::Color::Clear());
  // For the normal cell (580 - 420) / 2 - 10 = 70, which leaves 10 units between the picture and
  // the cell's top edge. Without stars the picture stays in the middle.
  const float pictureY = withStars ? (size.y - pictureSize.y) / 2 - 10 : 0;
  sw::Object* picture = Rect("Image", root, {0.5f, 0.5f}, {0, pictureY}, pictureSize);
  auto* image = picture->AddComponent<sw::Image>();
  image->raycastTarget = false;
  // The frame (520 over a 480 picture) lies over the picture's edge.
  sw::Object* frame =
      Rect("Frame", root, {0.5f, 0.5f}, {0, pictureY}, pictureSize * (520.0f / 480.0f) + sw::Vec2{48, 48});
  // The extra 48 units are added after scaling: a 420 picture gets a frame of 420 * 520 / 480 + 48
  // = 503.
  Picture(frame, "thumbnail_frame")->raycastTarget = false;

  // The race template uses the same component as the normal one.
  auto* thumbnail = root->AddComponent<NormalThumbnail>();
  thumbnail->image = image;
  thumbnail->button = MakeButton(root, hit);
  // 62 is half the ribbon's height of 124, so a ribbon centred here ends at the cell's lower edge.
  // For a 580 high cell this gives -228.
  const float bottom = -size.y / 2 + 62;
  if (withStars) {
    sw::Object* score = Rect("ScoreSection", root, {0.5f, 0.5f}, {0, bottom}, {400, 124});
    Picture(score, "stars_ribbon")->raycastTarget = false;
    // The star centres lie at -118, 0 and 118, under the names Star1 to Star3.
    for (int i = 0; i < 3; ++i) {
      sw::Object* star =
          Rect("Star" + std::to_string(i + 1), score, {0.5f, 0.5f}, {-118.0f + 118.0f * i, 8}, {104, 104});
      auto* starImage = star->AddComponent<sw::Image>();
      starImage->raycastTarget = false;
      auto* s = star->AddComponent<ThumbnailStar>();
      s->image = starImage;
      s->spriteOn = PuzzleArt::UiSprite("star_small_on");
      s->spriteOff = PuzzleArt::UiSprite("star_small_off");
      s->SetState(false);
      thumbnail->stars.emplace_back(s);
    }
    // Set only with stars. In a race thumbnail scoreSection stays unset and the star list empty,
    // so code that uses them has to allow for that.
    thumbnail->scoreSection = score;
  }
  // The badge: a big arrow into a cloud where the stars would be.
  sw::Object* badge =
      Rect("DownloadIcon", root, {0.5f, 0.5f},
           withStars ? sw::Vec2{0, bottom + 6} : sw::Vec2{size.x / 2 - 110, -size.y / 2 + 110}, {170, 170});
  // The badge stands at {0, -222} in a normal cell and at {390, -45.5}, to the right, in a race
  // cell.
  Picture(badge, "download_badge")->raycastTarget = false;
  // Hidden from the start; the page's download check flags the thumbnails that need it through
  // SetDownloadableState.
  badge->SetActive(false);
  thumbnail->downloadIcon = badge;
  return root;
}

sw::Object* BuildNormalThumbnail(sw::Object* parent) {
  return BuildThumbnail(parent, ThumbnailFactory::NORMAL_TEMPLATE, kThumbnailCell, {420, 420}, true);
}

// The picture is 960 x 271, which leaves a rim of 20 units on every side for the frame.
sw::Object* BuildRacerThumbnail(sw::Object* parent) {
  return BuildThumbnail(parent, ThumbnailFactory::RACER_TEMPLATE, kRaceCell, kRaceCell - sw::Vec2{40, 40},
                        false);
}

sw::Object* BuildCategoryPage(sw::Object* parent) {
  sw::Object* root = sw::Object::CreateRect(MenuCategoryPage::TEMPLATE_NAME, parent);
  root->transform().SetAnchors({0, 1}, {1, 1});
  root->transform().SetPivot({0.5f, 1});
  root->transform().SetSizeDelta({0, 600});
  sw::Object* section = Band("ThumbnailsSection", root, 0, 600);
  auto* grid = section->AddComponent<sw::GridLayoutGroup>();
  grid->cellSize = kThumbnailCell;
  grid->spacing = {40, 36};
  grid->padding = {20, 20, 10, 40};
  grid->constraint = sw::GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 2;
  grid->childAlignment = sw::TextAnchor::UpperCenter;
  section->AddComponent<sw::ContentSizeFitter>()->verticalFit = sw::ContentSizeFitter::FitMode::PreferredSize;

  // The lock: a soft veil with a big padlock over the thumbnails; taps stop at
  // it, and each is answered (the padlock shakes, a soft sound). The padlock sits
  // over the first row, clear of the strip at the screen's foot that says what
  // opens the page (on the shortest screens only 445 px lie between the two).
  sw::Object* lock = Stretched("LockSection", root);
  sw::Image* veil = lock->AddComponent<sw::Image>();
  veil->SetColor(sw::Color(1, 1, 1, 0.62f));
  sw::Object* padlock = Rect("LockPadlock", lock, {0.5f, 1}, {0, -230}, {360, 360});
  Picture(padlock, "padlock")->raycastTarget = false;
  lock->SetActive(false);

  auto* page = root->AddComponent<MenuCategoryPage>();
  page->thumbnailsSection = section;
  page->lockSection = lock;
  page->lockPadlock = padlock;
  sw::Ref<MenuCategoryPage> self(page);
  MakeButton(lock, veil)->onClick.Add(page, [self] {
    if (MenuCategoryPage* p = self.get()) p->AnswerLockedTap();
  });
  return root;
}

sw::Object* BuildNavigationButton(sw::Object* parent) {
  sw::Object* root = sw::Object::CreateRect(NavigationBarButton::TEMPLATE_NAME, parent);
  root->transform().SetSizeDelta({430, 130});
  sw::Object* shadow = Stretched("Shadow", root);  // the button widens to a long name
  shadow->transform().SetOffsetMin({0, -8});
  shadow->transform().SetOffsetMax({0, -8});
  Picture(shadow, "nav_button", {84, 84, 84, 84})->SetColor(sw::Color(0.1f, 0.2f, 0.35f, 0.25f));
  sw::Object* face = Stretched("Face", root);
  sw::Image* background = Picture(face, "nav_button", {84, 84, 84, 84});
  // The theme's picture at the left, the word beside it.
  sw::Object* iconObject = Rect("Icon", root, {0, 0.5f}, {70, 0}, {112, 112});
  sw::Image* icon = iconObject->AddComponent<sw::Image>();
  icon->raycastTarget = false;
  icon->SetPreserveAspect(true);
  // The word clear of the pill's soft shadow and its round end.
  sw::Object* label = Stretched("Label", root);
  label->transform().SetOffsetMin({NavigationBarButton::WORD_LEFT_BESIDE_PICTURE, 14});
  label->transform().SetOffsetMax({-50, -14});
  sw::Text* text = Label(label, "", 50, sw::Color::White(), true);
  text->SetBestFit(true, 28, 50);
  // A complete category wears a big gold crown, chosen or not (a grey one was missed at a glance).
  sw::Object* crownOn = Rect("CrownOn", root, {1, 1}, {-30, -6}, {104, 104});
  Picture(crownOn, "crown_on")->raycastTarget = false;
  sw::Object* crownOff = Rect("CrownOff", root, {1, 1}, {-30, -6}, {104, 104});
  Picture(crownOff, "crown_on")->raycastTarget = false;

  auto* button = root->AddComponent<NavigationBarButton>();
  button->background = background;
  button->label = text;
  button->icon = icon;
  button->shadow = shadow;
  button->crownOn = crownOn;
  button->crownOff = crownOff;
  button->colorText = sw::Color::Hex(0x3D4F73);
  button->colorTextHighlighted = sw::Color::White();
  button->deselectedColor = sw::Color::Hex(0xFFFFFF);
  sw::Ref<NavigationBarButton> self(button);
  MakeButton(face, background)->onClick.Add(button, [self] {
    if (NavigationBarButton* b = self.get()) b->GoToPage();
  });
  return root;
}

// --- the scene

void BuildMenu(sw::Scene&) {
  sw::Object* cameraObject = sw::Object::Create("Main Camera");
  cameraObject->transform().SetPosition({0, 0, -10});
  cameraObject->AddComponent<sw::Camera>();
  Audio::AudioContainer::Create(nullptr, "Menu Music");

  sw::Object* canvas = CanvasRoot("MenuCanvas", 0);
  Stretched("Background", canvas)->AddComponent<sw::RawImage>()->SetTexture(Sky());

  sw::Object* view = Stretched("MenuScroll", canvas);
  view->AddComponent<sw::RectMask2D>();
  view->AddComponent<sw::RawImage>()->SetColor(sw::Color::Clear());
  sw::Object* content = Band("ScrollRectContent", view, 0, 2400);
  auto* scroll = view->AddComponent<sw::ScrollRect>();
  scroll->SetContent(content);
  scroll->horizontal = false;
  scroll->movementType = sw::ScrollRect::MovementType::Elastic;

  // Top bar: settings and the maker's logo.
  sw::Object* topBar = Band("TopBar", content, 0, kTopBarHeight);
  sw::Object* settings = Rect("SettingsButton", topBar, {0, 0.5f}, {140, -10}, {190, 190});
  sw::Image* settingsImage = Picture(settings, "button_settings");
  // The grown-ups' way in, behind the parental gate, on the other side of the logo.
  sw::Object* parents = Rect("ParentsButton", topBar, {1, 0.5f}, {-140, -10}, {190, 190});
  sw::Image* parentsImage = Picture(parents, "button_parents");
  sw::Object* logo = Rect("LarkmoorLogo", topBar, {0.5f, 0.5f}, {0, -10}, {600, 207});
  sw::Image* logoImage = Picture(logo, "logo");
  logoImage->raycastTarget = false;
  logoImage->SetPreserveAspect(true);

  // The navigation bar's home, and the bar: a horizontally scrolled row of buttons.
  sw::Object* navigationHome = Band("NavigationBarContainer", content, kTopBarHeight, kNavigationBarHeight);
  sw::Object* bar = Stretched("NavigationBar", navigationHome);
  bar->AddComponent<sw::Image>()->SetColor(sw::Color::Hex(0xE4F6FF));
  sw::Object* barView = Stretched("NavigationScroll", bar);
  barView->AddComponent<sw::RectMask2D>();
  sw::Object* row = sw::Object::CreateRect("NavigationRow", barView);
  row->transform().SetAnchors({0, 0}, {0, 1});
  row->transform().SetPivot({0, 0.5f});
  row->transform().SetSizeDelta({1080, 0});
  auto* barScroll = barView->AddComponent<sw::ScrollRect>();
  barScroll->SetContent(row);
  barScroll->vertical = false;
  barScroll->movementType = sw::ScrollRect::MovementType::Clamped;
  auto* navigation = bar->AddComponent<NavigationBarController>();
  navigation->scrollRect = barView;
  navigation->scrollRectContent = row;

  // Title bar: the category's name in its colour, and played/shown.
  sw::Object* title =
      Band("TitleBar", content, kTopBarHeight + kNavigationBarHeight + 10, kTitleBarHeight - 20, 30);
  sw::Image* titleBackground = Picture(title, "title_bar", {104, 104, 104, 104});
  titleBackground->raycastTarget = false;
  sw::Object* titleText = Stretched("CategoryTitle", title);
  titleText->transform().SetOffsetMin({72, 10});  // clear of the bar's round end
  titleText->transform().SetOffsetMax({-330, -10});
  sw::Text* titleLabel = Label(titleText, "", 76, sw::Color::White(), true);
  titleLabel->SetAlignment(sw::TextAnchor::MiddleLeft);
  titleLabel->SetBestFit(true, 40, 76);
  sw::Object* score = Rect("Score", title, {1, 0.5f}, {-190, 18}, {230, 90});
  sw::Text* scoreLabel = Label(score, "", 66, sw::Color::White(), true);
  sw::Object* scorePart2 = Rect("ScoreLabel", title, {1, 0.5f}, {-190, -38}, {230, 46});
  sw::Text* scorePart2Label = Label(scorePart2, "menuPlayed", 36, sw::Color::White(), false);
  scorePart2->AddComponent<LocalizableLabel>();
  sw::Object* check = Rect("Checkmark", title, {1, 0.5f}, {-50, 0}, {100, 100});
  Picture(check, "checkmark")->raycastTarget = false;
  auto* titleBar = title->AddComponent<TitleBar>();
  titleBar->title = titleLabel;
  titleBar->scoreTextPart1 = scoreLabel;
  titleBar->scoreTextPart2 = scorePart2Label;
  titleBar->checkmark = check;
  titleBar->background = titleBackground;

  sw::Object* pages = Band("PageContainer", content, kPageTop, 600);

  // Fixed on screen: where the bar sticks, and the two markers.
  sw::Object* overlay = Stretched("MenuOverlay", canvas);
  sw::Object* screenContainer = Band("ScreenContainer", canvas, 0, kNavigationBarHeight);
  // The top bar's top edge above the boundary: it has scrolled out and the bar sticks; above
  // the line: the settings button and the logo fade.
  sw::Object* boundary = Rect("ScrollRectBoundary", canvas, {0.5f, 1}, {0, kTopBarHeight}, {10, 0});
  sw::Object* hideLine = Rect("HideButtonsLine", canvas, {0.5f, 1}, {0, 90}, {10, 0});

  // The strip that tells how many puzzles open the page.
  sw::Object* playBar = Rect("ProgressivePlayBar", canvas, {0.5f, 0}, {0, 150}, {1000, 230});
  Picture(playBar, "panel", {110, 110, 110, 110});
  sw::Object* playPadlock = Rect("Padlock", playBar, {0, 0.5f}, {120, 4}, {150, 150});
  Picture(playPadlock, "padlock")->raycastTarget = false;
  sw::Object* lockText = Stretched("CategoryLockLabel", playBar);
  lockText->transform().SetOffsetMin({220, 108});
  lockText->transform().SetOffsetMax({-80, -14});
  sw::Text* lockLabel = Label(lockText, "categoryLockOne", 52, kInk, true);
  lockLabel->SetBestFit(true, 30, 48);
  // Under the sentence, the same count in puzzle marks.
  sw::Object* marks = Stretched("PuzzleMarks", playBar);
  marks->transform().SetAnchors({0, 0}, {1, 0});
  marks->transform().SetPivot({0.5f, 0});
  marks->transform().SetOffsetMin({220, 14});
  marks->transform().SetOffsetMax({-80, 108});
  auto* marksRow = marks->AddComponent<sw::HorizontalLayoutGroup>();
  marksRow->spacing = 4;
  marksRow->childAlignment = sw::TextAnchor::MiddleCenter;
  marksRow->childForceExpandWidth = false;
  marksRow->childForceExpandHeight = false;
  auto* categoryLock = lockText->AddComponent<CategoryLock>();
  categoryLock->label = lockLabel;
  categoryLock->marks = marks;
  categoryLock->singularLocalizationKey = "categoryLockOne";
  categoryLock->pluralLocalizationKey = "categoryLockMany";
  playBar->SetActive(false);

  // The unlock: a dark veil and the padlock that drops in and opens.
  sw::Object* dark = Stretched("PadlockDarkOverlay", canvas);
  dark->AddComponent<sw::Image>()->SetColor(sw::Color(0.06f, 0.08f, 0.18f, 0.72f));
  sw::Object* padlock = sw::CreatePadlock(dark, "UnlockPadlock");
  padlock->transform().SetAnchoredPosition({0, 1400});
  padlock->transform().SetLocalScale({2.2f, 2.2f, 1});
  // Hidden until an unlock plays (the controller shows it then, and the padlock is painted then).
  dark->SetActive(false);

  sw::Object* holder = sw::Object::Create("MenuController");
  holder->AddComponent<ThumbnailFactory>();
  auto* menu = holder->AddComponent<MenuController>();
  menu->progressivePlayBar = playBar;
  menu->categoryLock = categoryLock;
  menu->padlockDarkOverlay = dark;
  menu->padlockAnimation = padlock->GetComponent<sw::KeyframeAnimation>();
  menu->navigationBarContainer = navigationHome;
  menu->navigationBar = bar;
  menu->topBar = topBar;
  menu->scrollRectBoundary = boundary;
  menu->screenContainer = screenContainer;
  menu->pageContainer = pages;
  menu->hideButtonsLine = hideLine;
  menu->scrollRectContent = content;
  menu->scrollRect = scroll;
  menu->titleBar = titleBar;
  menu->settingsButton = settingsImage;
  menu->parentsButton = parentsImage;
  menu->larkmoorLogo = logoImage;
  menu->categoryPageTemplate = MenuCategoryPage::TEMPLATE_NAME;
  sw::Ref<MenuController> self(menu);
  MakeButton(settings, settingsImage)->onClick.Add(menu, [self] {
    if (MenuController* m = self.get()) m->SettingsButtonCallback();
  });
  MakeButton(parents, parentsImage)->onClick.Add(menu, [self] {
    if (MenuController* m = self.get()) m->ParentPageButtonCallback();
  });

  MenuSceneParts parts{canvas, content, overlay, menu};
  for (const auto& extension : Extensions()) extension(parts);
}

}  // namespace

// Takes effect from the next build of the menu on. Entries are never removed, so an extension runs
// again each time the scene is built. Do not call this from inside an extension: growing the
// vector would invalidate the loop in BuildMenu.
void AddMenuSceneExtension(std::function<void(MenuSceneParts&)> extension) {
  Extensions().push_back(std::move(extension));
}

// Call it before the menu scene is loaded, since pages, thumbnails and navigation buttons are all
// instantiated by these names.
void RegisterMenuScene() {
  sw::SceneManager::RegisterScene(MenuController::SCENE_NAME, BuildMenu);
  sw::Prefabs::Register(MenuCategoryPage::TEMPLATE_NAME, BuildCategoryPage);
  sw::Prefabs::Register(ThumbnailFactory::NORMAL_TEMPLATE, BuildNormalThumbnail);
  sw::Prefabs::Register(ThumbnailFactory::RACER_TEMPLATE, BuildRacerThumbnail);
  sw::Prefabs::Register(NavigationBarButton::TEMPLATE_NAME, BuildNavigationButton);
}

}  // namespace sprig
