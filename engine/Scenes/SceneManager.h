#pragma once
// Loads and unloads scenes. Where a scene's objects come from is pluggable (the content
// loader plugs in the JSON scenes); loads are asynchronous: a load asked for in one frame
// reports progress over the next frames and completes at the end of a later frame, where the
// scene's objects are built and woken. Replacing loads (by build index) happen at the end of the
// frame they were asked in.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/SceneRoots.h"
#include "engine/Scenes/Scene.h"

namespace engine {

class Engine;

enum class LoadSceneMode { Single, Additive };

/// Progress of an asynchronous scene operation; polled by routines.
struct AsyncOperation {
  float progress = 0;  // 0..1; 1 once done
  bool isDone = false;
  bool failed = false;  // the scene did not exist or could not be built (already logged)
};

class SceneManager : public SceneRoots {
 public:
  /// Builds the objects of `scene` (named) into the engine; returns false after logging why.
  using SceneSource = std::function<bool(Engine&, Scene&)>;

  explicit SceneManager(Engine& engine);
  ~SceneManager() override;

  void SetSceneSource(SceneSource source) { _source = std::move(source); }
  void SetBuildList(std::vector<std::string> sceneNames) { _buildList = std::move(sceneNames); }
  const std::vector<std::string>& BuildList() const { return _buildList; }

  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Additive);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
  /// Replaces every open scene with build entry `buildIndex`, at the end of this frame.
  void LoadScene(int buildIndex);
  /// Loads at once, now (tests and hosts); returns the scene or null after logging.
  Scene* LoadSceneImmediate(const std::string& name, LoadSceneMode mode = LoadSceneMode::Additive);
  /// Asset cleanup hook: nothing is cached beyond data assets, so it completes next frame.
  std::shared_ptr<AsyncOperation> UnloadUnusedAssets();

  bool SetActiveScene(Scene* scene);
  Scene* GetActiveScene() const { return _active; }
  Scene* GetSceneByName(const std::string& name) const;
  int SceneCount() const { return static_cast<int>(_scenes.size()); }
  Scene* GetSceneAt(int index) const { return _scenes.at(static_cast<size_t>(index)).get(); }

  // SceneRoots: for the engine's objects (see there).
  Scene& SceneForNewObjects() override;
  void AddRoot(Scene& scene, GameObject& go) override;
  void RemoveRoot(Scene& scene, GameObject& go) override;
  const std::vector<GameObject*>& RootsOf(const Scene& scene) const override { return scene._roots; }
  /// Called by the engine at the end of each frame.
  void Tick() override;
  /// Destroys every scene and its objects (engine shutdown).
  void Clear() override;

 private:
  struct Pending {
    enum class Kind { Load, Unload, UnloadAssets } kind;
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;
  };
  Scene* Build(const std::string& name, LoadSceneMode mode);
  void UnloadNow(Scene* scene);
  int BuildIndexOf(const std::string& name) const;

  Engine& _engine;
  SceneSource _source;
  std::vector<std::string> _buildList;
  std::vector<std::unique_ptr<Scene>> _scenes;
  Scene* _active = nullptr;
  std::vector<Pending> _pending;
  int _replaceWith = -1;
};

}  // namespace engine
