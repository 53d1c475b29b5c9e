#pragma once
// The sprigwells program: sets up folders, the log, the engine and its
// services, opens the window (or the headless device), loads the start scene
// and runs the main loop, or hands the loop to the driver for a script.

#include <memory>
#include <string>
#if !defined(__EMSCRIPTEN__)
#include <thread>
#endif

#include "engine/core/Result.h"
#include "engine/driver/Driver.h"
#include "engine/render/DrawList.h"
#include "engine/render/FrameChange.h"
#include "program/Options.h"

namespace sw {

class RenderDevice;

class App : public DriverHost {
 public:
  explicit App(Options options);
  ~App() override;

  Status Init();
  // Runs until quit (or the script's end); returns the exit status.
  int Run();

  // DriverHost
  void StepFrame() override;
  Status Screenshot(const std::string& path) override;
  bool quitRequested() const override { return quit_; }
  // The one way the screen's size changes (driver, window, page): the render
  // device, the engine and the platform device take the new size at once.
  Status Resize(int width, int height) override;
  Status MeasureOverdraw(double* layers, double* blendedLayers) override;

  const Options& options() const { return options_; }
  const std::string& dataDir() const { return dataDir_; }
  const std::string& packageDir() const { return packageDir_; }

 private:
  void PumpEvents();
  void DrawFrame();
  // A window with nothing changed on screen: sleeps until an event or the next frame time.
  void WaitForNextFrame();
  // Stored values must be safe when the program is sent away or closed.
  void SaveState();

  Options options_;
  std::string dataDir_, packageDir_;
  std::unique_ptr<RenderDevice> device_;
  DrawList drawList_;
  // Windows skip frames that would draw what is already on the screen.
  FrameChangeTracker frameChange_;
  bool skipUnchangedFrames_ = false;
  uint64_t releasedAtScene_ = 0;  // the active scene's load serial when unused pictures were last let go
  bool drewFrame_ = false;
  // The kind of this start, and the plan read for it (the text), kept for the next start like it
  // after the first frame (game/startup/StartPlan.h) unless it is the same.
  std::string startPlanKey_, startPlanText_;
  void KeepStartPlan();
#if !defined(__EMSCRIPTEN__)
  std::jthread curlLoader_;  // libcurl loading beside the first frame
#endif
  // Frames in a row that changed nothing on the screen, and whether the last wait was a rest.
  int stillFrames_ = 0;
  bool rested_ = false;
  // After half a second of a still screen with nothing due, a frame at least this often.
  static constexpr int kStillFramesBeforeRest = 30;
  static constexpr double kRestSeconds = 0.25;
  double SecondsUntilDue() const;
  uint64_t framePeriodCounts_ = 0;
  bool quit_ = false;
  bool sdlStarted_ = false;
  bool storeOpen_ = false;
  double fixedDt_ = 0;
  float dpi_ = 160;
  // Game pixels per window point when the window opened: a desktop window the
  // player resizes keeps that density.
  float windowScale_ = 1;
  uint64_t lastCounter_ = 0;
  // The browser build's last announced scene (see StepFrame).
  std::string shownScene_;
  bool scriptRunning_ = false;
};

}  // namespace sw
