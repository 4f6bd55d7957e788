#include "engine/Core/Engine.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cassert>
#include <cstdint>

#include "engine/Core/Log.h"

namespace engine {

namespace {
// Per thread, so engines on two threads each see their own (see the header).
thread_local Engine* g_current = nullptr;
// The engines alive on this thread, oldest first: when the current one goes, the newest left
// becomes current (never one already destroyed, whatever order they go in).
thread_local std::vector<Engine*> t_alive;

// Makes `engine` current on this thread for a scope: the engine being stepped or torn down is the
// one its components' static calls reach, whichever engine the host made last.
class CurrentScope {
 public:
  explicit CurrentScope(Engine* engine) : _saved(g_current) { g_current = engine; }
  ~CurrentScope() { g_current = _saved; }
  CurrentScope(const CurrentScope&) = delete;
  CurrentScope& operator=(const CurrentScope&) = delete;

 private:
  Engine* _saved;
};

// Pre-order walk of `root` and its descendants whose own flag is active.
template <class F>
void ForActiveSubtree(GameObject& root, F&& f) {
  f(root);
  for (GameObject* child : root.ChildObjects())
    if (child->ActiveSelf()) ForActiveSubtree(*child, f);
}
template <class F>
void ForSubtree(GameObject& root, F&& f) {
  f(root);
  for (GameObject* child : root.ChildObjects()) ForSubtree(*child, f);
}
}  // namespace

Engine::Engine(EngineSettings settings) : _settings(settings) {
  _time.fixedDeltaTime = settings.fixedDeltaTime;
  _time.maximumDeltaTime = settings.maximumDeltaTime;
  _firstFreed.fill(SIZE_MAX);
  t_alive.push_back(this);
  g_current = this;
  _scenes = detail::MakeSceneRoots(*this, _sceneManager);
}

Engine::~Engine() {
  Engine* const wasCurrent = g_current;
  g_current = this;  // OnDisable/OnDestroy and the services' destructors reach this engine
  _shuttingDown = true;
  // Objects first (their OnDisable/OnDestroy may still talk to systems), then systems.
  _scenes->Clear();
  std::vector<GameObject*> roots;
  for (auto& [id, go] : _objects)
    if (!go->GetTransform().Parent()) roots.push_back(go.get());
  for (GameObject* r : roots) DestroyNow(*r);
  _objects.clear();
  _routines.Clear();
  _systemBySlot.clear();
  _systems.clear();
  _services.Clear();
  std::erase(t_alive, this);
  g_current = wasCurrent != this ? wasCurrent : t_alive.empty() ? nullptr : t_alive.back();
}

void Engine::MakeCurrent() { g_current = this; }

Engine& Engine::Current() {
  assert(g_current && "no engine");
  return *g_current;
}

Engine* Engine::TryCurrent() { return g_current; }

GameObject& Engine::CreateGameObject(std::string name, Transform* parent) {
  return NewObject(std::move(name), parent, nullptr);
}

GameObject& Engine::NewObject(std::string name, Transform* parent, Scene* scene) {
  auto go = std::unique_ptr<GameObject>(new GameObject());
  GameObject& ref = *go;
  ref._world = this;
  ref.SetName(std::move(name));
  _objects.emplace(ref.GetInstanceID(), std::move(go));
  auto transform = std::unique_ptr<Transform>(new Transform());
  transform->_gameObject = &ref;
  ref._transform = transform.get();
  ref._components.push_back(std::move(transform));
  ++ref._componentsVersion;
  if (parent) {
    ref._scene = parent->GetGameObject().GetScene();
    ref._transform->_parent = parent;
    parent->_children.push_back(ref._transform);
    ref._activeInHierarchy = parent->GetGameObject().ActiveInHierarchy();
  } else {
    Scene& s = scene ? *scene : _scenes->SceneForNewObjects();
    ref._scene = &s;
    _scenes->AddRoot(s, ref);
    ref._activeInHierarchy = true;
  }
  return ref;
}

void Engine::Destroy(Object* object, float delaySeconds) {
  if (!object || object->_destroyRequested) return;
  if (dynamic_cast<Transform*>(object)) {
    Log::Error("Destroying the transform component is not allowed; destroy the game object instead.");
    return;
  }
  if (delaySeconds > 0) {
    _delayedDestroys.push_back({Ref<Object>(object), _time.time + delaySeconds});
    return;
  }
  object->_destroyRequested = true;
  if (auto* go = dynamic_cast<GameObject*>(object)) ForSubtree(*go, [](GameObject& g) { g._destroyRequested = true; });
  _destroyQueue.push_back(Ref<Object>(object));
}

// ---- activation -------------------------------------------------------------------------

void Engine::OnComponentAttached(Component& c) {
  for (std::size_t l = 0; l < _callbackLists.size(); ++l) {
    c._callbackIndex[l] = _callbackLists[l].size();
    _callbackLists[l].push_back(&c);
    if (_enabledBits[l].size() * 64 < _callbackLists[l].size()) _enabledBits[l].push_back(0);
  }
  if (c._gameObject->ActiveInHierarchy()) {
    if (_wakeBatchDepth > 0)
      _wakeQueue.push_back(Ref<Component>(&c));
    else
      WakeComponent(c);
  }
}

void Engine::WakeComponent(Component& c) {
  if (!c._awoken) {
    // Set before the call, so an Awake that deactivates and reactivates its own object can't run
    // twice.
    c._awoken = true;
    c.Awake();
  }
  if (c._gameObject->ActiveInHierarchy() && !c.IsDestroyRequested()) EnableComponent(c);
}

void Engine::EnableComponent(Component& c) {
  if (!c._enabled || c._enableCalled || !c._awoken) return;
  c._enableCalled = true;
  MarkEnabled(c, true);
  c.OnEnable();
  if (!c._started && !c._startQueued) {
    c._startQueued = true;
    _startQueue.push_back(Ref<Component>(&c));
  }
}

void Engine::DisableComponent(Component& c) {
  if (!c._enableCalled) return;
  c._enableCalled = false;
  MarkEnabled(c, false);
  c.OnDisable();
}

void Engine::OnBecameActive(GameObject& root) {
  // Flags first for the whole subtree, so components see a consistent hierarchy when woken.
  std::vector<GameObject*> order;
  ForActiveSubtree(root, [&](GameObject& g) {
    g._activeInHierarchy = true;
    order.push_back(&g);
  });
  for (GameObject* g : order) {
    Ref<Object> alive(g);
    // Copy: a callback may add components to this object.
    std::vector<Ref<Component>> comps;
    for (auto& c : g->_components) comps.emplace_back(c.get());
    for (auto& rc : comps) {
      if (!alive || !g->_activeInHierarchy) break;
      Component* c = rc.Get();
      if (!c) continue;
      // Only a first wake is put off by a batch; a component that is already awake goes through
      // WakeComponent at once.
      if (_wakeBatchDepth > 0 && !c->_awoken)
        _wakeQueue.push_back(rc);
      else
        WakeComponent(*c);
    }
  }
}

void Engine::OnBecameInactive(GameObject& root) {
  std::vector<GameObject*> order;
  ForSubtree(root, [&](GameObject& g) {
    // Only objects that were active are collected, so a branch already inactive gets no second
    // pass.
    if (g._activeInHierarchy) order.push_back(&g);
    g._activeInHierarchy = false;
  });
  for (GameObject* g : order) {
    for (auto& c : g->_components) {
      // Routines stop even on a disabled component, for which DisableComponent does nothing.
      c->StopAllCoroutines();
      DisableComponent(*c);
    }
  }
}

void Engine::OnComponentEnabledChanged(Component& c) {
  // A component not yet awake needs nothing here: EnableComponent reads the new flag when it is
  // woken.
  if (!c._gameObject || !c._gameObject->ActiveInHierarchy() || !c._awoken) return;
  if (c._enabled)
    EnableComponent(c);
  else
    DisableComponent(c);
}

Engine::WakeBatch::WakeBatch(Engine& e) : _engine(e) { _engine._wakeBatchDepth++; }

Engine::WakeBatch::~WakeBatch() {
  // Batches nest, and only the outermost wakes the queue: with two open, the first to close lowers
  // the depth from 2 to 1 and returns.
  if (--_engine._wakeBatchDepth > 0) return;
  // Components woken here may queue more (AddComponent in Awake) — those wake at once.
  auto queue = std::move(_engine._wakeQueue);
  _engine._wakeQueue.clear();
  for (auto& rc : queue) {
    Component* c = rc.Get();
    if (c && c->_gameObject->ActiveInHierarchy() && !c->IsDestroyRequested()) _engine.WakeComponent(*c);
  }
}

// ---- destruction ------------------------------------------------------------------------

void Engine::OnComponentGone(Component& c) {
  for (std::size_t l = 0; l < _callbackLists.size(); ++l) {
    auto& list = _callbackLists[l];
    if (c._callbackIndex[l] < list.size() && list[c._callbackIndex[l]] == &c) {
      list[c._callbackIndex[l]] = nullptr;
      _firstFreed[l] = std::min(_firstFreed[l], c._callbackIndex[l]);
    }
  }
}

void Engine::DestroyComponentNow(Component& c) {
  GameObject& go = *c._gameObject;
  c.StopAllCoroutines();
  DisableComponent(c);
  if (c._awoken) c.OnDestroy();
  auto it = std::find_if(go._components.begin(), go._components.end(), [&](auto& p) { return p.get() == &c; });
  if (it != go._components.end()) {
    go._components.erase(it);
    ++go._componentsVersion;
  }
}

// Destroys in three sweeps: OnDisable over the active subtree, OnDestroy from the root down, then
// release from the last descendant back to the root. Releasing last lets an OnDestroy still reach
// its parent and children.
void Engine::DestroyNow(GameObject& root) {
  Ref<Object> alive(&root);
  if (root._activeInHierarchy) OnBecameInactive(root);
  if (!alive) return;
  std::vector<Ref<Object>> order;
  ForSubtree(root, [&](GameObject& g) {
    g._destroyRequested = true;
    order.emplace_back(&g);
  });
  for (auto& ro : order) {
    auto* g = static_cast<GameObject*>(ro.Get());
    if (!g) continue;
    std::vector<Ref<Component>> comps;
    for (auto& c : g->_components) comps.emplace_back(c.get());
    for (auto& rc : comps)
      if (Component* c = rc.Get(); c && c->_awoken) {
        c->StopAllCoroutines();
        c->OnDestroy();
      }
  }
  if (!alive) return;
  root.GetTransform().DetachFromParent();
  // Children first, then the root.
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (auto* g = static_cast<GameObject*>(it->Get())) ReleaseObject(*g);
}

void Engine::ReleaseObject(GameObject& go) {
  // Detach remaining children pointers: they are released by the caller in the same sweep.
  go.GetTransform()._children.clear();
  _objects.erase(go.GetInstanceID());
}

void Engine::ProcessDestroys() {
  for (auto it = _delayedDestroys.begin(); it != _delayedDestroys.end();) {
    if (!it->target) {
      it = _delayedDestroys.erase(it);
    } else if (_time.time + 1e-6 >= it->at) {
      // Read before the erase, which removes the entry. Destroy only queues the object here, and
      // the loop below frees it in the same call.
      Object* o = it->target.Get();
      it = _delayedDestroys.erase(it);
      Destroy(o, 0);
    } else {
      ++it;
    }
  }
  // OnDestroy may destroy more; keep going until the queue is empty.
  while (!_destroyQueue.empty()) {
    auto queue = std::move(_destroyQueue);
    _destroyQueue.clear();
    for (auto& r : queue) {
      // Null when an earlier entry already took this one with it, for example a child queued after
      // its parent.
      Object* o = r.Get();
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyNow(*go);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(*c);
    }
  }
}

// ---- frame loop -------------------------------------------------------------------------

void Engine::AddSystem(std::unique_ptr<EngineSystem> system) {
  auto pos = std::upper_bound(_systems.begin(), _systems.end(), system->Order(),
                              [](int order, const std::unique_ptr<EngineSystem>& s) { return order < s->Order(); });
  _systems.insert(pos, std::move(system));
  _systemBySlot.clear();  // a new system may be the first of its kind a search meets
}

void Engine::RememberSystem(std::size_t slot, void* system) const {
  if (_shuttingDown) return;  // systems are going: nothing found now may be kept
  if (slot >= _systemBySlot.size()) _systemBySlot.resize(slot + 1, nullptr);
  _systemBySlot[slot] = system;
}

namespace detail {
std::size_t NextTypeSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}
}  // namespace detail

