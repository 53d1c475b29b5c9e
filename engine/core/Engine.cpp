/*
 * Drives each frame and decides when scenes, objects and components come to life and go away.
 * Engine::Step advances time, runs components, routines and hooks phase by phase, then frees what
 * was queued for destruction and carries out queued scene loads and unloads. SceneManager turns
 * requests into queued operations or, for an immediate load, into a direct build. Scene builders
 * sit in a registry outside the engine, so they outlive Reset. World owns the scenes, which own
 * their root objects, while its component list holds plain pointers that are nulled as components
 * die.
 */
#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace sw {
namespace {

// An entry's position is the scene's build index, so entries are replaced in place or appended,
// and the order of registration matters.
struct SceneRegistry {
  std::vector<std::pair<std::string, SceneBuilder>> entries;
  int IndexOf(std::string_view name) const {
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].first == name) return static_cast<int>(i);
    }
    return -1;
  }
};

// A function-local static is built on first use, so scenes can be registered even from other
// static initialisers.
SceneRegistry& Registry() {
  static SceneRegistry registry;
  return registry;
}

// The current engine. Kept as a plain pointer so that callbacks running while
// an engine tears down (OnDestroy, OnDisable) still reach that engine.
Engine* g_engine = nullptr;

// Tears down an engine that still exists at program exit. After Shutdown the pointer is null and
// the delete does nothing.
struct ExitGuard {
  ~ExitGuard() {
    delete g_engine;
    g_engine = nullptr;
  }
} g_exitGuard;

}  // namespace

// ---------------------------------------------------------------- World

World::World() : persistent_(std::make_unique<Scene>()) {
  // The persistent scene is kept out of scenes_, so a Single load leaves it alone and FindScene
  // does not return it.
  persistent_->name_ = "DontDestroyOnLoad";
  persistent_->loaded_ = true;
}

World::~World() = default;

Scene* World::TargetScene() {
  if (building_) return building_;
  if (active_) return active_;
  // No scene yet: make an untitled one so that objects always have a home.
  auto scene = std::make_unique<Scene>();
  scene->name_ = "Untitled";
  scene->loaded_ = true;
  // Serials start at 1, because ProcessSceneOperations reads an unload serial of 0 as "look the
  // scene up by name".
  scene->loadSerial_ = ++loadSerial_;
  active_ = scene.get();
  scenes_.push_back(std::move(scene));
  return active_;
}

// Serials tell apart two loaded scenes of the same name. A scene being unloaded no longer counts
// as found.
Scene* World::FindSceneBySerial(uint64_t serial) {
  for (auto& s : scenes_) {
    if (s->loadSerial_ == serial && !s->unloading_) return s.get();
  }
  return nullptr;
}

Scene* World::FindScene(std::string_view name) {
  for (auto& s : scenes_) {
    if (s->name_ == name && !s->unloading_) return s.get();
  }
  return nullptr;
}

namespace {
// Visits an object before its children. False means the visitor wants the whole walk stopped; a
// skipped inactive object returns true, so its siblings are still visited.
bool Walk(Object* o, const std::function<bool(Object*)>& visit, bool includeInactive) {
  if (!includeInactive && !o->activeInHierarchy()) return true;
  if (!visit(o)) return false;
  for (size_t i = 0; i < o->childCount(); ++i) {
    if (!Walk(o->child(i), visit, includeInactive)) return false;
  }
  return true;
}
}  // namespace

// Loops by index and reads the sizes afresh, so a visitor that adds objects does not invalidate
// the walk.
void World::ForEachObject(const std::function<bool(Object*)>& visit, bool includeInactive) {
  for (size_t s = 0; s < scenes_.size(); ++s) {
    Scene* scene = scenes_[s].get();
    for (size_t i = 0; i < scene->roots_.size(); ++i) {
      if (!Walk(scene->roots_[i].get(), visit, includeInactive)) return;
    }
  }
  for (size_t i = 0; i < persistent_->roots_.size(); ++i) {
    if (!Walk(persistent_->roots_[i].get(), visit, includeInactive)) return;
  }
}

// With duplicate names the first object in walk order wins. Objects waiting for destruction are
// passed over, although they still exist until the frame ends.
Object* World::FindObject(std::string_view name, bool includeInactive) {
  Object* found = nullptr;
  ForEachObject(
      [&](Object* o) {
        if (o->name() == name && !o->isDestroyPending()) {
          found = o;
          return false;
        }
        return true;
      },
      includeInactive);
  return found;
}

