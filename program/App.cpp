#include "program/App.h"

#include <SDL.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#if !defined(__EMSCRIPTEN__)
#include <thread>
#endif

#include <fmt/format.h>

#include "engine/assets/Resources.h"
#include "engine/assets/Texture.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/net/HttpClient.h"
#if defined(__EMSCRIPTEN__)
#include "engine/net/WebFiles.h"
#endif
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"
#include "engine/storage/AppFolders.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/Files.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/tween/TweenCore.h"
#include "engine/ui/Effects.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "game/api/LoginManager.h"
#include "game/foundation/ABTestingManager.h"
#include "game/foundation/AppConfig.h"
#include "game/foundation/AppServices.h"
#include "game/foundation/GameClock.h"
#include "game/progression/StatusLogManager.h"
#include "game/startup/SplashScreenManager.h"
#include "game/startup/StartPlan.h"
#include "program/Scenes.h"
#include "program/WindowGone.h"

#ifndef SW_DEFAULT_PACKAGE_DIR
#define SW_DEFAULT_PACKAGE_DIR ""
#endif

#if defined(__EMSCRIPTEN__)
// Hands the page each frame's work in milliseconds (its frame-time measure).
EM_JS(void, PageFrame, (double ms), {
  if (Module.swOnFrame) Module.swOnFrame(ms);
});

// The page's new size in device pixels when the window was resized or the
// device turned since the last call (Module.swSize, set by the page).
EM_JS(int, PageResized, (int* width, int* height), {
  const size = Module.swSize;
  if (!size) return 0;
  Module.swSize = null;
  HEAP32[width >> 2] = size[0];
  HEAP32[height >> 2] = size[1];
  return 1;
});

// The driver's dump of the live state, for the page's tests (Module._sw_page_dump).
extern "C" EMSCRIPTEN_KEEPALIVE const char* sw_page_dump() {
  static std::string dump;
  dump = sw::DumpState();
  return dump.c_str();
}
#endif

