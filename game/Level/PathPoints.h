#pragma once
// A designer-placed line of points (queue spots, walk paths), read in order. Needs nothing next
// to it; raises and listens to nothing. FetchPoints refills the list from the transforms beneath.

#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Object.h"

namespace engine {
class Transform;
}

namespace game {

class PathPoints : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

  const std::vector<engine::Ref<engine::Transform>>& GetPoints() const { return _points; }
  /// Authoring helper: `_points` becomes every transform beneath this one, depth first in
  /// hierarchy order, without this component's own transform.
  void FetchPoints();

 private:
  std::vector<engine::Ref<engine::Transform>> _points;  ///< The points in path order; point 0 first.
};

}  // namespace game
