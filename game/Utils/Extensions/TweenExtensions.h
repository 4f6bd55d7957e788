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

  /// A pop up: grows past its target scale and settles on it. The defaults are the game's usual
  /// pop; name only what differs: `DoPopUp(tr, {.percent = 1.3f, .fromZero = true})`. Name at
  /// least one: empty braces pick the positional form below with a zero duration (`DoPopUp(tr)`
  /// is the default pop).
  struct PopUpOptions {
    float duration = 0.3f;               ///< Seconds of the whole pop (game time unless changed on it).
    float percent = 1.1f;                ///< The peak is the target × percent.
    std::function<void()> onPopped{};    ///< Called at the peak; optional.
    glm::vec3 targetScale{0.0f};         ///< The scale it settles on; zero means the current scale.
    bool fromZero = false;               ///< Starts from scale 0 (a reveal) instead of where it is.
    bool killRunning = true;             ///< Stops the pop running on this transform first.
    float startDurationPercent = 0.75f;  ///< Share of `duration` spent growing (quadratic out).
    float endDurationPercent = 0.25f;    ///< Share of `duration` spent settling (quadratic in).
  };
  /// A pop down: swells a little and shrinks away.
  struct PopDownOptions {
    float duration = 0.3f;             ///< Seconds: a quarter swelling (quadratic out), the rest shrinking.
    float percent = 1.1f;              ///< The swell is the start × percent.
    std::function<void()> onPopped{};  ///< Called at the swell's peak; optional.
    bool killRunning = true;           ///< Stops the pop running on this transform first.
    float targetScale = 0.0f;          ///< The uniform scale it shrinks to.
    glm::vec3 startScale{0.0f};        ///< The scale it swells from; zero means the current scale.
  };

  /// Starts a pop up on `transform` and remembers it as the transform's running pop.
  static engine::Sequence DoPopUp(engine::Transform& transform, PopUpOptions options);
  /// Starts a pop down on `transform` and remembers it as the transform's running pop.
  static engine::Sequence DoPopDown(engine::Transform& transform, PopDownOptions options);
  /// The same pops with their settings in order (`kill` is `killRunning`).
  static engine::Sequence DoPopUp(engine::Transform& transform, float duration = 0.3f, float percent = 1.1f,
                                  std::function<void()> onPopped = {}, glm::vec3 targetScale = glm::vec3(0.0f),
                                  bool fromZero = false, bool kill = true, float startDurationPercent = 0.75f,
                                  float endDurationPercent = 0.25f);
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