std::vector<EngineSystem*> Engine::SystemsSnapshot() const {
  // A system created during a phase (first use from a callback) joins from the next phase on.
  std::vector<EngineSystem*> out;
  out.reserve(_systems.size());
  for (auto& s : _systems) out.push_back(s.get());
  return out;
}

void Engine::RunPendingStarts() {
  while (!_startQueue.empty()) {
    auto queue = std::move(_startQueue);
    _startQueue.clear();
    for (auto& rc : queue) {
      Component* c = rc.Get();
      if (!c) continue;
      // Cleared even when Start is skipped, since EnableComponent queues only a component that
      // isn't marked as queued.
      c->_startQueued = false;
      if (c->_started) continue;
      if (!c->_enableCalled) continue;  // re-queued when enabled again
      c->_started = true;
      c->Start();
    }
  }
}

void Engine::MarkEnabled(Component& c, bool enabled) {
  for (std::size_t l = 0; l < _callbackLists.size(); ++l) {
    const std::size_t i = c._callbackIndex[l];
    if (i >= _callbackLists[l].size() || _callbackLists[l][i] != &c) continue;
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    if (enabled)
      _enabledBits[l][i / 64] |= bit;
    else
      _enabledBits[l][i / 64] &= ~bit;
  }
}

namespace {
// The first set bit at or after `from`, or `n` when none is before `n`.
std::size_t NextSetBit(const std::vector<std::uint64_t>& bits, std::size_t from, std::size_t n) {
  std::size_t word = from / 64;
  if (from >= n) return n;
  std::uint64_t w = bits[word] & (~std::uint64_t{0} << (from % 64));
  while (w == 0) {
    if (++word * 64 >= n) return n;
    w = bits[word];
  }
  return std::min(n, word * 64 + static_cast<std::size_t>(std::countr_zero(w)));
}
}  // namespace

