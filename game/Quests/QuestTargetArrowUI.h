#pragma once
// The pointer at the screen edge toward the current step's target while that target is off
// screen: it slides along the edge (inside `_screenOffset`) and turns toward the target. Hidden
// for 0.35 s after each quest update, and whenever the target is on screen. No money test.
// `_pointer` is a RectTransform on an overlay canvas; listens to the quest-updated channel.

#include <glm/vec2.hpp>

#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"
#include "engine/Tween/Sequence.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace game {

struct Quest;
struct QuestData;
class PlayerRefSO;
class QuestUpdatedEventSO;

class QuestTargetArrowUI : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;
  /// Where the pointer is, screen pixels (valid while shown).
  glm::vec2 PointerScreenPosition() const { return _pointerScreen; }
  /// The pointer's rectangle (null without one); drawn while active and scaled above 0.
  const engine::RectTransform* Pointer() const { return _pointer.Get(); }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void OnQuestUpdated(Quest* quest, QuestData* step);
  void Show();
  void Hide();
  void HideAtOnce();

  engine::Ref<engine::RectTransform> _pointer;        ///< The pointer image's rectangle.
  QuestUpdatedEventSO* _questUpdatedEvent = nullptr;  ///< The quest line's announcements.
  float _pointerSpeed = 8.0f;                         ///< Catch-up fraction per second, default 8.
  glm::vec2 _screenOffset{0.0f};                      ///< Margins from the screen edges, pixels.
  PlayerRefSO* _player = nullptr;                     ///< The player (the pointer turns from it to the target).

  engine::Ref<engine::Camera> _camera;
  engine::Sequence _pointerTween;
  bool _wasDisabled = true;
  float _updatedDelay = 0;
  QuestData* _questData = nullptr;
  glm::vec2 _pointerScreen{0.0f};

  engine::ScopedConnection _updatedConnection;
};

}  // namespace game
