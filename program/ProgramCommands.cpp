// Driver commands that look at the platform services: stored values, sounds,
// opened web addresses; and the ways a run can end or leave the foreground.

#include <SDL.h>
#include <fmt/format.h>

#include <cmath>
#include <csignal>
#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/device/Device.h"
#include "engine/driver/Driver.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/InputField.h"
#include "game/foundation/AppServices.h"
#include "game/foundation/GameClock.h"
#include "program/AccountCommands.h"
#include "program/LayoutCommands.h"
#include "program/ResourceCommands.h"
#include "program/Scenes.h"

namespace sw {
namespace {

// The stored value as text: integers as digits, floats compared numerically.
Status CheckPref(const std::string& key, const std::string& want) {
  // The type recorded in the store picks the comparison, not the look of `want`. The same VALUE of
  // 5 matches a stored integer 5, a stored text "5" and a stored float 5.0001.
  KeyValueStore& store = KeyValueStore::Shared();
  auto type = store.TypeOf(key);
  if (!type) return MakeError("no stored value for '" + key + "'");
  switch (*type) {
    case KeyValueStore::Type::Int: {
      // Compared as text, so `want` must be written just as to_string writes it: "05" or "5.0"
      // does not match 5.
      std::string got = std::to_string(store.GetInt(key, 0));
      if (got != want) return MakeError("'" + key + "' holds " + got + ", not " + want);
      return Status::Ok();
    }
    case KeyValueStore::Type::Float: {
      float got = store.GetFloat(key, 0);
      double w = 0;
      // The tolerance is 1e-4 absolute up to a size of 1 and relative above it: 0.0001 for 0.5,
      // but 0.2 for 2000. Exact equality would fail even for 0.1, whose float differs from the
      // double parsed out of the script.
      if (!ParseNumber(want, &w) || std::fabs(got - w) > 1e-4 * std::max(1.0, std::fabs(w))) {
        return MakeError("'" + key + "' holds " + fmt::format("{:g}", got) + ", not " + want);
      }
      return Status::Ok();
    }
    case KeyValueStore::Type::String: {
      std::string got = store.GetString(key, "");
      if (got != want) return MakeError("'" + key + "' holds \"" + got + "\", not \"" + want + "\"");
      return Status::Ok();
    }
  }
  // Each case above returns, so this is reached only by a type the switch does not list.
  return MakeError("unknown type");
}

}  // namespace

void RegisterProgramDriverCommands() {
  // The flag makes a second call do nothing, so no command is registered twice. It covers the
  // three groups registered below as well.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterResourceDriverCommands();
  RegisterAccountDriverCommands();
  RegisterLayoutDriverCommands();
  // The lambdas capture nothing: arguments come by position from the ScriptCommand, in the order
  // of the ArgSpec list, so reordering that list means changing the indices too.
  Driver::RegisterCommand("expect-pref", {ArgSpec{"KEY"}, ArgSpec{"VALUE"}},
                          "the key-value store holds VALUE under KEY",
                          [](Driver&, const ScriptCommand& c) { return CheckPref(c.Text(0), c.Text(1)); });
  // Asks only for the key, so a value of whichever type makes it fail, an empty text or a zero
  // included.
  Driver::RegisterCommand("expect-no-pref", {ArgSpec{"KEY"}}, "nothing is stored under KEY",
                          [](Driver&, const ScriptCommand& c) -> Status {
                            if (!KeyValueStore::Shared().HasKey(c.Text(0))) return Status::Ok();
                            return MakeError("a value is stored under '" + c.Text(0) + "'");
                          });
  Driver::RegisterCommand("expect-sound", {ArgSpec{"NAME"}}, "the named clip was played since the start",
                          [](Driver&, const ScriptCommand& c) -> Status {
                            // Looks back over the run: once the clip has played, this keeps
                            // passing. Compare expect-music, which looks at the present only.
                            if (sprig::AppServices::Audio().WasPlayed(c.Text(0))) return Status::Ok();
                            return MakeError("the sound '" + c.Text(0) + "' was not played");
                          });
  Driver::RegisterCommand("expect-music", {ArgSpec{"NAME"}}, "the named clip is the music playing now",
                          [](Driver&, const ScriptCommand& c) -> Status {
                            const std::string& now = sprig::AppServices::Audio().CurrentMusic();
                            if (now == c.Text(0)) return Status::Ok();
                            return MakeError("the music playing is '" + now + "', not '" + c.Text(0) + "'");
                          });
  Driver::RegisterCommand("expect-clock", {ArgSpec{"PREFIX"}}, "the game clock's round-trip text starts so",
                          [](Driver&, const ScriptCommand& c) -> Status {
                            const std::string now = sprig::GameClock::RoundTripText();
                            // Only the start is compared, so a script can leave off the end of the
                            // text, which changes as the clock runs.
                            if (now.starts_with(c.Text(0))) return Status::Ok();
                            return MakeError("the game clock reads " + now + ", not " + c.Text(0) + "...");
                          });
  Driver::RegisterCommand(
      "expect-voice", {ArgSpec{"KEY"}, ArgSpec{"LANGUAGE"}},
      "the word KEY was said in LANGUAGE since the start", [](Driver&, const ScriptCommand& c) -> Status {
        for (const PlayedSound& s : sprig::AppServices::Audio().History()) {
          // One entry has to meet every condition: a voice, found when it was played, with the
          // right name and language. The language is the last part of the entry's folder, so
          // "voices/es" counts as "es"; a folder written with a slash at its end would give an
          // empty name and match no language.
          if (s.kind == SoundKind::Voice && !s.missing && s.name == c.Text(0) &&
              std::filesystem::path(s.folder).filename() == c.Text(1))
            return Status::Ok();
        }
        return MakeError("the word '" + c.Text(0) + "' was not said in '" + c.Text(1) + "'");
      });
  Driver::RegisterCommand("expect-opened-url", {ArgSpec{"PREFIX"}}, "a web address starting so was opened",
                          [](Driver&, const ScriptCommand& c) -> Status {
                            // WasUrlOpened gets the start of an address, so a script can leave out
                            // a query or other ending that varies.
                            if (sprig::AppServices::Device().WasUrlOpened(c.Text(0))) return Status::Ok();
                            return MakeError("no web address starting with '" + c.Text(0) + "' was opened");
                          });
  Driver::RegisterCommand("type", {ArgSpec{"NAME"}, ArgSpec{"TEXT"}}, "type TEXT into the named input field",
                          [](Driver& d, const ScriptCommand& c) -> Status {
                            // Several objects can share a name. Those without an input field, or
                            // with one that is inactive or disabled, are passed over, and the
                            // first usable field alone gets the text.
                            for (Object* o : Object::FindAll(c.Text(0))) {
                              auto* field = o->GetComponent<InputField>();
                              if (!field || !field->isActiveAndEnabled()) continue;
                              // Adds to what the field already holds; typing "ab" and then "cd"
                              // asks for "abcd", not "cd".
                              field->AppendText(c.Text(1));
                              // The frame lets the game react to the text before the script's next
                              // command looks at the result.
                              d.Frames(1);
                              return Status::Ok();
                            }
                            return MakeError("no active input field named '" + c.Text(0) + "'");
                          });
  Driver::RegisterCommand("set-pref",
                          {ArgSpec{"KEY"}, ArgSpec{"VALUE"}, ArgSpec{"unsaved", ArgKind::Text, true}},
                          "store a text value (for setting up a run); with `unsaved` it stays pending",
                          [](Driver&, const ScriptCommand& c) -> Status {
                            // The value is stored as text even when it looks like a number, so
                            // expect-pref then compares it exactly, without the float tolerance.
                            KeyValueStore::Shared().SetString(c.Text(0), c.Text(1));
                            // Returning before Save leaves the value in the store but not written
                            // by this command. A script can then check whether a later event, such
                            // as a window-event, gets it saved, or that `kill` loses it.
                            if (c.Has(2)) {
                              if (c.Text(2) != "unsaved")
                                return MakeError("the third argument can only be 'unsaved'");
                              return Status::Ok();
                            }
                            // The result of the save is the command's own, so a failed write fails
                            // the script at this line.
                            return KeyValueStore::Shared().Save();
                          });
  // What the desktop window goes through when the player switches away from it.
  Driver::RegisterCommand("window-event", {ArgSpec{"focus-lost|minimized|hidden"}},
                          "the window loses the focus, is minimised or hidden (one frame)",
                          [](Driver& d, const ScriptCommand& c) -> Status {
                            // Zeroed first, so that the fields not set below, the window id among
                            // them, hold 0 instead of leftover memory.
                            SDL_Event e{};
                            e.type = SDL_WINDOWEVENT;
                            if (c.Text(0) == "focus-lost") {
                              e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
                            } else if (c.Text(0) == "minimized") {
                              e.window.event = SDL_WINDOWEVENT_MINIMIZED;
                            } else if (c.Text(0) == "hidden") {
                              e.window.event = SDL_WINDOWEVENT_HIDDEN;
                            } else {
                              // Returns before the push, so a misspelt name queues nothing and
                              // runs no frame.
                              return MakeError("no window event '" + c.Text(0) + "'");
                            }
                            // The event goes through SDL's queue instead of calling the game
                            // directly, so it is handled where real window events are. It has to
                            // be queued before the frame below runs.
                            if (SDL_PushEvent(&e) < 0)
                              return MakeError(std::string("SDL: ") + SDL_GetError());
                            d.Frames(1);
                            return Status::Ok();
                          });
  // The desktop's zoom without fingers, as SDL reports it: the mouse wheel at a point, and a
  // trackpad's two-finger pinch (the pointer stays where it is).
  Driver::RegisterCommand(
      "wheel",
      {ArgSpec{"X", ArgKind::Number}, ArgSpec{"Y", ArgKind::Number}, ArgSpec{"STEPS", ArgKind::Number}},
      "the mouse wheel turned STEPS steps (away from the player: up) at (X, Y) (one frame)",
      [](Driver& d, const ScriptCommand& c) -> Status {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        // SDL reports a wheel turn twice, as a fraction and in whole steps. STEPS of 0.4 gives
        // preciseY 0.4 and y 0; -1.5 gives -1.5 and -2, as lround rounds halves away from zero.
        e.wheel.preciseY = static_cast<float>(c.Number(2));
        e.wheel.y = static_cast<Sint32>(std::lround(c.Number(2)));
        // With the normal direction a positive y means away from the player; the flipped one would
        // reverse the sign.
        e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
#if SDL_VERSION_ATLEAST(2, 26, 0)
        // The event carries the pointer's place only from SDL 2.26 on. Built with an older SDL,
        // the command fails whenever it is used, since the point it was given could not be passed
        // along.
        e.wheel.mouseX = static_cast<Sint32>(std::lround(c.Number(0)));
        e.wheel.mouseY = static_cast<Sint32>(std::lround(c.Number(1)));
#else
        return MakeError("this SDL does not give the wheel's pointer");
#endif
        if (SDL_PushEvent(&e) < 0) return MakeError(std::string("SDL: ") + SDL_GetError());
        d.Frames(1);
        return Status::Ok();
      });
  Driver::RegisterCommand(
      "trackpad-pinch",
      {ArgSpec{"X", ArgKind::Number}, ArgSpec{"Y", ArgKind::Number}, ArgSpec{"DISTANCE", ArgKind::Number}},
      "the pointer at (X, Y), two fingers on a trackpad move apart by DISTANCE (a share "
      "of the pad; negative: together) (one frame)",
      [](Driver& d, const ScriptCommand& c) -> Status {
        // SDL gives no mouse focus while the pointer is outside the program's windows. Window ids
        // start at 1, so the fallback is the first window created.
        SDL_Window* window = SDL_GetMouseFocus();
        if (!window) window = SDL_GetWindowFromID(1);
        if (!window) return MakeError("no window for the pointer");
        // The point is given by moving the pointer, since the gesture event's own x and y stay 0.
        // The move comes first so that the pointer is in place when the pinch is handled. X and Y
        // are relative to the window and rounded to whole units.
        SDL_WarpMouseInWindow(window, static_cast<int>(std::lround(c.Number(0))),
                              static_cast<int>(std::lround(c.Number(1))));
        SDL_Event e{};
        e.type = SDL_MULTIGESTURE;
        // A DISTANCE of 0.1 spreads the fingers by a tenth of the pad, and -0.1 brings them
        // together by as much.
        e.mgesture.dDist = static_cast<float>(c.Number(2));
        e.mgesture.numFingers = 2;
        if (SDL_PushEvent(&e) < 0) return MakeError(std::string("SDL: ") + SDL_GetError());
        d.Frames(1);
        return Status::Ok();
      });
  // A crash, a kill from outside or a power cut: the process ends at once and saves nothing.
  Driver::RegisterCommand("kill", {}, "the process is killed by SIGKILL, saving nothing on the way out",
                          [](Driver&, const ScriptCommand&) -> Status {
                            // SIGKILL can't be caught or ignored, so no signal handler, destructor
                            // or exit function runs. Values stored with `set-pref ... unsaved` and
                            // not saved since are lost.
                            std::raise(SIGKILL);
                            // Reached only if raising the signal failed; the error keeps the
                            // script from going on as if the process had died.
                            return MakeError("still alive after SIGKILL");
                          });
}

}  // namespace sw
