#pragma once
// Every component and data-asset type that content may name, with its factory. Types are
// registered by explicit calls (engine types in RegisterEngineTypes, game types in the game's own
// list), never by static initialisers that a linker could drop: adding a component is one
// header/source pair plus one line in a registration list.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Component;
class DataAsset;

class ComponentRegistry {
 public:
  static ComponentRegistry& Instance();

  template <class T>
  void RegisterComponent(std::string name) {
    _components[std::move(name)] = [] { return std::unique_ptr<Component>(new T()); };
  }
  template <class T>
  void RegisterAsset(std::string name) {
    _assets[std::move(name)] = [] { return std::unique_ptr<DataAsset>(new T()); };
  }

  std::unique_ptr<Component> CreateComponent(std::string_view name) const;
  std::unique_ptr<DataAsset> CreateAsset(std::string_view name) const;
  bool HasComponent(std::string_view name) const;
  bool HasAsset(std::string_view name) const;

 private:
  std::map<std::string, std::function<std::unique_ptr<Component>()>, std::less<>> _components;
  std::map<std::string, std::function<std::unique_ptr<DataAsset>()>, std::less<>> _assets;
};

/// Registers the engine's own component types (colliders, agents, UI elements, …).
void RegisterEngineTypes(ComponentRegistry& registry);

}  // namespace engine
