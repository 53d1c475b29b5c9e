/*
 * Lets a driver script work the menu and check what it shows: switch category, tap a thumbnail,
 * compare one value of a thumbnail, and test for files in the documents folder. The commands reach
 * the menu through the scene, by object name, and look the shown page up again after a wait,
 * because frames that run in between can replace it. Actions go through the game's own button
 * handler, navigation event or queued touches, and then frames run until the result can be seen.
 * The first check that fails ends a command with an error Status.
 */
#include "game/menu/MenuDriverCommands.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/driver/Driver.h"
#include "engine/input/Input.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/Files.h"
#include "engine/ui/ScrollRect.h"
#include "game/foundation/AppServices.h"
#include "game/menu/MenuController.h"
#include "game/menu/MenuPage.h"
#include "game/menu/NavigationBar.h"
#include "game/menu/Thumbnail.h"
#include "game/progression/ProgressionUtils.h"

namespace sprig {
namespace {

using sw::ArgKind;
using sw::ArgSpec;
using sw::Driver;
using sw::ScriptCommand;
using sw::Status;

// Null when the scene has no such object or the object lacks the component. The pointer is looked
// up on each call and not kept, so it cannot outlive the controller.
MenuController* Menu() {
  sw::Object* o = sw::Object::Find("MenuController");
  return o ? o->GetComponent<MenuController>() : nullptr;
}

// Null covers three cases alike: no menu, no page yet, and a page of another class.
MenuCategoryPage* ShownPage() {
  MenuController* menu = Menu();
  return menu ? dynamic_cast<MenuCategoryPage*>(menu->page.get()) : nullptr;
}

// Ids are compared as text, since the script supplies text. Empty refs are skipped, and the first
// match wins. The result is a plain pointer: put it in a Ref before letting frames run.
Thumbnail* FindThumbnail(MenuCategoryPage* page, const std::string& id) {
  if (!page) return nullptr;
  for (const auto& t : page->thumbnails) {
    if (t && t->id.ToString() == id) return t.get();
  }
  return nullptr;
}

// The order matters: the name is checked before a caller joins it to a folder path, and
// installed() before a caller asks for Folders().
Status NeedFileName(const std::string& name) {
  if (!sw::files::IsSafeFileName(name))
    return sw::MakeError("'" + sw::files::PrintableName(name) + "' is not a file name");
  if (!AppServices::installed()) return sw::MakeError("the game's folders are not set up");
  return Status::Ok();
}

}  // namespace

void RegisterMenuDriverCommands() {
  // Makes a second call do nothing, so no command is registered twice.
  static bool registered = false;
  if (registered) return;
  registered = true;

  Driver::RegisterCommand(
      "show-category", {ArgSpec{"N", ArgKind::Integer}},
      "switch the menu to category N as its button would, and wait until the page is shown",
      [](Driver& d, const ScriptCommand& c) -> Status {
        if (!Menu()) return sw::MakeError("the menu is not shown");
        const int32_t index = static_cast<int32_t>(c.Int(0));
        // A menu that has just opened builds its bar and first page on its first frames; a press
        // before the controller and that page listen to the navigation event would leave two pages.
        if (Status s = d.WaitUntil(
                [] {
                  // Each part is looked up anew at every poll, because page and bar come into
                  // being while this waits. Buttons are named by category index, so the first one
                  // stands for the bar.
                  return Menu() && Menu()->isListening() && ShownPage() && ShownPage()->isLoaded() &&
                         sw::Object::Find("NavigationButton0");
                },
                5, "the menu's navigation bar");
            !s)
          return s;
        NavigationBarButton* button = nullptr;
        for (sw::Object* o : sw::Object::FindAll("NavigationButton" + std::to_string(index))) {
          if (auto* b = o->GetComponent<NavigationBarButton>()) button = b;
        }
        if (button) {
          button->GoToPage();
        } else {
          // With no button for the index, the event that the pages listen to is raised directly.
          // The wait below then decides whether a page came of it.
          NavigationBarButton::onNavigationButtonClicked.Invoke(index);
        }
        // The index is tested as well as isLoaded: right after the press the page being left may
        // still be the shown one, and it is loaded already.
        if (Status s = d.WaitUntil(
                [index] {
                  MenuCategoryPage* page = ShownPage();
                  return page && page->pageIndex == index && page->isLoaded();
                },
                5, fmt::format("the page of category {}", index));
            !s)
          return s;
        // Exactly one page at a time: the one left has gone (by the end of the frame it heard the press).
        d.Frames(1);
        // Counting by object name also finds a page that is still in the scene but is no longer
        // the controller's current one.
        const size_t pages = sw::Object::FindAll(MenuCategoryPage::TEMPLATE_NAME).size();
        if (pages != 1) return sw::MakeError(fmt::format("the menu holds {} category pages, not one", pages));
        return Status::Ok();
      });

  Driver::RegisterCommand(
      "tap-thumbnail", {ArgSpec{"ID"}},
      "scroll the shown page until the thumbnail of puzzle ID is on screen, and tap it",
      [](Driver& d, const ScriptCommand& c) -> Status {
        MenuController* menu = Menu();
        MenuCategoryPage* page = ShownPage();
        if (!menu || !page) return sw::MakeError("no category page is shown");
        // A page that goes away ends the wait at once instead of running into the timeout; the
        // lookup that follows then uses whatever page is shown.
        if (Status s =
                d.WaitUntil([page = sw::Ref<MenuCategoryPage>(page)] { return !page || page->isLoaded(); }, 5,
                            "the page's thumbnails");
            !s)
          return s;
        Thumbnail* thumbnail = FindThumbnail(ShownPage(), c.Text(0));
        if (!thumbnail) return sw::MakeError("the shown page has no thumbnail of puzzle " + c.Text(0));
        // The drags below run frames in which the page may be removed. The Ref then turns empty,
        // the loop stops and the command reports it.
        sw::Ref<Thumbnail> ref(thumbnail);
        sw::ScrollRect* scroll = menu->scrollRect.get();
        const sw::Rect view = scroll ? sw::RectUtility::ScreenBounds(scroll->transform()) : sw::Rect{};
        // The sticky bar and the title may cover the top of the view: keep clear of them.
        const float top = view.y + view.height - 420;
        // Screen y grows upwards. With a view from 0 to 1920 the clear band runs from 40 to 1500.
        // A thumbnail whose lower edge is at -300 gets dy = 40 + 300 + 40 = 380 and comes to rest
        // at 80.
        const float bottom = view.y + 40;
        // The position is measured again before each drag. The limit of 20 ends the loop for a
        // thumbnail that cannot reach the band; it is then tapped where it stands.
        for (int i = 0; i < 20 && scroll && ref; ++i) {
          const sw::Rect r = sw::RectUtility::ScreenBounds(ref->transform());
          float dy = 0;
          if (r.y < bottom)
            dy = bottom - r.y + 40;  // below: push the page up
          else if (r.y + r.height > top)
            dy = top - (r.y + r.height) - 40;  // above: pull it down
          if (dy == 0) break;
          // Long ways are split into several drags: 1600 units go as 700, 700 and 200 if the
          // content follows the finger exactly.
          dy = std::clamp(dy, -700.0f, 700.0f);
          // Starts half the travel short of the centre, so the drag lies evenly about it: in a
          // view 1920 high, dy = 700 runs from 610 to 1310.
          const sw::Vec2 from{view.x + view.width / 2, view.y + view.height / 2 - dy / 2};
          sw::Input::QueueTouchDown(0, from);
          d.Frames(1);
          const int steps = 12;
          for (int k = 1; k <= steps; ++k) {
            sw::Input::QueueTouchMove(0, from + sw::Vec2{0, dy * static_cast<float>(k) / steps});
            d.Frames(1);
          }
          // Hold still before lifting, so the view does not fly on.
          d.Frames(3);
          sw::Input::QueueTouchUp(0);
          d.Frames(1);
          // Measuring a view that still moves would give a wrong next drag, so this waits for it
          // to settle, for 180 frames at most.
          for (int k = 0; k < 180 && scroll->velocity().Length() > 1; ++k) d.Frames(1);
        }
        if (!ref) return sw::MakeError("the thumbnail of puzzle " + c.Text(0) + " went away");
        d.Tap(Driver::ScreenCentre(ref->object()));
        return Status::Ok();
      });

  Driver::RegisterCommand(
      "expect-thumbnail", {ArgSpec{"ID"}, ArgSpec{"KEY"}, ArgSpec{"VALUE", ArgKind::Integer}},
      "a thumbnail's state: stars (0 to 3), download (1 with the download badge), locked (1 while its "
      "category is locked), played (1 once it has a result), checking (1 while a tap's connection check "
      "runs)",
      [](Driver& d, const ScriptCommand& c) -> Status {
        MenuCategoryPage* page = ShownPage();
        if (!page) return sw::MakeError("no category page is shown");
        const std::string key = c.Text(1);
        if (key == "download") {
          // The download check runs after the thumbnails are in place.
          if (Status s = d.WaitUntil([] { return !ShownPage() || ShownPage()->isChecked(); }, 5,
                                     "the download check");
              !s)
            return s;
        }
        // The page is asked for again, since the wait above may have seen it replaced.
        Thumbnail* t = FindThumbnail(ShownPage(), c.Text(0));
        if (!t) return sw::MakeError("the shown page has no thumbnail of puzzle " + c.Text(0));
        int64_t actual = 0;
        if (key == "stars") {
          actual = t->StarsShown();
        } else if (key == "download") {
          actual = t->IsDownloadable() ? 1 : 0;
        } else if (key == "locked") {
          // The same comparison that shows the veil in MenuCategoryPage::Start: indices count from
          // 0, so with 3 categories unlocked index 2 is open and index 3 is locked.
          actual = t->categoryIndex >= ProgressionUtils::UnlockedCategories() ? 1 : 0;
        } else if (key == "played") {
          actual = t->IsPlayed() ? 1 : 0;
        } else if (key == "checking") {
          actual = t->IsChecking() ? 1 : 0;
        } else if (key == "onscreen") {
          // Wholly on the screen as the menu stands, without a scroll.
          const sw::Rect r = sw::RectUtility::ScreenBounds(t->transform());
          const sw::Engine& engine = sw::Engine::Get();
          actual = r.x >= 0 && r.y >= 0 && r.x + r.width <= static_cast<float>(engine.screenWidth()) &&
                           r.y + r.height <= static_cast<float>(engine.screenHeight())
                       ? 1
                       : 0;
        } else {
          // An unknown key is an error and not a 0; otherwise a misspelt key would pass every
          // check that expects 0.
          return sw::MakeError("'" + key +
                               "' is not a thumbnail key (stars, download, locked, played, checking)");
        }
        if (actual != c.Int(2)) {
          return sw::MakeError(
              fmt::format("thumbnail {} has {} {}, not {}", c.Text(0), key, actual, c.Int(2)));
        }
        return Status::Ok();
      });

  Driver::RegisterCommand("expect-file", {ArgSpec{"NAME"}},
                          "a file NAME is directly inside the documents folder",
                          [](Driver&, const ScriptCommand& c) -> Status {
                            if (Status s = NeedFileName(c.Text(0)); !s) return s;
                            if (!sw::files::FileExists(AppServices::Folders().documentsFolder() / c.Text(0)))
                              return sw::MakeError("the documents folder has no file '" + c.Text(0) + "'");
                            return Status::Ok();
                          });
  Driver::RegisterCommand("expect-no-file", {ArgSpec{"NAME"}},
                          "no file NAME is directly inside the documents folder",
                          [](Driver&, const ScriptCommand& c) -> Status {
                            // A malformed name must fail here: it would otherwise count as a file
                            // that is absent, and the command would succeed.
                            if (Status s = NeedFileName(c.Text(0)); !s) return s;
                            if (sw::files::FileExists(AppServices::Folders().documentsFolder() / c.Text(0)))
                              return sw::MakeError("the documents folder has a file '" + c.Text(0) + "'");
                            return Status::Ok();
                          });
}

}  // namespace sprig
