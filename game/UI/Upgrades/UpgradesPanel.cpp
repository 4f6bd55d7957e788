/*
 * Slides the canvas between two heights and passes the open state on to the rows. Show drives it
 * all: it restarts the slide, switches the items, then either sets up the capacity marker or
 * raises OnClosed. The marker's pulse and its progress subscription begin together, and OnProgress
 * ends both.
 */
#include "game/UI/Upgrades/UpgradesPanel.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/TweenShortcuts.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/RectTransform.h"
#include "engine/Ui/UiTweens.h"
#include "game/Level/ProgressCaller.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/UI/Upgrades/UpgradesItem.h"

namespace game {

void UpgradesPanel::Load(engine::FieldReader& r) {
  r.Field("_canvas", _canvas);
  r.Field("_minMaxY", _minMaxY, engine::Length::Exactly(2));
  r.Field("_duration", _duration, engine::Limit::AtLeast(0));
  r.Field("_items", _items);
  r.Field("_easeOpen", _easeOpen);
  r.Field("_easeClose", _easeClose);
  r.Field("_capacityProgress", _capacityProgress);
  r.Field("_capacityUpgradeImage", _capacityUpgradeImage);
  r.Field("_imagePopDuration", _imagePopDuration, engine::Limit::Above(0));
  r.Field("_imagePopScale", _imagePopScale);
  r.Field("_imagePopEase", _imagePopEase);
  r.Field("_progressEvent", _progressEvent);
}

void UpgradesPanel::OnDestroy() {
  _slideTween.Kill();
  // The pulse loops without end, so it has to be killed here and cannot be left to run out.
  _markerTween.Kill();
}

void UpgradesPanel::Show(bool f) {
  // Keeps OnClosed to real closings; as _shown starts false, a first Show(false) does nothing.
  if (f == _shown) return;
  _shown = f;
  _slideTween.Kill();
  if (auto* canvas = _canvas.Get()) {
    const glm::vec2 end{canvas->AnchoredPosition().x, _minMaxY[f ? 1 : 0]};
    _slideTween = engine::DoAnchorPos(*canvas, end, _duration).SetEase(f ? _easeOpen : _easeClose);
  } else {
    engine::Log::Error(GetGameObject().GetName() + ": UpgradesPanel has no _canvas to slide");
  }
  for (const auto& item : _items)
    if (auto* i = item.Get()) i->SetActive(f);
  if (f) {
    SetUpCapacityMarker();
  } else {
    OnClosed.Invoke();
    // The pulse itself is left running; the next opening reads the counter again and restarts or
    // stops it.
    _progressConnection.Release();
  }
}

bool UpgradesPanel::IsMarkerPulsing() const { return _markerTween.IsActive(); }

void UpgradesPanel::SetUpCapacityMarker() {
  engine::Image* marker = _capacityUpgradeImage.Get();
  if (!marker) return;
  // Without a capacity counter the marker is treated as already bought, and so hidden.
  const bool bought = !_capacityProgress || _capacityProgress->GetProgress() != 0;
  if (bought) {
    StopMarker();
    return;
  }
  _markerTween.Kill();
  // The scale may be 0 from StopMarker or caught mid-pulse; starting from 1 makes the default
  // pulse swing between 1 and 1.2.
  marker->GetTransform().SetLocalScale(glm::vec3(1.0f));
  _markerTween = engine::DoScale(marker->GetTransform(), _imagePopScale, _imagePopDuration)
                     .SetEase(_imagePopEase)
                     .SetLoops(-1, engine::LoopType::Yoyo);
  if (_progressEvent) _progressConnection = _progressEvent->Subscribe(this, &UpgradesPanel::OnProgress);
}

void UpgradesPanel::StopMarker() {
  _markerTween.Kill();
  if (auto* marker = _capacityUpgradeImage.Get()) marker->GetTransform().SetLocalScale(glm::vec3(0.0f));
}

void UpgradesPanel::OnProgress(const std::string& progress) {
  if (!_capacityProgress || progress != _capacityProgress->GetProgressName()) return;
  StopMarker();
  _progressConnection.Release();
}

}  // namespace game
