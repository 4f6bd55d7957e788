#include "engine/Content/detail/ObjectTreeBuilder.h"

#include "engine/Content/ComponentRegistry.h"
#include "engine/Core/Engine.h"
#include "engine/Core/detail/EngineInternals.h"
#include "engine/Scenes/Scene.h"

namespace engine::detail {

namespace {
// Deeper nesting is certainly a mistake (or a hostile file); refusing it keeps recursion bounded.
constexpr int kMaxDepth = 64;
}  // namespace

ObjectTreeBuilder::ObjectTreeBuilder(Engine& engine, AssetDatabase* assets, std::string file)
    : _engine(engine), _file(file), _reader(std::move(file), assets, [this](std::string_view id) -> const IdTarget* {
        auto it = _ids.find(id);
        return it == _ids.end() ? nullptr : &it->second;
      }) {}

bool ObjectTreeBuilder::BuildScene(const Json& document, Scene& scene) {
  _reader.Begin(document, "");
  if (!document.is_object()) {
    _reader.FailAt("", "expected a scene object {\"objects\": [...]}, got " + Describe(document));
    return false;
  }
  int count = _reader.ArraySize("objects");
  if (!_reader.Finish()) return false;
  for (int i = 0; i < count; ++i) {
    const std::string pointer = "/objects" + PointerStep(static_cast<std::size_t>(i));
    if (!Create(document["objects"][static_cast<std::size_t>(i)], pointer, nullptr, &scene)) break;
  }
  if (!Failed()) ReadFields();
  if (Failed()) {
    DestroyCreated();
    return false;
  }
  return true;
}

GameObject* ObjectTreeBuilder::Create(const Json& object, const std::string& pointer, Transform* parent, Scene* scene,
                                      const std::string& defaultName) {
  GameObject* go = CreateObject(object, pointer, parent, scene, defaultName, 0);
  return Failed() ? nullptr : go;
}

GameObject* ObjectTreeBuilder::CreateObject(const Json& object, const std::string& pointer, Transform* parent,
                                            Scene* scene, const std::string& defaultName, int depth) {
  if (depth > kMaxDepth) {
    _reader.FailAt(pointer, "objects are nested more than " + std::to_string(kMaxDepth) + " levels deep");
    return nullptr;
  }
  if (!object.is_object()) {
    _reader.FailAt(pointer, "expected an object {\"name\": ..., \"components\": [...]}, got " + Describe(object));
    return nullptr;
  }
  std::string id, name;
  bool active = true;
  glm::vec3 position{0.0f}, scale{1.0f};
  glm::quat rotation{1, 0, 0, 0};
  _reader.Begin(object, pointer);
  bool hasId = _reader.Read("id", id);
  bool hasName = _reader.Read("name", name);
  _reader.Read("active", active);
  _reader.Read("position", position);
  _reader.Read("rotation", rotation);
  _reader.Read("scale", scale);
  int componentCount = _reader.ArraySize("components");
  int childCount = _reader.ArraySize("children");
  if (!_reader.Finish()) return nullptr;
  if (hasId && id.empty()) {
    _reader.FailAt(pointer + "/id", "expected a non-empty id");
    return nullptr;
  }

  GameObject& go = detail::EngineInternals::NewObject(_engine, hasName ? name : (hasId ? id : defaultName), parent, parent ? nullptr : scene);
  if (depth == 0) _roots.emplace_back(&go);  // the top of what this call builds, parented or not
  if (!active) go.SetActive(false);
  Transform& t = go.GetTransform();
  t.SetLocalPosition(position);
  t.SetLocalRotation(rotation);
  t.SetLocalScale(scale);
  if (hasId && !RegisterId(id, pointer + "/id", IdTarget{&go, nullptr})) return nullptr;

  for (int i = 0; i < componentCount; ++i) {
    const std::string p = pointer + "/components" + PointerStep(static_cast<std::size_t>(i));
    if (!CreateComponent(go, object["components"][static_cast<std::size_t>(i)], p)) return nullptr;
  }
  for (int i = 0; i < childCount; ++i) {
    const std::string p = pointer + "/children" + PointerStep(static_cast<std::size_t>(i));
    if (!CreateObject(object["children"][static_cast<std::size_t>(i)], p, &t, nullptr, "GameObject", depth + 1))
      return nullptr;
  }
  return &go;
}

bool ObjectTreeBuilder::CreateComponent(GameObject& go, const Json& component, const std::string& pointer) {
  if (!component.is_object()) {
    _reader.FailAt(pointer, "expected a component {\"type\": ..., \"fields\": {...}}, got " + Describe(component));
    return false;
  }
  std::string type, id;
  bool enabled = true;
  _reader.Begin(component, pointer);
  bool hasType = _reader.Read("type", type);
  bool hasId = _reader.Read("id", id);
  _reader.Read("enabled", enabled);
  _reader.Has("fields");
  if (!_reader.Finish()) return false;
  if (!hasType) {
    _reader.FailAt(pointer, "expected a \"type\" naming the component type");
    return false;
  }
  const Json* fields = nullptr;
  if (auto it = component.find("fields"); it != component.end()) {
    if (!it->is_object()) {
      _reader.FailAt(pointer + "/fields", "expected an object of field values, got " + Describe(*it));
      return false;
    }
    fields = &*it;
  }
  ComponentRegistry& registry = ComponentRegistry::Instance();
  auto made = registry.CreateComponent(type);
  if (!made) {
    std::string message = "unknown component type '" + type + "'";
    if (type == "Transform")
      message += "; every object has its transform: set \"position\", \"rotation\" and \"scale\" on the object";
    else if (std::string hint = ClosestMatch(type, registry.ComponentNames()); !hint.empty())
      message += " (did you mean '" + hint + "'?)";
    else
      message += "; is it registered in the component registry?";
    _reader.FailAt(pointer + "/type", message);
    return false;
  }
  if (hasId && id.empty()) {
    _reader.FailAt(pointer + "/id", "expected a non-empty id");
    return false;
  }
  if (!enabled) made->SetEnabled(false);  // before attaching: it then never enables on wake
  Component* c = made.get();
  go.AddComponent(std::move(made));
  if (hasId && !RegisterId(id, pointer + "/id", IdTarget{&go, c})) return false;
  _loads.push_back({c, fields, pointer + "/fields"});
  return true;
}

bool ObjectTreeBuilder::RegisterId(const std::string& id, const std::string& pointer, IdTarget target) {
  auto [it, inserted] = _ids.emplace(id, target);
  if (!inserted) {
    _reader.FailAt(pointer, "duplicate id '" + id + "': ids must be unique in a file (first used at " +
                                _idPointers[id] + ")");
    return false;
  }
  _idPointers[id] = pointer;
  return true;
}

bool ObjectTreeBuilder::ReadFields() {
  static const Json kNoFields = Json::object();
  for (const PendingLoad& load : _loads) {
    _reader.Begin(load.fields ? *load.fields : kNoFields, load.pointer);
    try {
      load.component->Load(_reader);
    } catch (const std::exception& e) {
      _reader.Fail(std::string("the component's Load failed: ") + e.what());
    } catch (...) {
      _reader.Fail("the component's Load failed with an unknown exception");
    }
    if (!_reader.Finish()) return false;
  }
  _loads.clear();
  return true;
}

void ObjectTreeBuilder::DestroyCreated() {
  for (auto& root : _roots)
    if (auto* go = static_cast<GameObject*>(root.Get())) detail::EngineInternals::DestroyNow(_engine, *go);
  _roots.clear();
  _loads.clear();
}

}  // namespace engine::detail
