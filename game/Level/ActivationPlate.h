#pragma once
// The trigger plate behind every station and purchase: records the leaders standing on it and,
// while it is occupied and the player is not holding the screen, fills `_bar` over
// `_activationTime` seconds, then raises OnActivated once for each leader on it. Needs a trigger
// collider on its object and a filled Image as `_bar` (a PopTransform holding it as
// `_barParent`). Raises OnActivated, OnEntered, OnLeaved, OnLeaderLeaved, OnActivationStarted.

#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/Core/Color.h"
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Object.h"
#include "engine/Tween/Tween.h"
#include "game/Utils/GameTypes.h"

namespace engine {
class BoxCollider;
class Engine;
class Image;
}  // namespace engine

namespace game {

class ILeader;
class PopTransform;

class ActivationPlate : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

  /// Shows `percent` (0..1) of the bar while the plate cannot activate; 0 shows none. Switches
  /// the bar to `_redFill` above 0 and back to `_defaultFill` at 0 (only when both are set).
  void SetCustomFill(float percent);
  /// Diagnostic: logs, for every leader on the plate, the name of its follow point's parent.
  void ShowLeaders() const;

  bool IsOccupied() const { return _isIn; }
  bool IsActivated() const { return _activated; }
  /// Fill progress: seconds toward `_activationTime`, or the shown fraction of a custom fill.
  float Progress() const { return _t; }
  /// The leaders accepted on the plate, in the order they stepped on.
  std::vector<ILeader*> Leaders() const;
  /// The drawn plate's size on the ground (x, z, object units): the trigger box as authored,
  /// before it reaches toward the camera; (0, 0) without a box trigger.
  glm::vec2 Footprint() const;

  /// When false the plate never activates (a custom fill may show instead). Default true.
  bool CanActivate = true;

  /// The bar is full: once per leader on the plate (every frame with `_allowContinuesActivation`).
  engine::Event<ILeader&> OnActivated;
  /// A leader was accepted onto the plate.
  engine::Event<ILeader&> OnEntered;
  /// The plate was exited: its last leader left, or the player touched the screen (`_exitOnTouch`).
  engine::Event<> OnLeaved;
  /// A leader's collider left the volume while the plate was occupied.
  engine::Event<ILeader&> OnLeaderLeaved;
  /// The first frame since entry in which the plate is occupied with the touch up.
  engine::Event<> OnActivationStarted;

  /// The enabled plates of `engine` (those on active objects), oldest first.
  static std::span<ActivationPlate* const> Enabled(const engine::Engine& engine);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  // Leaders are examined in every physics step they overlap, the first one included.
  void OnTriggerEnter(engine::Collider& other) override { OnTriggerStay(other); }
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  bool Accepts(ILeader& leader, const engine::Collider& other) const;
  bool IsTouchUp() const;
  void Exit();
  void RaiseActivated();
  void SetFill(float fill);
  void TweenColor(const engine::Color& color);
  void DropDestroyedLeaders();
  void ReachTowardCamera();
  bool InAuthoredBox(const engine::Collider& other) const;

  engine::Ref<engine::Image> _bar;  ///< The fill bar (fill amount 0..1); its fill, colour and sprite are driven here.
  engine::Ref<PopTransform> _barParent;  ///< The bar's holder, popped or shown and hidden.
  float _activationTime = 0.75f;  ///< Seconds to fill the bar. Default 0.75; 0 activates on the first occupied frame.
  std::string _defaultFill;       ///< The bar's normal sprite.
  std::string _redFill;           ///< The bar's sprite for a partial "not enough" fill.
  bool _shouldPop = false;        ///< Show `_barParent` on activation, hide it on exit.
  bool _exitOnTouch = false;      ///< An activated plate is exited when the player, alone on it, touches the screen.
  bool _touchUpRequired =
      true;  ///< No filling or activation while the player, alone on it, holds the screen. Default true.
  bool _popUpOnEnter = false;        ///< `_barParent.Pop(true)` on entry, `Pop(false)` on exit.
  bool _changeColorOnEnter = false;  ///< Tint the bar while the plate is occupied.
  engine::Color _targetColorOnEnter = engine::Color::White();  ///< The tint while occupied.
  float _changeColorDuration = 0.25f;                          ///< Seconds of the tint change. Default 0.25.
  bool _onlyForPlayer = false;                                 ///< Only the player's leader is accepted.
  bool _onlyForWorkers = false;                                ///< The player's leader is refused.
  bool _checkForActivity = false;  ///< A worker is accepted only if it may lead `_activityType`.
  StudentActivityType _activityType = StudentActivityType::Room;  ///< The wish checked by `_checkForActivity`.
  bool _checkForAllowedGms = false;  ///< A worker is accepted only if its collider's object is in `_allowedGms`.
  std::vector<engine::Ref<engine::GameObject>> _allowedGms;  ///< The objects `_checkForAllowedGms` accepts.
  bool _allowContinuesActivation = false;                    ///< While activated, OnActivated fires again every frame.
  /// How high up the player's drawn body must come over the plate, seen from the main camera,
  /// for the player to be on it (metres). Default 1.2, the middle of the game's characters; 0
  /// keeps the trigger box as authored. Workers are taken in the box as authored.
  float _bodyHeight = 1.2f;

  float _t = 0;
  bool _activated = false;
  bool _isIn = false;
  bool _activationStarted = false;
  float _customFill = 0;
  engine::Color _initialColor = engine::Color::White();
  engine::Tween _changeColorTween;
  std::vector<engine::Ref<ILeader>> _leaders;  // insertion order, no duplicates
  engine::Ref<engine::BoxCollider> _trigger;   // the box on this object, resized by ReachTowardCamera
  glm::vec3 _authoredSize{0.0f}, _authoredCenter{0.0f};
};

}  // namespace game