// With three roots, index 1 inserts before the second one, while -1 or 3 appends.
void World::AddRoot(Scene* scene, std::unique_ptr<Object> object, int index) {
  object->parent_ = nullptr;
  object->SetSceneRecursive(scene);
  auto& roots = scene->roots_;
  if (index < 0 || static_cast<size_t>(index) >= roots.size())
    roots.push_back(std::move(object));
  else
    roots.insert(roots.begin() + index, std::move(object));
}

// Hands ownership to the caller, who frees the object by dropping the result. Null means the
// object has no scene or is not a root.
std::unique_ptr<Object> World::TakeRoot(Object* object) {
  Scene* scene = object->scene_;
  if (!scene) return nullptr;
  auto& roots = scene->roots_;
  auto it = std::find_if(roots.begin(), roots.end(), [&](auto& p) { return p.get() == object; });
  if (it == roots.end()) return nullptr;
  auto owned = std::move(*it);
  roots.erase(it);
  return owned;
}

void World::EndBatch() {
  // Only the outermost EndBatch goes on: at depth 2 the count drops to 1 and the call returns. An
  // EndBatch without a BeginBatch is ignored.
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  // Awake and OnEnable in creation order, once the whole tree exists.
  for (size_t i = 0; i < pendingAwake_.size(); ++i) {
    Component* c = pendingAwake_[i];
    if (!c || c->destroyPending_ || c->awoken_) continue;
    Object* o = c->object_;
    if (!o->activeInHierarchy()) continue;  // waits for its first activation
    // Set before the call, so that a batch ended inside Awake does not wake this component a
    // second time.
    c->awoken_ = true;
    c->Awake();
    // Checked again because Awake may have disabled the component, deactivated its object or
    // already caused OnEnable to run.
    if (c->enabled_ && !c->enabledCalled_ && !c->destroyPending_ && o->activeInHierarchy()) {
      c->enabledCalled_ = true;
      c->OnEnable();
    }
  }
  pendingAwake_.clear();
}

void World::RegisterComponent(Component* c) {
  // The stored index lets DestroyComponentNow clear the slot without a search.
  c->registryIndex_ = components_.size();
  components_.push_back(c);
  ++liveComponents_;
}

void World::RunStarts() {
  // Components added by a Start lie beyond this count and get their own Start in the next frame.
  // One that is disabled or inactive keeps started_ false and is tried again each frame.
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (!c || c->started_ || !c->awoken_ || !c->enabled_ || c->destroyPending_) continue;
    if (!c->object_->activeInHierarchy()) continue;
    c->started_ = true;
    c->Start();
  }
}

void World::RunUpdates() {
  // Requiring started_ keeps a component from getting an Update before its Start, for instance one
  // created during this pass.
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (!c || !c->started_ || !c->enabled_ || c->destroyPending_ || !c->object_->activeInHierarchy())
      continue;
    c->Update();
  }
}

void World::RunLateUpdates() {
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i];
    if (!c || !c->started_ || !c->enabled_ || c->destroyPending_ || !c->object_->activeInHierarchy())
      continue;
    c->LateUpdate();
  }
}

void World::MarkPending(Object* o) {
  o->destroyPending_ = true;
  for (auto& c : o->components_) c->destroyPending_ = true;
  for (auto& ch : o->children_) MarkPending(ch.get());
}

void World::QueueDestroy(Object* o) {
  if (o->destroyPending_) return;
  // Queued as a Ref, since a scene unload may free the object before the flush, which then skips
  // the empty reference.
  destroyObjects_.push_back(o->ref());
  // The tree's components get no further calls; the objects and their handles
  // still answer until the frame ends.
  MarkPending(o);
}

void World::QueueDestroy(Component* c) {
  if (c->destroyPending_) return;
  destroyComponents_.push_back(c);
}

void World::DestroyComponentNow(Component* c) {
  // Routines stop first, so none outlives its owner. OnDisable then pairs with an OnEnable that
  // ran, and OnDestroy with an Awake that ran.
  Engine::Get().routines().StopAllOf(c);
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
  if (c->awoken_) c->OnDestroy();
  // Cleared after the callbacks, so the component still counts as alive inside them.
  c->token_->alive = false;
  if (c->registryIndex_ < components_.size() && components_[c->registryIndex_] == c) {
    // The slot is nulled, not erased, because an update pass may be walking the list by index.
    // FlushDestroyed closes the gaps later.
    components_[c->registryIndex_] = nullptr;
    registryDirty_ = true;
    --liveComponents_;
  }
}

