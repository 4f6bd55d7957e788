#include "engine/Content/AssetDatabase.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/ContentErrors.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Content/SceneCheck.h"
#include "engine/Content/detail/ContentJson.h"
#include "engine/Content/detail/JsonFieldReader.h"
#include "engine/Content/detail/ObjectTreeBuilder.h"
#include "engine/Content/detail/TemplateData.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/detail/EngineInternals.h"
#include "engine/Scenes/Scene.h"

namespace engine {

namespace {

// The "type" and the "fields" object of a data asset file; false with the reader failed at the
// place at fault.
bool ReadAssetHeader(const detail::Json& doc, detail::JsonFieldReader& reader, std::string& type,
                     const detail::Json*& fields) {
  reader.Begin(doc, "");
  if (!doc.is_object()) {
    reader.FailAt("", "expected a data asset {\"type\": ..., \"fields\": {...}}, got " + detail::Describe(doc));
    return false;
  }
  const bool hasType = reader.Read("type", type);
  reader.Has("fields");
  if (!reader.Finish()) return false;
  if (!hasType) {
    reader.FailAt("", "expected a \"type\" naming the data asset type");
    return false;
  }
  fields = nullptr;
  if (auto it = doc.find("fields"); it != doc.end()) {
    if (!it->is_object()) {
      reader.FailAt("/fields", "expected an object of field values, got " + detail::Describe(*it));
      return false;
    }
    fields = &*it;
  }
  return true;
}

// The first member `before` has that `after` lacks, as a JSON pointer below `at`; empty when none.
// Arrays are not looked into: an array is read whole, its records from their defaults.
std::string RemovedMember(const detail::Json& before, const detail::Json& after, const std::string& at) {
  if (!before.is_object() || !after.is_object()) return {};
  for (auto it = before.begin(); it != before.end(); ++it) {
    auto now = after.find(it.key());
    const std::string pointer = at + "/" + it.key();
    if (now == after.end()) return pointer;
    if (std::string deeper = RemovedMember(*it, *now, pointer); !deeper.empty()) return deeper;
  }
  return {};
}

}  // namespace

// Loading one asset may load the assets it names, and they theirs: that chain is one session,
// committed as a whole when the first request completes. Objects are created before their fields
// are read, so two assets may name each other; OnLoaded runs only once the whole chain was read.
// A session with any failure is dropped whole: the failed names stay failed, the others will be
// read again on their next request.
struct AssetDatabase::Impl {
  explicit Impl(Engine& e) : engine(e) {}
  Engine& engine;
  std::filesystem::path root = ContentLoader::DefaultRoot();
  std::map<std::string, std::unique_ptr<DataAsset>, std::less<>> assets;
  std::set<std::string, std::less<>> failedAssets;
  std::map<std::string, std::unique_ptr<Template>, std::less<>> templates;
  // The "fields" each asset was last read from, so a reload can tell what changed.
  std::map<std::string, detail::Json, std::less<>> fieldsRead;
  // Parent of the inactive trial copy a template is checked with; not one of the engine's scenes.
  Scene checkScene;

  // The current session.
  int depth = 0;
  std::vector<std::pair<std::string, std::unique_ptr<DataAsset>>> loading;  // in creation order
  std::vector<DataAsset*> read;                                             // fields read, in completion order
  std::vector<std::string> failed;

