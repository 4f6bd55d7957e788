#include "engine/Content/Template.h"

#include "engine/Content/AssetDatabase.h"
#include "engine/Content/ContentErrors.h"
#include "engine/Content/detail/ObjectTreeBuilder.h"
#include "engine/Content/detail/TemplateData.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/detail/EngineInternals.h"

namespace engine {

namespace {
// What a copy that cannot be built returns (after its error was logged): an empty object in the
// asked-for place, so the caller's reference stays valid.
GameObject& EmptyStandIn(Engine& engine, const std::string& name, Transform* parent, const glm::vec3* position,
                         const glm::quat* rotation) {
  GameObject& go = detail::EngineInternals::NewObject(engine, name, parent, nullptr);
  if (position) go.GetTransform().SetPositionAndRotation(*position, *rotation);
  return go;
}
}  // namespace

Template::Template() = default;
Template::~Template() = default;

const Template* Template::Find(std::string_view name) { return AssetDatabase::Get().FindTemplate(name); }

const std::string& Template::Name() const { return _data->name; }
const std::string& Template::Path() const { return _data->path; }

GameObject* InstantiateImpl(const Template& t, Transform* parent, const glm::vec3* position, const glm::quat* rotation,
                            const std::type_info* requiredType, bool (*hasRequired)(GameObject&)) {
  // A copy under a parent joins the parent's world; one at the root, the current engine's.
  Engine& engine = parent ? parent->GetGameObject().World() : Engine::Current();
  const detail::TemplateData& data = detail::TemplateData::Of(t);
  if (!data.valid && !data.checking) {
    // Only a template in a reference cycle with a broken one gets here (its load was reported).
    ReportContentError(engine, "Cannot copy template '" + data.name + "' (" + data.path + "): it failed to load.");
    return requiredType ? nullptr : &EmptyStandIn(engine, data.name, parent, position, rotation);
  }
  Engine::WakeBatch batch(engine);
  detail::ObjectTreeBuilder builder(engine, &AssetDatabase::Of(engine), data.path);
  GameObject* root = builder.Create(data.root, "", parent, nullptr, data.name);
  if (root && position) root->GetTransform().SetPositionAndRotation(*position, *rotation);
  if (root) builder.ReadFields();
  if (builder.Failed()) {
    // Cannot happen for a checked template unless a Load fails on its own; say so, go on.
    builder.DestroyCreated();
    ReportContentError(engine, builder.Error());
    return requiredType ? nullptr : &EmptyStandIn(engine, data.name, parent, position, rotation);
  }
  if (requiredType && !hasRequired(*root)) {
    ReportContentError(engine, "Instantiate<" + detail::TypeDisplayName(*requiredType) + ">: the root of template '" +
                                   data.name + "' (" + data.path + ") has no " +
                                   detail::TypeDisplayName(*requiredType) + " component.");
    builder.DestroyCreated();  // inside the batch: nothing of it woke
    return nullptr;
  }
  return root;
}

GameObject& Instantiate(const Template& t, Transform* parent) {
  return *InstantiateImpl(t, parent, nullptr, nullptr, nullptr, nullptr);
}

GameObject& Instantiate(const Template& t, const glm::vec3& position, const glm::quat& rotation, Transform* parent) {
  return *InstantiateImpl(t, parent, &position, &rotation, nullptr, nullptr);
}

}  // namespace engine
