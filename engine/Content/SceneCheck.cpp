/*
 * Collects the failures that rules over a built scene find and turns each into a line naming where
 * the fault lies. Places come from Find, which matches a component by address, first in the
 * template copy being shown and then in the list given to the constructor. VisitTemplates sets
 * that copy only while its callback runs, so a rule that reports later must take the strings from
 * PlaceOf inside the callback and hand them to FailAt.
 */
#include "engine/Content/SceneCheck.h"

#include <typeinfo>

#include "engine/Content/AssetDatabase.h"
#include "engine/Content/DataAsset.h"
#include "engine/Content/detail/ContentJson.h"
#include "engine/Core/Component.h"
#include "engine/Core/GameObject.h"

namespace engine {

namespace {
// "_speeds/0" as pointer steps below the fields ("/_speeds/0").
std::string MemberPointer(std::string_view member) {
  std::string out;
  while (!member.empty()) {
    // A slash in `member` separates steps, so a key that itself contains one cannot be named here;
    // "_speeds/0" yields "/_speeds", then "/0".
    const std::size_t slash = member.find('/');
    out += detail::PointerStep(member.substr(0, slash));
    member = slash == std::string_view::npos ? std::string_view() : member.substr(slash + 1);
  }
  return out;
}
}  // namespace

SceneCheck::SceneCheck(Engine& engine, Scene& scene, std::vector<ComponentPlace> built)
    : _engine(engine), _scene(scene), _built(std::move(built)) {}

void SceneCheck::VisitTemplates(const std::function<void(const std::vector<ComponentPlace>&)>& visit) {
  AssetDatabase::Of(_engine).VisitTemplateCopies([&](const std::vector<ComponentPlace>& copy) {
    _visiting = &copy;
    visit(copy);
    // The copy is gone once the callback is over; a pointer left set would make Find read places
    // that no longer exist.
    _visiting = nullptr;
  });
}

std::vector<DataAsset*> SceneCheck::Assets() const { return AssetDatabase::Of(_engine).LoadedAssets(); }

const ComponentPlace* SceneCheck::Find(const Component& component) const {
  if (_visiting)
    for (const ComponentPlace& p : *_visiting)
      if (p.component == &component) return &p;
  for (const ComponentPlace& p : _built)
    if (p.component == &component) return &p;
  return nullptr;
}

std::string SceneCheck::Where(const Component& component) const {
  if (const ComponentPlace* place = Find(component)) return place->file + " at " + place->pointer;
  return "'" + component.GetGameObject().GetName() + "'";
}

std::pair<std::string, std::string> SceneCheck::PlaceOf(const Component& component, std::string_view member) const {
  const ComponentPlace* place = Find(component);
  if (!place) return {};
  // Member "_speeds/0" of the entry "/objects/3/components/0" becomes
  // "/objects/3/components/0/fields/_speeds/0"; an empty member leaves the entry's own pointer.
  return {place->file, place->pointer + (member.empty() ? "" : "/fields" + MemberPointer(member))};
}

void SceneCheck::FailAt(const std::string& file, const std::string& pointer, std::string_view message) {
  _failures.push_back(detail::FormatError(file, pointer, std::string(message)));
}

void SceneCheck::Fail(const Component& component, std::string_view member, std::string_view message) {
  if (!Find(component)) {
    // A component made by code while the scene was read: name it by its object.
    _failures.push_back(detail::TypeDisplayName(typeid(component)) + " on '" + component.GetGameObject().GetName() +
                        "': " + std::string(message));
    return;
  }
  auto [file, pointer] = PlaceOf(component, member);
  FailAt(file, pointer, message);
}

void SceneCheck::Fail(const DataAsset& asset, std::string_view member, std::string_view message) {
  // The path is rebuilt from the asset's name, so slashes in the name become folders below
  // "assets".
  const std::string file = (AssetDatabase::Of(_engine).Root() / "assets" / (asset.GetName() + ".json")).string();
  _failures.push_back(
      detail::FormatError(file, member.empty() ? "/fields" : "/fields" + MemberPointer(member), std::string(message)));
}

}  // namespace engine
