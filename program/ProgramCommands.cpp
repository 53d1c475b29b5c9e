// Driver commands that look at the platform services: stored values, sounds,
// opened web addresses.

#include <fmt/format.h>

#include <cmath>
#include <filesystem>

#include "engine/audio/AudioSystem.h"
#include "engine/device/Device.h"
#include "engine/driver/Driver.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/InputField.h"
#include "game/app/AppServices.h"
#include "program/Scenes.h"

namespace sw {
namespace {

// The stored value as text: integers as digits, floats compared numerically.
Status CheckPref(const std::string& key, const std::string& want) {
  KeyValueStore& store = KeyValueStore::Shared();
  auto type = store.TypeOf(key);
  if (!type) return MakeError("no stored value for '" + key + "'");
  switch (*type) {
    case KeyValueStore::Type::Int: {
      std::string got = std::to_string(store.GetInt(key, 0));
      if (got != want) return MakeError("'" + key + "' holds " + got + ", not " + want);
      return Status::Ok();
    }
    case KeyValueStore::Type::Float: {
      float got = store.GetFloat(key, 0);
      double w = 0;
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
  return MakeError("unknown type");
}

}  // namespace

void RegisterProgramDriverCommands() {
  static bool done = false;
  if (done) return;
  done = true;
  Driver::RegisterCommand("expect-pref", {ArgSpec{"KEY"}, ArgSpec{"VALUE"}},
                          "the key-value store holds VALUE under KEY",
                          [](Driver&, const ScriptCommand& c) { return CheckPref(c.Text(0), c.Text(1)); });
  Driver::RegisterCommand("expect-no-pref", {ArgSpec{"KEY"}}, "nothing is stored under KEY",
                          [](Driver&, const ScriptCommand& c) -> Status {
                            if (!KeyValueStore::Shared().HasKey(c.Text(0))) return Status::Ok();
                            return MakeError("a value is stored under '" + c.Text(0) + "'");
                          });
  Driver::RegisterCommand("expect-sound", {ArgSpec{"NAME"}}, "the named clip was played since the start",
                          [](Driver&, const ScriptCommand& c) -> Status {
                            if (sprig::AppServices::Audio().WasPlayed(c.Text(0))) return Status::Ok();
                            return MakeError("the sound '" + c.Text(0) + "' was not played");
                          });
  Driver::RegisterCommand(
      "expect-voice", {ArgSpec{"KEY"}, ArgSpec{"LANGUAGE"}},
      "the word KEY was said in LANGUAGE since the start", [](Driver&, const ScriptCommand& c) -> Status {
        for (const PlayedSound& s : sprig::AppServices::Audio().History()) {
          if (s.kind == SoundKind::Voice && !s.missing && s.name == c.Text(0) &&
              std::filesystem::path(s.folder).filename() == c.Text(1))
            return Status::Ok();
        }
        return MakeError("the word '" + c.Text(0) + "' was not said in '" + c.Text(1) + "'");
      });
  Driver::RegisterCommand("expect-opened-url", {ArgSpec{"PREFIX"}}, "a web address starting so was opened",
                          [](Driver&, const ScriptCommand& c) -> Status {
                            if (sprig::AppServices::Device().WasUrlOpened(c.Text(0))) return Status::Ok();
                            return MakeError("no web address starting with '" + c.Text(0) + "' was opened");
                          });
  Driver::RegisterCommand("type", {ArgSpec{"NAME"}, ArgSpec{"TEXT"}}, "type TEXT into the named input field",
                          [](Driver& d, const ScriptCommand& c) -> Status {
                            for (Object* o : Object::FindAll(c.Text(0))) {
                              auto* field = o->GetComponent<InputField>();
                              if (!field || !field->isActiveAndEnabled()) continue;
                              field->AppendText(c.Text(1));
                              d.Frames(1);
                              return Status::Ok();
                            }
                            return MakeError("no active input field named '" + c.Text(0) + "'");
                          });
  Driver::RegisterCommand("set-pref", {ArgSpec{"KEY"}, ArgSpec{"VALUE"}},
                          "store a text value (for setting up a run)", [](Driver&, const ScriptCommand& c) {
                            KeyValueStore::Shared().SetString(c.Text(0), c.Text(1));
                            return KeyValueStore::Shared().Save();
                          });
}

}  // namespace sw
