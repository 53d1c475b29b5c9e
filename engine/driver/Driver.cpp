/*
 * Turns a text script into checked commands and plays them against the running game. RunFile reads
 * the file and gives the text to Parse, which checks command names, argument counts and argument
 * kinds against a registry shared by the whole process. Run then calls the handlers in script
 * order and stops at the first failure. Each handler receives the driver itself, whose helpers
 * step frames through the host until a count, a time or a condition is reached. A command has to
 * be registered before Parse meets its name.
 */
#include "engine/driver/Driver.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"

namespace sw {
namespace {

// Built on the first call, so registration works even from another file's static initialisers. The
// transparent std::less<> allows a lookup by string_view without building a string.
std::map<std::string, Driver::Command, std::less<>>& Registry() {
  static std::map<std::string, Driver::Command, std::less<>> registry;
  return registry;
}

const char* KindName(ArgKind k) {
  switch (k) {
    case ArgKind::Text:
      return "text";
    case ArgKind::Number:
      return "number";
    case ArgKind::Integer:
      return "whole number";
  }
  return "?";
}

// An optional argument appears in brackets, so a command "go" with a required X and an optional Y
// reads "go X [Y]".
std::string Usage(const Driver::Command& c) {
  std::string u = c.name;
  for (auto& a : c.args) u += a.optional ? " [" + a.name + "]" : " " + a.name;
  return u;
}

}  // namespace

void Driver::RegisterCommand(std::string name, std::vector<ArgSpec> args, std::string help, Handler handler) {
  // The name is copied here, not moved, because the next line still needs it as the map key.
  Command c{name, std::move(args), std::move(help), std::move(handler)};
  // Registering a name a second time replaces the earlier command.
  Registry()[std::move(name)] = std::move(c);
}

const Driver::Command* Driver::FindCommand(std::string_view name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : &it->second;
}

// The list is in name order. The pointers stay valid while further commands are added, because map
// nodes do not move.
std::vector<const Driver::Command*> Driver::Commands() {
  std::vector<const Command*> out;
  for (auto& [name, c] : Registry()) out.push_back(&c);
  return out;
}

Driver::Driver(DriverHost& host) : host_(host) {}

Result<std::vector<ScriptCommand>> Driver::Parse(std::string_view text) {
  std::vector<ScriptCommand> out;
  int lineNo = 0;
  size_t pos = 0;
  // The <= gives the text after the last newline a pass of its own, even when it is empty; setting
  // pos to size + 1 is what ends the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    std::string_view line =
        text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    pos = end == std::string_view::npos ? text.size() + 1 : end + 1;
    ++lineNo;
    size_t first = line.find_first_not_of(" \t\r");
    // Past this check the line has at least one word, so front() below is valid after a successful
    // split.
    if (first == std::string_view::npos || line[first] == '#') continue;
    auto words = SplitArguments(line);
    if (!words) return MakeError("line " + std::to_string(lineNo) + ": " + words.error());
    ScriptCommand cmd;
    cmd.line = lineNo;
    cmd.name = words->front();
    cmd.args.assign(words->begin() + 1, words->end());
    const Command* spec = FindCommand(cmd.name);
    if (!spec) return MakeError("line " + std::to_string(lineNo) + ": unknown command '" + cmd.name + "'");
    size_t required = 0;
    // Arguments are matched to specs by position, so optional ones belong at the end. "tap 10"
    // gives one word where two are required and fails with "'tap' takes tap X Y".
    for (auto& a : spec->args) required += a.optional ? 0 : 1;
    if (cmd.args.size() < required || cmd.args.size() > spec->args.size()) {
      return MakeError("line " + std::to_string(lineNo) + ": '" + cmd.name + "' takes " + Usage(*spec));
    }
    for (size_t i = 0; i < cmd.args.size(); ++i) {
      const ArgSpec& a = spec->args[i];
      double d;
      long long n;
      // The converted values are thrown away; only success matters here. The command keeps the
      // words as text and the handler converts them again when it asks.
      bool ok = a.kind == ArgKind::Text || (a.kind == ArgKind::Number && ParseNumber(cmd.args[i], &d)) ||
                (a.kind == ArgKind::Integer && ParseInteger(cmd.args[i], &n));
      if (!ok) {
        return MakeError("line " + std::to_string(lineNo) + ": " + a.name + " of '" + cmd.name +
                         "' must be a " + KindName(a.kind) + ", not '" + cmd.args[i] + "'");
      }
    }
    out.push_back(std::move(cmd));
  }
  return out;
}