namespace sw {
namespace fs = std::filesystem;

namespace {

constexpr Color kClearColor = Color::Hex(0xbfe8ff);

// The mouse plays finger 0 where the device has no touch screen; in the
// browser always (a tablet's touches arrive as fingers of their own).
bool MouseIsFinger() {
#if defined(__EMSCRIPTEN__)
  return true;
#else
  return !Input::touchSupported();
#endif
}

// One wheel step zooms the picture by a tenth; a trackpad's pinch by twice the change of the
// fingers' distance (SDL gives it as a share of the pad's diagonal).
constexpr float kWheelZoomStep = 1.1f;
constexpr float kPadPinchZoom = 2.0f;

// Steps of the wheel away from the player (zoom in), however the system turns the wheel.
float WheelSteps(const SDL_MouseWheelEvent& wheel) {
  const float steps = wheel.preciseY != 0 ? wheel.preciseY : static_cast<float>(wheel.y);
  return wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -steps : steps;
}

// Where the pointer was when the wheel turned, in window pixels from the top-left corner.
Vec2 WheelPointer(const SDL_MouseWheelEvent& wheel) {
#if SDL_VERSION_ATLEAST(2, 26, 0)
  return {static_cast<float>(wheel.mouseX), static_cast<float>(wheel.mouseY)};
#else
  (void)wheel;
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  return {static_cast<float>(x), static_cast<float>(y)};
#endif
}

// A trackpad's fingers are no touches on the screen: the pointer moves with them, and their
// pinch comes as SDL_MULTIGESTURE.
bool FromTrackpad(SDL_TouchID device) {
  const SDL_TouchDeviceType type = SDL_GetTouchDeviceType(device);
  return type == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE || type == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE;
}

bool HasTouchScreen() {
  for (int i = 0; i < SDL_GetNumTouchDevices(); ++i) {
    if (!FromTrackpad(SDL_GetTouchDevice(i))) return true;
  }
  return false;
}

}  // namespace

App::App(Options options) : options_(std::move(options)) {}

App::~App() {
  // A start that ended before its first frame may still be reading pictures ahead.
  Texture::ForgetPrefetched();
  SaveState();
  // Scenes and their textures go before the window that draws them.
  Engine::Shutdown();
  sw::HttpClient::Shared().AbortAll();
  KeyValueStore::CloseShared();
  CredentialStore::CloseShared();
  sprig::AppServices::Uninstall();
  device_.reset();
  // SDL's video clean-up puts Xlib's default error handler back before it closes its
  // connections, whose last answers are errors about a window that is no more: that handler
  // would end the process with status 1 now that everything is saved. The connections close
  // with the process instead.
  if (sdlStarted_ && !WindowGone()) SDL_Quit();
}

Status App::Init() {
  // Folders first: the log lives in the data folder.
  AppFolders::Options fo;
  fo.packageFolder = options_.packageDir.empty() ? std::string(SW_DEFAULT_PACKAGE_DIR) : options_.packageDir;
  fo.dataFolder = options_.dataDir;
  auto folders = AppFolders::Create(fo);
  if (!folders) return MakeError(folders.error());
  auto ownedFolders = std::make_unique<AppFolders>(std::move(folders.value()));
  dataDir_ = ownedFolders->dataFolder().string();
  packageDir_ = ownedFolders->packageFolder().string();
#if defined(__EMSCRIPTEN__)
  // The page preloads only what the first screen needs; the rest of the
  // package lies beside the page and is fetched when asked for.
  ServeFolderOverHttp(packageDir_, "package/");
#endif
  std::string logFile =
      options_.logFile.empty() ? (ownedFolders->logsFolder() / "sprigwells.log").string() : options_.logFile;
  if (!Log::SetFile(logFile)) Log::Warning("log file '{}' cannot be opened", logFile);
  // Outside addresses: the package's configuration, or the file given with --config.
  {
    fs::path config =
        options_.config.empty() ? ownedFolders->packageFolder() / "config.json" : fs::path(options_.config);
    if (!options_.config.empty() || fs::exists(config)) {
      if (auto s = sprig::AppConfig::Load(config); !s) return MakeError("configuration: " + s.error());
    }
  }
  // A write killed before its rename (a crash, a power cut) left its temporary
  // file behind: half a bundle can be megabytes, and nothing else ever reads it.
  for (const fs::path& folder : {ownedFolders->documentsFolder(), ownedFolders->credentialsFolder(),
                                 sprig::StartPlanPath(*ownedFolders).parent_path()}) {
    auto removed = files::RemoveLeftoverTemporaries(folder, std::chrono::minutes(1));
    if (!removed) {
      Log::Warning("leftover temporary files: {}", removed.error());
    } else if (*removed > 0) {
      Log::Info("removed {} temporary file(s) of unfinished writes in {}", *removed, folder.string());
    }
  }
  if (auto s = KeyValueStore::OpenShared(ownedFolders->prefsFolder()); !s) return MakeError(s.error());
  storeOpen_ = true;
  if (auto s = CredentialStore::OpenShared({ownedFolders->credentialsFolder()}); !s) {
    Log::Warning("credential store: {}", s.error());
  }

  if (!options_.now.empty()) {
    if (auto s = sprig::GameClock::StartAt(options_.now); !s) return MakeError("--now: " + s.error());
  }

  // The fonts come from the package (set before a start plan warms them).
  Fonts::Shared().SetFolder(packageDir_ + "/Fonts");
  const std::string start = options_.startScene.empty() ? StartSceneName() : options_.startScene;
#if !defined(__EMSCRIPTEN__)
  startPlanKey_ = sprig::StartPlanKey(start, options_.width, options_.height, options_.lang,
                                      sprig::StartPlanIdentity(ownedFolders->packageFolder()));
  // What the last start like this one drew first gets ready while the render device starts.
  std::jthread fontWarmer;
  if (auto plan = sprig::ReadStartPlan(sprig::StartPlanPath(*ownedFolders), startPlanKey_)) {
    startPlanText_ = plan->Format();
    fontWarmer = sprig::BeginStartPlan(*plan, *ownedFolders);
    Log::Info("start plan: {} pictures decoding ahead, {} font sizes warming, {} fitted texts",
              plan->pictures.size(), plan->fonts.size(), plan->fits.size());
  }
#endif

  const bool scripted = !options_.script.empty();
  if (options_.headless) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (!std::getenv("SDL_AUDIODRIVER")) SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  }
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0)
    return MakeError(std::string("SDL: ") + SDL_GetError());
  sdlStarted_ = true;

  RenderDevice::Options ro;
  ro.width = options_.width;
  ro.height = options_.height;
  ro.headless = options_.headless;
  auto device = RenderDevice::Create(ro);
  if (!device) return MakeError(device.error());
  device_ = std::move(device.value());
