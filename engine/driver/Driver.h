#pragma once
// The instrumentation driver: plays a script of commands against the live
// game on the fixed step. Exit status: 0 when every expectation held, 1 with a
// one-line reason naming the script line at the first failed expectation or
// time-out, 2 for a script that does not parse (nothing runs then).
//
// Commands are registered by name with their argument kinds, so adding one
// takes a few lines:
//
//   Driver::RegisterCommand("find-object", {{"NAME"}}, "tap the named hidden object",
//       [](Driver& d, const ScriptCommand& c) { ...; return Status::Ok(); });

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/driver/Script.h"
#include "engine/math/Vec.h"

namespace sw {

class Object;

// What the program lends the driver.
class DriverHost {
 public:
  virtual ~DriverHost() = default;
  // Runs one frame of the game (input, update, draw when asked, events).
  virtual void StepFrame() = 0;
  // Draws the current state and writes it as a PNG.
  virtual Status Screenshot(const std::string& path) = 0;
  // The program was asked to quit (window closed, quit called).
  virtual bool quitRequested() const = 0;
  // Gives the game a new screen size in pixels, as a turned device or a
  // resized window does; the next frame lays the screens out at that size.
  virtual Status Resize(int width, int height) {
    (void)width;
    (void)height;
    return MakeError("this program cannot change its screen size");
  }
  // Draws the current state and tells how many layers of pixels its draws covered, per pixel of
  // the screen: all of them, and those blended.
  virtual Status MeasureOverdraw(double* layers, double* blendedLayers) {
    (void)layers;
    (void)blendedLayers;
    return MakeError("this program does not draw");
  }
};

class Driver {
 public:
  using Handler = std::function<Status(Driver&, const ScriptCommand&)>;
  struct Command {
    std::string name;
    std::vector<ArgSpec> args;
    std::string help;
    Handler handler;
  };

  static void RegisterCommand(std::string name, std::vector<ArgSpec> args, std::string help, Handler handler);
  static const Command* FindCommand(std::string_view name);
  static std::vector<const Command*> Commands();

  explicit Driver(DriverHost& host);

  // Parses a whole script; an error names the line ("line 3: unknown command 'jump'").
  static Result<std::vector<ScriptCommand>> Parse(std::string_view text);
  // Runs parsed commands; on failure returns the one-line reason.
  Status Run(const std::vector<ScriptCommand>& commands);
  // Reads, parses and runs a script file; prints the reason of a failure on
  // stderr and returns the exit status (0, 1 or 2).
  int RunFile(const std::string& path);

  // --- for command handlers
  DriverHost& host() { return host_; }
  void Frames(int n);
  // Runs frames until `seconds` of game time have passed.
  void Seconds(double seconds);
  // Runs frames until `done` holds; fails naming `what` after `timeout` seconds.
  Status WaitUntil(const std::function<bool()>& done, double timeout, const std::string& what);
  // Script coordinates (top-left origin, y down) to the engine's screen points (bottom-left, y up).
  static Vec2 ToEngine(double x, double y);
  static Vec2 FromEngine(Vec2 enginePoint);
  // Presses and releases finger 0 one frame apart.
  void Tap(Vec2 enginePoint);
  bool quit() const { return quit_; }
  void RequestQuit() { quit_ = true; }
  // Finds an object by name, active or not (exact name, first match across loaded scenes).
  static Object* FindObject(const std::string& name);
  // Centre of an object's rectangle on screen, in engine screen points.
  static Vec2 ScreenCentre(Object* object);

 private:
  DriverHost& host_;
  bool quit_ = false;
};

// Registers the standard commands (idempotent). The program calls it once.
void RegisterStandardDriverCommands();
// Writes the live state as the dump's JSON document.
std::string DumpState();

}  // namespace sw