Status Driver::Run(const std::vector<ScriptCommand>& commands) {
  for (const ScriptCommand& c : commands) {
    // Tested before each command, so a quit skips the rest of the script and still counts as
    // success.
    if (quit_ || host_.quitRequested()) break;
    // Parse has already found this name, so the commands passed in must come from Parse.
    const Command* spec = FindCommand(c.name);
    Status s = spec->handler(*this, c);
    if (!s) return MakeError("line " + std::to_string(c.line) + " (" + c.name + "): " + s.error());
  }
  return Status::Ok();
}

int Driver::RunFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "driver: script '%s' cannot be read\n", path.c_str());
    // Same status as for a script that does not parse: in both cases no command has run.
    return 2;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  in.close();  // the whole script is read: the run holds no handle on it
  auto parsed = Parse(buffer.str());
  if (!parsed) {
    std::fprintf(stderr, "driver: %s: %s\n", path.c_str(), parsed.error().c_str());
    return 2;
  }
  Status s = Run(*parsed);
  if (!s) {
    std::fprintf(stderr, "driver: %s: %s\n", path.c_str(), s.error().c_str());
    Log::Error("driver: {}", s.error());
    return 1;
  }
  return 0;
}

void Driver::Frames(int n) {
  for (int i = 0; i < n && !host_.quitRequested(); ++i) host_.StepFrame();
}

void Driver::Seconds(double seconds) {
  double end = Engine::Get().time().time + seconds;
  // The tolerance keeps float drift from costing one frame.
  while (Engine::Get().time().time + 1e-7 < end && !host_.quitRequested()) host_.StepFrame();
}

Status Driver::WaitUntil(const std::function<bool()>& done, double timeout, const std::string& what) {
  double end = Engine::Get().time().time + timeout;
  // The condition is tested before the deadline, so one that already holds costs no frame and one
  // met on the last frame still passes. Unlike in Frames and Seconds, a quit here is an error,
  // because the awaited condition was not reached.
  while (!done()) {
    if (Engine::Get().time().time + 1e-7 >= end) {
      return MakeError("timed out after " + fmt::format("{:g}", timeout) + " s waiting for " + what);
    }
    if (host_.quitRequested()) return MakeError("the game quit while waiting for " + what);
    host_.StepFrame();
  }
  return Status::Ok();
}

// On a screen 720 high, script y 20 becomes engine y 700. FromEngine applies the same flip and so
// undoes it.
Vec2 Driver::ToEngine(double x, double y) {
  return {static_cast<float>(x), static_cast<float>(Engine::Get().screenHeight() - y)};
}

Vec2 Driver::FromEngine(Vec2 p) {
  return {p.x, static_cast<float>(Engine::Get().screenHeight()) - p.y};
}

// The frame between the two events lets the game see the finger down before it goes up; the last
// frame delivers the release before the next command starts.
void Driver::Tap(Vec2 p) {
  Input::QueueTouchDown(0, p);
  Frames(1);
  Input::QueueTouchUp(0);
  Frames(1);
}

// The active search goes first, so that a hidden object does not win over an active one of the
// same name. Null when neither search finds one.
Object* Driver::FindObject(const std::string& name) {
  Object* active = Object::Find(name);
  return active ? active : Object::FindIncludingInactive(name);
}

Vec2 Driver::ScreenCentre(Object* object) {
  return RectUtility::ScreenBounds(object->transform()).center();
}

}  // namespace sw
