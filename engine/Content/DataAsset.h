#pragma once
// Base of data assets: shared, designer-set configuration or state (price lists, event channels,
// settings) loaded from <content>/assets/<Name>.json by the engine's AssetDatabase. Assets belong
// to the engine, not to a scene: they outlive scene loads and live until the engine goes. An asset
// reaches its world (the save, the services) through World(), as a component does.

#include <string>

#include "engine/Core/Event.h"
#include "engine/Core/Object.h"

namespace engine {

class Engine;
class FieldReader;

class DataAsset : public Object {
 public:
  ~DataAsset() override = default;

  /// Reads the designer-set fields, next to their declarations and defaults (as components do).
  virtual void Load(FieldReader& reader);
  /// Called once, after the fields of this asset and of every asset it references were read
  /// (the asset's "enable"); also for an asset added by code.
  virtual void OnLoaded() {}

  /// Raised after the asset's file was read again while the game runs (AssetDatabase::Reload):
  /// a user that keeps something derived from the fields (a row, a label) takes it again here.
  Event<> OnReloaded;
  /// False for an asset that keeps state its users put into it while the game runs (the quest
  /// catalogue's step targets): an edit of its file rebuilds the level instead.
  virtual bool ReloadsInPlace() const { return true; }

  /// The content type name it was loaded as ("PriceListSO"); empty for a code-made asset.
  const std::string& TypeName() const { return _typeName; }
  /// The engine whose asset database holds it (set before its fields are read and before
  /// OnLoaded); the current engine's for a code-made asset not added to any database.
  Engine& World() const;

 private:
  friend class AssetDatabase;
  std::string _typeName;
  Engine* _world = nullptr;
};

}  // namespace engine