#if !defined(__EMSCRIPTEN__)
  if (fontWarmer.joinable()) fontWarmer.join();  // the fonts are the main thread's again
  // The first frame sends no request; the network library loads beside it.
  curlLoader_ = HttpClient::LoadAhead();
#endif
  if (!options_.headless) WatchForWindowGone(static_cast<SDL_Window*>(device_->nativeWindow()));

  float dpi = options_.dpi;
  if (dpi <= 0) {
    float ddpi = 0;
    dpi = (!options_.headless && SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) ? ddpi : 160;
  }
  dpi_ = dpi;
  {
    int ww = 0, wh = 0;
    device_->WindowSize(&ww, &wh);
    if (ww > 0) windowScale_ = static_cast<float>(options_.width) / static_cast<float>(ww);
  }

  AudioOptions ao;
  ao.clipFolder = ownedFolders->packageFolder() / "Audio";
  ao.output = options_.headless ? AudioOutput::Null : AudioOutput::Mixer;
#if defined(__EMSCRIPTEN__)
  // A scripted page is a test: the browser keeps audio suspended until a
  // person touches the page, so its sounds would never end. The null output
  // keeps the timing a script expects, as in a headless run.
  if (scripted) ao.output = AudioOutput::Null;
#endif
  auto audio = std::make_unique<AudioSystem>(ao);
  audio->SetClock([] { return Engine::Get().time().time; });
  DeviceOptions dopt;
  dopt.headless = options_.headless;
  dopt.platform = options_.platform == "android" ? Platform::Android : Platform::Other;
  dopt.language = options_.lang;
  dopt.logsFolder = ownedFolders->logsFolder();
  auto platformDevice = std::make_unique<Device>(dopt);
#if defined(__EMSCRIPTEN__)
  // A page cannot keep the screen portrait: landscape puzzles are drawn upright.
  platformDevice->SetLandscapeUpright(true);
