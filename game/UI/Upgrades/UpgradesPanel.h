#pragma once
// The upgrades panel: slides `_canvas` between its closed and open heights and opens or closes
// its rows with it. While the capacity counter has never been bought, the opened panel pulses
// `_capacityUpgradeImage` until the first broadcast of that counter. Registered in an
// UpgradesPanelRefSO; switched by an UpgradesActivator; raises OnClosed.

#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Connection.h"
#include "engine/Core/Event.h"
#include "engine/Core/Object.h"
#include "engine/Tween/Ease.h"
#include "engine/Tween/Tween.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class ProgressCaller;
class ProgressEvent;
class UpgradesItem;

class UpgradesPanel : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

  /// Opens (true) or closes the panel; nothing when it already is so.
  void Show(bool f);
  bool IsShown() const { return _shown; }
  /// The capacity marker is pulsing.
  bool IsMarkerPulsing() const;

  /// Raised when the panel closes.
  engine::Event<> OnClosed;

 protected:
  void OnDestroy() override;

 private:
  void SetUpCapacityMarker();
  void StopMarker();
  void OnProgress(const std::string& progress);

  engine::Ref<engine::RectTransform> _canvas;            ///< The sliding panel (required).
  std::vector<float> _minMaxY{0.0f, 0.0f};               ///< Anchored y when closed [0] and open [1]; exactly two.
  float _duration = 0.25f;                               ///< Seconds of the slide. Default 0.25, at least 0.
  std::vector<engine::Ref<UpgradesItem>> _items;         ///< The rows, opened and closed in this order.
  engine::Ease _easeOpen = engine::Ease::OutQuad;        ///< Easing of the slide in. Default OutQuad.
  engine::Ease _easeClose = engine::Ease::InQuad;        ///< Easing of the slide out. Default InQuad.
  engine::Ref<ProgressCaller> _capacityProgress;         ///< The player's capacity counter.
  engine::Ref<engine::Image> _capacityUpgradeImage;      ///< The attention marker on the capacity row.
  float _imagePopDuration = 0.5f;                        ///< Seconds of one swell of the marker. Default 0.5, above 0.
  float _imagePopScale = 1.2f;                           ///< The marker's peak scale. Default 1.2.
  engine::Ease _imagePopEase = engine::Ease::InOutQuad;  ///< Easing of the pulse. Default InOutQuad.
  ProgressEvent* _progressEvent = nullptr;  ///< Stops the marker at the capacity counter's first broadcast.

  bool _shown = false;
  engine::Tween _slideTween;
  engine::Tween _markerTween;
  engine::ScopedConnection _progressConnection;
};

}  // namespace game
