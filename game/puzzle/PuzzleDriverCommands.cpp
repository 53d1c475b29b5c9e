/*
 * Registers the script commands that open a puzzle, tap its hidden objects and tray items, and
 * check its values. Each command looks up the scene's objects when it runs, then acts through the
 * Driver by tapping screen points and waiting for conditions, so a puzzle is played through its
 * normal input. Apart from open-puzzle, the commands work on whatever puzzle is already open.
 * Failed lookups, timeouts and mismatches come back as an error Status whose text names what was
 * expected.
 */
#include "game/puzzle/PuzzleDriverCommands.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/driver/Driver.h"
#include "engine/render/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/HiddenObject.h"
#include "game/board/HintButton.h"
#include "game/board/MenuObjects.h"
#include "game/board/PinchZoom.h"
#include "game/content/CategoriesManager.h"
#include "game/content/DownloadUtils.h"
#include "game/furniture/LoadingScreen.h"
#include "game/loader/BundleLoader.h"
#include "game/puzzle/SprigwellsManager.h"

namespace sprig {
namespace {

using sw::ArgKind;
using sw::ArgSpec;
using sw::Driver;
using sw::ScriptCommand;
using sw::Status;

sw::Object* FindHiddenObject(const std::string& name) {
  // Race objects are named by their image names, with "_" for spaces: "tropical fish" finds them too.
  std::string imageName = name;
  std::replace(imageName.begin(), imageName.end(), ' ', '_');
  // The name as given is tried first, so an object whose name really contains spaces wins over its
  // underscore form.
  for (const std::string& n : {name, imageName}) {
    for (sw::Object* o : sw::Object::FindAll(n)) {
      // Other objects can share the name, such as the picture inside a tray item, so the component
      // and the active state decide which one is meant.
      if (o->GetComponent<HiddenObject>() && o->activeInHierarchy()) return o;
    }
  }
  return nullptr;
}

// Whether a screen point (engine coordinates) of the object can be seen: on
// the screen and inside every clipping rectangle above the object.
bool IsOnScreen(sw::Object* o, sw::Vec2 point) {
  const sw::Engine& engine = sw::Engine::Get();
  // The far edges are exclusive: on a screen 1080 wide, x = 1079.5 is on it and x = 1080 is not.
  if (point.x < 0 || point.y < 0 || point.x >= static_cast<float>(engine.screenWidth()) ||
      point.y >= static_cast<float>(engine.screenHeight())) {
    return false;
  }
  // The walk starts at the parent, so a mask on the object itself does not count. Every masked
  // ancestor must contain the point, since nested masks clip together. Whether another graphic
  // covers the point is not tested.
  for (sw::Object* p = o->parent(); p; p = p->parent()) {
    if (!p->GetComponent<sw::RectMask2D>()) continue;
    if (!sw::RectUtility::RectangleContainsScreenPoint(p->transform(), point, sw::RectUtility::CameraFor(p)))
      return false;
  }
  return true;
}

// The tray item whose picture is named so.
sw::Object* FindTrayItem(const std::string& name) {
  // The name belongs to the picture, but the result is its parent, which carries the MenuObject.
  // The active state is not checked here, so callers can tell a hidden item from a missing one.
  for (sw::Object* o : sw::Object::FindAll(name)) {
    sw::Object* root = o->parent();
    if (root && root->GetComponent<MenuObject>()) return root;
  }
  return nullptr;
}

// Null when the manager has no main picture or the picture has no PinchZoom; callers must test for
// both by testing the result.
PinchZoom* Zoom(SprigwellsManager& m) {
  sw::Image* picture = m.mainImage.get();
  return picture ? picture->object()->GetComponent<PinchZoom>() : nullptr;
}

// The picture's on-screen offset from its resting place, in pixels (y up).
std::optional<sw::Vec2> PictureOffset(SprigwellsManager& m) {
  PinchZoom* z = Zoom(m);
  if (!z) return std::nullopt;
  const sw::Camera* camera = sw::Camera::main();
  // Both points go through the same camera, so the difference is pure movement. A picture resting
  // at (540, 960) and now at (600, 930) gives (60, -30): to the right and down.
  return sw::RectUtility::WorldToScreen(z->transform().position(), camera) -
         sw::RectUtility::WorldToScreen(z->originalPos, camera);
}

// Counts active objects by exact name. The "wrong-dots" and "trails" values rest on this, so
// renaming those objects elsewhere would make the counts read 0.
size_t CountNamed(const char* name) {
  size_t n = 0;
  for (sw::Object* o : sw::Object::FindAll(name)) n += o->activeInHierarchy() ? 1 : 0;
  return n;
}

using Reader = std::function<std::optional<double>(SprigwellsManager&)>;

// Maps each key of expect-puzzle to a function that reads the value from the manager. An empty
// result means that the part holding the value is absent at the moment, which is reported
// differently from an unknown key. Yes-or-no states are given as 1 or 0, so that one numeric
// comparison serves for everything. A reader added here is also accepted by the command and listed
// in its help text.
const std::map<std::string, Reader>& Readers() {
  static const std::map<std::string, Reader> readers = {
      {"found",
       [](SprigwellsManager& m) -> std::optional<double> {
         // The tray is tested before use because a manager can exist without one; the same holds
         // for the other parts the readers below reach through.
         if (!m.menuObjects) return std::nullopt;
         return static_cast<double>(m.menuObjects->foundObjects.size());
       }},
      {"objects",
       [](SprigwellsManager& m) -> std::optional<double> {
         if (!m.menuObjects) return std::nullopt;
         return m.menuObjects->GetHiddenObjectsCount();
       }},
      {"lock", [](SprigwellsManager& m) -> std::optional<double> { return m.objectsLock; }},
      {"paused", [](SprigwellsManager& m) -> std::optional<double> { return m.IsPaused() ? 1 : 0; }},
      {"time", [](SprigwellsManager& m) -> std::optional<double> { return m.elapsedTime; }},
      {"victory", [](SprigwellsManager& m) -> std::optional<double> { return m.victoryStarted() ? 1 : 0; }},
      {"orientation",
       [](SprigwellsManager&) -> std::optional<double> {
         return SprigwellsManager::GetOrientation() == Orientation::LANDSCAPE ? 1 : 0;
       }},
      {"zoom",
       [](SprigwellsManager& m) -> std::optional<double> {
         PinchZoom* z = Zoom(m);
         if (!z || !z->GetZoomController()) return std::nullopt;
         // Only the x scale is read, so the value describes the zoom as long as the controller
         // scales both axes alike.
         return z->GetZoomController()->transform().localScale().x;
       }},
      {"offset-x",
       [](SprigwellsManager& m) -> std::optional<double> {
         auto o = PictureOffset(m);
         return o ? std::optional<double>(o->x) : std::nullopt;
       }},
      {"offset-y",
       [](SprigwellsManager& m) -> std::optional<double> {
         auto o = PictureOffset(m);
         return o ? std::optional<double>(o->y) : std::nullopt;
       }},
      {"cooldown",
       [](SprigwellsManager& m) -> std::optional<double> {
         if (!m.hintButton) return std::nullopt;
         return m.hintButton->current_cooldown;
       }},
      {"hint-progress",
       [](SprigwellsManager& m) -> std::optional<double> {
         if (!m.hintButton || !m.hintButton->progressBar) return std::nullopt;
         return m.hintButton->progressBar->fillAmount();
       }},
      {"hints-used", [](SprigwellsManager&) -> std::optional<double> { return HintButton::hintsUsed; }},
      {"hint-circle",
       [](SprigwellsManager& m) -> std::optional<double> {
         if (!m.hintCircle || !m.hintCircle->image) return std::nullopt;
         return m.hintCircle->image->alpha();
       }},
      {"selected",
       [](SprigwellsManager& m) -> std::optional<double> {
         if (!m.menuObjects) return std::nullopt;
         return m.menuObjects->selectedIndexObject;
       }},
      {"highlighted",
       [](SprigwellsManager& m) -> std::optional<double> {
         if (!m.menuObjects) return std::nullopt;
         return m.menuObjects->isObjectHighlighted ? 1 : 0;
       }},
      {"wrong-dots", [](SprigwellsManager&) -> std::optional<double> { return CountNamed("WrongDot"); }},
      {"trails", [](SprigwellsManager&) -> std::optional<double> { return CountNamed("ObjFoundTrail"); }},
      {"picture-rotation",
       [](SprigwellsManager& m) -> std::optional<double> {
         if (!m.mainImage) return std::nullopt;
         return m.mainImage->transform().localRotation();
       }},
      {"tray-rotation",
       [](SprigwellsManager& m) -> std::optional<double> {
         if (!m.menuObjects) return std::nullopt;
         return m.menuObjects->transform().localRotation();
       }},
  };
  return readers;
}

std::string KnownKeys() {
  std::string out;
  // The map is sorted, so the list is alphabetical and starts "cooldown, found, highlighted".
  for (const auto& [key, reader] : Readers()) out += (out.empty() ? "" : ", ") + key;
  return out;
}

// The server path of a puzzle: the monthly path for a monthly puzzle, else its
// catalogue entry's url in that category (none: the puzzle must be on the device).
std::string OpenPuzzleUrl(PuzzleType type, const PuzzleId& id, int32_t category) {
  // The category plays no part in a monthly path; for the other types it selects the catalogue
  // entry.
  if (type == PuzzleType::Monthly) return "monthly_puzzles/monthly" + id.ToString();
  return CategoriesManager::ServerPathOf(id.ToString(), category);
}

}  // namespace

void RegisterPuzzleDriverCommands() {
  // Makes later calls do nothing, so the commands are registered once per process.
  static bool done = false;
  if (done) return;
  done = true;

  Driver::RegisterCommand(
      "open-puzzle", {ArgSpec{"TYPE"}, ArgSpec{"ID"}, ArgSpec{"CATEGORY", ArgKind::Integer, true}},
      "open a puzzle through the bundle loader and wait until it is built",
      [](Driver& d, const ScriptCommand& c) -> Status {
        auto type = ParsePuzzleType(c.Text(0));
        if (!type)
          return sw::MakeError("'" + c.Text(0) +
                               "' is not a puzzle type (Normal, Featured, Daily, Racer, Monthly)");
        PuzzleId id = c.Text(1);
        if (*type == PuzzleType::Daily) {
          long long n = 0;
          // A daily id is built from a number, not from text. It is parsed at full width and
          // checked before the cast, so 2147483648 is refused instead of wrapping to a negative
          // id.
          if (!sw::ParseInteger(c.Text(1), &n) || n < INT32_MIN || n > INT32_MAX) {
            return sw::MakeError("a daily challenge is numbered, not '" + c.Text(1) + "'");
          }
          id = static_cast<int32_t>(n);
        }
        const int32_t category = c.Has(2) ? c.Int(2) : 0;
        OpenRequest request{*type, id, category, OpenPuzzleUrl(*type, id, category), Orientation::PORTRAIT};
        // Taken before the loader starts. The loader's instance goes away after a failure as well
        // as after a success, so only a changed count shows that the puzzle was opened.
        const uint64_t opened = BundleLoader::openedCount;
        BundleLoader::Open(request);
        // An error here means that the loader was still present at the time limit; a loader that
        // finished without opening anything is caught by the count below.
        Status settled = d.WaitUntil([] { return !BundleLoader::instance; }, 60, "the bundle loader");
        if (!settled) return settled;
        if (BundleLoader::openedCount == opened) {
          return sw::MakeError("puzzle " + id.ToString() + " could not be opened (see the log)");
        }
        const std::string scene = DownloadUtils::SceneFor(*type);
        // Both conditions are needed: the scene can already be loaded while the loading screen is
        // still up, and the commands that follow need the puzzle itself.
        Status loaded =
            d.WaitUntil([&] { return sw::SceneManager::IsLoaded(scene) && !LoadingScreen::isLoading; }, 5,
                        "scene '" + scene + "'");
        if (!loaded) return loaded;
        d.Frames(1);  // the scene's components start: the puzzle is built
        return Status::Ok();
      });

  Driver::RegisterCommand("find-object", {ArgSpec{"NAME"}},
                          "tap the on-screen centre of the named hidden object",
                          [](Driver& d, const ScriptCommand& c) -> Status {
                            sw::Object* o = FindHiddenObject(c.Text(0));
                            if (!o) return sw::MakeError("no hidden object named '" + c.Text(0) + "'");
                            // A tap where the object cannot be seen would land on something else.
                            const sw::Vec2 centre = Driver::ScreenCentre(o);
                            // The point that was checked is the point that is tapped. The command
                            // neither waits for the object lock nor for the find to count;
                            // find-all-objects does both.
                            if (!IsOnScreen(o, centre)) {
                              return sw::MakeError("the hidden object '" + c.Text(0) + "' is not on screen");
                            }
                            d.Tap(centre);
                            return Status::Ok();
                          });

  // One way for scripts to win whatever puzzle is open, so that a change to a puzzle's objects
  // needs no edit to the scripts that only want it won.
  Driver::RegisterCommand(
      "find-all-objects", {},
      "tap every hidden object still to find, in the tray's order, each as soon as it can be tapped",
      [](Driver& d, const ScriptCommand&) -> Status {
        SprigwellsManager* start = SprigwellsManager::GetInstance();
        if (!start || !start->menuObjects) return sw::MakeError("no puzzle is running");
        // The count is taken once, and the index stands for the same object in IsFound and
        // GetHiddenObject, which is what ties a tray entry to the thing to tap.
        const int32_t count = start->menuObjects->GetHiddenObjectsCount();
        for (int32_t i = 0; i < count; ++i) {
          // The manager is looked up again on each call because the puzzle may be torn down while
          // a wait runs, for instance after the last find. A missing manager or tray therefore
          // counts as found, and the loop can end without an error.
          auto found = [i] {
            SprigwellsManager* m = SprigwellsManager::GetInstance();
            const MenuObjects* tray = m ? m->menuObjects.get() : nullptr;
            return !tray || tray->IsFound(i);
          };
          // Objects found earlier are passed over, so the command can finish a puzzle that is
          // already partly played.
          if (found()) continue;
          // Held as a Ref so that the wait below can test whether the object still exists before
          // asking for its centre.
          const sw::Ref<sw::Object> hidden(start->GetHiddenObject(i));
          // Without an object the name falls back to its place in the tray, counted from one:
          // index 2 is reported as "#3". The wait then runs out and its message carries that
          // label.
          const std::string name = hidden ? hidden->name() : "#" + std::to_string(i + 1);
          // Ready when it takes taps (no find or hint under way locks the objects) and shows.
          Status ready = d.WaitUntil(
              [&] {
                SprigwellsManager* m = SprigwellsManager::GetInstance();
                return m && hidden && m->objectsLock <= 0 &&
                       IsOnScreen(hidden.get(), Driver::ScreenCentre(hidden.get()));
              },
              10, "the hidden object '" + name + "' to be on screen and free to tap");
          if (!ready) return ready;
          // The centre is worked out again, since the picture may have moved or zoomed while the
          // wait ran.
          d.Tap(Driver::ScreenCentre(hidden.get()));
          // The next object is not tried until this one counts, so a tap that had no effect is
          // reported with the name of its own object and not as a later failure.
          Status counted = d.WaitUntil(found, 1, "'" + name + "' to count as found after its tap");
          if (!counted) return counted;
        }
        return Status::Ok();
      });

  Driver::RegisterCommand(
      "expect-puzzle",
      {ArgSpec{"KEY"}, ArgSpec{"VALUE", ArgKind::Number}, ArgSpec{"TOLERANCE", ArgKind::Number, true}},
      "a value of the running puzzle (" + KnownKeys() + ")", [](Driver&, const ScriptCommand& c) -> Status {
        SprigwellsManager* m = SprigwellsManager::GetInstance();
        if (!m) return sw::MakeError("no puzzle is running");
        auto it = Readers().find(c.Text(0));
        // An unknown key is told apart from a known one without a value, so a misspelt script gets
        // the list of valid keys.
        if (it == Readers().end())
          return sw::MakeError("unknown puzzle value '" + c.Text(0) + "' (" + KnownKeys() + ")");
        auto got = it->second(*m);
        if (!got) return sw::MakeError("the puzzle has no " + c.Text(0) + " now");
        const double want = c.Number(1), tolerance = c.Has(2) ? c.Number(2) : 1e-3;
        // A difference equal to the tolerance still passes. With the default of 0.001, a zoom of
        // 1.0005 matches 1 and a zoom of 1.01 does not; a tolerance of 0.05 accepts both.
        if (std::fabs(*got - want) > tolerance) {
          return sw::MakeError(
              fmt::format("puzzle {} is {:g}, not {:g} (within {:g})", c.Text(0), *got, want, tolerance));
        }
        return Status::Ok();
      });

  Driver::RegisterCommand("press-tray-item", {ArgSpec{"NAME"}},
                          "tap the on-screen centre of the tray item of the named object",
                          [](Driver& d, const ScriptCommand& c) -> Status {
                            sw::Object* item = FindTrayItem(c.Text(0));
                            // FindTrayItem also returns inactive items, which cannot take a tap.
                            // Clipping is not checked here, so a script has to bring the item into
                            // view first.
                            if (!item || !item->activeInHierarchy())
                              return sw::MakeError("no tray item shown for '" + c.Text(0) + "'");
                            d.Tap(Driver::ScreenCentre(item));
                            return Status::Ok();
                          });

  Driver::RegisterCommand(
      "expect-tray-item", {ArgSpec{"NAME"}, ArgSpec{"STATE"}},
      "the tray item of the named object is shown or hidden", [](Driver&, const ScriptCommand& c) -> Status {
        // The word is checked first because the comparison below treats everything but "shown" as
        // hidden; a typo such as "show" would otherwise pass for a hidden item.
        if (c.Text(1) != "shown" && c.Text(1) != "hidden") {
          return sw::MakeError("STATE is 'shown' or 'hidden', not '" + c.Text(1) + "'");
        }
        sw::Object* item = FindTrayItem(c.Text(0));
        // A missing item fails for either STATE, so a misspelt name cannot satisfy "hidden".
        if (!item) return sw::MakeError("no tray item for '" + c.Text(0) + "'");
        const bool shown = item->activeInHierarchy();
        // Passes when both sides agree: a visible item with "hidden" compares true with false and
        // falls through to the error, which reports the actual state.
        if (shown == (c.Text(1) == "shown")) return Status::Ok();
        return sw::MakeError("the tray item of '" + c.Text(0) + "' is " + (shown ? "shown" : "hidden"));
      });

  Driver::RegisterCommand("expect-tray-label", {ArgSpec{"NAME"}, ArgSpec{"TEXT"}},
                          "the tray item of the named object is labelled TEXT (shown or found)",
                          [](Driver&, const ScriptCommand& c) -> Status {
                            sw::Object* item = FindTrayItem(c.Text(0));
                            // FindTrayItem only returns objects with a MenuObject, so null here
                            // means that no item was found. The active state is left unchecked, so
                            // the label of a hidden item can be tested too.
                            MenuObject* menuObject = item ? item->GetComponent<MenuObject>() : nullptr;
                            if (!menuObject) return sw::MakeError("no tray item for '" + c.Text(0) + "'");
                            sw::Text* label = menuObject->description.get();
                            if (!label)
                              return sw::MakeError("the tray item of '" + c.Text(0) + "' has no label");
                            // The texts must be identical, including case and spaces; the error
                            // quotes both so that such a difference can be seen.
                            if (label->text() == c.Text(1)) return Status::Ok();
                            return sw::MakeError("the tray item of '" + c.Text(0) + "' reads \"" +
                                                 label->text() + "\", not \"" + c.Text(1) + "\"");
                          });
}

}  // namespace sprig