#endif
  platformDevice->SetScreen(options_.width, options_.height, dpi);
  platformDevice->SetClock([] { return Engine::Get().time().time; });
  platformDevice->SetQuitHandler([this] { quit_ = true; });
  sprig::AppServices::Install(std::move(audio), std::move(platformDevice), std::move(ownedFolders));

  Engine& engine = Engine::Get();
  engine.SetScreen(options_.width, options_.height, dpi);
  fixedDt_ = options_.fixedDt > 0 ? options_.fixedDt : ((options_.headless || scripted) ? 1.0 / 60.0 : 0);
  engine.time().fixedStep = fixedDt_;
  // Headless runs draw only when a screenshot asks for it, unless --draw makes them draw as a window does.
  engine.drawThisFrame = !options_.headless || options_.draw;
  // A trackpad leaves the mouse playing the finger.
  Input::SetTouchSupported(HasTouchScreen());
  Input::Install();
  // SDL turns text input on with video; the keyboard is wanted only while a field has focus.
  SDL_StopTextInput();
  EventSystem::Install();
  // Network transfers advance once per frame, before the game's updates.
  // On the fixed step (headless and scripted runs) frames take no real time, so a
  // request's answer would come only after many seconds of game time: while one is
  // pending, each frame first waits up to 5 ms for network activity, as a device's
  // frame would. Windowed runs on the real clock never wait.
  engine.AddHook(FramePhase::Input, [this] {
    sw::HttpClient& http = sw::HttpClient::Shared();
    if (fixedDt_ > 0 && http.PendingCount() > 0) http.WaitForActivity(std::chrono::milliseconds(5));
    http.Poll();
  });
  engine.AddHook(FramePhase::Draw, [this] { DrawFrame(); });
  // After a scene change, interface pictures that only the departed scenes used leave the shared
  // resources, and with them their textures and the driver's copies (the splash's logo is not
  // kept through a puzzle), before the new scene's first frame uploads its own pictures. A scene
  // that shows one again reads it from the package. So do the font sizes that no text holds any
  // more, with their glyph pages (the menu's titles, a megabyte or two each).
  engine.AddHook(FramePhase::Input, [this] {
    const Scene* active = SceneManager::GetActiveScene();
    const uint64_t serial = active ? active->loadSerial() : 0;
    if (serial == releasedAtScene_) return;
    releasedAtScene_ = serial;
    Resources::Shared().ReleaseUnused("UI/");
    Fonts::Shared().ReleaseUnused();
  });
  // A window draws only frames that change what is on the screen.
  skipUnchangedFrames_ = !options_.headless && !scripted;
  {
    SDL_DisplayMode mode;
    const int hz = (!options_.headless && SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
                       ? mode.refresh_rate
                       : 60;
    framePeriodCounts_ = SDL_GetPerformanceFrequency() / static_cast<uint64_t>(hz);
  }

  // The named materials the scenes use.
  MaterialLibrary::RegisterAll();

  RegisterProgramScenes(*this);
  RegisterStandardDriverCommands();
  RegisterProgramDriverCommands();

  if (!SceneManager::IsRegistered(start)) return MakeError("no scene named '" + start + "'");
  SceneManager::LoadSceneImmediate(start);
  // Nothing departed before the first scene: its first frame keeps the fonts warmed for it.
  if (const Scene* active = SceneManager::GetActiveScene()) releasedAtScene_ = active->loadSerial();
  // A run that starts elsewhere than the start scene still gets the app-wide managers the
  // start scene makes (music, sounds, settings, the score keeper and its upload ...); it only
  // skips the start-up's logo and requests.
  if (start != StartSceneName())
    Object::Create("PersistentManagers")->AddComponent<sprig::PersistentManagers>();
  // The diagnostic snapshot "statuslog" of the documents folder, kept for the whole run,
  // with the cohort and the session from their owners.
  sprig::StatusLogManager::cohortSource = [] { return sprig::ABTesting::ABTestingManager::CurrentCohort(); };
  sprig::StatusLogManager::isUserLoggedSource = [] { return sprig::LoginManager::IsUserLogged(); };
  sprig::StatusLogManager::GetInstance();
  Log::Info("sprigwells started: {}x{}, {} dpi, data '{}', package '{}'", options_.width, options_.height,
            dpi, dataDir_, packageDir_);
  lastCounter_ = SDL_GetPerformanceCounter();
  return Status::Ok();
}

int App::Run() {
  if (!options_.script.empty()) {
    Driver driver(*this);
#if defined(__EMSCRIPTEN__)
    // The page's tests read the outcome from the console.
    scriptRunning_ = true;
    const int status = driver.RunFile(options_.script);
    scriptRunning_ = false;
    SaveState();
    std::printf("sprigwells: script %s ended with exit status %d\n", options_.script.c_str(), status);
    std::fflush(stdout);
    // The page plays on from where the script left the game.
    emscripten_set_main_loop_arg([](void* app) { static_cast<App*>(app)->StepFrame(); }, this, 0, false);
    return status;
#else
    return driver.RunFile(options_.script);
#endif
  }
#if defined(__EMSCRIPTEN__)
  // The browser calls each frame on its display's refresh.
  emscripten_set_main_loop_arg([](void* app) { static_cast<App*>(app)->StepFrame(); }, this, 0, false);
  return 0;
#else
  while (!quit_) StepFrame();
  return 0;
#endif
}

