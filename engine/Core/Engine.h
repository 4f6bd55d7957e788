#pragma once
// The world: owns every game object, the scenes, the routine scheduler, the engine systems
// (physics, navigation, tweens, …) and the platform services, and runs the frame loop.
//
// One frame, Step(realDelta):
//   1. fixed steps as the accumulated game time allows: FixedUpdate, then each system's
//      FixedStep (physics step and trigger callbacks);
//   2. Update; routines; each system's Frame (tweens, then navigation);
//   3. LateUpdate; each system's LateFrame (camera rig); end-of-frame routines;
//   4. deferred destroys; scene loads and unloads completing.
// Pending Start calls run before each fixed step and before Update.
//
// Every object knows the engine that made it (GameObject::World(), Component::World()), and a
// component reaches its world (save, services, systems, destroys) through it. One engine is also
// "current" per thread (the last constructed on that thread that still lives, or the one
// MakeCurrent named): Current() is for hosts, tests and the static shims that take no object
// (Time, Random, the `X::Get()` and `X::Instance()` fronts), never for component code. Step,
// SetAppFocus, SetAppPause and the destructor make their engine current while they run, so
// engines side by side on one thread may be stepped in turn with no MakeCurrent between them; a
// host calling a shim for an engine that is not current calls MakeCurrent first.
// Engines share nothing: all the state the game keeps while it runs lives in Services(), so two
// engines, on one thread or on two, never see each other's save, queues or generators.
//
// Teardown (~Engine): every object (OnDisable, OnDestroy), then routines, then systems, then
// the services: the game's own (save, analytics queue, caches…) newest first, then the engine's
// (SDKs, files, audio…) newest first. See ServiceRegistry.

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/Core/GameObject.h"
#include "engine/Core/Routine.h"
#include "engine/Core/SceneRoots.h"
#include "engine/Core/Service.h"
#include "engine/Core/Transform.h"
#include "engine/Core/detail/TypeSlot.h"

namespace engine {

class SceneManager;
class Scene;

namespace detail {
struct EngineInternals;
}

/// A subsystem stepped by the frame loop. Systems are created on first use (Engine::System<T>).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void FixedStep(float /*dt*/) {}
  virtual void Frame(float /*dt*/, float /*unscaledDt*/) {}
  virtual void LateFrame() {}
  /// Lower runs first within a phase (tweens 100, navigation 200, camera 300).
  virtual int Order() const { return 0; }
};

struct EngineSettings {
  float fixedDeltaTime = 0.02f;          ///< Physics step, game seconds.
  float maximumDeltaTime = 1.0f / 3.0f;  ///< Cap of one frame's game time step, seconds (before the time scale).
};

struct TimeState {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float smoothDeltaTime = 1.0f / 60.0f;
  double time = 0;
  double unscaledTime = 0;
  double fixedTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  long long frameCount = 0;
  bool inFixedStep = false;
  int targetFrameRate = -1;
  bool keepScreenAwake = false;
  bool focused = true;
};

