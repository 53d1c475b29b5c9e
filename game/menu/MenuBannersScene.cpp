// The banner row of the menu: built into every "_Scenes/NewMenu" by a menu
// scene extension, between the top bar and the category buttons (which move
// down by the row's height; the point where the category buttons stick moves
// with them).

#include <string>

#include "engine/core/Object.h"
#include "engine/render/Graphic.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutGroups.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/content/SeasonalContent.h"
#include "game/furniture/MenuArt.h"
#include "game/furniture/PopupPicture.h"
#include "game/localization/LocalizableLabel.h"
#include "game/menu/MenuBanners.h"
#include "game/menu/MenuPage.h"
#include "game/menu/MenuScene.h"

namespace sprig {
namespace {

using namespace MenuArt;

// This is the 500 high tile plus the 20 of padding above it and the 20 below it that AddBanners
// sets. The same number sizes the band and moves everything beneath it, so a taller tile or more
// padding needs a new value here.
constexpr float kBannerRowHeight = 540;
constexpr sw::Vec2 kTile{500, 500};
// The 960 x 540 "thumbnail_big", scaled to stand inside the card's border and shadow.
constexpr sw::Vec2 kPicture{400, 225};
// These five are the same values as MenuController::pageColors in another order. Nothing links the
// two lists, so a colour changed in one has to be changed in the other by hand.
const sw::Color kDailyColor = sw::Color::Hex(0xFAA61A);
const sw::Color kMonthlyColor = sw::Color::Hex(0x00AEEF);
const sw::Color kSeasonColor = sw::Color::Hex(0x72BF44);
const sw::Color kPromoColor = sw::Color::Hex(0xF64BB0);
const sw::Color kEmailColor = sw::Color::Hex(0xEB5E2A);

// Makes a label from a localization key. The key goes in as the text, LocalizableLabel joins it on
// the same object, and best fit then lets long words shrink to half the size: 56 may go down to
// 28, 30 down to 15.
sw::Text* KeyLabel(sw::Object* o, const std::string& key, int size, sw::Color color, bool bold) {
  sw::Text* text = Label(o, key, size, color, bold);
  o->AddComponent<LocalizableLabel>();
  text->SetBestFit(true, size / 2, size);
  return text;
}

// A template, so that it takes both the plain lambdas of the builders and the std::function of
// BigButton. The listener is added under the banner component as its owner, not under the button.
template <typename F>
sw::Button* ButtonOn(sw::Object* o, sw::Image* target, sw::Component* owner, F action) {
  auto* button = o->AddComponent<sw::Button>();
  button->SetTargetGraphic(target);
  button->onClick.Add(owner, action);
  return button;
}

// A tile: a white card with a coloured title strip at its top.
sw::Object* Tile(const std::string& name, sw::Object* row, sw::Color color) {
  sw::Object* tile = sw::Object::CreateRect(name, row);
  // Only the size is set: the row's HorizontalLayoutGroup places the tiles, so a position given
  // here would be overwritten.
  tile->transform().SetSizeDelta(kTile);
  Picture(tile, "panel", {110, 110, 110, 110});
  (void)color;
  return tile;
}

// The strip is 440 wide on the 500 wide tile. The builders call this after the tile's other
// content, which puts the strip last among its siblings.
sw::Object* TitleStrip(const std::string& name, sw::Object* parent, const std::string& key, sw::Color color) {
  sw::Object* strip = Rect(name, parent, {0.5f, 1}, {0, -58}, {kTile.x - 60, 96});
  Picture(strip, "title_bar")->SetColor(color);
  // Clear of the strip's soft shadow and its round ends: white on the white card is lost.
  sw::Object* text = Stretched(name + "Label", strip);
  // The insets leave the words 440 - 112 = 328 of width and 96 - 26 = 70 of height, and best fit
  // works within that box.
  text->transform().SetOffsetMin({56, 12});
  text->transform().SetOffsetMax({-56, -14});
  KeyLabel(text, key, 40, sw::Color::White(), true);
  return strip;
}

// The picture frame, with the placeholder stretched inside it.
sw::Image* PictureFrame(const std::string& name, sw::Object* parent, sw::Color color) {
  // The frame is 12 larger than the picture both ways, 412 x 237. The inner image is inset by 6 on
  // each side, which brings it back to 400 x 225 and leaves a coloured edge 6 wide.
  sw::Object* frame = Rect(name + "Frame", parent, {0.5f, 0.5f}, {0, 10}, kPicture + sw::Vec2{12, 12});
  frame->AddComponent<sw::Image>()->SetColor(color);
  sw::Object* picture = Stretched(name, frame);
  picture->transform().SetOffsetMin({6, 6});
  picture->transform().SetOffsetMax({-6, -6});
  auto* image = picture->AddComponent<sw::Image>();
  image->SetColor(sw::Color::White());
  // The inner image is returned, not the frame, because it is the one the banner components keep
  // as their thumbnail placeholder.
  return image;
}

// Returns the label, not the button. The label is a direct child of the button's object, so a
// caller that needs the button goes through the label's parent, as BuildDaily does.
sw::Text* BigButton(const std::string& name, sw::Object* parent, const std::string& sprite,
                    const std::string& key, sw::Vec2 position, sw::Component* owner,
                    std::function<void()> action) {
  sw::Object* o = Rect(name, parent, {0.5f, 0}, position, {340, 134});
  sw::Image* image = Picture(o, sprite);
  ButtonOn(o, image, owner, std::move(action));
  // Within the pill's shadow and round ends, however long the word is in the player's language.
  sw::Object* text = Stretched(name + "Label", o);
  text->transform().SetOffsetMin({56, 16});
  text->transform().SetOffsetMax({-56, -12});
  return KeyLabel(text, key, 56, sw::Color::White(), true);
}

// A panel over the whole tile with a message and one button.
sw::Object* MessagePanel(const std::string& name, sw::Object* tile, const std::string& messageKey,
                         const std::string& buttonName, const std::string& buttonKey, sw::Component* owner,
                         std::function<void()> action) {
  sw::Object* panel = Stretched(name, tile);
  Picture(panel, "panel", {110, 110, 110, 110});
  // A message that has a picture (PopupPicture.h) shows it on top, the words below it.
  sw::Object* pictureObject = Rect(name + "Picture", panel, {0.5f, 1}, {0, -108}, {190, 190});
  auto* picture = pictureObject->AddComponent<sw::Image>();
  // The picture is only decoration and must not take touches.
  picture->raycastTarget = false;
  picture->SetPreserveAspect(true);
  // The answer picks the layout of the words: with a picture they get a 420 x 150 box further
  // down, without one a 390 x 230 box near the top.
  const bool pictured = ShowPopupPicture(picture, messageKey);
  sw::Object* message = pictured ? Rect(name + "Message", panel, {0.5f, 1}, {0, -268}, {kTile.x - 80, 150})
                                 : Rect(name + "Message", panel, {0.5f, 1}, {0, -150}, {kTile.x - 110, 230});
  sw::Text* words = KeyLabel(message, messageKey, 46, kInk, true);
  words->SetAlignment(sw::TextAnchor::MiddleCenter);
  // KeyLabel has just set a range of 23 to 46. The lower box beneath a picture gets 28 to 44
  // instead, so this has to come after KeyLabel.
  if (pictured) words->SetBestFit(true, 28, 44);
  BigButton(buttonName, panel, "button_orange", buttonKey, {0, 90}, owner, std::move(action));
  // The panel is not hidden here. The caller hands it to its banner component, which holds the
  // reference from then on.
  return panel;
}

// One figure of the countdown. It uses Label directly, as a digit is no localization key, and
// reads "0" until the banner component writes to it.
sw::Text* Digit(const std::string& name, sw::Object* parent, float x) {
  sw::Object* o = Rect(name, parent, {0.5f, 0.5f}, {x, -14}, {58, 80});
  return Label(o, "0", 70, sw::Color::White(), true);
}

void BuildDaily(sw::Object* row) {
  sw::Object* tile = Tile("DailyChallengeBanner", row, kDailyColor);
  auto* banner = tile->AddComponent<DailyChallengeBannerController>();
  // The listeners hold this reference and not the raw pointer, and each one tests it first, so a
  // tap that comes after the banner is gone does nothing. The other builders follow the same
  // pattern.
  sw::Ref<DailyChallengeBannerController> self(banner);
  // Turns a member function into a listener: it returns a closure with its own copy of the
  // reference and of the function pointer, so it outlives this builder.
  auto call = [self](void (DailyChallengeBannerController::*f)()) {
    return [self, f] {
      if (auto* b = self.get()) (b->*f)();
    };
  };

  sw::Object* normal = Stretched("DailyNormalPanel", tile);
  banner->thumbnailPlaceholder = PictureFrame("DailyThumbnail", normal, kDailyColor);
  // The picture is a button too and does the same as the play button below it.
  ButtonOn(banner->thumbnailPlaceholder->object(), banner->thumbnailPlaceholder.get(), banner,
           call(&DailyChallengeBannerController::OpenPuzzle));
  banner->playButtonLabel = BigButton("DailyPlayButton", normal, "button_green", "dailyChallengePlay",
                                      {0, 72}, banner, call(&DailyChallengeBannerController::OpenPuzzle));
  // BigButton gave back the label, and its parent is the object that carries the Button.
  banner->playButton = banner->playButtonLabel->object()->parent()->GetComponent<sw::Button>();
  banner->normalPanelTitleBar = TitleStrip("DailyTitleBar", normal, "dailyChallengeTitle", kDailyColor);
  banner->normalPanel = normal;

  // The countdown takes the title strip's place: "Next challenge in" and HH:MM.
  sw::Object* countdown = Rect("DailyCountdownPanel", tile, {0.5f, 1}, {0, -70}, {kTile.x - 36, 108});
  Picture(countdown, "title_bar")->SetColor(sw::Color::Hex(0x3D4F73));
  sw::Object* nextIn = Rect("DailyCountdownLabel", countdown, {0.5f, 1}, {0, -20}, {kTile.x - 60, 34});
  KeyLabel(nextIn, "dailyChallengeNextIn", 30, sw::Color::White(), false);
  // The figures of a pair stand 56 apart, at -96 and -40 and at 40 and 96. The gap of 80 in the
  // middle holds the colon, which never changes and so is not kept in the banner.
  banner->countdownHoursTens = Digit("CountdownHoursTens", countdown, -96);
  banner->countdownHoursUnits = Digit("CountdownHoursUnits", countdown, -40);
  Label(Rect("CountdownColon", countdown, {0.5f, 0.5f}, {0, -14}, {30, 80}), ":", 70, sw::Color::White(),
        true);
  banner->countdownMinutesTens = Digit("CountdownMinutesTens", countdown, 40);
  banner->countdownMinutesUnits = Digit("CountdownMinutesUnits", countdown, 96);
  banner->countdownPanel = countdown;

  // The three message panels are made last, so they come after the normal panel and the countdown
  // among the tile's children. The error and the no-internet panel share the retry callback; the
  // update panel has its own.
  banner->errorPanel =
      MessagePanel("DailyErrorPanel", tile, "dailyChallengeError", "DailyErrorRetryButton", "buttonRetry",
                   banner, call(&DailyChallengeBannerController::RetryButtonCallback));
  banner->noInternetPanel =
      MessagePanel("DailyNoInternetPanel", tile, "dailyChallengeNoInternet", "DailyNoInternetRetryButton",
                   "buttonRetry", banner, call(&DailyChallengeBannerController::RetryButtonCallback));
  banner->updatePanel =
      MessagePanel("DailyUpdatePanel", tile, "dailyChallengeUpdate", "DailyUpdateButton", "forceUpdateButton",
                   banner, call(&DailyChallengeBannerController::UpdateButtonCallback));
}

void BuildMonthly(sw::Object* row) {
  sw::Object* tile = Tile("MonthlyPuzzleBanner", row, kMonthlyColor);
  auto* banner = tile->AddComponent<MonthlyPuzzleBannerController>();
  sw::Ref<MonthlyPuzzleBannerController> self(banner);
  auto open = [self] {
    if (auto* b = self.get()) b->OpenPuzzle();
  };
  // The component gets the whole card here, since this banner has no separate panels for its
  // states.
  banner->banner = tile;
  banner->thumbnailPlaceholder = PictureFrame("MonthlyThumbnail", tile, kMonthlyColor);
  ButtonOn(banner->thumbnailPlaceholder->object(), banner->thumbnailPlaceholder.get(), banner, open);
  BigButton("MonthlyPlayButton", tile, "button_green", "dailyChallengePlay", {0, 72}, banner, open);
  TitleStrip("MonthlyTitleBar", tile, "monthlyPuzzleTitle", kMonthlyColor);
}

void BuildSeasonal(sw::Object* row) {
  sw::Object* tile = Tile("SeasonalCategoryBanner", row, kSeasonColor);
  auto* banner = tile->AddComponent<SeasonalCategoryBannerController>();
  sw::Ref<SeasonalCategoryBannerController> self(banner);
  auto go = [self] {
    if (auto* b = self.get()) b->ScrollToCategory();
  };
  sw::Object* art = Rect("SeasonalArt", tile, {0.5f, 0.5f}, {0, 10}, kPicture);
  sw::Image* artImage = Picture(art, "panel_blue", {80, 80, 80, 80});
  artImage->SetColor(kSeasonColor);
  ButtonOn(art, artImage, banner, go);
  // The stars stand at x = -140, 0 and 140. Each is 130 wide, which leaves 10 between neighbours.
  for (int i = 0; i < 3; ++i) {
    sw::Object* star =
        Rect("SeasonalStar" + std::to_string(i), art, {0.5f, 0.5f}, {-140.0f + 140.0f * i, 0}, {130, 130});
    // Stars lie over the art, which is itself a button, so they must let the tap through to it.
    Picture(star, "star_on")->raycastTarget = false;
  }
  BigButton("SeasonalBannerButton", tile, "button_blue", "seasonalBannerCta", {0, 72}, banner, go);
  TitleStrip("SeasonalTitleBar", tile, "seasonalBannerTitle", kSeasonColor);
}

void BuildEmailCapture(sw::Object* row) {
  sw::Object* tile = Tile("EmailCaptureBanner", row, kEmailColor);
  auto* banner = tile->AddComponent<EmailCaptureBannerController>();
  sw::Ref<EmailCaptureBannerController> self(banner);
  auto open = [self] {
    if (auto* b = self.get()) b->OpenEmailPopup();
  };
  banner->banner = tile;
  // The request and the thanks are two panels over the same area, both handed to the component.
  // The title strip hangs on the tile itself and so belongs to neither.
  sw::Object* capture = Stretched("EmailCapturePanel", tile);
  sw::Object* message = Rect("EmailBannerMessage", capture, {0.5f, 0.5f}, {0, 10}, {kPicture.x, 200});
  KeyLabel(message, "emailBannerMessage", 48, kInk, true)->SetAlignment(sw::TextAnchor::MiddleCenter);
  BigButton("EmailBannerButton", capture, "button_orange", "emailPopupSubmit", {0, 72}, banner, open);
  banner->emailCapturePanel = capture;
  sw::Object* success = Stretched("EmailSuccessPanel", tile);
  sw::Object* thanks = Rect("EmailBannerSuccess", success, {0.5f, 0.5f}, {0, -20}, {kPicture.x, 260});
  KeyLabel(thanks, "emailBannerSuccess", 50, kInk, true)->SetAlignment(sw::TextAnchor::MiddleCenter);
  banner->successPanel = success;
  TitleStrip("EmailTitleBar", tile, "emailBannerTitle", kEmailColor);
}

void BuildCrossPromo(sw::Object* row) {
  sw::Object* tile = Tile("CrossPromoBanner", row, kPromoColor);
  auto* banner = tile->AddComponent<CrossPromoBannerController>();
  sw::Ref<CrossPromoBannerController> self(banner);
  auto open = [self] {
    if (auto* b = self.get()) b->OpenUrl();
  };
  // Unlike the art of the seasonal banner, this art carries no button: only the button below it
  // opens the link.
  sw::Object* art = Rect("CrossPromoArt", tile, {0.5f, 0.5f}, {0, 10}, kPicture);
  Picture(art, "panel_blue", {80, 80, 80, 80})->SetColor(kPromoColor);
  Picture(Rect("CrossPromoIcon", art, {0.5f, 0.5f}, {0, 0}, {220, 220}), "icon_games")->raycastTarget = false;
  BigButton("CrossPromoButton", tile, "button_pink", "crossPromoCta", {0, 72}, banner, open);
  TitleStrip("CrossPromoTitleBar", tile, "crossPromoTitle", kPromoColor);
}

// Moves a named object by dy, where a positive value is up. A missing root or name is skipped, so
// a scene without one of the objects still gets its banners.
void Shift(sw::Object* root, const std::string& name, float dy) {
  sw::Object* o = root ? root->FindChild(name) : nullptr;
  if (!o) return;
  const sw::Vec2 p = o->transform().anchoredPosition();
  o->transform().SetAnchoredPosition({p.x, p.y + dy});
}

void AddBanners(MenuSceneParts& parts) {
  sw::Object* content = parts.scrollContent;
  if (!content) return;
  // Everything below the top bar moves down by the row; the sticking point with it.
  for (const char* name : {"NavigationBarContainer", "TitleBar", "PageContainer"}) {
    Shift(content, name, -kBannerRowHeight);
  }
  // This one moves up, not down. MenuController::Update makes the bar stick once the top bar has
  // risen above this line; with the bar 540 lower in the content, the view has to scroll 540
  // further before that happens.
  Shift(parts.canvas, "ScrollRectBoundary", kBannerRowHeight);

  sw::Object* band = sw::Object::CreateRect("BannerRow", content);
  band->transform().SetAnchors({0, 1}, {1, 1});
  band->transform().SetPivot({0.5f, 1});
  // With the pivot at the top edge, the band covers the content from 300 to 840 below its top. The
  // anchors stretch it sideways, so the zero width in the size delta means the full width.
  band->transform().SetAnchoredPosition({0, -300});
  band->transform().SetSizeDelta({0, kBannerRowHeight});
  // The row is wider than the band, so what sticks out at the sides is cut off.
  band->AddComponent<sw::RectMask2D>();
  // An invisible graphic over the whole band, so that a drag starting in a gap between two tiles
  // still has something to hit.
  band->AddComponent<sw::RawImage>()->SetColor(sw::Color::Clear());
  sw::Object* row = sw::Object::CreateRect("BannerRowContent", band);
  // The row is tied to the band's left edge with its pivot there too, so it grows to the right as
  // the fitter widens it.
  row->transform().SetAnchors({0, 0}, {0, 1});
  row->transform().SetPivot({0, 0.5f});
  auto* layout = row->AddComponent<sw::HorizontalLayoutGroup>();
  layout->spacing = 26;
  layout->padding = {27, 27, 20, 20};
  // Without forced expansion the tiles keep their own 500 x 500.
  layout->childForceExpandWidth = false;
  layout->childForceExpandHeight = false;
  layout->childAlignment = sw::TextAnchor::MiddleLeft;
  // The width follows the tiles: five of 500, four gaps of 26 and two paddings of 27 make 2658.
  // This is the length the scroll view moves over.
  row->AddComponent<sw::ContentSizeFitter>()->horizontalFit = sw::ContentSizeFitter::FitMode::PreferredSize;
  auto* scroll = band->AddComponent<sw::ScrollRect>();
  scroll->SetContent(row);
  // The row scrolls sideways only; moving up and down is left to the menu's own scroll view.
  scroll->vertical = false;
  scroll->movementType = sw::ScrollRect::MovementType::Clamped;

  // The order of these calls is the order of the tiles from left to right.
  BuildDaily(row);
  BuildMonthly(row);
  BuildSeasonal(row);
  BuildEmailCapture(row);
  BuildCrossPromo(row);
}

}  // namespace

void RegisterMenuBanners() {
  static bool registered = false;
  // A second call must not add the extension again, or each menu would get two rows and be shifted
  // twice.
  if (registered) return;
  registered = true;
  AddMenuSceneExtension(AddBanners);
  // A function is handed over and not a value, so the season is worked out each time the page asks
  // for it.
  MenuCategoryPage::currentSeason = [] {
    return std::string(SeasonalContentManager::ToString(SeasonalContentManager::CurrentSeason()));
  };
}

}  // namespace sprig
