/*
 * Rewrites the label from the leader's two counts at each update. Awake also writes it once, so
 * the label is filled before the first update arrives.
 */
#include "game/UI/FollowersView.h"

#include <string>

#include "engine/Content/FieldReader.h"
#include "engine/Ui/Text.h"
#include "game/Units/Leader.h"

namespace game {

void FollowersView::Load(engine::FieldReader& r) {
  r.Field("_leader", _leader);
  r.Field("_text", _text);
}

void FollowersView::Awake() {
  if (!_leader) return;
  _leaderUpdated = _leader->OnUpdated.Subscribe(this, &FollowersView::UpdateView);
  UpdateView();
}

void FollowersView::UpdateView() {
  if (!_text || !_leader) return;
  _text->SetText(std::to_string(_leader->GetFollowersAmount()) + "/" + std::to_string(_leader->GetCapacity()));
}

}  // namespace game
