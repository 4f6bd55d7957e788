/*
 * Builds live game objects from scene and template JSON in two passes. The first walks the tree,
 * creates objects and components, registers their ids and queues each component's fields in
 * _loads; ReadFields then runs every Load, so a reference may name something that appears later in
 * the file. A template copy is first expanded into a merged JSON definition and then built by the
 * same CreateObject, with _scope prefixing its ids and _copying tracking the templates being
 * expanded. All steps share one _reader, whose first error stops the build. Queued entries point
 * into the source document and _copies, so both must live until ReadFields is done.
 */
#include "engine/Content/detail/ObjectTreeBuilder.h"

#include <algorithm>

#include "engine/Content/AssetDatabase.h"
#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/detail/TemplateData.h"
#include "engine/Core/Engine.h"
#include "engine/Core/detail/EngineInternals.h"
#include "engine/Scenes/Scene.h"

namespace engine::detail {

namespace {
// Deeper nesting is certainly a mistake (or a hostile file); refusing it keeps recursion bounded.
constexpr int kMaxDepth = 64;
// Copies inside copies inside copies: more is a mistake, and each level multiplies the objects.
constexpr int kMaxCopyNesting = 8;

// "bulb" in scope "lamp" becomes "lamp/bulb"; in the empty outermost scope it stays "bulb". Local
// ids may not contain '/', so a slash marks a step into a copy.
std::string Scoped(const std::string& scope, std::string_view id) {
  return scope.empty() ? std::string(id) : scope + "/" + std::string(id);
}

// The object (or, with `component` set, the component) of `node`'s tree whose "id" is `id`.
Json* FindById(Json& node, const std::string& id, bool& isComponent) {
  // Searches depth first: the node, its components, then each child's subtree, and returns the
  // first match. isComponent is written just on a hit. It sees the ids written in this definition,
  // not those inside the templates it copies.
  if (!node.is_object()) return nullptr;
  if (auto it = node.find("id"); it != node.end() && it->is_string() && it->get<std::string>() == id) {
    isComponent = false;
    return &node;
  }
  if (auto comps = node.find("components"); comps != node.end() && comps->is_array())
    for (Json& c : *comps)
      if (auto it = c.find("id"); c.is_object() && it != c.end() && it->is_string() && it->get<std::string>() == id) {
        isComponent = true;
        return &c;
      }
  if (auto children = node.find("children"); children != node.end() && children->is_array())
    for (Json& child : *children)
      if (Json* found = FindById(child, id, isComponent)) return found;
  return nullptr;
}

// These keys can be overridden directly on an object; ApplyOverrides treats any other key as a
// component type.
bool IsObjectMember(const std::string& key) {
  return key == "name" || key == "active" || key == "position" || key == "rotation" || key == "scale";
}
}  // namespace

// The reader's lookup captures `this`, so the builder must stay at the same address for as long as
// the reader is used.
ObjectTreeBuilder::ObjectTreeBuilder(Engine& engine, AssetDatabase* assets, std::string file)
    : _engine(engine),
      _file(file),
      _reader(std::move(file), assets, [this](std::string_view id) { return Lookup(id); }),
      _assets(assets) {}

const IdTarget* ObjectTreeBuilder::Lookup(std::string_view id) const {
  // Innermost scope first: "a/b" tries "a/b/<id>", then "a/<id>", then "<id>".
  std::string scope = _loadScope;
  // Searching outwards lets a component inside a copy find its own siblings before a same-named
  // object of the scene. It also lets outer code reach in: from the empty scope the id "lamp/bulb"
  // matches directly. The empty scope is tried last and then ends the loop.
  while (true) {
    if (auto it = _ids.find(Scoped(scope, id)); it != _ids.end()) return &it->second;
    if (scope.empty()) return nullptr;
    auto slash = scope.rfind('/');
    scope = slash == std::string::npos ? std::string() : scope.substr(0, slash);
  }
}

// Runs both passes and cleans up after a failure, so a broken file does not leave half of its
// objects in the scene.
bool ObjectTreeBuilder::BuildScene(const Json& document, Scene& scene) {
  _reader.Begin(document, "");
  if (!document.is_object()) {
    _reader.FailAt("", "expected a scene object {\"objects\": [...]}, got " + Describe(document));
    return false;
  }
  int count = _reader.ArraySize("objects");
  // Unknown top-level keys are reported here, before any object exists, so there is nothing to
  // destroy yet. A document without "objects" gives a count of -1, and the scene is built with
  // nothing in it.
  if (!_reader.Finish()) return false;
  for (int i = 0; i < count; ++i) {
    const std::string pointer = "/objects" + PointerStep(static_cast<std::size_t>(i));
    if (!Create(document["objects"][static_cast<std::size_t>(i)], pointer, nullptr, &scene)) break;
  }
  // Must wait until the whole tree exists, as the ids a field may refer to are complete just then.
  if (!Failed()) ReadFields();
  if (Failed()) {
    DestroyCreated();
    return false;
  }
  return true;
}

// Runs the first pass alone: fields stay queued until ReadFields, and after a failure the objects
// made so far stay listed in _roots until DestroyCreated.
GameObject* ObjectTreeBuilder::Create(const Json& object, const std::string& pointer, Transform* parent, Scene* scene,
                                      const std::string& defaultName) {
  GameObject* go = CreateObject(object, pointer, parent, scene, defaultName, 0);
  return Failed() ? nullptr : go;
}

// Returns null just after recording an error. The definition is checked before the object is made,
// and ids are registered in file order (object, components, children), so a duplicate is reported
// at its later place.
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
  if (object.contains("template")) {
    // A template copy: build its expanded definition in a scope of its own, then let the copy's
    // own id (if it has one) name its root from the enclosing scope.
    std::string scopeName;
    const Json* expanded = ExpandCopy(object, pointer, scopeName);
    // A non-null result means ExpandCopy has pushed the template's name on _copying, which is why
    // the pop below belongs to this path alone.
    if (!expanded) return nullptr;
    const std::string outer = _scope;
    _scope = Scoped(outer, scopeName);
    // Places inside the copy are written as "<pointer of the copy> (copy of 'T')/children/0/…".
    const std::string inside = pointer + " (copy of '" + _copying.back() + "')";
    // The depth is passed on unchanged because the expanded root takes the place of the copy, so a
    // top-level copy still lands in _roots. If the template's root is itself a copy, this call
    // expands it in turn.
    GameObject* root = CreateObject(*expanded, inside, parent, scene, defaultName, depth);
    // Restored before the null check so a failure leaves the scope balanced too, and before
    // RegisterId so the copy's own id belongs to the enclosing scope. A copy "lamp" is registered
    // as "lamp", while its child "bulb" was registered as "lamp/bulb".
    _scope = outer;
    _copying.pop_back();
    if (!root) return nullptr;
    if (auto it = object.find("id");
        it != object.end() && !RegisterId(it->get<std::string>(), pointer + "/id", IdTarget{root, nullptr}))
      return nullptr;
    return root;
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
  // Both counts are -1 when the list is absent, which skips the loops below.
  if (!_reader.Finish()) return nullptr;
  if (hasId && (id.empty() || id.find('/') != std::string::npos)) {
    _reader.FailAt(pointer + "/id", "expected a non-empty id without '/' ('/' reaches into template copies)");
    return nullptr;
  }

  // The name falls back from "name" to "id" to the caller's default.
  GameObject& go = detail::EngineInternals::NewObject(_engine, hasName ? name : (hasId ? id : defaultName), parent,
                                                      parent ? nullptr : scene);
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

// Creates and attaches the component but does not read its fields; they are queued, because they
// may refer to objects that do not exist yet.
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
  // Marks the key as known so Finish does not report it; its contents are checked below and read
  // in the second pass.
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
  if (hasId && (id.empty() || id.find('/') != std::string::npos)) {
    _reader.FailAt(pointer + "/id", "expected a non-empty id without '/' ('/' reaches into template copies)");
    return false;
  }
  if (!enabled) made->SetEnabled(false);  // before attaching: it then never enables on wake
  // Taken before the move, after which `made` no longer holds the component.
  Component* c = made.get();
  go.AddComponent(std::move(made));
  if (hasId && !RegisterId(id, pointer + "/id", IdTarget{&go, c})) return false;
  // Keeps the scope of this moment, since _scope has moved on by the time ReadFields resolves the
  // component's references.
  _loads.push_back({c, fields, pointer + "/fields", _scope});
  _built.emplace_back(c, pointer);
  return true;
}

// Uniqueness is per scope: two copies "l1" and "l2" of one template may both contain "bulb", as
// they register "l1/bulb" and "l2/bulb".
bool ObjectTreeBuilder::RegisterId(const std::string& localId, const std::string& pointer, IdTarget target) {
  const std::string id = Scoped(_scope, localId);
  // emplace leaves an existing entry alone, so the first owner keeps the id and _idPointers can
  // name where it was used.
  auto [it, inserted] = _ids.emplace(id, target);
  if (!inserted) {
    _reader.FailAt(pointer,
                   "duplicate id '" + id + "': ids must be unique in a file (first used at " + _idPointers[id] + ")");
    return false;
  }
  _idPointers[id] = pointer;
  return true;
}

// Merges a template's definition with what the copy says about it, in the order name, plain
// members, added lists, overrides. On success it pushes _copying, which the caller must pop. The
// result is used while nested copies add further entries to _copies, so that container must not
// relocate its elements as it grows.
const Json* ObjectTreeBuilder::ExpandCopy(const Json& object, const std::string& pointer, std::string& scopeName) {
  std::string templateName, id, name;
  _reader.Begin(object, pointer);
  _reader.Read("template", templateName);
  const bool hasId = _reader.Read("id", id);
  const bool hasName = _reader.Read("name", name);
  // These are read from the JSON further down; asking for them here just keeps Finish from calling
  // them unknown.
  for (const char* key : {"active", "position", "rotation", "scale", "overrides", "components", "children"})
    _reader.Has(key);
  if (!_reader.Finish()) return nullptr;
  if (hasId && (id.empty() || id.find('/') != std::string::npos)) {
    _reader.FailAt(pointer + "/id", "expected a non-empty id without '/' ('/' reaches into template copies)");
    return nullptr;
  }
  const std::string at = pointer + "/template";
  // _copying lists the templates being expanded around this point, so A containing B containing A
  // stops at the second A. The size test lets eight levels through and refuses the ninth.
  if (std::find(_copying.begin(), _copying.end(), templateName) != _copying.end() ||
      static_cast<int>(_copying.size()) >= kMaxCopyNesting) {
    _reader.FailAt(at, "template '" + templateName +
                           "' would contain a copy of itself (or copies are nested more than " +
                           std::to_string(kMaxCopyNesting) + " deep)");
    return nullptr;
  }
  const Template* t = _assets ? _assets->FindTemplate(templateName) : nullptr;
  if (!t) {
    _reader.FailAt(at, "template '" + templateName + "' did not load (see the error above)");
    return nullptr;
  }
  const TemplateData& data = TemplateData::Of(*t);
  if (data.checking) {
    _reader.FailAt(at, "template '" + templateName + "' would contain a copy of itself");
    return nullptr;
  }

  // A deep copy, so the merging below does not alter the template that other copies start from.
  Json root = data.root;
  if (hasName)
    root["name"] = name;
  else if (hasId)
    root["name"] = id;
  else if (!root.contains("name") && !root.contains("id"))
    root["name"] = templateName;
  // Each of these replaces the template's value whole, while the two lists below are appended to
  // the template's own.
  for (const char* key : {"active", "position", "rotation", "scale"})
    if (auto it = object.find(key); it != object.end()) root[key] = *it;
  for (const char* list : {"components", "children"}) {
    auto it = object.find(list);
    if (it == object.end()) continue;
    if (!it->is_array()) {
      _reader.FailAt(pointer + PointerStep(std::string_view(list)), "expected an array, got " + Describe(*it));
      return nullptr;
    }
    // operator[] adds a null member when the template has no such list, and the next line turns it
    // into an array.
    Json& into = root[list];
    if (!into.is_array()) into = Json::array();
    for (const Json& extra : *it) into.push_back(extra);
  }
  // Applied last, so overrides can also reach components and children this copy has just added.
  if (auto it = object.find("overrides");
      it != object.end() && !ApplyOverrides(root, *it, pointer + "/overrides", templateName))
    return nullptr;

  scopeName = hasId ? id : "#" + std::to_string(++_unnamedCopies);  // an unnamed copy is reachable from nowhere
  _copying.push_back(templateName);
  return &_copies.emplace_back(std::move(root));
}

// Each key is an id inside the template, or "" for its root. For a component id the value holds
// fields: {"glow": {"range": 5}}. For an object id it holds object members or component types:
// {"bulb": {"Light": {"range": 5}}}.
bool ObjectTreeBuilder::ApplyOverrides(Json& root, const Json& overrides, const std::string& pointer,
                                       const std::string& templateName) {
  if (!overrides.is_object()) {
    _reader.FailAt(pointer, "expected an object of overrides by id, got " + Describe(overrides));
    return false;
  }
  for (auto& [key, value] : overrides.items()) {
    const std::string at = pointer + PointerStep(std::string_view(key));
    if (!value.is_object()) {
      _reader.FailAt(at, "expected an object, got " + Describe(value));
      return false;
    }
    bool isComponent = false;
    Json* target = key.empty() ? &root : FindById(root, key, isComponent);
    if (!target) {
      _reader.FailAt(at, "template '" + templateName + "' has no object or component with the id '" + key + "'");
      return false;
    }
    // Merges field by field: overriding "range" keeps the template's other fields, but a field
    // whose value is an object or array is replaced whole.
    auto mergeFields = [](Json& component, const Json& fields) {
      Json& into = component["fields"];
      if (!into.is_object()) into = Json::object();
      for (auto& [field, v] : fields.items()) into[field] = v;
    };
    if (isComponent) {
      mergeFields(*target, value);
      continue;
    }
    for (auto& [member, v] : value.items()) {
      if (IsObjectMember(member)) {
        (*target)[member] = v;
        continue;
      }
      // A copy inside the template: its components live in its own template, so the fields go
      // into that copy's overrides of its root (checked when the inner copy is expanded).
      if (target->contains("template")) {
        if (!v.is_object()) {
          _reader.FailAt(at + PointerStep(std::string_view(member)),
                         "expected an object of field values, got " + Describe(v));
          return false;
        }
        // Stored under "" so that the inner copy's expansion applies it to its own root. Fields
        // written here overwrite those the template already gave for the same component, so the
        // outer copy wins.
        Json& inner = (*target)["overrides"][""][member];
        if (!inner.is_object()) inner = Json::object();
        for (auto& [field, fv] : v.items()) inner[field] = fv;
        continue;
      }
      // Any other key names a component type of that object: its fields are merged.
      Json* component = nullptr;
      // Takes the first component of that type; a second one of the same type has to be addressed
      // by its own id.
      if (auto comps = target->find("components"); comps != target->end() && comps->is_array())
        for (Json& c : *comps)
          if (c.is_object() && c.value("type", std::string()) == member) {
            component = &c;
            break;
          }
      if (!component || !v.is_object()) {
        _reader.FailAt(at + PointerStep(std::string_view(member)),
                       component
                           ? "expected an object of field values, got " + Describe(v)
                           : "expected name, active, position, rotation, scale or a component type of that object; '" +
                                 member + "' is none of them");
        return false;
      }
      mergeFields(*component, v);
    }
  }
  return true;
}

// Loads components in creation order and stops at the first error, leaving the queue for
// DestroyCreated to clear.
bool ObjectTreeBuilder::ReadFields() {
  static const Json kNoFields = Json::object();
  for (const PendingLoad& load : _loads) {
    _loadScope = load.scope;
    // A component without "fields" still gets its Load call, on an empty object. kNoFields is
    // static because the reader keeps a pointer to it.
    _reader.Begin(load.fields ? *load.fields : kNoFields, load.pointer);
    try {
      load.component->Load(_reader);
    } catch (const std::exception& e) {
      // Turns an exception into an ordinary content error at the place the reader had reached; if
      // Load had already recorded one, that first message stays.
      _reader.Fail(std::string("the component's Load failed: ") + e.what());
    } catch (...) {
      _reader.Fail("the component's Load failed with an unknown exception");
    }
    if (!_reader.Finish()) return false;
  }
  _loads.clear();
  _loadScope.clear();
  return true;
}

// Get() may return null, in which case that root is skipped. The queued loads are dropped as well,
// since they hold raw pointers to components of the destroyed objects.
void ObjectTreeBuilder::DestroyCreated() {
  for (auto& root : _roots)
    if (auto* go = static_cast<GameObject*>(root.Get())) detail::EngineInternals::DestroyNow(_engine, *go);
  _roots.clear();
  _loads.clear();
  _built.clear();
}

}  // namespace engine::detail