template <class F>
void Engine::ForEachCallbackComponent(detail::CallbackList list, F&& f) {
  // Indexed: a callback may add components (they join from the next pass) or free some (their
  // entries turn null).
  std::vector<Component*>& items = _callbackLists[list];
  const std::vector<std::uint64_t>& enabled = _enabledBits[list];  // read afresh after each call
  const std::size_t n = items.size();
  const auto notOverridden = static_cast<std::uint8_t>(1u << list);
  for (std::size_t i = NextSetBit(enabled, 0, n); i < n; i = NextSetBit(enabled, i + 1, n)) {
    Component* c = items[i];
    if (!c || !c->_started || !c->_enableCalled || c->_destroyRequested) continue;
    f(*c);
    // The base callback ran: the component has none of its own and leaves this list.
    if (list != detail::kAllComponents && items[i] == c && (c->_notOverridden & notOverridden)) {
      items[i] = nullptr;
      _firstFreed[list] = std::min(_firstFreed[list], i);
    }
  }
}

void Engine::CompactCallbackList() {
  // Entries before the first freed one stay where they are.
  for (std::size_t l = 0; l < _callbackLists.size(); ++l) {
    auto& list = _callbackLists[l];
    if (_firstFreed[l] >= list.size()) continue;
    std::vector<std::uint64_t>& bits = _enabledBits[l];
    std::size_t w = _firstFreed[l];
    for (std::size_t r = w; r < list.size(); ++r) {
      Component* c = list[r];
      if (!c) continue;
      c->_callbackIndex[l] = w;
      const std::uint64_t bit = std::uint64_t{1} << (w % 64);
      bits[w / 64] = c->_enableCalled ? bits[w / 64] | bit : bits[w / 64] & ~bit;
      list[w++] = c;
    }
    list.resize(w);
    bits.resize((w + 63) / 64);
    if (w % 64 != 0) bits.back() &= ~std::uint64_t{0} >> (64 - w % 64);
    _firstFreed[l] = SIZE_MAX;
  }
}

