#pragma once
// The game's pops: grow past a size and settle on it (DoPopUp), or swell a little and shrink
// away (DoPopDown). The transform forms remember the last pop started on each transform, so a
// new pop can stop the running one where it is; the level manager forgets them at level start
// and end (Clear). The picture asks which pops grow their object out of nothing (PopsFromZero) to
// draw them with a squash-and-stretch (RevealEffects).

#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/Tween/Sequence.h"

namespace engine {
class Transform;
}

namespace game {

class TweenExtensions {
 public:
  TweenExtensions() = delete;

  /// Scales to target × `percent` over duration × `startDurationPercent` (quadratic out), calls
  /// `onPopped`, then settles on the target over duration × `endDurationPercent` (quadratic in).
  /// A zero `targetScale` means the current scale; `fromZero` starts from scale 0; `kill` stops
  /// the pop running on this transform first. Seconds of game time unless the caller changes it.
  static engine::Sequence DoPopUp(engine::Transform& transform, float duration = 0.3f, float percent = 1.1f,
                                  std::function<void()> onPopped = {}, glm::vec3 targetScale = glm::vec3(0.0f),
                                  bool fromZero = false, bool kill = true, float startDurationPercent = 0.75f,
                                  float endDurationPercent = 0.25f);
  /// Swells to start × `percent` over a quarter of the duration (quadratic out), calls
  /// `onPopped`, then shrinks uniformly to `targetScale` over the rest (quadratic in). A zero
  /// `startScale` means the current scale.
  static engine::Sequence DoPopDown(engine::Transform& transform, float duration = 0.3f, float percent = 1.1f,
                                    std::function<void()> onPopped = {}, bool kill = true, float targetScale = 0.0f,
                                    glm::vec3 startScale = glm::vec3(0.0f));

  /// The same shape on a plain value: `from` to `from` + |to − from| × `percent` over 0.75 of the
  /// duration, `onPopped`, then to `to` over the last 0.25; every step goes to `onUpdate`. These
  /// are not remembered per transform.
  static engine::Sequence DoPopUp(float from, float to, std::function<void(float)> onUpdate, float duration = 0.3f,
                                  float percent = 1.1f, std::function<void()> onPopped = {});
  static engine::Sequence DoPopDown(float from, float to, std::function<void(float)> onUpdate, float duration = 0.3f,
                                    float percent = 1.1f, std::function<void()> onPopped = {});

  /// A transform pop under way: how far along it is (0..1, delay excluded) and the share of it
  /// spent growing.
  struct RunningPop {
    const engine::Transform* transform = nullptr;
    float progress = 0.0f;
    float growShare = 0.75f;
  };
  /// Replaces `out` with the transform pops started from zero that still run on a living
  /// object, in no particular order.
  static void PopsFromZero(std::vector<RunningPop>& out);

  /// Forgets every remembered pop (does not stop them).
  static void Clear();
  /// The last pop started on `transform` by the transform forms (an empty handle if none).
  static engine::Sequence RegisteredSequence(const engine::Transform& transform);
};

}  // namespace game
