/*
 * Registers two script commands that check the state of a race and return an error when it differs
 * from what the script expects. The first looks its key up in a table of reader functions, which
 * turn the live race and its score tray into numbers, and compares within a tolerance. The second
 * searches the object tree for a shown badge and compares strings exactly. The table also supplies
 * the key list in the help and error texts, so a key added there appears in both.
 */
#include "game/race/RaceDriverCommands.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/driver/Driver.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/HintButton.h"
#include "game/race/RacerManager.h"
#include "game/race/RacerThumbnail.h"
#include "game/race/ScoreMenu.h"

namespace sprig {
namespace {

using Reader = std::function<double(RacerManager&)>;

// Built on the first call and shared afterwards, so references and iterators into it stay valid.
const std::map<std::string, Reader>& Readers() {
  static const std::map<std::string, Reader> readers = {
      {"found", [](RacerManager&) { return static_cast<double>(ScoreMenu::GetFoundObjects()); }},
      {"objects", [](RacerManager&) { return static_cast<double>(ScoreMenu::GetObjectsNumber()); }},
      {"countdown", [](RacerManager& m) { return m.CountdownLeft(); }},
      {"remaining", [](RacerManager& m) { return m.RemainingTime(); }},
      {"paused", [](RacerManager& m) { return m.IsPaused() ? 1.0 : 0.0; }},
      {"ended", [](RacerManager& m) { return m.isEnded() ? 1.0 : 0.0; }},
      {"hint",
       [](RacerManager& m) {
         HintButton* b = m.hintButton.get();
         // A missing button reads as 0 instead of being dereferenced.
         return m.isHintEnabled && b && b->GetCountdownValue() == 0 ? 1.0 : 0.0;
       }},
  };
  return readers;
}

std::string KnownKeys() {
  std::string out;
  // The map is sorted, so the list reads "countdown, ended, found, ..." whatever the order of the
  // entries above.
  for (const auto& [key, reader] : Readers()) out += (out.empty() ? "" : ", ") + key;
  return out;
}

// "#RRGGBB" of an opaque colour.
std::string HexOf(sw::Color c) {
  // Clamping keeps each channel within two hex digits; 0.5 gives 127.5, which rounds to 128 and
  // prints as 80.
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return fmt::format("#{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b));
}

}  // namespace

void RegisterRaceDriverCommands() {
  // Later calls return early, so each command is registered once.
  static bool done = false;
  if (done) return;
  done = true;
  sw::Driver::RegisterCommand(
      "expect-race",
      {sw::ArgSpec{"KEY"}, sw::ArgSpec{"VALUE", sw::ArgKind::Number},
       sw::ArgSpec{"TOLERANCE", sw::ArgKind::Number, true}},
      "a value of the running race (" + KnownKeys() + ")",
      [](sw::Driver&, const sw::ScriptCommand& c) -> sw::Status {
        RacerManager* m = RacerManager::GetInstance();
        if (!m) return sw::MakeError("no race is running");
        auto it = Readers().find(c.Text(0));
        if (it == Readers().end())
          return sw::MakeError("unknown race value '" + c.Text(0) + "' (" + KnownKeys() + ")");
        const double got = it->second(*m);
        // The tolerance is absolute and inclusive: wanting 8.3 within 0.5 accepts 7.9 but not 7.7.
        const double want = c.Number(1), tolerance = c.Has(2) ? c.Number(2) : 1e-3;
        if (std::fabs(got - want) > tolerance) {
          return sw::MakeError(
              fmt::format("race {} is {:g}, not {:g} (within {:g})", c.Text(0), got, want, tolerance));
        }
        return sw::Status::Ok();
      });
  sw::Driver::RegisterCommand(
      "expect-race-badge", {sw::ArgSpec{"ID"}, sw::ArgSpec{"KEY"}, sw::ArgSpec{"VALUE"}},
      "the badge of race ID on the shown menu page: text (its text), text-colour or background (#RRGGBB)",
      [](sw::Driver&, const sw::ScriptCommand& c) -> sw::Status {
        RacerThumbnailScore* badge = nullptr;
        sw::Engine::Get().world().ForEachObject(
            [&](sw::Object* o) {
              // Inactive objects are passed over, so a badge on a hidden page does not match.
              auto* b = o->activeInHierarchy() ? o->GetComponent<RacerThumbnailScore>() : nullptr;
              if (b && b->raceId.ToString() == c.Text(0)) badge = b;
              return badge == nullptr;
            },
            false);
        if (!badge) return sw::MakeError("no race badge of '" + c.Text(0) + "' is shown");
        sw::Text* text = badge->scoreText.get();
        const auto* background = badge->object()->GetComponent<sw::Image>();
        std::string got;
        // Each branch also needs its component, so a valid key on a badge lacking it ends in the
        // error below.
        if (c.Text(1) == "text" && text) {
          got = text->text();
        } else if (c.Text(1) == "text-colour" && text) {
          got = HexOf(text->color());
        } else if (c.Text(1) == "background" && background) {
          got = HexOf(background->color());
        } else {
          return sw::MakeError("unknown race badge value '" + c.Text(1) +
                               "' (text, text-colour, background)");
        }
        // Case matters: HexOf writes capitals, so "#ff8c42" does not match "#FF8C42".
        if (got != c.Text(2)) {
          return sw::MakeError(
              fmt::format("race badge {} {} is {}, not {}", c.Text(0), c.Text(1), got, c.Text(2)));
        }
        return sw::Status::Ok();
      });
}

}  // namespace sprig