void App::StepFrame() {
  PumpEvents();
  // Nothing is drawn into a window that is no more.
  if (quit_ && WindowGone()) return;
#if defined(__EMSCRIPTEN__)
  if (int w = 0, h = 0; PageResized(&w, &h) != 0) {
    if (auto s = Resize(w, h); !s) Log::Warning("the page's new size is not taken: {}", s.error());
  }
#endif
  double dt = fixedDt_;
  uint64_t now = SDL_GetPerformanceCounter();
  if (dt <= 0) {
    dt = static_cast<double>(now - lastCounter_) / static_cast<double>(SDL_GetPerformanceFrequency());
    // A long stall (a dragged window, a debugger) must not jump the game ahead; a rest is no
    // stall, and the time slept counts, so that the game's clocks keep the real time.
    const double longest = rested_ ? kRestSeconds + 0.1 : 0.1;
    if (dt > longest) dt = longest;
  }
  rested_ = false;
  lastCounter_ = now;
  drewFrame_ = false;
#if defined(__EMSCRIPTEN__)
  const double frameStart = emscripten_get_now();
#endif
  Engine::Get().Step(dt);
#if defined(__EMSCRIPTEN__)
  // The page's measures: each frame's work in milliseconds, and the moment
  // each new active scene shows its first frame.
  PageFrame(emscripten_get_now() - frameStart);
  if (Scene* active = SceneManager::GetActiveScene(); active != nullptr && active->name() != shownScene_) {
    shownScene_ = active->name();
    std::printf("sprigwells: scene %s shown at %.0f ms\n", shownScene_.c_str(), emscripten_get_now());
    std::fflush(stdout);
  }
  // A script's frames run inside one call from the page: each hands the
  // browser its turn, so the frame is shown and network answers arrive.
  if (scriptRunning_) emscripten_sleep(0);
#endif
  if (skipUnchangedFrames_ && !drewFrame_) {
    ++stillFrames_;
    WaitForNextFrame();
    return;
  }
  stillFrames_ = 0;
  if (!options_.headless || options_.draw) device_->Present();
#if !defined(__EMSCRIPTEN__)
  if (Engine::Get().time().frameCount == 1) {
    if (drewFrame_) KeepStartPlan();
    Texture::ForgetPrefetched();  // what the first frame did not take is not needed
  }
#endif
}

void App::KeepStartPlan() {
  const auto* folders = AppFolders::Current();
  if (!folders) return;
  const std::string text = sprig::DescribeStart(startPlanKey_, drawList_, packageDir_).Format();
  if (text == startPlanText_) return;
  const fs::path file = sprig::StartPlanPath(*folders);
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  if (auto s = files::WriteFileAtomic(file, text); !s)
    Log::Warning("the start plan is not kept: {}", s.error());
  startPlanText_ = text;
}

void App::DrawFrame() {
  drawList_.Clear();
  SceneRenderer::BuildDrawList(drawList_);
  if (skipUnchangedFrames_ && !frameChange_.Changed(drawList_)) return;
  device_->Draw(drawList_, kClearColor);
  if (skipUnchangedFrames_) frameChange_.Remember(drawList_);
  drewFrame_ = true;
}