class Engine {
 public:
  explicit Engine(EngineSettings settings = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The thread's current engine: for hosts, tests and the static shims only (see above).
  static Engine& Current();
  static Engine* TryCurrent();
  /// Makes this engine the current one of this thread.
  void MakeCurrent();

  /// A new active object, a root of the active scene or a child of `parent`.
  GameObject& CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
  /// Destroys a game object (with its children) or a component at the end of the frame, or
  /// after `delaySeconds` of game time. The transform cannot be destroyed alone.
  void Destroy(Object* object, float delaySeconds = 0);

  /// Runs one frame of `realDelta` seconds of real time.
  void Step(float realDelta);
  void SetAppFocus(bool focused);
  void SetAppPause(bool paused);

  TimeState& Time() { return _time; }
  const TimeState& Time() const { return _time; }
  SceneManager& Scenes() { return *_sceneManager; }
  ServiceRegistry& Services() { return _services; }
  detail::RoutineScheduler& Routines() { return _routines; }

  template <class T>
  T& System() {
    if (T* t = FindSystem<T>()) return *t;
    auto made = std::make_unique<T>(*this);
    T& ref = *made;
    AddSystem(std::move(made));
    return ref;
  }
  template <class T>
  T* FindSystem() const {
    // Components ask for their systems many times a frame: a system found is remembered by its
    // type's slot instead of casting every system again.
    const std::size_t slot = detail::TypeSlot<T>();
    if (slot < _systemBySlot.size() && _systemBySlot[slot]) return static_cast<T*>(_systemBySlot[slot]);
    for (auto& s : _systems)
      if (auto* t = dynamic_cast<T*>(s.get())) {
        RememberSystem(slot, t);
        return t;
      }
    return nullptr;
  }

  /// Every live component of type T in creation order (inactive ones too when asked).
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& [id, go] : _objects) {
      if (!includeInactive && !go->ActiveInHierarchy()) continue;
      for (auto& c : go->Components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) out.push_back(t);
    }
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& [id, go] : _objects) {
      if (!includeInactive && !go->ActiveInHierarchy()) continue;
      if (auto* t = go->template GetComponent<T>()) return t;
    }
    return nullptr;
  }
  /// Every live game object in creation order.
  template <class F>
  void ForEachObject(F&& f) const {
    for (auto& [id, go] : _objects) f(*go);
  }
  std::size_t ObjectCount() const { return _objects.size(); }

  /// While a batch lives, components that become active wait; when the last batch ends they
  /// wake (Awake then OnEnable, per component) in the order they became active. The content
  /// loader wraps a scene or template copy in one, so all fields are set before any Awake.
  class WakeBatch {
   public:
    explicit WakeBatch(Engine& e);
    ~WakeBatch();
    WakeBatch(const WakeBatch&) = delete;
    WakeBatch& operator=(const WakeBatch&) = delete;

   private:
    Engine& _engine;
  };

 private:
  // The core's and the content loader's way in (engine/Core/detail/EngineInternals.h).
  friend struct detail::EngineInternals;
  void OnBecameActive(GameObject& root);
  void OnBecameInactive(GameObject& root);
  void OnComponentAttached(Component& c);
  void OnComponentEnabledChanged(Component& c);
  void OnComponentGone(Component& c);
  void DestroyNow(GameObject& go);
  void ReleaseObject(GameObject& go);
  GameObject& NewObject(std::string name, Transform* parent, Scene* scene);

  void AddSystem(std::unique_ptr<EngineSystem> system);
  std::vector<EngineSystem*> SystemsSnapshot() const;
  void WakeComponent(Component& c);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void RunPendingStarts();
  void ProcessDestroys();
  void DestroyComponentNow(Component& c);
  void CompactCallbackList();
  template <class F>
  void ForEachCallbackComponent(detail::CallbackList list, F&& f);

  EngineSettings _settings;
  TimeState _time;
  ServiceRegistry _services;
  detail::RoutineScheduler _routines;
  std::vector<std::unique_ptr<EngineSystem>> _systems;
  mutable std::vector<void*> _systemBySlot;  // FindSystem's finds by type slot; cleared as systems come or go
  void RememberSystem(std::size_t slot, void* system) const;
  std::unique_ptr<SceneRoots> _scenes;    // the scene manager, as the objects see their scenes
  SceneManager* _sceneManager = nullptr;  // the same object, for Scenes()
  std::map<std::uint64_t, std::unique_ptr<GameObject>> _objects;

  // Components in creation order, by detail::CallbackList; null once gone (or, in a frame list,
  // once its callback turned out to be the base one).
  std::array<std::vector<Component*>, detail::kCallbackListCount> _callbackLists;
  // Per list, the first entry freed since the last compaction (past the end when none was).
  std::array<std::size_t, detail::kCallbackListCount> _firstFreed;
  // Per list, a bit per entry, set for every component enabled (OnEnable ran): the per-frame walks
  // look only at those, not at the many components of inactive objects.
  std::array<std::vector<std::uint64_t>, detail::kCallbackListCount> _enabledBits;
  void MarkEnabled(Component& c, bool enabled);
  std::vector<Ref<Component>> _startQueue;
  int _wakeBatchDepth = 0;
  std::vector<Ref<Component>> _wakeQueue;
  std::vector<Ref<Object>> _destroyQueue;
  struct DelayedDestroy {
    Ref<Object> target;
    double at;
  };
  std::vector<DelayedDestroy> _delayedDestroys;
  double _fixedAccumulator = 0;
  bool _shuttingDown = false;
};

}  // namespace engine
