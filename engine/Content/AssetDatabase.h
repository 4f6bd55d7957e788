#pragma once
// The engine's data assets and templates by name, read on first request from the content root
// (<root>/assets/<Name>.json, <root>/templates/<Name>.json) and kept for the engine's life, so
// every scene that names an asset shares the one object. A name may contain sub-folders
// ("Quests/Catalogue"). A file that fails to load is reported once and stays failed (null).
//
//   PriceListSO* prices = AssetDatabase::Get().Get<PriceListSO>("PriceList");

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/Content/DataAsset.h"

namespace engine {

class Engine;
class Template;
struct ComponentPlace;

/// What AssetDatabase::Reload did.
struct AssetReload {
  enum class Outcome {
    Reloaded,      ///< the new values are in the live asset; its OnReloaded was raised
    Unchanged,     ///< the file's fields are the ones already read (a comment or layout edit)
    NotLoaded,     ///< nothing of this name is loaded: it will be read on its first request
    NeedsRestart,  ///< the edit cannot be applied in place (type changed, a field removed): `error` says why
    Failed,        ///< the file is broken: `error` names the file and the place; nothing changed
  };
  Outcome outcome;
  std::string error;
};

class AssetDatabase {
 public:
  explicit AssetDatabase(Engine& engine);
  ~AssetDatabase();
  AssetDatabase(const AssetDatabase&) = delete;
  AssetDatabase& operator=(const AssetDatabase&) = delete;

  /// The current engine's database (made on first use, from its Services()).
  static AssetDatabase& Get();
  static AssetDatabase& Of(Engine& engine);

  /// The content folder; defaults to ContentLoader::DefaultRoot(). Set it before the first load.
  void SetRoot(std::filesystem::path root);
  const std::filesystem::path& Root() const;

  /// The asset by name, loaded on first request; null after logging why (missing file, broken
  /// file, unknown type). Assets it references load with it; two assets may reference each other.
  DataAsset* Find(std::string_view name);
  /// As Find, and of type T; null (with an error line) when the asset is of another type.
  template <class T>
  T* Get(std::string_view name);
  /// Adds a code-made asset under `name` and calls its OnLoaded. False (with an error line)
  /// when the name is already taken.
  bool Add(std::string name, std::unique_ptr<DataAsset> asset);
  /// Whether `name` was loaded or added (a failed load does not count).
  bool Contains(std::string_view name) const;

  /// Reads the file of a loaded asset again, into the asset itself, so everything that holds it
  /// sees the new values; a broken file changes nothing. Content errors of assets it names for
  /// the first time are reported as usual. `applied` (when set) is called with the asset once
  /// its new values are in, before its OnReloaded is raised.
  AssetReload Reload(std::string_view name, const std::function<void(DataAsset&)>& applied = {});

  /// The template by name, parsed and checked on first request; null after logging why.
  const Template* FindTemplate(std::string_view name);

  /// Every data asset loaded or added so far, by name.
  std::vector<DataAsset*> LoadedAssets() const;
  /// For each template that loaded, in name order: builds a trial copy (inactive, outside every
  /// scene, in a wake batch of its own so nothing of it wakes), calls `visit` with its components
  /// and where the template file writes them, and destroys the copy.
  void VisitTemplateCopies(const std::function<void(const std::vector<ComponentPlace>&)>& visit);

 private:
  struct Impl;
  DataAsset* Load(const std::string& name);
  void ReportWrongType(std::string_view name, const DataAsset& asset, const std::type_info& wanted) const;
  std::unique_ptr<Impl> _impl;
};

template <class T>
T* AssetDatabase::Get(std::string_view name) {
  DataAsset* asset = Find(name);
  if (!asset) return nullptr;
  if (auto* t = dynamic_cast<T*>(asset)) return t;
  ReportWrongType(name, *asset, typeid(T));
  return nullptr;
}

}  // namespace engine
