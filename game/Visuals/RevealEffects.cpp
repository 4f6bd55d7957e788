/*
 * Merges played reveals and running pops into one list of transforms, each with a scale and a
 * stretch. Play only records a start time in the per-engine registry; nothing is ticked, as
 * progress is worked out from the game clock whenever the list is asked for. ActiveDeforms
 * converts that list into bends.
 */
#include "game/Visuals/RevealEffects.h"

#include <algorithm>
#include <cmath>

#include "engine/Core/Object.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/Ease.h"
#include "game/Utils/Extensions/TweenExtensions.h"
#include "game/Utils/GameService.h"

namespace game {

namespace {

constexpr float kStretch = 0.3f;  // how much taller at the tallest
constexpr float kSquash = 0.16f;  // how much flatter at the flattest
constexpr float kOvershoot = 1.1f;
constexpr float kGrowShare = 0.75f;
constexpr float kPi = 3.14159265f;

struct Played {
  engine::Ref<engine::Transform> transform;
  double start = 0;
};

// Per engine: the played reveals, and a scratch list for the running pops.
struct RevealRegistry {
  std::vector<Played> played;
  std::vector<TweenExtensions::RunningPop> pops;
  std::vector<RevealEffects::Drawn> drawn;
};

// With a duration of 0.4 s, a reveal started 0.1 s ago is at 0.25.
float Progress(const Played& p, double now) { return static_cast<float>((now - p.start) / RevealEffects::kDuration); }

void ForgetFinished(std::vector<Played>& played, double now) {
  // Also drops entries whose transform is gone, which is why Active can hand out the pointers
  // unchecked.
  std::erase_if(played, [now](const Played& p) { return !p.transform || Progress(p, now) >= 1.0f; });
}

}  // namespace

void RevealEffects::Play(engine::Transform& transform) {
  auto& played = GameService<RevealRegistry>().played;
  const double now = engine::Time::GameTime();
  ForgetFinished(played, now);  // the simulator never asks for them
  // Removing the older entry keeps a transform from being listed twice and restarts its reveal
  // from nothing.
  std::erase_if(played, [&](const Played& p) { return p.transform.Get() == &transform; });
  played.push_back({engine::Ref<engine::Transform>(&transform), now});
}

void RevealEffects::Active(std::vector<Drawn>& out) {
  out.clear();
  RevealRegistry& registry = GameService<RevealRegistry>();
  const double now = engine::Time::GameTime();
  ForgetFinished(registry.played, now);
  for (const Played& p : registry.played) {
    const float t = Progress(p, now);
    out.push_back({p.transform.Get(), Scale(t), Stretch(t, kGrowShare)});
  }
  TweenExtensions::PopsFromZero(registry.pops);
  // Scale stays 1 because a pop already changes its object's own size; only the stretch is added.
  for (const auto& p : registry.pops) out.push_back({p.transform, 1.0f, Stretch(p.progress, p.growShare)});
}

void RevealEffects::ActiveDeforms(std::vector<engine::ShapeDeform>& out) {
  std::vector<Drawn>& drawn = GameService<RevealRegistry>().drawn;
  Active(drawn);
  out.clear();
  for (const Drawn& d : drawn) out.push_back(engine::ShapeDeform::SquashStretch(*d.transform, d.stretch, d.scale));
}

float RevealEffects::Stretch(float progress, float growShare) {
  // The negated comparison also catches NaN, which gives the neutral 1.
  if (!(progress > 0.0f) || progress >= 1.0f) return 1.0f;
  if (!(growShare > 0.0f) || growShare >= 1.0f) return 1.0f;
  // Half a sine wave per phase: with a share of 0.75, progress 0.375 gives the tallest, 1.3, and
  // 0.875 the flattest, 0.84.
  if (progress < growShare) return 1.0f + kStretch * std::sin(kPi * progress / growShare);
  return 1.0f - kSquash * std::sin(kPi * (progress - growShare) / (1.0f - growShare));
}

float RevealEffects::Scale(float progress) {
  if (!(progress > 0.0f)) return 0.0f;
  if (progress >= 1.0f) return 1.0f;
  if (progress < kGrowShare) return kOvershoot * engine::Evaluate(engine::Ease::OutQuad, progress / kGrowShare);
  const float t = engine::Evaluate(engine::Ease::InQuad, (progress - kGrowShare) / (1.0f - kGrowShare));
  // Falls from 1.1 to 1: at progress 0.875 the eased t is 0.25, giving 1.075.
  return kOvershoot + (1.0f - kOvershoot) * t;
}

}  // namespace game
