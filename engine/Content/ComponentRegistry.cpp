/*
 * Answers lookups from ordered maps of factories and rules, sharing the lock between readers while
 * registration takes it alone. Results leave as new objects or copies, so callers keep no
 * reference into the maps.
 */
#include "engine/Content/ComponentRegistry.h"

#include "engine/Content/DataAsset.h"
#include "engine/Core/Component.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry registry;
  return registry;
}

std::unique_ptr<Component> ComponentRegistry::CreateComponent(std::string_view name) const {
  std::shared_lock lock(_mutex);
  auto it = _components.find(name);
  // The factory runs while the shared lock is still held, so a component's constructor must not
  // register anything: it would wait for the exclusive lock on a thread that already holds the
  // shared one.
  return it == _components.end() ? nullptr : it->second();
}

std::unique_ptr<DataAsset> ComponentRegistry::CreateAsset(std::string_view name) const {
  std::shared_lock lock(_mutex);
  auto it = _assets.find(name);
  return it == _assets.end() ? nullptr : it->second();
}

bool ComponentRegistry::HasComponent(std::string_view name) const {
  std::shared_lock lock(_mutex);
  return _components.find(name) != _components.end();
}
bool ComponentRegistry::HasAsset(std::string_view name) const {
  std::shared_lock lock(_mutex);
  return _assets.find(name) != _assets.end();
}

std::vector<std::string> ComponentRegistry::ComponentNames() const {
  std::shared_lock lock(_mutex);
  std::vector<std::string> out;
  for (auto& [name, factory] : _components) out.push_back(name);
  return out;
}

std::vector<std::string> ComponentRegistry::AssetNames() const {
  std::shared_lock lock(_mutex);
  std::vector<std::string> out;
  for (auto& [name, factory] : _assets) out.push_back(name);
  return out;
}

std::string ComponentRegistry::NameOf(const char* mangledTypeName) const {
  std::shared_lock lock(_mutex);
  auto it = _typeNames.find(std::string_view(mangledTypeName));
  // A type registered as "A" and then as "B" gives "B" here, since the later call overwrites its
  // entry, though both names still create it.
  return it == _typeNames.end() ? std::string() : it->second;
}

void ComponentRegistry::RegisterSceneCheck(std::string name, std::function<void(SceneCheck&)> check) {
  std::unique_lock lock(_mutex);
  _sceneChecks[std::move(name)] = std::move(check);
}

std::vector<std::function<void(SceneCheck&)>> ComponentRegistry::SceneChecks() const {
  std::shared_lock lock(_mutex);
  std::vector<std::function<void(SceneCheck&)>> out;
  // Copying lets the caller run the rules after the lock is released.
  for (auto& [name, check] : _sceneChecks) out.push_back(check);
  return out;
}

}  // namespace engine