// Destroys an object tree now: callbacks first (children before parents are
// freed), then the memory.
void World::DestroyNow(Object* o) {
  // Frees nothing itself: each caller drops the owning pointer afterwards, and that releases the
  // whole tree.
  o->destroyPending_ = true;
  for (size_t i = 0; i < o->children_.size(); ++i) DestroyNow(o->children_[i].get());
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    // A component whose token is already dead has had its callbacks and must not get them twice.
    if (c->token_->alive) DestroyComponentNow(c);
  }
  o->token_->alive = false;
}

void World::FlushDestroyed() {
  // Components first (a component destroyed on its own), then whole objects.
  // Callbacks may queue more destruction; loop until nothing is left.
  while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
    // The queue is moved out first, so components queued by callbacks land in the member list and
    // are taken by the next round.
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (Component* c : comps) {
      if (!c->token_->alive) continue;
      Object* o = c->object_;
      if (o->destroyPending_) continue;  // goes with its object below
      c->destroyPending_ = true;
      DestroyComponentNow(c);
      // Erasing the owning pointer frees the component, so this has to follow its callbacks.
      auto& list = o->components_;
      list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; }), list.end());
    }
    auto objs = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (auto& ref : objs) {
      Object* o = ref.get();
      if (!o) continue;
      // Marked again to cover children and components added since the object was queued.
      MarkPending(o);
      DestroyNow(o);
      if (o->parent_) {
        auto& siblings = o->parent_->children_;
        siblings.erase(
            std::remove_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == o; }),
            siblings.end());
      } else {
        TakeRoot(o).reset();
      }
    }
  }
  if (registryDirty_) {
    // Closing gaps shifts the survivors, so their indices are rewritten: [A, null, B] becomes [A,
    // B] and B's index goes from 2 to 1.
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = i;
    registryDirty_ = false;
  }
}

void World::UnloadNow(Scene* scene) {
  // Set first, so that name and serial lookups made by OnDestroy callbacks no longer find this
  // scene.
  scene->unloading_ = true;
  for (auto& r : scene->roots_) {
    MarkPending(r.get());
    DestroyNow(r.get());
  }
  scene->roots_.clear();
  scene->loaded_ = false;
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == scene; });
  if (active_ == scene) active_ = nullptr;
  if (it != scenes_.end()) scenes_.erase(it);
  // The most recently loaded scene left takes over: with A, B and C loaded and C active, unloading
  // C makes B active.
  if (!active_ && !scenes_.empty()) active_ = scenes_.back().get();
  FlushDestroyed();
}

Scene* World::BuildScene(const std::string& name, LoadSceneMode mode) {
  auto& reg = Registry();
  int index = reg.IndexOf(name);
  // Checked before anything is unloaded, so a wrong name leaves the current scenes as they are.
  if (index < 0) {
    Log::Error("brask error: scene '{}' is not registered", name);
    return nullptr;
  }
  if (mode == LoadSceneMode::Single) {
    while (!scenes_.empty()) UnloadNow(scenes_.back().get());
  }
  auto scene = std::make_unique<Scene>();
  scene->name_ = name;
  scene->buildIndex_ = index;
  scene->loaded_ = true;
  scene->loadSerial_ = ++loadSerial_;
  Scene* raw = scene.get();
  scenes_.push_back(std::move(scene));
  if (mode == LoadSceneMode::Single || !active_) active_ = raw;

  // Saved and restored so that a builder can itself build another scene and then carry on with its
  // own.
  Scene* previousBuilding = building_;
  building_ = raw;
  BeginBatch();
  SceneBuilder builder =
      reg.entries[static_cast<size_t>(index)].second;  // copy: a builder may register scenes
  builder(*raw);
  // Restored before EndBatch wakes the components, so in an additive load new root objects made by
  // Awake go to the active scene.
  building_ = previousBuilding;
  EndBatch();
  Log::Debug("scene '{}' loaded", name);
  return raw;
}

