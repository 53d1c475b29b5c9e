#pragma once
// Scenes are built by builder functions registered under their exact names
// ("_Scenes/Sprigwells" ...). Loading is single (replaces every loaded scene;
// objects marked to survive stay), additive (on top) or asynchronous
// (progress 0..1, activation that can be held back at 0.9). A scene's
// components start after all of its objects exist. Each registered scene has a
// build index in registration order.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sw {

class Object;

class Scene {
 public:
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  size_t rootCount() const { return roots_.size(); }
  Object* root(size_t i) const { return i < roots_.size() ? roots_[i].get() : nullptr; }
  std::vector<Object*> roots() const;
  // Load order among loaded scenes (higher is newer).
  uint64_t loadSerial() const { return loadSerial_; }

 private:
  friend class World;
  friend class Object;
  friend class SceneManager;
  std::string name_;
  int buildIndex_ = -1;
  bool loaded_ = false;
  bool unloading_ = false;
  uint64_t loadSerial_ = 0;
  std::vector<std::unique_ptr<Object>> roots_;
};

enum class LoadSceneMode { Single, Additive };

// Progress of an asynchronous load or unload.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  // While false, a load stops at 0.9 and does not build the scene.
  bool allowSceneActivation = true;
  // Called once when the operation completes.
  std::function<void()> completed;
  const std::string& sceneName() const { return sceneName_; }

 private:
  friend class World;
  friend class SceneManager;
  std::string sceneName_;
  LoadSceneMode mode_ = LoadSceneMode::Single;
  bool unload_ = false;
  // An unload of one loaded scene (its load serial) rather than of the oldest of its name.
  uint64_t unloadSerial_ = 0;
  float progress_ = 0;
  bool done_ = false;
  int framesWaited_ = 0;
};

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
 public:
  // Registers a builder; registering the same name again replaces its builder.
  static void RegisterScene(const std::string& name, SceneBuilder builder);
  static bool IsRegistered(std::string_view name);
  static int BuildIndexOf(std::string_view name);
  static std::string NameOfBuildIndex(int index);
  static std::vector<std::string> RegisteredScenes();

  // Loads at the end of the current frame (as the familiar engines do).
  static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  // Loads now; for start-up and tests.
  static Scene* LoadSceneImmediate(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
  // Unloads exactly `scene`, also when other loaded scenes carry its name (an
  // additive scene loaded twice): a copy closes itself and never its twin.
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const Scene& scene);

  static Scene* GetActiveScene();
  static Scene* GetSceneByName(std::string_view name);
  static bool IsLoaded(std::string_view name);
  // Loaded scenes in load order (the persistent scene is not listed).
  static std::vector<Scene*> LoadedScenes();
  static size_t sceneCount() { return LoadedScenes().size(); }
};

}  // namespace sw
