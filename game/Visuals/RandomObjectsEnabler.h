#pragma once
// Picks one look out of several prepared variants each time it is enabled: activates one of
// `_gms` at random and deactivates the rest, unless a variant was chosen explicitly with Set.

#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Object.h"

namespace game {

class RandomObjectsEnabler : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

  /// Activates only the variant at `index` and keeps it across later enables.
  void Set(int index);
  /// The active variant's index, -1 before the first choice.
  int GetEnabledIndex() const { return _enabledIndex; }

 protected:
  void OnEnable() override;

 private:
  void EnableOnly(int index);

  std::vector<engine::Ref<engine::GameObject>> _gms;  ///< The variants.

  int _enabledIndex = -1;
  bool _overriden = false;
};

}  // namespace game
