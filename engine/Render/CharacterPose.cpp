#include "engine/Render/CharacterPose.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Services/Animator.h"

namespace engine {

namespace {
constexpr float kTau = 6.28318530718f;
constexpr float kBreathsPerSecond = 0.33f;
constexpr float kSwaysPerSecond = 1.1f;
constexpr float kHopStretch = 0.2f;  // height gained (rising) and lost (landing) at the hop's extremes
constexpr float kFlyLift = 0.45f;    // metres a flying character rises
constexpr float kFlyLean = 15.0f;    // degrees
constexpr float kSitArms = 50.0f;    // degrees the arms reach forward when seated
constexpr float kSitLegs = 85.0f;    // degrees the thighs turn forward when seated
constexpr float kFlyLegs = 30.0f;    // degrees the legs trail back when flying
constexpr float kCastArm = 150.0f;   // degrees the wand arm rises at the top of a cast
}  // namespace

void CharacterPose::Load(FieldReader& r) {
  r.Field("_animator", _animator);
  r.Field("_speedParameter", _speedParameter);
  r.Field("_stepsPerSecond", _stepsPerSecond, Limit::AtLeast(0.01f));
  r.Field("_swing", _swing, Limit::Range(0, 90));
  r.Field("_bob", _bob, Limit::AtLeast(0));
  r.Field("_lean", _lean);
  r.Field("_breath", _breath, Limit::AtLeast(0));
  r.Field("_sitLayers", _sitLayers);
  r.Field("_sitDrop", _sitDrop);
  r.Field("_swayLayer", _swayLayer);
  r.Field("_sway", _sway);
  r.Field("_flyLayer", _flyLayer);
  r.Field("_leftStepEvent", _leftStepEvent);
  r.Field("_rightStepEvent", _rightStepEvent);
  r.Field("_castLayer", _castLayer);
  r.Field("_castEvent", _castEvent);
  r.Field("_castInterval", _castInterval, Limit::AtLeast(0.05f));
  r.Field("_hopTrigger", _hopTrigger);
  r.Field("_hopHeight", _hopHeight, Limit::AtLeast(0));
  r.Field("_hopDuration", _hopDuration, Limit::AtLeast(0.01f));
}

void CharacterPose::Awake() {
  // A shared body template sits below the character's root, which holds the animator.
  if (!_animator) _animator = Ref<Animator>(GetGameObject().GetComponentInParent<Animator>());
}

void CharacterPose::Resolve(const Animator& a) {
  _resolvedFor = &a;
  auto index = [&](const std::string& layer) { return layer.empty() ? -1 : a.GetLayerIndex(layer); };
  _sitLayerIndices.clear();
  for (const std::string& layer : _sitLayers) _sitLayerIndices.push_back(index(layer));
  _swayLayerIndex = index(_swayLayer);
  _flyLayerIndex = index(_flyLayer);
  _castLayerIndex = index(_castLayer);
  _speedHash = Animator::StringToHash(_speedParameter);
  _hopTriggerHash = Animator::StringToHash(_hopTrigger);
}

float CharacterPose::LayerWeight(const Animator* a, int layer) {
  return a && layer >= 0 ? a->GetLayerWeight(layer) : 0.0f;
}

void CharacterPose::LateUpdate() {
  const float dt = Time::DeltaTime();
  _time += dt;
  Animator* animator = _animator.Get();
  if (animator && animator != _resolvedFor) Resolve(*animator);
  const float speed = animator ? std::clamp(animator->GetFloat(_speedHash), 0.0f, 2.0f) : 0.0f;

  // The stride eases in and out over about a tenth of a second, so a start or a stop shows no jump.
  _stride += (std::min(speed, 1.0f) - _stride) * std::min(1.0f, dt * 10.0f);
  const float before = _phase;
  if (_stride > 0.01f)
    _phase = std::fmod(_phase + dt * kTau * _stepsPerSecond * (0.6f + 0.4f * std::max(speed, _stride)), kTau);
  _sit = 0;
  for (int layer : _sitLayerIndices) _sit = std::max(_sit, LayerWeight(animator, layer));
  _fly = LayerWeight(animator, _flyLayerIndex);
  const float sway = LayerWeight(animator, _swayLayerIndex);
  _cast = LayerWeight(animator, _castLayerIndex);
  // A cast: the arm rises over the first half, the spell goes off at the top, the arm settles.
  float castLift = 0;
  if (_cast > 0.5f) {
    const float before = _castTime;
    _castTime = std::fmod(_castTime + dt, _castInterval);
    if (animator && !_castEvent.empty() && before < 0.5f * _castInterval && _castTime >= 0.5f * _castInterval)
      animator->FireEvent(_castEvent);
    castLift = std::sin(0.5f * kTau * _castTime / _castInterval);
  } else {
    _castTime = 0;
  }

  if (animator && !_hopTrigger.empty() && animator->ConsumeTrigger(_hopTriggerHash)) _hopTime = 0;
  float hop = 0, stretch = 1;
  if (_hopTime >= 0) {
    const float u = _hopTime / _hopDuration;
    hop = 4 * u * (1 - u) * _hopHeight;
    stretch = 1 + kHopStretch * std::sin(kTau * u);  // long while rising, squashed while coming down
    _hopTime += dt;
    if (_hopTime >= _hopDuration) _hopTime = -1;
  }

  // A foot comes down at the front of its swing: the left one a quarter into the cycle, the
  // right one three quarters in. Only a real stride on the ground leaves steps.
  if (animator && _stride > 0.3f && _sit < 0.5f && _fly < 0.5f) {
    auto crossed = [&](float at) {
      if (before == _phase) return false;
      return before < _phase ? before < at && at <= _phase : before < at || at <= _phase;  // or wrapped round
    };
    if (!_leftStepEvent.empty() && crossed(0.25f * kTau)) animator->FireEvent(_leftStepEvent);
    if (!_rightStepEvent.empty() && crossed(0.75f * kTau)) animator->FireEvent(_rightStepEvent);
  }

  _swayWeight = sway;
  _castLift = castLift;
  _hop = hop;
  _stretch = stretch;
  _root = GetTransform().LocalToWorldMatrix();
  _bodyStale = true;
}

void CharacterPose::MakeBody() const {
  const float sway = _swayWeight, castLift = _castLift, hop = _hop, stretch = _stretch;
  const float swing = std::sin(_phase) * glm::radians(_swing) * _stride;
  const float free = (1 - _sit) * (1 - _fly);  // limbs swing only when neither seated nor flying
  _armSwing = swing * free;
  _legSwing = swing * free;
  _armSit = -glm::radians(kSitArms) * _sit;
  _wandRaise = -glm::radians(kCastArm) * _cast * (0.55f + 0.45f * castLift);
  _legSit = -glm::radians(kSitLegs) * _sit + glm::radians(kFlyLegs) * _fly;

  // The body's move in the character's own space (origin at the feet): up by the bob (highest
  // when the legs pass each other), the hop and the lift; down when seated; leaning, swaying,
  // breathing and squashing about the feet.
  const float bob = _bob * _stride * (1 - std::abs(std::sin(_phase))) * free;
  const float breath = 1 + _breath * (1 - _stride) * std::sin(kTau * kBreathsPerSecond * _time);
  const float height = stretch * breath;
  const float width = 1 / std::sqrt(stretch);
  glm::mat4 local = glm::translate(glm::mat4(1.0f), glm::vec3(0, bob + hop + kFlyLift * _fly - _sitDrop * _sit, 0));
  local = glm::rotate(local, glm::radians(_sway) * sway * std::sin(kTau * kSwaysPerSecond * _time), glm::vec3(0, 0, 1));
  local = glm::rotate(local, glm::radians(_lean * _stride * free + kFlyLean * _fly), glm::vec3(1, 0, 0));
  local = glm::scale(local, glm::vec3(width, height, width));
  _body = _root * local * glm::inverse(_root);
  _bodyStale = false;
}

glm::mat4 CharacterPose::Apply(BodyPart part, const glm::mat4& partWorld) const {
  if (_bodyStale) MakeBody();
  const glm::mat4 moved = _body * partWorld;
  float turn = 0;  // about the part's own x axis; positive swings the limb backwards
  switch (part) {
    case BodyPart::LeftArm:
      turn = _armSwing + _armSit;
      break;
    case BodyPart::RightArm:  // the wand arm
      turn = -_armSwing * (1 - _cast) + std::min(_armSit, _wandRaise);
      break;
    case BodyPart::LeftLeg:
      turn = -_legSwing + _legSit;
      break;
    case BodyPart::RightLeg:
      turn = _legSwing + _legSit;
      break;
    default:
      return moved;
  }
  return glm::rotate(moved, turn, glm::vec3(1, 0, 0));
}

}  // namespace engine