void Engine::Step(float realDelta) {
  CurrentScope current(this);
  if (realDelta < 0) realDelta = 0;
  TimeState& t = _time;
  t.frameCount++;
  t.unscaledDeltaTime = realDelta;
  t.unscaledTime += realDelta;
  // The cap comes before the scale: a 0.5 s hitch with a 0.1 maximum and timeScale 2 gives 0.2,
  // while the unscaled clock still gains 0.5.
  t.deltaTime = std::min(realDelta, t.maximumDeltaTime) * t.timeScale;
  t.time += t.deltaTime;
  // Moves a fifth of the way to the new delta, so 0.010 followed by a 0.020 frame gives 0.012. A
  // frame with zero delta leaves it alone.
  if (t.deltaTime > 0) t.smoothDeltaTime += (t.deltaTime - t.smoothDeltaTime) * 0.2f;

  // 1. Fixed steps.
  RunPendingStarts();
  _fixedAccumulator += t.deltaTime;
  // Time left over carries to the next frame: with a 0.02 step, 0.05 accumulated runs two steps
  // and keeps 0.01. The small tolerance keeps rounding from delaying a step that is due, and a
  // fixedDeltaTime of zero skips the loop, which would otherwise never end.
  while (t.fixedDeltaTime > 0 && _fixedAccumulator + 1e-7 >= t.fixedDeltaTime) {
    _fixedAccumulator -= t.fixedDeltaTime;
    t.fixedTime += t.fixedDeltaTime;
    t.inFixedStep = true;
    ForEachCallbackComponent(detail::kFixedUpdateList, [](Component& c) { c.FixedUpdate(); });
    for (EngineSystem* s : SystemsSnapshot()) s->FixedStep(t.fixedDeltaTime);
    t.inFixedStep = false;
    RunPendingStarts();
  }

  // 2. Update, routines, systems.
  RunPendingStarts();
  ForEachCallbackComponent(detail::kUpdateList, [](Component& c) { c.Update(); });
  _routines.Tick(false);
  for (EngineSystem* s : SystemsSnapshot()) s->Frame(t.deltaTime, t.unscaledDeltaTime);

  // 3. Late update and end of frame.
  ForEachCallbackComponent(detail::kLateUpdateList, [](Component& c) { c.LateUpdate(); });
  for (EngineSystem* s : SystemsSnapshot()) s->LateFrame();
  _routines.Tick(true);

  // 4. Destroys and scene changes.
  ProcessDestroys();
  _scenes->Tick();
  // Carries out destroys queued during the scene tick in this same frame.
  ProcessDestroys();
  CompactCallbackList();
}

void Engine::SetAppFocus(bool focused) {
  CurrentScope current(this);
  _time.focused = focused;
  std::vector<Ref<Component>> comps;
  // This pass only collects, so the callbacks below run outside it, and a component freed by an
  // earlier callback is skipped. One that is disabled or hasn't started isn't told.
  ForEachCallbackComponent(detail::kAllComponents, [&](Component& c) { comps.emplace_back(&c); });
  for (auto& rc : comps)
    if (Component* c = rc.Get()) c->OnApplicationFocus(focused);
}

void Engine::SetAppPause(bool paused) {
  CurrentScope current(this);
  std::vector<Ref<Component>> comps;
  ForEachCallbackComponent(detail::kAllComponents, [&](Component& c) { comps.emplace_back(&c); });
  for (auto& rc : comps)
    if (Component* c = rc.Get()) c->OnApplicationPause(paused);
}

}  // namespace engine
