#pragma once
// Rules over a whole scene file once it is built, which no single Load can check: rules across
// components and the data assets and templates they name (a queue and the path that gives it its
// spots, a name one file uses and another must define). A check is registered once per process
// (ComponentRegistry::RegisterSceneCheck) and runs on every scene read from the content folder
// (ContentLoader::LoadScene), after every field is set and before anything of the scene wakes. A
// failure fails the scene's load as a broken field does: nothing of it wakes, and each message
// names the file and the JSON pointer of the value at fault.
//
//   void CheckQueues(engine::SceneCheck& check) {
//     for (QueuePoints* q : check.All<QueuePoints>())
//       if (!q->Path()) check.Fail(*q, "_pathPoints", "expected the PathPoints that give the queue its spots");
//   }

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Component;
class DataAsset;
class Engine;
class Scene;

/// A component of a content file and where it is written: "<file>" and the JSON pointer of its
/// entry ("/objects/3/components/0", or inside a copy "/objects/4 (copy of 'Room')/components/1").
struct ComponentPlace {
  Component* component = nullptr;
  std::string file;
  std::string pointer;
};

class SceneCheck {
 public:
  SceneCheck(Engine& engine, Scene& scene, std::vector<ComponentPlace> built);

  Engine& World() const { return _engine; }
  Scene& GetScene() const { return _scene; }

  /// Every component the scene file built (the template copies placed in it included), in file order.
  const std::vector<ComponentPlace>& Components() const { return _built; }
  /// Those of type T (or derived from it), in file order.
  template <class T>
  std::vector<T*> All() const {
    std::vector<T*> out;
    for (const ComponentPlace& p : _built)
      if (auto* t = dynamic_cast<T*>(p.component)) out.push_back(t);
    return out;
  }
  /// Calls `visit` once per template the engine holds, with the components of a trial copy of it
  /// (inactive, outside every scene; nothing of it wakes and it is gone when `visit` returns).
  /// Templates are what the game copies while it runs (students, rows of a panel).
  void VisitTemplates(const std::function<void(const std::vector<ComponentPlace>&)>& visit);
  /// Every data asset the engine holds (the scene's and those loaded before it).
  std::vector<DataAsset*> Assets() const;

  /// Records a failure at `member` of `component`'s fields: a field name, or a path below one
  /// ("_points", "_speeds/0"); empty for the component itself.
  void Fail(const Component& component, std::string_view member, std::string_view message);
  /// Records a failure at `member` of the asset's fields ("Quests/3/QuestData/Condition").
  void Fail(const DataAsset& asset, std::string_view member, std::string_view message);
  /// Where `component` is written, for messages: "<file> at <pointer>" (its object's name when it
  /// was not read from a file).
  std::string Where(const Component& component) const;
  /// The file and JSON pointer of `member` of `component`'s fields, kept for a failure found
  /// later (after VisitTemplates returned), then given to FailAt.
  std::pair<std::string, std::string> PlaceOf(const Component& component, std::string_view member) const;
  void FailAt(const std::string& file, const std::string& pointer, std::string_view message);
  /// Every failure as "<file>: at <pointer>: <message>", in the order they were found.
  const std::vector<std::string>& Failures() const { return _failures; }

 private:
  const ComponentPlace* Find(const Component& component) const;

  Engine& _engine;
  Scene& _scene;
  std::vector<ComponentPlace> _built;
  const std::vector<ComponentPlace>* _visiting = nullptr;  // the template copy VisitTemplates shows
  std::vector<std::string> _failures;
};

}  // namespace engine