double App::SecondsUntilDue() const {
  // Every frame while anything moves or may end: a tween, a finger held down, a request, a
  // picture streaming into its texture, a sound other than the music (what waits for its end
  // looks every frame).
  if (sw::detail::TweenManager::Get().ActiveCount() > 0 || Input::touchCount() > 0 ||
      HttpClient::Shared().PendingCount() > 0 || !Texture::Streaming().empty())
    return 0;
  if (sprig::AppServices::installed()) {
    const AudioSystem& audio = sprig::AppServices::Audio();
    if (audio.PlayingEffectCount() > 0 || audio.IsVoicePlaying()) return 0;
  }
  const TimeState& t = Engine::Get().time();
  return std::min(kRestSeconds,
                  Engine::Get().routines().SecondsToNextResume(t.time, t.unscaledTime, t.timeScale));
}

void App::WaitForNextFrame() {
#if defined(__EMSCRIPTEN__)
  // The browser calls each frame at its display's rate: waiting here would only
  // hold its main thread inside the frame callback.
  return;
#endif
  const uint64_t frequency = SDL_GetPerformanceFrequency();
  const uint64_t elapsed = SDL_GetPerformanceCounter() - lastCounter_;
  uint64_t period = framePeriodCounts_;
  // A screen that has stood still for a while, with nothing due, rests: the game sleeps until
  // input comes or the next routine's time, and runs a frame at least every kRestSeconds for
  // what the components' own updates may change. A change only they make shows up to that late.
  if (stillFrames_ >= kStillFramesBeforeRest) {
    const double due = SecondsUntilDue();
    if (due * static_cast<double>(frequency) > static_cast<double>(period)) {
      period = static_cast<uint64_t>(due * static_cast<double>(frequency));
      rested_ = true;
    }
  }
  if (elapsed >= period) return;
  const uint64_t ms = (period - elapsed) * 1000 / frequency;
  // Returns at once when input arrives: the next frame handles it without delay.
  if (ms > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
}

Status App::Resize(int width, int height) {
  // Far beyond any screen: a typo, not a device.
  constexpr int kLargest = 16384;
  if (width <= 0 || height <= 0 || width > kLargest || height > kLargest)
    return MakeError(fmt::format("a screen of {}x{} pixels cannot be shown", width, height));
  if (width == options_.width && height == options_.height) return Status::Ok();
  options_.width = width;
  options_.height = height;
  device_->Resize(width, height);
  Engine::Get().SetScreen(width, height, dpi_);
  if (sprig::AppServices::installed()) sprig::AppServices::Device().SetScreen(width, height, dpi_);
  frameChange_.Forget();
  Log::Info("screen resized to {}x{}", width, height);
  return Status::Ok();
}

Status App::Screenshot(const std::string& path) {
  frameChange_.Forget();
  DrawFrame();
  Status s = device_->SaveScreenshot(path);
  if (s) Log::Info("screenshot written to {}", path);
  return s;
}

Status App::MeasureOverdraw(double* layers, double* blendedLayers) {
  frameChange_.Forget();
  device_->MeasureFill(true);
  DrawFrame();
  device_->MeasureFill(false);
  *layers = device_->lastFill().layers;
  *blendedLayers = device_->lastFill().blendedLayers;
  return Status::Ok();
}

void App::SaveState() {
  if (!storeOpen_) return;
  if (auto s = KeyValueStore::Shared().Save(); !s)
    Log::Error("brask error: preferences cannot be saved: {}", s.error());
}

void App::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // A resize earlier in this loop changes the game's height.
    const float h = static_cast<float>(options_.height);
    switch (e.type) {
      case SDL_QUIT:
        SaveState();
        quit_ = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_TERMINATING:
        SaveState();
        break;
      case SDL_WINDOWEVENT:
        // A window shown again, uncovered or resized draws its next frame whatever it holds.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
          frameChange_.Forget();
#if !defined(__EMSCRIPTEN__)
        // A desktop window the player resized: the game takes the window's new shape at
        // the density it opened with (the browser's page reports its size itself).
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !options_.headless && e.window.data1 > 0 &&
            e.window.data2 > 0) {
          const int w = static_cast<int>(std::lround(static_cast<float>(e.window.data1) * windowScale_));
          const int ht = static_cast<int>(std::lround(static_cast<float>(e.window.data2) * windowScale_));
          if (auto s = Resize(w, ht); !s) Log::Warning("the window's new size is not taken: {}", s.error());
        }
#endif
        // On the desktop, a window that loses the focus or is minimised or hidden has gone to
        // the background: the player may close it from outside, or the machine may go down.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
            e.window.event == SDL_WINDOWEVENT_HIDDEN)
          SaveState();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && MouseIsFinger())
          Input::QueueTouchDown(0, {static_cast<float>(e.button.x), h - static_cast<float>(e.button.y)});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK) && MouseIsFinger())
          Input::QueueTouchMove(0, {static_cast<float>(e.motion.x), h - static_cast<float>(e.motion.y)});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && MouseIsFinger())
          Input::QueueTouchUp(0);
        break;
      case SDL_MOUSEWHEEL: {
        // The wheel, and a trackpad's pinch (which desktops and browsers send as the wheel with
        // ctrl held), zooms the picture about the pointer as two fingers do on a touch screen.
        const float steps = WheelSteps(e.wheel);
        if (steps != 0) {
          const Vec2 at = WheelPointer(e.wheel);
          Input::QueueZoom({at.x, h - at.y}, std::pow(kWheelZoomStep, steps));
        }
        break;
      }
      case SDL_MULTIGESTURE:
        // Two fingers on a trackpad: a touch screen's pinch arrives as its fingers instead.
        if (SDL_GetTouchDeviceType(e.mgesture.touchId) != SDL_TOUCH_DEVICE_DIRECT && e.mgesture.dDist != 0) {
          int x = 0, y = 0;
          SDL_GetMouseState(&x, &y);
          Input::QueueZoom({static_cast<float>(x), h - static_cast<float>(y)},
                           std::max(0.5f, 1 + kPadPinchZoom * e.mgesture.dDist));
        }
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (FromTrackpad(e.tfinger.touchId)) break;
        int id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
        Vec2 p{e.tfinger.x * options_.width, h - e.tfinger.y * h};
        if (e.type == SDL_FINGERDOWN)
          Input::QueueTouchDown(id, p);
        else if (e.type == SDL_FINGERMOTION)
          Input::QueueTouchMove(id, p);
        else
          Input::QueueTouchUp(id);
        break;
      }
      case SDL_KEYDOWN:
        switch (e.key.keysym.scancode) {
          case SDL_SCANCODE_ESCAPE:
            Input::QueueKey(Key::Escape);
            break;
          case SDL_SCANCODE_AC_BACK:
            Input::QueueKey(Key::Back);
            break;
          case SDL_SCANCODE_RETURN:
          case SDL_SCANCODE_KP_ENTER:
            Input::QueueKey(Key::Return);
            break;
          case SDL_SCANCODE_BACKSPACE:
            Input::QueueKey(Key::Backspace);
            break;
          case SDL_SCANCODE_DELETE:
            Input::QueueKey(Key::Delete);
            break;
          case SDL_SCANCODE_LEFT:
            Input::QueueKey(Key::Left);
            break;
          case SDL_SCANCODE_RIGHT:
            Input::QueueKey(Key::Right);
            break;
          case SDL_SCANCODE_HOME:
            Input::QueueKey(Key::Home);
            break;
          case SDL_SCANCODE_END:
            Input::QueueKey(Key::End);
            break;
          case SDL_SCANCODE_TAB:
            Input::QueueKey(Key::Tab);
            break;
          default:
            break;
        }
        break;
      case SDL_TEXTINPUT:
        Input::QueueText(e.text.text);
        break;
      default:
        break;
    }
  }
  // Destroyed from outside rather than closed: the game ends as on a close.
  if (WindowGone() && !quit_) {
    Log::Info("the window was destroyed from outside; the game ends");
    SaveState();
    quit_ = true;
  }
}

}  // namespace sw
