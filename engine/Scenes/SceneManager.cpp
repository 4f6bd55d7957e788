/*
 * Keeps the open scenes and the one that receives new objects, and loads and unloads them.
 * Asynchronous calls only queue work; Tick carries it out, a replacing load ahead of the queue and
 * otherwise one queue entry per call. Queued, replacing and immediate loads all end in Build,
 * which has the scene source fill a new scene and undoes it through UnloadNow on failure. A scene
 * marked as unloading no longer takes new objects and is not found by name.
 */
#include "engine/Scenes/SceneManager.h"

#include <algorithm>

#include "engine/Content/ContentErrors.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/detail/EngineInternals.h"

namespace engine {

SceneManager::SceneManager(Engine& engine) : _engine(engine) {}
SceneManager::~SceneManager() = default;

// The caller owns the result; `manager` is a plain pointer to the same object and is valid only as
// long as that lives.
std::unique_ptr<SceneRoots> detail::MakeSceneRoots(Engine& engine, SceneManager*& manager) {
  auto made = std::make_unique<SceneManager>(engine);
  manager = made.get();
  return made;
}

void SceneManager::AddRoot(Scene& scene, GameObject& go) { scene._roots.push_back(&go); }

void SceneManager::RemoveRoot(Scene& scene, GameObject& go) { std::erase(scene._roots, &go); }

int SceneManager::BuildIndexOf(const std::string& name) const {
  auto it = std::find(_buildList.begin(), _buildList.end(), name);
  return it == _buildList.end() ? -1 : static_cast<int>(it - _buildList.begin());
}

// Falls back from the active scene to the first one not unloading, then to a new "Untitled" one,
// which counts as loaded at once because no source fills it.
Scene& SceneManager::SceneForNewObjects() {
  if (_active && !_active->_unloading) return *_active;
  for (auto& s : _scenes)
    if (!s->_unloading) {
      _active = s.get();
      return *s;
    }
  auto s = std::make_unique<Scene>();
  s->_name = "Untitled";
  s->_loaded = true;
  _active = s.get();
  _scenes.push_back(std::move(s));
  return *_active;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
  for (auto& s : _scenes)
    if (s->_name == name && !s->_unloading) return s.get();
  return nullptr;
}

bool SceneManager::SetActiveScene(Scene* scene) {
  if (!scene || !scene->_loaded || scene->_unloading) return false;
  _active = scene;
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  _pending.push_back({Pending::Kind::Load, name, mode, op});
  return op;
}

// The name is checked here and again in Tick, since the scene may go while the request waits.
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  if (!GetSceneByName(name)) {
    Log::Error("Cannot unload scene '" + name + "': it is not loaded.");
    op->failed = true;
    op->isDone = true;
    op->progress = 1;
    return op;
  }
  _pending.push_back({Pending::Kind::Unload, name, LoadSceneMode::Additive, op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadUnusedAssets() {
  auto op = std::make_shared<AsyncOperation>();
  _pending.push_back({Pending::Kind::UnloadAssets, {}, LoadSceneMode::Additive, op});
  return op;
}

// Only one number is kept, so the last call before Tick wins; a negative one cancels the request.
void SceneManager::LoadScene(int buildIndex) { _replaceWith = buildIndex; }

Scene* SceneManager::LoadSceneImmediate(const std::string& name, LoadSceneMode mode) { return Build(name, mode); }

void SceneManager::UnloadNow(Scene* scene) {
  scene->_unloading = true;
  // A copy, so the loop stays valid if destroying an object changes the scene's own list.
  auto roots = scene->_roots;
  for (GameObject* r : roots) detail::EngineInternals::DestroyNow(_engine, *r);
  auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](auto& p) { return p.get() == scene; });
  // Compared before the erase, which frees the scene and leaves `scene` dangling.
  if (_active == scene) _active = nullptr;
  if (it != _scenes.end()) _scenes.erase(it);
  if (!_active) {
    for (auto& s : _scenes)
      if (!s->_unloading) {
        _active = s.get();
        break;
      }
  }
}

Scene* SceneManager::Build(const std::string& name, LoadSceneMode mode) {
  // Old scenes go before the new one is tried, so a failed Single load does not bring them back.
  if (mode == LoadSceneMode::Single) {
    while (!_scenes.empty()) UnloadNow(_scenes.back().get());
  }
  if (!_source) {
    ContentErrors::Of(_engine).Report("Cannot load scene '" + name + "': no scene source is set.");
    return nullptr;
  }
  auto scene = std::make_unique<Scene>();
  scene->_name = name;
  scene->_buildIndex = BuildIndexOf(name);
  Scene* s = scene.get();
  // Listed before the source runs; `s` stays valid if the vector grows, as only the owning
  // pointers move.
  _scenes.push_back(std::move(scene));
  bool ok;
  ContentErrors& errors = ContentErrors::Of(_engine);
  // A count that has risen after the source ran means it reported its own error, so the failure
  // below is then only logged.
  const std::size_t errorsBefore = errors.Count();
  {
    Engine::WakeBatch batch(_engine);
    ok = _source(_engine, *s);
    s->_loaded = ok;
  }
  if (!ok) {
    // A source that failed without a word of its own still leaves its failure on the record.
    if (errors.Count() == errorsBefore)
      errors.Report("Scene '" + name + "' could not be loaded.");
    else
      Log::Error("Scene '" + name + "' could not be loaded.");
    UnloadNow(s);
    return nullptr;
  }
  if (!_active || _active->_unloading || mode == LoadSceneMode::Single) _active = s;
  Log::Info("Scene '" + name + "' loaded (" + std::to_string(s->_roots.size()) + " root objects)");
  return s;
}

void SceneManager::Tick() {
  if (_replaceWith >= 0) {
    int index = _replaceWith;
    // Reset before building, so a LoadScene call made during the build is kept for the next Tick.
    _replaceWith = -1;
    // Pending additive work belongs to the scenes being replaced.
    for (auto& p : _pending) {
      p.op->failed = true;
      p.op->isDone = true;
      p.op->progress = 1;
    }
    _pending.clear();
    // With 3 scenes in the list, index 3 is refused; the open scenes stay, but the pending work is
    // already cancelled.
    if (index >= static_cast<int>(_buildList.size())) {
      ContentErrors::Of(_engine).Report("Cannot load scene number " + std::to_string(index) + ": the build list has " +
                                        std::to_string(_buildList.size()) + " scenes.");
      return;
    }
    Build(_buildList[static_cast<size_t>(index)], LoadSceneMode::Single);
    return;
  }
  // One pending operation advances per frame, in order: a load reports 0.45, 0.9, then completes.
  if (_pending.empty()) return;
  Pending& p = _pending.front();
  // Progress goes 0, 0.45, 0.9; at 0.9 the test fails, so the third Tick spent on a load builds
  // it.
  if (p.kind == Pending::Kind::Load && p.op->progress < 0.85f) {
    p.op->progress += 0.45f;
    return;
  }
  // Taken out of the queue first: building or unloading may queue more work, which could move the
  // entries and invalidate `p`.
  Pending done = std::move(p);
  _pending.erase(_pending.begin());
  switch (done.kind) {
    case Pending::Kind::Load:
      done.op->failed = Build(done.name, done.mode) == nullptr;
      break;
    case Pending::Kind::Unload:
      if (Scene* s = GetSceneByName(done.name))
        UnloadNow(s);
      else
        done.op->failed = true;
      break;
    case Pending::Kind::UnloadAssets:
      break;
  }
  done.op->progress = 1;
  done.op->isDone = true;
}

void SceneManager::Clear() {
  _pending.clear();
  while (!_scenes.empty()) UnloadNow(_scenes.back().get());
  _active = nullptr;
}

}  // namespace engine
