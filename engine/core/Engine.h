#pragma once
// The engine context: the world of scenes and objects, time, routines, frame
// hooks for the other engine libraries, and app-wide services. One per
// process; tests start each case with Engine::Reset().
//
// Frame order: input -> Start of new components -> Update -> routines ->
// tweens -> LateUpdate -> layout -> draw -> end-of-frame routines -> deferred
// destruction -> pending scene loads and unloads.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace sw {

class Object;
class Component;

enum class FramePhase { Input, Tweens, Layout, Draw, EndOfFrame, COUNT };

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Scene* persistentScene() { return persistent_.get(); }
  // Scene that receives new root objects: the one being built, else the active one.
  Scene* TargetScene();
  Scene* activeScene() { return active_; }
  const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
  Scene* FindScene(std::string_view name);
  Scene* FindSceneBySerial(uint64_t serial);

  // Every scene object, roots of loaded scenes first (then the persistent scene), depth first.
  // `visit` returns false to stop the walk.
  void ForEachObject(const std::function<bool(Object*)>& visit, bool includeInactive = true);
  Object* FindObject(std::string_view name, bool includeInactive);

  // Objects created between BeginBatch and EndBatch get Awake/OnEnable together
  // at EndBatch, once the whole tree exists.
  void BeginBatch() { ++batchDepth_; }
  void EndBatch();
  bool inBatch() const { return batchDepth_ > 0; }

  // --- engine internals used by Object, Component and SceneManager
  void RegisterComponent(Component* c);
  void QueueAwake(Component* c) { pendingAwake_.push_back(c); }
  void QueueDestroy(Object* o);
  void QueueDestroy(Component* c);
  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void FlushDestroyed();
  void ProcessSceneOperations();
  Scene* BuildScene(const std::string& name, LoadSceneMode mode);
  void QueueLoad(std::shared_ptr<AsyncOperation> op) { operations_.push_back(std::move(op)); }
  void DestroyEverything();
  void AddRoot(Scene* scene, std::unique_ptr<Object> object, int index = -1);
  std::unique_ptr<Object> TakeRoot(Object* object);
  size_t componentCount() const { return liveComponents_; }

 private:
  void DestroyNow(Object* o);
  void DestroyComponentNow(Component* c);
  void UnloadNow(Scene* scene);
  static void MarkPending(Object* o);

  std::unique_ptr<Scene> persistent_;
  std::vector<std::unique_ptr<Scene>> scenes_;  // loaded, in load order
  Scene* active_ = nullptr;
  Scene* building_ = nullptr;
  uint64_t loadSerial_ = 0;
  int batchDepth_ = 0;
  std::vector<Component*> pendingAwake_;
  std::vector<Component*> components_;  // registry for Start/Update; null where removed
  size_t liveComponents_ = 0;
  bool registryDirty_ = false;
  std::vector<Ref<Object>> destroyObjects_;
  std::vector<Component*> destroyComponents_;
  std::vector<std::shared_ptr<AsyncOperation>> operations_;
};

struct TimeState {
  double time = 0;  // scaled game time since start
  double unscaledTime = 0;
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  uint64_t frameCount = 0;
  double fixedStep = 0;  // > 0: every frame advances by exactly this much
};

class Engine {
 public:
  static Engine& Get();
  // Destroys every scene, object, routine, hook and service and starts afresh
  // (scene registrations are kept).
  static void Reset();
  // Destroys the engine for good (the program calls it before its window goes).
  static void Shutdown();

  // Runs one frame. dt is ignored when a fixed step is set.
  void Step(double dt = 0);

  World& world() { return *world_; }
  RoutineScheduler& routines() { return routines_; }
  TimeState& time() { return time_; }

  int AddHook(FramePhase phase, std::function<void()> hook);
  void RemoveHook(int id);

  // App-wide services owned by the engine, created on first use and destroyed by Reset.
  template <typename T>
  T& Service() {
    auto it = services_.find(std::type_index(typeid(T)));
    if (it == services_.end()) {
      auto holder = std::make_shared<ServiceHolder<T>>();
      T* raw = &holder->value;
      services_.emplace(std::type_index(typeid(T)), holder);
      serviceOrder_.push_back(holder);
      return *raw;
    }
    return static_cast<ServiceHolder<T>*>(it->second.get())->value;
  }
  template <typename T>
  bool HasService() const {
    return services_.count(std::type_index(typeid(T))) > 0;
  }

  // Screen in pixels.
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  float dpi() const { return dpi_; }
  void SetScreen(int width, int height, float dpi) {
    if (width != screenWidth_ || height != screenHeight_) ++screenVersion_;
    screenWidth_ = width;
    screenHeight_ = height;
    dpi_ = dpi;
  }
  // Grows by one with each change of the screen's size (a turned device, a
  // resized window), so that a layout measured from the screen once can tell
  // when to measure again.
  uint64_t screenVersion() const { return screenVersion_; }
  // Whether this frame should be drawn (headless runs draw only when asked).
  bool drawThisFrame = true;

  Engine();
  ~Engine();

 private:
  struct ServiceBase {
    virtual ~ServiceBase() = default;
  };
  template <typename T>
  struct ServiceHolder : ServiceBase {
    T value;
  };
  void RunHooks(FramePhase phase);

  std::unique_ptr<World> world_;
  RoutineScheduler routines_;
  TimeState time_;
  struct Hook {
    int id;
    std::function<void()> fn;
  };
  std::vector<Hook> hooks_[static_cast<int>(FramePhase::COUNT)];
  int nextHookId_ = 1;
  std::map<std::type_index, std::shared_ptr<ServiceBase>> services_;
  std::vector<std::shared_ptr<ServiceBase>> serviceOrder_;
  int screenWidth_ = 1080, screenHeight_ = 1920;
  float dpi_ = 160;
  uint64_t screenVersion_ = 0;
};

// Frame time, as game code reads it.
class Time {
 public:
  static double time() { return Engine::Get().time().time; }
  static double unscaledTime() { return Engine::Get().time().unscaledTime; }
  static float deltaTime() { return Engine::Get().time().deltaTime; }
  static float unscaledDeltaTime() { return Engine::Get().time().unscaledDeltaTime; }
  static uint64_t frameCount() { return Engine::Get().time().frameCount; }
  static float timeScale() { return Engine::Get().time().timeScale; }
  static void SetTimeScale(float s) { Engine::Get().time().timeScale = s; }
};

}  // namespace sw