  DataAsset* Loading(std::string_view name) const {
    for (auto& [n, a] : loading)
      if (n == name) return a.get();
    return nullptr;
  }
};

AssetDatabase::AssetDatabase(Engine& engine) : _impl(std::make_unique<Impl>(engine)) {}
AssetDatabase::~AssetDatabase() = default;

AssetDatabase& AssetDatabase::Get() { return Of(Engine::Current()); }

AssetDatabase& AssetDatabase::Of(Engine& engine) {
  return engine.Services().GetOr<AssetDatabase>([&] { return std::make_shared<AssetDatabase>(engine); });
}

void AssetDatabase::SetRoot(std::filesystem::path root) { _impl->root = std::move(root); }
const std::filesystem::path& AssetDatabase::Root() const { return _impl->root; }

bool AssetDatabase::Contains(std::string_view name) const { return _impl->assets.find(name) != _impl->assets.end(); }

DataAsset* AssetDatabase::Find(std::string_view name) {
  Impl& m = *_impl;
  if (auto it = m.assets.find(name); it != m.assets.end()) return it->second.get();
  if (m.failedAssets.count(name)) return nullptr;                  // reported when it failed
  if (DataAsset* inProgress = m.Loading(name)) return inProgress;  // a cycle: fields are being read
  return Load(std::string(name));
}

DataAsset* AssetDatabase::Load(const std::string& name) {
  Impl& m = *_impl;
  const bool outermost = m.depth == 0;
  const std::string file = (m.root / "assets" / (name + ".json")).string();

  // Ends this request: commits or drops the session when it is the first one.
  auto finish = [&](DataAsset* result) -> DataAsset* {
    if (!outermost) return result;
    auto loading = std::move(m.loading);
    auto read = std::move(m.read);
    auto failed = std::move(m.failed);
    m.loading.clear();
    m.read.clear();
    m.failed.clear();
    if (failed.empty()) {
      for (auto& [n, a] : loading) m.assets.emplace(n, std::move(a));
      for (DataAsset* a : read) {
        try {
          a->OnLoaded();
        } catch (const std::exception& e) {
          ReportContentError(m.engine, "Data asset '" + a->GetName() + "': OnLoaded failed: " + e.what());
        }
      }
      return m.assets.find(name)->second.get();
    }
    if (std::find(failed.begin(), failed.end(), name) == failed.end())
      ReportContentError(m.engine, file + ": data asset '" + name + "' could not be loaded because data asset '" +
                                       failed.front() + "' failed.");
    m.failedAssets.insert(name);
    for (auto& n : failed) m.failedAssets.insert(n);
    return nullptr;  // `loading` goes here, with every asset of the dropped session
  };
  auto fail = [&](const std::string& message) -> DataAsset* {
    ReportContentError(m.engine, message);
    m.failed.push_back(name);
    return finish(nullptr);
  };

  if (!detail::IsValidContentName(name))
    return fail("Data asset name '" + name + "' is not valid: use letters, digits and '/' between folder names.");
  std::string error;
  auto doc = detail::ReadJsonFile(file, error);
  if (!doc) return fail(file + ": " + error);

  detail::JsonFieldReader reader(file, this);
  std::string type;
  const detail::Json* fields = nullptr;
  if (!ReadAssetHeader(*doc, reader, type, fields)) return fail(reader.Error());
  ComponentRegistry& registry = ComponentRegistry::Instance();
  std::unique_ptr<DataAsset> asset = registry.CreateAsset(type);
  if (!asset) {
    std::string message = "unknown data asset type '" + type + "'";
    if (std::string hint = detail::ClosestMatch(type, registry.AssetNames()); !hint.empty())
      message += " (did you mean '" + hint + "'?)";
    else
      message += "; is it registered in the component registry?";
    reader.FailAt("/type", message);
    return fail(reader.Error());
  }
  asset->SetName(name);
  asset->_typeName = type;
  asset->_world = &m.engine;
  DataAsset* raw = asset.get();
  m.loading.emplace_back(name, std::move(asset));

  static const detail::Json kNoFields = detail::Json::object();
  m.depth++;
  reader.Begin(fields ? *fields : kNoFields, "/fields");
  try {
    raw->Load(reader);
  } catch (const std::exception& e) {
    reader.Fail(std::string("the data asset's Load failed: ") + e.what());
  } catch (...) {
    reader.Fail("the data asset's Load failed with an unknown exception");
  }
  m.depth--;
  if (!reader.Finish()) return fail(reader.Error());
  m.read.push_back(raw);
  m.fieldsRead[name] = fields ? *fields : kNoFields;
  return finish(raw);
}

bool AssetDatabase::Add(std::string name, std::unique_ptr<DataAsset> asset) {
  if (!asset) {
    Log::Error("AssetDatabase::Add('" + name + "'): the asset is null.");
    return false;
  }
  Impl& m = *_impl;
  if (m.assets.count(name) || m.Loading(name)) {
    Log::Error("AssetDatabase::Add: a data asset named '" + name + "' already exists.");
    return false;
  }
  m.failedAssets.erase(name);
  asset->SetName(name);
  asset->_world = &m.engine;
  DataAsset* raw = asset.get();
  m.assets.emplace(std::move(name), std::move(asset));
  raw->OnLoaded();
  return true;
}

// The new fields are read into a fresh object first, so a broken edit leaves the live one as it
// was; only then into the live object, whose users keep their pointers to it. A field that the
// edit removed would keep its old value there instead of taking its default, so that edit (as a
// change of type) asks for a restart, where every asset is read from scratch.
AssetReload AssetDatabase::Reload(std::string_view nameView, const std::function<void(DataAsset&)>& applied) {
  Impl& m = *_impl;
  const std::string name(nameView);
  auto live = m.assets.find(nameView);
  if (live == m.assets.end() || live->second->_typeName.empty()) {
    m.failedAssets.erase(name);  // read (again) on its next request
    return {AssetReload::Outcome::NotLoaded, {}};
  }
  DataAsset& asset = *live->second;
  const std::string file = (m.root / "assets" / (name + ".json")).string();
  auto failed = [](std::string why) { return AssetReload{AssetReload::Outcome::Failed, std::move(why)}; };
  std::string error;
  auto doc = detail::ReadJsonFile(file, error);
  if (!doc) return failed(file + ": " + error);
  detail::JsonFieldReader header(file, this);
  std::string type;
  const detail::Json* fields = nullptr;
  if (!ReadAssetHeader(*doc, header, type, fields)) return failed(header.Error());
  static const detail::Json kNoFields = detail::Json::object();
  const detail::Json& now = fields ? *fields : kNoFields;
  detail::Json& before = m.fieldsRead[name];
  if (type != asset._typeName)
    return {AssetReload::Outcome::NeedsRestart,
            file + ": the type changed from '" + asset._typeName + "' to '" + type + "'"};
  if (now == before) return {AssetReload::Outcome::Unchanged, {}};
  if (!asset.ReloadsInPlace())
    return {AssetReload::Outcome::NeedsRestart, file + ": a " + type + " is read again with the level"};

  std::unique_ptr<DataAsset> trial = ComponentRegistry::Instance().CreateAsset(type);
  if (!trial) return failed(file + ": unknown data asset type '" + type + "'");
  trial->SetName(name);
  trial->_typeName = type;
  trial->_world = &m.engine;
  auto read = [&](DataAsset& into) -> std::string {
    detail::JsonFieldReader reader(file, this);
    reader.Begin(now, "/fields");
    try {
      into.Load(reader);
    } catch (const std::exception& e) {
      reader.Fail(std::string("the data asset's Load failed: ") + e.what());
    }
    return reader.Finish() ? std::string() : reader.Error();
  };
  if (std::string why = read(*trial); !why.empty()) return failed(why);
  if (std::string removed = RemovedMember(before, now, "/fields"); !removed.empty())
    return {AssetReload::Outcome::NeedsRestart, file + ": '" + removed + "' was removed"};
  if (std::string why = read(asset); !why.empty()) return failed(why);
  before = now;
  if (applied) applied(asset);
  asset.OnReloaded.InvokeGuarded([&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      Log::Error("Data asset '" + name + "': a user failed to take its new values: " + x.what());
    } catch (...) {
      Log::Error("Data asset '" + name + "': a user failed to take its new values");
    }
  });
  return {AssetReload::Outcome::Reloaded, {}};
}

