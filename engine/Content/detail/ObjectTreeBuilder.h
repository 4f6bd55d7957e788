#pragma once
// Builds game objects from the object format shared by scenes and templates, in two passes:
// Create makes every object and component and registers the file's ids; ReadFields then runs
// each component's Load in creation order, so a reference may point forward in the file. The
// caller wraps both passes in an Engine::WakeBatch: nothing wakes until every field is set, and
// after an error DestroyCreated removes the half-built objects before any of them woke.
//
// An object with a "template" member is a copy of that template placed in the file (see
// docs/content-format.md): its ids live in a scope of their own ("room0/plate" from outside),
// and a reference read inside it looks in its own scope first, then outwards.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/Content/detail/ContentJson.h"
#include "engine/Content/detail/JsonFieldReader.h"
#include "engine/Core/Object.h"

namespace engine {
class Engine;
class Scene;
class Transform;
}  // namespace engine

namespace engine::detail {

class ObjectTreeBuilder {
 public:
  ObjectTreeBuilder(Engine& engine, AssetDatabase* assets, std::string file);
  ObjectTreeBuilder(const ObjectTreeBuilder&) = delete;  // the reader's id lookup points at this
  ObjectTreeBuilder& operator=(const ObjectTreeBuilder&) = delete;

  /// A whole scene document ({"objects": [...]}) into `scene`: both passes; on error the objects
  /// built so far are destroyed. False after an error (see Error()).
  bool BuildScene(const Json& document, Scene& scene);

  /// Pass 1 for one object and its children at JSON `pointer`, as a child of `parent` (or a root
  /// of `scene`, or of the active scene when both are null). `defaultName` names an object
  /// without "name" or "id". Null after an error.
  GameObject* Create(const Json& object, const std::string& pointer, Transform* parent, Scene* scene,
                     const std::string& defaultName = "GameObject");
  /// Pass 2: every created component's fields. False after an error.
  bool ReadFields();
  /// Destroys every top object created so far (with its children), at once.
  void DestroyCreated();

  bool Failed() const { return _reader.Failed(); }
  const std::string& Error() const { return _reader.Error(); }

  /// Every component created so far, with the JSON pointer of its entry, in creation order.
  const std::vector<std::pair<Component*, std::string>>& Built() const { return _built; }

 private:
  struct PendingLoad {
    Component* component;
    const Json* fields;  // null: no "fields" member (every field keeps its default)
    std::string pointer;
    std::string scope;  // the id scope its references are looked up from
  };
  /// The definition of a template copy: the template's root with the copy's pose, name, extra
  /// components and children and its overrides applied; null after an error.
  const Json* ExpandCopy(const Json& object, const std::string& pointer, std::string& scopeName);
  bool ApplyOverrides(Json& root, const Json& overrides, const std::string& pointer, const std::string& templateName);
  const IdTarget* Lookup(std::string_view id) const;
  GameObject* CreateObject(const Json& object, const std::string& pointer, Transform* parent, Scene* scene,
                           const std::string& defaultName, int depth);
  bool CreateComponent(GameObject& go, const Json& component, const std::string& pointer);
  bool RegisterId(const std::string& id, const std::string& pointer, IdTarget target);

  Engine& _engine;
  std::string _file;
  JsonFieldReader _reader;
  std::map<std::string, IdTarget, std::less<>> _ids;
  std::map<std::string, std::string, std::less<>> _idPointers;  // where each id was declared
  std::vector<PendingLoad> _loads;
  std::vector<std::pair<Component*, std::string>> _built;
  std::vector<Ref<Object>> _roots;
  AssetDatabase* _assets;
  std::deque<Json> _copies;           // expanded template copies; PendingLoad points into them
  std::string _scope;                 // id scope of what is being created ("" for the file itself)
  std::string _loadScope;             // id scope of the Load being run
  std::vector<std::string> _copying;  // templates being expanded, outermost first
  int _unnamedCopies = 0;
};

}  // namespace engine::detail