void World::ProcessSceneOperations() {
  if (operations_.empty()) return;
  auto ops = std::move(operations_);
  operations_.clear();
  std::vector<std::shared_ptr<AsyncOperation>> keep;
  for (auto& op : ops) {
    if (op->unload_) {
      Scene* s = op->unloadSerial_ ? FindSceneBySerial(op->unloadSerial_) : FindScene(op->sceneName_);
      // If the scene is already gone, the operation still completes, so code waiting for it can go
      // on.
      if (s) UnloadNow(s);
      op->progress_ = 1;
      op->done_ = true;
      if (op->completed) op->completed();
      continue;
    }
    // Loads report 0.9 one frame after they were asked for, then wait for activation.
    if (op->framesWaited_ == 0) {
      // An async load asked for in frame 10 reaches 0.9 at the end of frame 10 and is built at the
      // end of frame 11 at the earliest. LoadScene sets framesWaited_ to 1 beforehand and skips
      // this step.
      op->framesWaited_ = 1;
      op->progress_ = 0.9f;
      keep.push_back(op);
      continue;
    }
    // Asked again at the end of each frame, so a load can be held at 0.9 for as long as needed.
    if (!op->allowSceneActivation) {
      keep.push_back(op);
      continue;
    }
    BuildScene(op->sceneName_, op->mode_);
    op->progress_ = 1;
    op->done_ = true;
    if (op->completed) op->completed();
  }
  // Operations queued by callbacks above go after the ones kept.
  for (auto& op : operations_) keep.push_back(op);
  operations_ = std::move(keep);
}

void World::DestroyEverything() {
  // Dropped first so that no pending load survives the teardown.
  operations_.clear();
  while (!scenes_.empty()) UnloadNow(scenes_.back().get());
  for (auto& r : persistent_->roots_) {
    MarkPending(r.get());
    DestroyNow(r.get());
  }
  persistent_->roots_.clear();
  FlushDestroyed();
  pendingAwake_.clear();
}

std::vector<Object*> Scene::roots() const {
  std::vector<Object*> out;
  for (auto& r : roots_) out.push_back(r.get());
  return out;
}

// ---------------------------------------------------------------- Engine

Engine::Engine() : world_(std::make_unique<World>()) {}

Engine::~Engine() {
  // Routines are cleared again after the world goes, since OnDisable and OnDestroy may start new
  // ones. Services outlive the world so those callbacks can use them. Clearing services_ frees
  // none of them: serviceOrder_ shares ownership, and its pops destroy them one by one.
  routines_.Clear();
  world_->DestroyEverything();
  routines_.Clear();
  // Services go in reverse order of creation.
  services_.clear();
  while (!serviceOrder_.empty()) serviceOrder_.pop_back();
  for (auto& list : hooks_) list.clear();
}

Engine& Engine::Get() {
  // g_engine is set only once the constructor returns, so nothing run by the constructor may call
  // Get.
  if (!g_engine) g_engine = new Engine();
  return *g_engine;
}

void Engine::Shutdown() {
  delete g_engine;
  g_engine = nullptr;
}

void Engine::Reset() {
  delete g_engine;  // g_engine stays valid while the old engine tears down
  g_engine = new Engine();
}

int Engine::AddHook(FramePhase phase, std::function<void()> hook) {
  // Ids are not reused within one engine but start at 1 again after Reset, so an id must not be
  // kept across it.
  int id = nextHookId_++;
  hooks_[static_cast<int>(phase)].push_back({id, std::move(hook)});
  return id;
}

void Engine::RemoveHook(int id) {
  // The id does not tell its phase, so every list is searched. An unknown id changes nothing.
  for (auto& list : hooks_) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Hook& h) { return h.id == id; }),
               list.end());
  }
}

void Engine::RunHooks(FramePhase phase) {
  auto& list = hooks_[static_cast<int>(phase)];
  // The size is read each time, so a hook added to this phase by another hook runs in the same
  // frame.
  for (size_t i = 0; i < list.size(); ++i) {
    auto fn = list[i].fn;  // a hook may remove itself
    fn();
  }
}

