#pragma once
// A template (prefab): an object tree defined in <content>/templates/<Name>.json, in the same
// object format as a scene's objects with one root object. Templates are parsed and checked in
// full when first asked for (AssetDatabase::FindTemplate, or a `const Template*` field), and
// cached for the engine's life, so a copy of a template that loaded cannot fail.
//
//   const Template* _studentTemplate = nullptr;   // designer field: "_studentTemplate": "Student"
//   Student* s = Instantiate<Student>(*_studentTemplate, spawn.Position(), spawn.Rotation());

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/Core/GameObject.h"

namespace engine {

class Transform;
namespace detail {
struct TemplateData;
}

class Template {
 public:
  ~Template();
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  /// The current engine's template by name (AssetDatabase::Get().FindTemplate); null after logging.
  static const Template* Find(std::string_view name);

  const std::string& Name() const;
  /// The file it was read from, for messages.
  const std::string& Path() const;

 private:
  friend class AssetDatabase;
  friend struct detail::TemplateData;
  friend GameObject* InstantiateImpl(const Template&, Transform*, const glm::vec3*, const glm::quat*,
                                     const std::type_info*, bool (*)(GameObject&));
  Template();
  std::unique_ptr<detail::TemplateData> _data;
};

/// A copy of `t`: its root a child of `parent` (or a root of the active scene) at the template's
/// own local pose. References inside the template point at the copy's own objects. The whole copy
/// is built before any of it wakes: every field is set before the first Awake.
/// (Should a copy still fail — only a template in a reference cycle with a broken one can — the
/// error is logged and an empty object named after the template stands in.)
GameObject& Instantiate(const Template& t, Transform* parent = nullptr);
/// As above, with the root placed at a world `position` and `rotation` (its scale stays).
GameObject& Instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);

/// A copy of `t` whose root has a component T: returns it. When the root has none, logs an error,
/// builds nothing (no Awake runs) and returns null.
template <class T>
T* Instantiate(const Template& t, Transform* parent = nullptr);
template <class T>
T* Instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation, Transform* parent = nullptr);

/// The shared implementation: `pose` values may be null; with `requiredType`, `hasRequired` must
/// hold for the root or the copy is dropped (null). Prefer the Instantiate overloads.
GameObject* InstantiateImpl(const Template& t, Transform* parent, const glm::vec3* position, const glm::quat* rotation,
                            const std::type_info* requiredType, bool (*hasRequired)(GameObject&));

template <class T>
T* Instantiate(const Template& t, Transform* parent) {
  GameObject* go = InstantiateImpl(t, parent, nullptr, nullptr, &typeid(T),
                                   [](GameObject& g) { return g.GetComponent<T>() != nullptr; });
  return go ? go->GetComponent<T>() : nullptr;
}

template <class T>
T* Instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
  GameObject* go = InstantiateImpl(t, parent, &position, &rotation, &typeid(T),
                                   [](GameObject& g) { return g.GetComponent<T>() != nullptr; });
  return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace engine
