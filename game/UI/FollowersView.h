#pragma once
// HUD counter of the player's followers, "followers/capacity". Needs the player's Leader and a
// Text; listens to the leader's OnUpdated.

#include "engine/Core/Component.h"
#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"

namespace engine {
class Text;
}

namespace game {

class Leader;

class FollowersView : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

 protected:
  void Awake() override;

 private:
  void UpdateView();

  engine::Ref<Leader> _leader;              ///< The player's leader.
  engine::Ref<engine::Text> _text;          ///< Shows "{followers}/{capacity}".
  engine::ScopedConnection _leaderUpdated;  // the leader's OnUpdated, for this view's life
};

}  // namespace game
