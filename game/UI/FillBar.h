#pragma once
// A progress bar (plates, tables, students): an image whose fill shows current / Max, popped in
// and out on its own transform. Needs `_bar`, a filled UI image; raises and listens to nothing.

#include <glm/vec3.hpp>

#include "engine/Core/Component.h"
#include "engine/Core/Object.h"

namespace engine {
class Image;
}

namespace game {

class FillBar : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

  /// Sets Max; with `show` marks the bar shown and pops it in (the fill stays), else empties it.
  void Init(float max, bool show);
  void SetMax(float max) { Max = max; }
  /// Fill := current / Max (0..1).
  void SetCurrent(float current);
  /// Pops the bar in, once; a bar (almost) full stays as it is with `_blockShowIfAlmostFull`.
  void Show();
  /// Pops the bar away to scale 0, once.
  void Hide();
  /// A bounce to `percent` of the initial scale, from the initial scale when asked.
  void PopUp(float percent, bool fromInitialScale);

  bool IsShown() const { return _showed; }
  float Fill() const;

  /// The value that means a full bar.
  float Max = 1.0f;

 protected:
  void Awake() override;

 private:
  engine::Transform* BarTransform() const;

  engine::Ref<engine::Image> _bar;      ///< The image whose fill amount shows progress (0..1).
  float _popDuration = 0.3f;            ///< Seconds of its pops, default 0.3.
  bool _blockShowIfAlmostFull = false;  ///< Show() does not pop a bar that is (almost) full.
  bool _hideOnInit = true;              ///< Start invisible (scale 0), default true.

  glm::vec3 _initialScale{1.0f};
  bool _showed = false;
};

}  // namespace game
