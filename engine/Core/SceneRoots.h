#pragma once
// The scenes as the object model sees them: every root object belongs to one scene, in order, and
// a root made without a scene goes to the active one. The engine owns its scenes behind this
// (the SceneManager of engine/Scenes implements it), calls Tick at the end of every frame and
// Clear first at teardown; the core reaches scenes only through it, never how they load.

#include <memory>
#include <vector>

namespace engine {

class Engine;
class GameObject;
class Scene;
class SceneManager;

class SceneRoots {
 public:
  virtual ~SceneRoots() = default;

  /// Where new root objects go: the active scene (created on demand).
  virtual Scene& SceneForNewObjects() = 0;
  /// `go` becomes the last root of `scene`.
  virtual void AddRoot(Scene& scene, GameObject& go) = 0;
  /// `go` is no longer a root of `scene` (it got a parent or goes).
  virtual void RemoveRoot(Scene& scene, GameObject& go) = 0;
  /// The roots of `scene`, in order.
  virtual const std::vector<GameObject*>& RootsOf(const Scene& scene) const = 0;
  /// Completes the scene loads and unloads due at the end of this frame.
  virtual void Tick() = 0;
  /// Destroys every scene and its objects (engine shutdown).
  virtual void Clear() = 0;
};

namespace detail {
/// The engine's scenes, made with it (engine/Scenes/SceneManager.cpp): the roots it owns and, in
/// `manager`, the same object as the SceneManager that Engine::Scenes() hands out.
std::unique_ptr<SceneRoots> MakeSceneRoots(Engine& engine, SceneManager*& manager);
}  // namespace detail

}  // namespace engine
