#pragma once
// Picks one group of objects out of several each time it is enabled: deactivates every other
// group's objects, then activates the chosen group's. Its Prefix names the chosen look.

#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Object.h"

namespace game {

class GroupRandomObjectsEnabler : public engine::Component {
 public:
  struct Group {
    std::vector<engine::Ref<engine::GameObject>> Gms;  ///< The objects of this look.
    std::string Prefix;                                ///< Its name, for whoever reads GetPrefix.
    void Load(engine::FieldReader& r);
  };

  void Load(engine::FieldReader& r) override;

  /// The chosen group's index, -1 before the first choice.
  int GetEnabledIndex() const { return _enabledIndex; }
  /// The chosen group's Prefix ("" before the first choice).
  const std::string& GetPrefix() const;

 protected:
  void OnEnable() override;

 private:
  std::vector<Group> _groups;  ///< The looks to choose from.

  int _enabledIndex = -1;
  bool _overriden = false;  // no operation sets it yet; kept so a later Set can pin a group
};

}  // namespace game