void AssetDatabase::ReportWrongType(std::string_view name, const DataAsset& asset, const std::type_info& wanted) const {
  ReportContentError(_impl->engine, "Data asset '" + std::string(name) + "' is a " +
                                        detail::TypeDisplayName(typeid(asset)) + ", not a " +
                                        detail::TypeDisplayName(wanted) + ".");
}

const Template* AssetDatabase::FindTemplate(std::string_view nameView) {
  Impl& m = *_impl;
  if (auto it = m.templates.find(nameView); it != m.templates.end()) {
    const detail::TemplateData& d = detail::TemplateData::Of(*it->second);
    return (d.valid || d.checking) ? it->second.get() : nullptr;
  }
  const std::string name(nameView);
  const std::string file = (m.root / "templates" / (name + ".json")).string();
  auto made = detail::TemplateData::Make();
  detail::TemplateData& data = detail::TemplateData::Of(*made);
  data.name = name;
  data.path = file;
  Template* t = made.get();
  m.templates.emplace(name, std::move(made));  // a failed template stays, failed, and is not re-read
  Engine& engine = m.engine;

  if (!detail::IsValidContentName(name)) {
    ReportContentError(engine,
                       "Template name '" + name + "' is not valid: use letters, digits and '/' between folder names.");
    return nullptr;
  }
  std::string error;
  auto doc = detail::ReadJsonFile(file, error);
  if (!doc) {
    ReportContentError(engine, file + ": " + error);
    return nullptr;
  }
  data.root = std::move(*doc);

  // Check it in full by building one copy, inactive and parented to a holder outside every
  // scene, then dropping it: no component of it ever wakes.
  data.checking = true;
  std::string checkError;
  {
    Engine::WakeBatch batch(engine);
    GameObject& holder = detail::EngineInternals::NewObject(engine, "Template check", nullptr, &m.checkScene);
    holder.SetActive(false);
    detail::ObjectTreeBuilder builder(engine, this, file);
    if (builder.Create(data.root, "", &holder.GetTransform(), nullptr, name)) builder.ReadFields();
    if (builder.Failed()) checkError = builder.Error();
    detail::EngineInternals::DestroyNow(engine, holder);
  }
  data.checking = false;
  if (!checkError.empty()) {
    ReportContentError(engine, checkError);
    return nullptr;
  }
  data.valid = true;
  return t;
}

