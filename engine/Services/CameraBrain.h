#pragma once
// The camera rig's driver, next to the Camera it moves. After every LateUpdate (the engine's
// camera phase) it picks the live virtual camera — the highest priority among active and enabled
// ones, ties to the most recently enabled — and puts its transform (and the Camera's field of
// view) there. When the live shot changes it blends from the current view to the new shot over
// `_defaultBlend` seconds of real (unscaled) time along `_blendEase`; the first shot ever is a cut.
// With no live shot the camera stays where it is.

#include <span>
#include <string_view>

#include "engine/Core/Component.h"
#include "engine/Services/VirtualCamera.h"

namespace engine {

enum class BlendCurve { Cut, Linear, EaseIn, EaseOut, EaseInOut };
std::span<const std::string_view> EnumNames(BlendCurve);
/// `curve` applied to t in 0..1.
float EvaluateBlend(BlendCurve curve, float t);

class CameraBrain : public Component {
 public:
  void Load(FieldReader& r) override;

  VirtualCamera* ActiveVirtualCamera() const { return _live.Get(); }
  bool IsBlending() const { return _blending; }
  float DefaultBlend() const { return _defaultBlend; }
  void SetDefaultBlend(float seconds) { _defaultBlend = seconds; }
  BlendCurve BlendEase() const { return _blendEase; }
  void SetBlendEase(BlendCurve curve) { _blendEase = curve; }

  /// One step of the rig; the engine calls it once a frame with the real frame time.
  void UpdateRig(float unscaledDeltaTime);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  CameraPose CurrentPose() const;
  void Apply(const CameraPose& pose);

  float _defaultBlend = 0.7f;  ///< Real seconds from one shot to the next (>= 0), default 0.7; 0 cuts.
  BlendCurve _blendEase = BlendCurve::EaseInOut;  ///< Shape of the blend, default EaseInOut.

  Ref<VirtualCamera> _live;
  bool _hadLive = false;
  bool _blending = false;
  float _blendElapsed = 0;
  float _blendDuration = 0;
  CameraPose _from;
};

}  // namespace engine
