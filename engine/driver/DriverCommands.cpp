// The driver's standard commands: time, input, checks and the rest.

#include <fstream>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/driver/Driver.h"
#include "engine/input/Input.h"

namespace sw {
namespace {

using A = ArgSpec;
constexpr ArgKind kNum = ArgKind::Number;
constexpr ArgKind kInt = ArgKind::Integer;

// Frames needed to cover `seconds` on the fixed step (at least one).
int FramesFor(double seconds) {
  // A step of zero or less would break the division, so 1/60 s stands in for it.
  double step = Engine::Get().time().fixedStep > 0 ? Engine::Get().time().fixedStep : 1.0 / 60;
  // Rounds up to whole frames, with a small tolerance for floating-point error: at 1/60 s, 0.11 s
  // is 6.6 steps and gives 7 frames, while 0.1 s gives 6 even if the division lands a hair above
  // 6.
  int n = static_cast<int>(std::ceil(seconds / step - 1e-6));
  // Zero or negative times still give one frame. Move relies on this, since it divides by the
  // count.
  return n < 1 ? 1 : n;
}

// Returns the first value under the key, or nullptr when there is none. Callers keep f alive while
// they use the pointer.
const DumpFields::Value* FindField(const DumpFields& f, const std::string& key) {
  for (auto& [k, v] : f.fields()) {
    if (k == key) return &v;
  }
  return nullptr;
}

// Reads the button's state from its dump, so this code needs no Button type but depends on the
// kind name "Button" and the field name "interactable". A missing field or one that is not a bool
// counts as not interactable.
bool IsActiveInteractableButton(Object* o) {
  if (!o->activeInHierarchy()) return false;
  for (auto& c : o->components()) {
    if (std::string(c->kind()) != "Button" || !c->isActiveAndEnabled()) continue;
    // A fresh DumpFields for each component keeps one component's fields from being found under
    // another.
    DumpFields f;
    c->Dump(f);
    const auto* v = FindField(f, "interactable");
    if (v && std::holds_alternative<bool>(*v) && std::get<bool>(*v)) return true;
  }
  return false;
}

// The text shown by an object: the first component that has a "text" field.
std::optional<std::string> TextOf(Object* o) {
  // Components are not checked for being enabled, so the text of a disabled one counts. A "text"
  // field that holds something other than a string is passed over.
  for (auto& c : o->components()) {
    DumpFields f;
    c->Dump(f);
    const auto* v = FindField(f, "text");
    if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
  }
  return std::nullopt;
}

// Moves fingers that the caller has already put down, one step per frame. The position function
// gets t from 1/n up to exactly 1, so the last frame lands on the end point; t = 0 is left to the
// caller's touch-down. With n = 4, t runs 0.25, 0.5, 0.75, 1.
void Move(Driver& d, const std::vector<int>& fingers, const std::function<Vec2(int finger, double t)>& at,
          double seconds) {
  int n = FramesFor(seconds);
  for (int i = 1; i <= n; ++i) {
    double t = static_cast<double>(i) / n;
    // All fingers are queued before the frame runs, so they move together.
    for (int f : fingers) Input::QueueTouchMove(f, at(f, t));
    d.Frames(1);
  }
}

}  // namespace

// Handlers read arguments by position in the ArgSpec list, so the two must change together: for
// touch-down the ID is c.Int(0) and X is c.Number(1). An error Status from a handler is a failed
// command, and its text becomes part of the reason shown.
void RegisterStandardDriverCommands() {
  // The flag lives for the whole process, so a second call returns without registering the names
  // again.
  static bool done = false;
  if (done) return;
  done = true;

  // --- time
  Driver::RegisterCommand("wait", {A{"SECONDS", kNum}}, "run the game for that much game time",
                          [](Driver& d, const ScriptCommand& c) {
                            d.Seconds(c.Number(0));
                            return Status::Ok();
                          });
  Driver::RegisterCommand("frames", {A{"N", kInt}}, "run N frames", [](Driver& d, const ScriptCommand& c) {
    d.Frames(c.Int(0));
    return Status::Ok();
  });
  Driver::RegisterCommand("wait-until-active", {A{"NAME"}, A{"TIMEOUT", kNum}},
                          "run until the named object is active in the hierarchy",
                          [](Driver& d, const ScriptCommand& c) {
                            // The lambda may hold c by reference because WaitUntil finishes with
                            // it before returning. Object::Find serves as the test for an active
                            // object here; FindIncludingInactive is the wider search.
                            return d.WaitUntil([&] { return Object::Find(c.Text(0)) != nullptr; },
                                               c.Number(1), "'" + c.Text(0) + "' to be active");
                          });
  Driver::RegisterCommand("wait-until-scene", {A{"NAME"}, A{"TIMEOUT", kNum}},
                          "run until the scene is loaded", [](Driver& d, const ScriptCommand& c) {
                            return d.WaitUntil([&] { return SceneManager::IsLoaded(c.Text(0)); }, c.Number(1),
                                               "scene '" + c.Text(0) + "'");
                          });

  // --- input
  Driver::RegisterCommand("tap", {A{"X", kNum}, A{"Y", kNum}}, "press and release one frame later",
                          [](Driver& d, const ScriptCommand& c) {
                            d.Tap(Driver::ToEngine(c.Number(0), c.Number(1)));
                            return Status::Ok();
                          });
  Driver::RegisterCommand("tap-object", {A{"NAME"}},
                          "tap the on-screen centre of the named object's rectangle",
                          [](Driver& d, const ScriptCommand& c) -> Status {
                            Object* o = Object::Find(c.Text(0));
                            if (!o) return MakeError("no active object named '" + c.Text(0) + "'");
                            // Only the position comes from the object. The tap is an ordinary
                            // finger press at that point, whatever is drawn there.
                            d.Tap(Driver::ScreenCentre(o));
                            return Status::Ok();
                          });
  Driver::RegisterCommand("press", {A{"NAME"}}, "tap the named button where it is",
                          [](Driver& d, const ScriptCommand& c) -> Status {
                            // Several objects may share a name, so each is tried in turn: with a
                            // hidden "Close" listed before a live one, the live one is tapped.
                            for (Object* o : Object::FindAll(c.Text(0))) {
                              if (IsActiveInteractableButton(o)) {
                                d.Tap(Driver::ScreenCentre(o));
                                return Status::Ok();
                              }
                            }
                            return MakeError("no active, interactable button named '" + c.Text(0) + "'");
                          });
  Driver::RegisterCommand("touch-down", {A{"ID", kInt}, A{"X", kNum}, A{"Y", kNum}}, "put a finger down",
                          [](Driver& d, const ScriptCommand& c) {
                            Input::QueueTouchDown(c.Int(0), Driver::ToEngine(c.Number(1), c.Number(2)));
                            // Running a frame lets the game take in the queued touch before the
                            // next command, so every touch command costs one frame of game time.
                            // The finger then stays down until touch-up names the same ID.
                            d.Frames(1);
                            return Status::Ok();
                          });
  Driver::RegisterCommand("touch-move", {A{"ID", kInt}, A{"X", kNum}, A{"Y", kNum}}, "move a finger",
                          [](Driver& d, const ScriptCommand& c) {
                            Input::QueueTouchMove(c.Int(0), Driver::ToEngine(c.Number(1), c.Number(2)));
                            d.Frames(1);
                            return Status::Ok();
                          });
  Driver::RegisterCommand("touch-up", {A{"ID", kInt}}, "lift a finger",
                          [](Driver& d, const ScriptCommand& c) {
                            Input::QueueTouchUp(c.Int(0));
                            d.Frames(1);
                            return Status::Ok();
                          });
  Driver::RegisterCommand(
      "drag", {A{"X1", kNum}, A{"Y1", kNum}, A{"X2", kNum}, A{"Y2", kNum}, A{"SECONDS", kNum}},
      "drag one finger from (X1, Y1) to (X2, Y2)", [](Driver& d, const ScriptCommand& c) {
        Vec2 a = Driver::ToEngine(c.Number(0), c.Number(1)), b = Driver::ToEngine(c.Number(2), c.Number(3));
        // Finger 0 is also the one that tap uses, so a script should not be holding it with
        // touch-down when a drag starts.
        Input::QueueTouchDown(0, a);
        d.Frames(1);
        // The moves take SECONDS, and the press and the lift add a frame each: at 1/60 s, 0.5 s
        // means 30 moves and 32 frames in all.
        Move(
            d, {0}, [&](int, double t) { return Vec2::Lerp(a, b, static_cast<float>(t)); }, c.Number(4));
        Input::QueueTouchUp(0);
        d.Frames(1);
        return Status::Ok();
      });
  Driver::RegisterCommand(
      "pinch", {A{"CX", kNum}, A{"CY", kNum}, A{"D0", kNum}, A{"D1", kNum}, A{"SECONDS", kNum}},
      "two fingers about a centre, from distance D0 to D1", [](Driver& d, const ScriptCommand& c) {
        Vec2 centre = Driver::ToEngine(c.Number(0), c.Number(1));
        float d0 = static_cast<float>(c.Number(2)), d1 = static_cast<float>(c.Number(3));
        // The fingers lie on a horizontal line, finger 0 on the left, each half the current
        // distance from the centre. From D0 = 100 to D1 = 200, halfway through the distance is 150
        // and the fingers stand 75 either side.
        auto at = [&](int finger, double t) {
          float half = Lerp(d0, d1, static_cast<float>(t)) * 0.5f;
          return centre + Vec2{finger == 0 ? -half : half, 0};
        };
        // Both touches are queued before one frame, so the gesture starts with two fingers rather
        // than with a one-finger press.
        Input::QueueTouchDown(0, at(0, 0));
        Input::QueueTouchDown(1, at(1, 0));
        d.Frames(1);
        Move(d, {0, 1}, at, c.Number(4));
        // Both fingers lift in the same frame, so no single finger is left down to act as a drag.
        Input::QueueTouchUp(0);
        Input::QueueTouchUp(1);
        d.Frames(1);
        return Status::Ok();
      });
  Driver::RegisterCommand("back", {}, "press the back key", [](Driver& d, const ScriptCommand&) {
    Input::QueueKey(Key::Back);
    d.Frames(1);
    return Status::Ok();
  });

  // --- checks
  Driver::RegisterCommand("expect-active", {A{"NAME"}}, "the named object is active in the hierarchy",
                          [](Driver&, const ScriptCommand& c) -> Status {
                            if (Object::Find(c.Text(0))) return Status::Ok();
                            // The check has already failed by now; this second search only chooses
                            // between the two messages.
                            if (Object::FindIncludingInactive(c.Text(0)))
                              return MakeError("'" + c.Text(0) + "' is inactive");
                            return MakeError("no object named '" + c.Text(0) + "'");
                          });
  Driver::RegisterCommand("expect-inactive", {A{"NAME"}}, "an object of that name exists and none is active",
                          [](Driver&, const ScriptCommand& c) -> Status {
                            // One active object of that name is enough to fail, even when others
                            // are inactive. A name that matches nothing fails as well, so a
                            // misspelt name cannot pass as inactive.
                            if (Object::Find(c.Text(0))) return MakeError("'" + c.Text(0) + "' is active");
                            if (!Object::FindIncludingInactive(c.Text(0)))
                              return MakeError("no object named '" + c.Text(0) + "'");
                            return Status::Ok();
                          });
  Driver::RegisterCommand(
      "expect-text", {A{"NAME"}, A{"TEXT"}}, "the named object shows exactly TEXT",
      [](Driver&, const ScriptCommand& c) -> Status {
        // This search includes inactive objects, so text can be checked before it is shown. Only
        // the first match is examined, even if another object of the same name has the expected
        // text.
        Object* o = Driver::FindObject(c.Text(0));
        if (!o) return MakeError("no object named '" + c.Text(0) + "'");
        auto text = TextOf(o);
        if (!text) return MakeError("'" + c.Text(0) + "' shows no text");
        // The comparison is exact: case, spaces and line breaks all count.
        if (*text != c.Text(1))
          return MakeError("'" + c.Text(0) + "' shows \"" + *text + "\", not \"" + c.Text(1) + "\"");
        return Status::Ok();
      });
  Driver::RegisterCommand(
      "expect-scene", {A{"NAME"}}, "the scene is loaded", [](Driver&, const ScriptCommand& c) -> Status {
        if (SceneManager::IsLoaded(c.Text(0))) return Status::Ok();
        std::string loaded;
        for (Scene* s : SceneManager::LoadedScenes()) loaded += (loaded.empty() ? "" : ", ") + s->name();
        return MakeError("scene '" + c.Text(0) + "' is not loaded (loaded: " + loaded + ")");
      });
  Driver::RegisterCommand("expect-scene-count", {A{"NAME"}, A{"N", kInt}},
                          "exactly N copies of the scene are loaded (0: none)",
                          [](Driver&, const ScriptCommand& c) -> Status {
                            int copies = 0;
                            // The comparison adds 1 or 0, so copies ends up as the number of
                            // loaded scenes with that name.
                            for (Scene* s : SceneManager::LoadedScenes()) copies += s->name() == c.Text(0);
                            if (copies == c.Int(1)) return Status::Ok();
                            return MakeError("scene '" + c.Text(0) + "' is loaded " + std::to_string(copies) +
                                             " times, not " + std::to_string(c.Int(1)));
                          });
  Driver::RegisterCommand("expect-log", {A{"TEXT"}}, "a line logged so far contains TEXT",
                          [](Driver&, const ScriptCommand& c) -> Status {
                            // Looks back over the log and does not wait, so a line from well
                            // before this command satisfies it, while one still to come needs a
                            // wait first.
                            if (Log::HistoryContains(c.Text(0))) return Status::Ok();
                            return MakeError("no logged line contains \"" + c.Text(0) + "\"");
                          });

  // --- other
  Driver::RegisterCommand("load-scene", {A{"NAME"}}, "load a scene singly (it is there after this command)",
                          [](Driver& d, const ScriptCommand& c) -> Status {
                            // Checked before loading so that an unknown name fails at this script
                            // line.
                            if (!SceneManager::IsRegistered(c.Text(0)))
                              return MakeError("no scene named '" + c.Text(0) + "'");
                            SceneManager::LoadScene(c.Text(0));
                            // The frame lets the load take effect, so that the next command finds
                            // the scene in place.
                            d.Frames(1);
                            return Status::Ok();
                          });
  // No frame is run, so the picture shows the state the previous command left.
  Driver::RegisterCommand("screenshot", {A{"FILE"}}, "draw the current state into a PNG file",
                          [](Driver& d, const ScriptCommand& c) { return d.host().Screenshot(c.Text(0)); });
  Driver::RegisterCommand(
      "overdraw", {}, "draw the current state and log how many layers of pixels it covers",
      [](Driver& d, const ScriptCommand&) -> Status {
        double layers = 0, blended = 0;
        // A host that cannot measure, as the default DriverHost does, fails the command here
        // before figures of 0 are logged.
        if (Status s = d.host().MeasureOverdraw(&layers, &blended); !s) return s;
        Log::Info("overdraw: {:.2f} layers per pixel, {:.2f} of them blended", layers, blended);
        return Status::Ok();
      });
  Driver::RegisterCommand("resize", {A{"W", kInt}, A{"H", kInt}},
                          "give the game a screen of W x H pixels, as a turned device or resized window does",
                          [](Driver& d, const ScriptCommand& c) -> Status {
                            // A refused size ends the command before any frame runs.
                            if (Status s = d.host().Resize(c.Int(0), c.Int(1)); !s) return s;
                            // One frame lays the screens out at the new size.
                            d.Frames(1);
                            return Status::Ok();
                          });
  Driver::RegisterCommand("dump", {A{"FILE"}}, "write the live state as JSON",
                          [](Driver&, const ScriptCommand& c) -> Status {
                            // Binary mode keeps line ends the same on every platform, and trunc
                            // replaces an earlier dump. The folder must exist already, since
                            // ofstream does not create it.
                            std::ofstream out(c.Text(0), std::ios::binary | std::ios::trunc);
                            if (!out) return MakeError("cannot write '" + c.Text(0) + "'");
                            out << DumpState();
                            // The stream is tested again because writing can fail after a
                            // successful open. The explicit Status gives both branches of the
                            // conditional one type.
                            return out ? Status::Ok() : Status(MakeError("cannot write '" + c.Text(0) + "'"));
                          });
  Driver::RegisterCommand("quit", {}, "end the run (exit status 0)", [](Driver& d, const ScriptCommand&) {
    // Only sets the flag that Driver::quit reports; nothing is torn down here.
    d.RequestQuit();
    return Status::Ok();
  });
}

}  // namespace sw
