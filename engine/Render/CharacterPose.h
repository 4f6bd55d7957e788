#pragma once
// Procedural animation of a character drawn from a few shapes: reads the Animator on its object
// each frame (the "Speed" float, the layer weights, the "Happy" trigger) and poses the
// ShapeRenderers below it that name a body part: a walk cycle with bob and arm and leg swing
// scaled by speed, breathing while idle, sitting, a sway while following, a lift while flying
// and a hop with squash and stretch when the trigger fires (the pose takes the trigger). Draw
// data only: game code never sees the pose, the objects' transforms do not move. Like a walk
// clip, it fires the animator's "LeftStep" and "RightStep" events as each foot comes down, and
// raises the wand arm and fires "OnSpellCast" in turns while the "Casting" layer is on.

#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/Core/Component.h"
#include "engine/Core/Object.h"
#include "engine/Render/ShapeRenderer.h"

namespace engine {

class Animator;

class CharacterPose : public Component {
 public:
  void Load(FieldReader& r) override;

  /// Where `part` is drawn: `partWorld` (the part's object-to-world matrix) moved by the body's
  /// bob, lean, sway, hop and breath, and turned at the part's own origin (the shoulder or the
  /// hip) for arms and legs.
  glm::mat4 Apply(BodyPart part, const glm::mat4& partWorld) const;

  /// Walk cycle position, radians (grows while walking).
  float WalkPhase() const { return _phase; }
  /// How much of the walk shows, 0 (standing) .. 1 (full stride).
  float Stride() const { return _stride; }
  /// Whether a hop is under way.
  bool IsHopping() const { return _hopTime >= 0.0f; }

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  // The animator's layers are fixed once it is loaded: their indices and the parameters' hashes
  // are looked up once per animator, not by name every frame.
  void Resolve(const Animator& animator);
  static float LayerWeight(const Animator* animator, int layer);
  // The limbs' turns and the body's move, from what LateUpdate kept.
  void MakeBody() const;

  Ref<Animator> _animator;  ///< Whose parameters drive the pose; default the nearest on this object or above.
  std::string _speedParameter = "Speed";  ///< Float parameter: 0 standing, 1 walking, above 1 running; default "Speed".
  float _stepsPerSecond = 1.6f;           ///< Full walk cycles a second at speed 1 (>= 0.01), default 1.6.
  float _swing = 38.0f;                   ///< Arm and leg swing at full stride, degrees (0..90), default 38.
  float _bob = 0.07f;                     ///< Body rise at each step at full stride, metres (>= 0), default 0.07.
  float _lean = 7.0f;                     ///< Forward lean at full stride, degrees, default 7.
  float _breath = 0.025f;                 ///< Chest swell while idle, fraction of height (>= 0), default 0.025.
  std::vector<std::string> _sitLayers{"Eating", "Book", "Feather"};  ///< Layers whose weight seats the character.
  float _sitDrop = 0.32f;                     ///< How far sitting lowers the body, metres, default 0.32.
  std::string _swayLayer = "Following";       ///< Layer whose weight sways the character side to side.
  float _sway = 9.0f;                         ///< Sway amplitude, degrees, default 9.
  std::string _flyLayer = "Flying";           ///< Layer whose weight lifts and tilts the character.
  std::string _leftStepEvent = "LeftStep";    ///< Animator event as the left foot comes down; empty for none.
  std::string _rightStepEvent = "RightStep";  ///< Animator event as the right foot comes down; empty for none.
  std::string _castLayer = "Casting";         ///< Layer whose weight raises the right (wand) arm.
  std::string _castEvent = "OnSpellCast";     ///< Animator event at the top of each cast; empty for none.
  float _castInterval = 1.6f;                 ///< Seconds between casts (>= 0.05), default 1.6.
  std::string _hopTrigger = "Happy";          ///< Trigger that starts a hop; empty for none; default "Happy".
  float _hopHeight = 0.55f;                   ///< Top of the hop, metres (>= 0), default 0.55.
  float _hopDuration = 0.5f;                  ///< Length of a hop, seconds (>= 0.01), default 0.5.

  float _time = 0;      // seconds this pose has run, for breathing and sway
  float _phase = 0;     // walk cycle, radians
  float _stride = 0;    // eased speed, 0..1
  float _hopTime = -1;  // seconds into the current hop, -1 when none
  float _sit = 0, _fly = 0, _cast = 0;
  float _castTime = 0;                                           // seconds into the current cast
  float _swayWeight = 0, _castLift = 0, _hop = 0, _stretch = 1;  // as LateUpdate found them
  // World to world: the body's move this frame, and the limbs' turns, made on the first draw after
  // LateUpdate (from what it found and the root's matrix as it saw it): a character off screen or
  // in a headless run never needs them.
  mutable glm::mat4 _body{1.0f};
  mutable bool _bodyStale = false;
  glm::mat4 _root{1.0f};  // the root's matrix at LateUpdate
  const Animator* _resolvedFor = nullptr;
  std::vector<int> _sitLayerIndices;
  int _swayLayerIndex = -1, _flyLayerIndex = -1, _castLayerIndex = -1;  // -1: none
  int _speedHash = 0, _hopTriggerHash = 0;
  mutable float _armSwing = 0, _legSwing = 0, _armSit = 0, _legSit = 0, _wandRaise = 0;  // radians
};

}  // namespace engine
