#pragma once
// Every component and data-asset type that content may name, with its factory. Types are
// registered by explicit calls (engine types in engine/RegisterEngineTypes.h, game types in
// game/RegisterGameTypes.h), never by static initialisers that a linker could drop: adding a
// component is one header/source pair plus one line in its module's list. The registry knows no
// module: the modules register into it.
//
// The registry is the one piece of content machinery shared by every engine in the process: it
// holds only factories, which are the same for every world, and no state of any world. Hosts
// register each list once per process (EnsureEngineTypesRegistered, std::call_once); tests may
// add their own types at any time. Every call takes the registry's lock, so engines on several
// threads may load content while another thread registers.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;
class DataAsset;
class SceneCheck;

class ComponentRegistry {
 public:
  /// The process-wide registry (types are the same for every engine).
  static ComponentRegistry& Instance();

  /// Registering a name again replaces its factory (a test may re-register its own types).
  template <class T>
  void RegisterComponent(std::string name) {
    std::unique_lock lock(_mutex);
    _typeNames[typeid(T).name()] = name;
    _components[std::move(name)] = [] { return std::unique_ptr<Component>(new T()); };
  }
  template <class T>
  void RegisterAsset(std::string name) {
    std::unique_lock lock(_mutex);
    _typeNames[typeid(T).name()] = name;
    _assets[std::move(name)] = [] { return std::unique_ptr<DataAsset>(new T()); };
  }

  /// A new instance of the named type, or null when no such type is registered.
  std::unique_ptr<Component> CreateComponent(std::string_view name) const;
  std::unique_ptr<DataAsset> CreateAsset(std::string_view name) const;
  bool HasComponent(std::string_view name) const;
  bool HasAsset(std::string_view name) const;

  /// Registered names in alphabetical order (for "did you mean" hints).
  std::vector<std::string> ComponentNames() const;
  std::vector<std::string> AssetNames() const;
  /// The content name a C++ type was registered under (by `typeid(T).name()`), or "".
  std::string NameOf(const char* mangledTypeName) const;

  /// A rule run over every scene read from the content folder (see SceneCheck.h). Registering
  /// a name again replaces its rule.
  void RegisterSceneCheck(std::string name, std::function<void(SceneCheck&)> check);
  /// The registered rules, in name order.
  std::vector<std::function<void(SceneCheck&)>> SceneChecks() const;

 private:
  mutable std::shared_mutex _mutex;
  std::map<std::string, std::function<std::unique_ptr<Component>()>, std::less<>> _components;
  std::map<std::string, std::function<std::unique_ptr<DataAsset>()>, std::less<>> _assets;
  std::map<std::string, std::string, std::less<>> _typeNames;  // mangled C++ name → content name
  std::map<std::string, std::function<void(SceneCheck&)>, std::less<>> _sceneChecks;
};

}  // namespace engine