void Engine::Step(double dt) {
  TimeState& t = time_;
  ++t.frameCount;
  // A positive fixed step overrides dt. With a step of 0.02 and a timeScale of 0.5,
  // unscaledDeltaTime is 0.02 and deltaTime 0.01.
  double step = t.fixedStep > 0 ? t.fixedStep : dt;
  if (step < 0) step = 0;
  t.unscaledDeltaTime = static_cast<float>(step);
  t.deltaTime = static_cast<float>(step * t.timeScale);
  if (t.fixedStep > 0) {
    // Derived from the frame count so that long runs do not drift.
    t.unscaledTime = static_cast<double>(t.frameCount) * t.fixedStep;
  } else {
    t.unscaledTime += step;
  }
  // Summed even with a fixed step, because timeScale may differ from frame to frame and the frame
  // count alone cannot give the total.
  t.time += step * t.timeScale;

  RunHooks(FramePhase::Input);
  world_->RunStarts();
  world_->RunUpdates();
  routines_.RunFrame(t.frameCount, t.time, t.unscaledTime);
  RunHooks(FramePhase::Tweens);
  world_->RunLateUpdates();
  RunHooks(FramePhase::Layout);
  if (drawThisFrame) RunHooks(FramePhase::Draw);
  routines_.RunEndOfFrame(t.frameCount);
  RunHooks(FramePhase::EndOfFrame);
  // Destruction comes before scene operations. A scene built here gets Awake and OnEnable now, and
  // its first Start and Update in the next Step.
  world_->FlushDestroyed();
  world_->ProcessSceneOperations();
}

// ---------------------------------------------------------------- SceneManager

void SceneManager::RegisterScene(const std::string& name, SceneBuilder builder) {
  auto& reg = Registry();
  // Registering a name again swaps its builder and keeps its build index.
  int index = reg.IndexOf(name);
  if (index >= 0)
    reg.entries[static_cast<size_t>(index)].second = std::move(builder);
  else
    reg.entries.emplace_back(name, std::move(builder));
}

bool SceneManager::IsRegistered(std::string_view name) {
  return Registry().IndexOf(name) >= 0;
}
int SceneManager::BuildIndexOf(std::string_view name) {
  return Registry().IndexOf(name);
}

std::string SceneManager::NameOfBuildIndex(int index) {
  auto& reg = Registry();
  // The empty name stands for "no such index", which LoadScene by index reports as an error.
  if (index < 0 || static_cast<size_t>(index) >= reg.entries.size()) return {};
  return reg.entries[static_cast<size_t>(index)].first;
}

std::vector<std::string> SceneManager::RegisteredScenes() {
  std::vector<std::string> out;
  for (auto& e : Registry().entries) out.push_back(e.first);
  return out;
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  auto op = LoadSceneAsync(name, mode);
  // A plain load does not report progress: it completes at the end of this frame.
  if (op) op->framesWaited_ = 1;
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  std::string name = NameOfBuildIndex(buildIndex);
  if (name.empty()) {
    Log::Error("brask error: no scene has build index {}", buildIndex);
    return;
  }
  LoadScene(name, mode);
}

Scene* SceneManager::LoadSceneImmediate(const std::string& name, LoadSceneMode mode) {
  // Builds during the call, not at the end of the frame. In Single mode the earlier scenes are
  // freed before it returns, so pointers to their objects must not be used afterwards.
  return Engine::Get().world().BuildScene(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  if (!IsRegistered(name)) {
    Log::Error("brask error: scene '{}' is not registered", name);
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName_ = name;
  op->mode_ = mode;
  // The queue and the caller share the operation, so the caller can follow its progress or hold
  // back activation.
  Engine::Get().world().QueueLoad(op);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  if (!GetSceneByName(name)) {
    Log::Warning("cannot unload scene '{}': it is not loaded", name);
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName_ = name;
  op->unload_ = true;
  Engine::Get().world().QueueLoad(op);
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const Scene& scene) {
  if (!scene.loaded_ || scene.unloading_) return nullptr;
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName_ = scene.name_;
  op->unload_ = true;
  // The serial is stored instead of a pointer, because the scene may be gone by the time the
  // operation runs.
  op->unloadSerial_ = scene.loadSerial_;
  Engine::Get().world().QueueLoad(op);
  return op;
}

Scene* SceneManager::GetActiveScene() {
  return Engine::Get().world().activeScene();
}
Scene* SceneManager::GetSceneByName(std::string_view name) {
  return Engine::Get().world().FindScene(name);
}
bool SceneManager::IsLoaded(std::string_view name) {
  return GetSceneByName(name) != nullptr;
}

std::vector<Scene*> SceneManager::LoadedScenes() {
  // The list is a copy, but its pointers last only until the scenes are unloaded.
  std::vector<Scene*> out;
  for (auto& s : Engine::Get().world().scenes()) {
    if (!s->unloading_) out.push_back(s.get());
  }
  return out;
}

}  // namespace sw