std::vector<DataAsset*> AssetDatabase::LoadedAssets() const {
  std::vector<DataAsset*> out;
  for (auto& [name, asset] : _impl->assets) out.push_back(asset.get());
  return out;
}

void AssetDatabase::VisitTemplateCopies(const std::function<void(const std::vector<ComponentPlace>&)>& visit) {
  Impl& m = *_impl;
  Engine& engine = m.engine;
  std::vector<const Template*> valid;
  for (auto& [name, t] : m.templates)
    if (detail::TemplateData::Of(*t).valid) valid.push_back(t.get());
  for (const Template* t : valid) {
    const detail::TemplateData& data = detail::TemplateData::Of(*t);
    Engine::WakeBatch batch(engine);
    GameObject& holder = detail::EngineInternals::NewObject(engine, "Template check", nullptr, &m.checkScene);
    holder.SetActive(false);
    detail::ObjectTreeBuilder builder(engine, this, data.path);
    if (builder.Create(data.root, "", &holder.GetTransform(), nullptr, data.name)) builder.ReadFields();
    if (!builder.Failed()) {
      std::vector<ComponentPlace> places;
      for (const auto& [component, pointer] : builder.Built()) places.push_back({component, data.path, pointer});
      visit(places);
    }
    detail::EngineInternals::DestroyNow(engine, holder);
  }
}

}  // namespace engine
