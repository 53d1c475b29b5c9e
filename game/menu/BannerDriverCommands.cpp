/*
 * Registers the script commands that check the menu's banners, season and category buttons, and
 * one that stores an integer preference. The daily and monthly checks choose a reader function by
 * key and hand it to ExpectSettled, which polls it until its text matches. The season is read once
 * without waiting, and the category button check waits only for the button to exist. A failed
 * check returns an error Status naming the found and the expected value.
 */
#include "game/menu/BannerDriverCommands.h"

#include <fmt/format.h>

#include <string>

#include "engine/core/Object.h"
#include "engine/driver/Driver.h"
#include "game/content/DailyChallengesManager.h"
#include "game/content/SeasonalContent.h"
#include "game/foundation/CustomPlayerPrefs.h"
#include "game/menu/MenuBanners.h"
#include "game/menu/NavigationBar.h"

namespace sprig {
namespace {

using sw::ArgKind;
using sw::ArgSpec;
using sw::Driver;
using sw::ScriptCommand;
using sw::Status;

// Banners finish their downloads in the background: a check waits this long for its value.
constexpr double kSettleSeconds = 10;

template <typename T>
T* Find(const char* name) {
  // Inactive objects are included so that a hidden banner can still be asked for its state. A
  // missing object and a missing component both give null.
  sw::Object* o = sw::Object::FindIncludingInactive(name);
  return o ? o->GetComponent<T>() : nullptr;
}

// The result of the wait is dropped on purpose: the verdict comes from a fresh read afterwards, so
// a timeout reports the value actually found. Values are compared as text, so "01" does not match
// "1".
Status ExpectSettled(Driver& d, const std::string& what, const std::function<std::string()>& actual,
                     const std::string& expected) {
  (void)d.WaitUntil([&] { return actual() == expected; }, kSettleSeconds, what);
  const std::string now = actual();
  if (now != expected) return sw::MakeError(fmt::format("{} is {}, not {}", what, now, expected));
  return Status::Ok();
}

}  // namespace

void RegisterBannerDriverCommands() {
  // Makes a second call do nothing, so each command is registered once.
  static bool registered = false;
  if (registered) return;
  registered = true;

  Driver::RegisterCommand(
      "expect-daily", {ArgSpec{"KEY"}, ArgSpec{"VALUE"}},
      "the daily challenge's KEY is VALUE (waiting up to 10 s for it): id (the current challenge, 0 for "
      "none), "
      "completed (1 once it is won, also in an earlier run), stars (its kept score), picture (1 while the "
      "banner shows its picture), countdown (1 while the banner counts down to the next one)",
      [](Driver& d, const ScriptCommand& c) -> Status {
        const std::string key = c.Text(0);
        std::function<std::string()> actual;
        if (key == "id") {
          // The challenge is looked up inside the reader, at each poll, so one that arrives during
          // the wait is noticed.
          actual = [] {
            const auto& current = DailyChallengesManager::CurrentChallenge;
            return std::to_string(current ? current->id : 0);
          };
        } else if (key == "completed") {
          actual = [] {
            return std::string(DailyChallengesManager::IsCurrentChallengeCompleted() ? "1" : "0");
          };
        } else if (key == "stars") {
          // The score belongs to the completed entry that equals the current challenge. "0" stands
          // for no current challenge and for one without an entry, as well as for a kept score of
          // 0.
          actual = [] {
            const auto& current = DailyChallengesManager::CurrentChallenge;
            for (const auto& [challenge, score] : DailyChallengesManager::CompletedChallenges) {
              if (current && challenge.Equals(*current)) return std::to_string(score);
            }
            return std::string("0");
          };
        } else if (key == "picture" || key == "countdown") {
          // The banner is searched for again at each poll, so one created during the wait is
          // found. "no banner" equals neither "1" nor "0", so expecting 0 does not pass just
          // because the banner is missing.
          actual = [key] {
            auto* banner = Find<DailyChallengeBannerController>("DailyChallengeBanner");
            if (!banner) return std::string("no banner");
            return std::string(
                (key == "picture" ? banner->showsThumbnail() : banner->countdownRunning()) ? "1" : "0");
          };
        } else {
          // Returns before any waiting, so a misspelled key fails at once instead of after ten
          // seconds.
          return sw::MakeError("'" + key + "' is not a daily key (id, completed, stars, picture, countdown)");
        }
        return ExpectSettled(d, "the daily challenge's " + key, actual, c.Text(1));
      });

  Driver::RegisterCommand(
      "expect-monthly", {ArgSpec{"KEY"}, ArgSpec{"VALUE"}},
      "the monthly puzzle's KEY is VALUE (waiting up to 10 s for it): id (the stored id, \"\" for none), "
      "shown (1 while its banner is shown), picture (1 while the banner shows its picture)",
      [](Driver& d, const ScriptCommand& c) -> Status {
        const std::string key = c.Text(0);
        std::function<std::string()> actual;
        if (key == "id") {
          actual = [] { return MonthlyPuzzleManager::MonthlyPuzzleId(); };
        } else if (key == "shown" || key == "picture") {
          actual = [key] {
            auto* banner = Find<MonthlyPuzzleBannerController>("MonthlyPuzzleBanner");
            if (!banner) return std::string("no banner");
            // "shown" asks about the whole hierarchy, so that a banner under a hidden parent does
            // not count as shown.
            const bool on = key == "shown" ? banner->object()->activeInHierarchy() : banner->showsThumbnail();
            return std::string(on ? "1" : "0");
          };
        } else {
          return sw::MakeError("'" + key + "' is not a monthly key (id, shown, picture)");
        }
        return ExpectSettled(d, "the monthly puzzle's " + key, actual, c.Text(1));
      });

  Driver::RegisterCommand("set-int-pref", {ArgSpec{"KEY"}, ArgSpec{"N", ArgKind::Integer}},
                          "store the whole number N under KEY and save (older star records, a stored page)",
                          [](Driver&, const ScriptCommand& c) -> Status {
                            // N has to fit in 32 bits, as the cast does not check it. The save
                            // follows at once, so the value does not depend on a later save by the
                            // game.
                            CustomPlayerPrefs::SetInt(c.Text(0), static_cast<int32_t>(c.Int(1)));
                            CustomPlayerPrefs::Save();
                            return Status::Ok();
                          });

  Driver::RegisterCommand(
      "expect-season", {ArgSpec{"NAME"}}, "the stored season is NAME (Summer, Fall, Winter, Spring)",
      [](Driver&, const ScriptCommand& c) -> Status {
        // The comparison is exact, including case: "summer" does not match "Summer".
        const std::string now = SeasonalContentManager::ToString(SeasonalContentManager::CurrentSeason());
        if (now != c.Text(0)) return sw::MakeError("the season is " + now + ", not " + c.Text(0));
        return Status::Ok();
      });

  Driver::RegisterCommand(
      "expect-nav-button",
      {ArgSpec{"N", ArgKind::Integer}, ArgSpec{"KEY"}, ArgSpec{"VALUE", ArgKind::Integer}},
      "the category button of category N: crown (1 when its category is complete: a crown shows), "
      "highlighted "
      "(1 for the chosen category); N beyond the bar's buttons fails",
      [](Driver& d, const ScriptCommand& c) -> Status {
        const std::string name = "NavigationButton" + std::to_string(c.Int(0));
        // N = 2 looks for "NavigationButton2". A number without a button ends here with the wait's
        // own error, and the lookup after it counts on the object being there.
        if (Status s = d.WaitUntil([&] { return sw::Object::Find(name) != nullptr; }, 5, name); !s) return s;
        auto* button = sw::Object::Find(name)->GetComponent<NavigationBarButton>();
        if (!button) return sw::MakeError(name + " is no category button");
        const std::string key = c.Text(1);
        int64_t actual = 0;
        if (key == "crown") {
          // Either crown object being switched on counts, so 1 means that a crown is displayed,
          // not which of the two. Each pointer is tested first because a button may lack them.
          // activeSelf is the object's own switch, so a hidden parent does not matter here.
          const bool shown = (button->crownOn && button->crownOn->activeSelf()) ||
                             (button->crownOff && button->crownOff->activeSelf());
          actual = shown ? 1 : 0;
        } else if (key == "highlighted") {
          actual = button->isHighlighted ? 1 : 0;
        } else {
          return sw::MakeError("'" + key + "' is not a category button key (crown, highlighted)");
        }
        // VALUE is declared as an integer, so numbers are compared here, not text. Both keys yield
        // only 0 or 1; any other expected value fails.
        if (actual != c.Int(2))
          return sw::MakeError(fmt::format("{} has {} {}, not {}", name, key, actual, c.Int(2)));
        return Status::Ok();
      });
}

}  // namespace sprig
