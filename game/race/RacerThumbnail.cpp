/*
 * Builds the card of a race and fills in its result badge. MakeRacerThumbnail registers the
 * template, then Create copies it and hands the copy to Init, which keeps what the card opens and
 * looks up the stored score and maximum under the id's text. Those two numbers go to SetState,
 * which decides the badge's visibility, text and colours. AddRaceResultBadge feeds SetState in the
 * same way for a badge placed on some other card.
 */
#include "game/race/RacerThumbnail.h"

#include <fmt/format.h>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/furniture/PuzzleArt.h"
#include "game/progression/StarSystemManager.h"

namespace sprig {
namespace {

// Text colour of a freshly built badge; SetState replaces it with white or the page's colour.
constexpr sw::Color kInk = sw::Color::Hex(0x2f3e5c);
// The badge's colour where nothing gives the page's.
constexpr sw::Color kRaceOrange = sw::Color::Hex(0xff8c42);

}  // namespace

sw::Color RacerThumbnailScore::PageColor() {
  // Calling an empty std::function throws, so it is tested first. The colour is read at each
  // SetState; a badge already set does not follow a later change of page by itself.
  return pageColor ? pageColor() : kRaceOrange;
}

void RacerThumbnailScore::SetState(int32_t score, int32_t maxScore) {
  // Before the race has been played the card shows what it hunts (the
  // preview drawn into the picture's corner) and no badge.
  object()->SetActive(score > 0);
  const sw::Color colour = PageColor();
  sw::Text* text = scoreText.get();
  // With 7 of 12 the text becomes "7/12"; with 0 of 12 the badge is hidden and its old text is
  // left alone.
  if (text && score > 0) text->SetText(fmt::format("{}/{}", score, maxScore));
  if (IsPerfect(score, maxScore)) {
    if (text) text->SetColor({1, 1, 1, 1});
    // The background is the Image on the badge's own object, so the component has to sit beside
    // it, as MakeRacerScoreBadge arranges.
    if (auto* background = object()->GetComponent<sw::Image>()) background->SetColor(colour);
  } else if (text) {
    text->SetColor(colour);
  }
}

void RacerThumbnail::Dump(sw::DumpFields& out) const {
  out.Add("id", id.ToString());
  out.Add("IsPlayed", IsPlayed);
}

RacerThumbnail* RacerThumbnail::Create(const sw::PrefabFactory& thumbnailTemplate, sw::Object* parent,
                                       std::shared_ptr<sw::Sprite> sprite, std::optional<std::string> url,
                                       PuzzleType type, PuzzleId id, int32_t categoryIndex) {
  if (!thumbnailTemplate) return nullptr;
  sw::Object* copy = sw::Prefabs::Instantiate(thumbnailTemplate, parent);
  // The component is looked for on the copy itself, so a template has to carry RacerThumbnail on
  // its root; otherwise the result is null.
  auto* thumbnail = copy ? copy->GetComponent<RacerThumbnail>() : nullptr;
  if (!thumbnail) return nullptr;
  thumbnail->Init(std::move(sprite), std::move(url), type, std::move(id), categoryIndex);
  return thumbnail;
}

void RacerThumbnail::Init(std::shared_ptr<sw::Sprite> sprite, std::optional<std::string> raceUrl,
                          PuzzleType raceType, PuzzleId raceId, int32_t category) {
  type = raceType;
  id = std::move(raceId);
  url = std::move(raceUrl);
  categoryIndex = category;
  // Without a sprite the picture of the template stays.
  if (sw::Image* picture = image.get(); picture && sprite) picture->SetSprite(std::move(sprite));

  // Taken from the member, because raceId has already been moved from. The same text is the key
  // for both the score and the maximum.
  const std::string key = id.ToString();
  const int32_t score = StarSystemManager::GetScore(key);
  const int32_t maxScore = StarSystemManager::GetRacerMaxScore(key);
  if (score > 0) IsPlayed = true;
  if (sw::Object* badge = scoreSection.get()) {
    if (auto* state = badge->GetComponent<RacerThumbnailScore>()) {
      state->raceId = id;
      state->SetState(score, maxScore);
    }
  }
}

sw::Object* MakeRacerScoreBadge(sw::Object* parent) {
  sw::Object* badge = sw::Object::CreateRect("ScoreSection", parent);
  // Anchor and pivot are both the bottom right corner, so the offset below puts the badge's own
  // corner 24 units left of and 24 above the card's.
  badge->transform().SetAnchors({1, 0}, {1, 0});
  badge->transform().SetPivot({1, 0});
  badge->transform().SetAnchoredPosition({-24, 24});
  badge->transform().SetSizeDelta({340, 140});
  auto* background = badge->AddComponent<sw::Image>();
  if (auto panel = PuzzleArt::UiSprite("panel")) {
    background->SetSprite(panel);
    // Slicing needs a border; a panel sprite without one keeps the image's default type.
    if (!panel->border().empty()) background->SetType(sw::Image::Type::Sliced);
  }
  background->SetColor(sw::Color::White());
  // The badge lies over the card's picture, so neither it nor its text may catch the taps meant
  // for what is underneath.
  background->raycastTarget = false;
  auto* score = badge->AddComponent<RacerThumbnailScore>();

  sw::Object* label = sw::Object::CreateRect("ScoreText", badge);
  label->transform().StretchToParent({28, 10}, {28, 10});
  auto* text = label->AddComponent<sw::Text>();
  text->SetFontStyle(sw::FontStyle::Bold);
  text->SetFontSize(80);
  text->SetBestFit(true, 36, 80);
  text->SetAlignment(sw::TextAnchor::MiddleCenter);
  text->SetColor(kInk);
  text->raycastTarget = false;
  // SetState reaches the label only through this reference; without it just the visibility and the
  // perfect background would change.
  score->scoreText = text;
  return badge;
}

sw::Object* AddRaceResultBadge(sw::Object* thumbnail, const PuzzleId& id) {
  sw::Object* badge = MakeRacerScoreBadge(thumbnail);
  const std::string key = id.ToString();
  if (auto* state = badge->GetComponent<RacerThumbnailScore>()) {
    state->raceId = id;
    state->SetState(StarSystemManager::GetScore(key), StarSystemManager::GetRacerMaxScore(key));
  }
  return badge;
}

sw::Object* MakeRacerThumbnailTemplate(sw::Object* parent) {
  sw::Object* root = sw::Object::CreateRect("RacerThumbnail", parent);
  root->transform().SetSizeDelta({1294, 402});
  auto* picture = root->AddComponent<sw::Image>();
  picture->SetPreserveAspect(false);
  auto* button = root->AddComponent<sw::Button>();
  button->SetTargetGraphic(picture);
  auto* thumbnail = root->AddComponent<RacerThumbnail>();
  thumbnail->image = picture;
  thumbnail->button = button;

  // Init finds the badge through this reference, not by its name.
  thumbnail->scoreSection = MakeRacerScoreBadge(root);
  return root;
}

void RegisterRacerThumbnailTemplate() {
  sw::Prefabs::Register(RacerThumbnail::TEMPLATE_NAME, MakeRacerThumbnailTemplate);
}

RacerThumbnail* MakeRacerThumbnail(sw::Object* parent, std::shared_ptr<sw::Sprite> sprite,
                                   std::optional<std::string> url, PuzzleId id, int32_t categoryIndex) {
  // The factory below looks the template up by name, so it has to be registered before Create
  // runs.
  RegisterRacerThumbnailTemplate();
  const sw::PrefabFactory factory = [](sw::Object* p) {
    return sw::Prefabs::Instantiate(RacerThumbnail::TEMPLATE_NAME, p);
  };
  return RacerThumbnail::Create(factory, parent, std::move(sprite), std::move(url), PuzzleType::Racer,
                                std::move(id), categoryIndex);
}

}  // namespace sprig
