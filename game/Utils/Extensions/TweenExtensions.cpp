/*
 * Builds two-step pops, a rise to a peak and then a move to the final value, for transform scales
 * and plain floats. The transform overloads taking options do the work: they settle the scales,
 * kill the previous pop if asked, build the sequence and register it, while the long-parameter
 * overloads only pack their arguments. Float pops share one builder and are not registered, so
 * only the returned sequence controls them. The registry holds the latest pop per transform for
 * later kills and queries.
 */
#include "game/Utils/Extensions/TweenExtensions.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>

#include <glm/geometric.hpp>

#include "engine/Core/Transform.h"
#include "engine/Tween/TweenShortcuts.h"
#include "game/Utils/GameService.h"

namespace game {

namespace {

// The last pop started on a transform, and whether it is a reveal (grown from zero).
struct PopEntry {
  engine::Sequence sequence;
  engine::Ref<engine::Transform> transform;
  bool reveal = false;
  // Part of the running time spent before the peak, from 0 to 1.
  float growShare = 0.75f;
};

// Per engine: transform instance id -> its last pop. Ids are never reused, so an entry of a
// destroyed transform can never be mistaken for a new one.
struct PopRegistry {
  std::unordered_map<std::uint64_t, PopEntry> sequences;
};
std::unordered_map<std::uint64_t, PopEntry>& TransformSequences() { return GameService<PopRegistry>().sequences; }

constexpr float kZeroLengthSqr = 0.0000000001f;

// Compares the squared length, so the limit of 1e-10 means a length under 0.00001. The pops read
// such a scale as "not given".
bool IsNearlyZero(const glm::vec3& v) { return glm::dot(v, v) < kZeroLengthSqr; }

// Leaves the killed entry in the map; the Register call that follows in both pops overwrites it.
void KillRegistered(engine::Transform& transform) {
  auto& map = TransformSequences();
  if (auto it = map.find(transform.GetInstanceID()); it != map.end()) it->second.sequence.Kill();
}

void Register(engine::Transform& transform, const engine::Sequence& sequence, bool reveal = false,
              float growShare = 0.75f) {
  auto& map = TransformSequences();
  // Finished pops are dropped now and then so the map does not grow for the whole level.
  if (map.size() >= 256) std::erase_if(map, [](const auto& entry) { return !entry.second.sequence.IsActive(); });
  // Replaces the older entry without killing its sequence, so after a pop started with killRunning
  // off, only the newer one can be found here.
  map[transform.GetInstanceID()] = {sequence, engine::Ref<engine::Transform>(&transform), reveal, growShare};
}

engine::Sequence FloatPop(float from, float to, std::function<void(float)> onUpdate, float duration, float percent,
                          std::function<void()> onPopped) {
  // For a positive percent the peak lies above `from` in either direction: 0 to 10 at 1.1 peaks at
  // 11, and 10 to 0 at 0.1 also peaks at 11.
  float peak = from + std::fabs(to - from) * percent;
  // Both steps report through one shared function object, so any state the callback keeps carries
  // over from the first step to the second.
  auto update = std::make_shared<std::function<void(float)>>(std::move(onUpdate));
  auto report = [update](float v) {
    if (*update) (*update)(v);
  };
  engine::Sequence s = engine::MakeSequence();
  s.Append(engine::DoVirtualFloat(from, peak, duration * 0.75f, report).SetEase(engine::Ease::OutQuad));
  s.AppendCallback([onPopped = std::move(onPopped)] {
    if (onPopped) onPopped();
  });
  s.Append(engine::DoVirtualFloat(peak, to, duration * 0.25f, report).SetEase(engine::Ease::InQuad));
  return s;
}

}  // namespace

engine::Sequence TweenExtensions::DoPopUp(engine::Transform& transform, PopUpOptions options) {
  glm::vec3 targetScale = options.targetScale;
  // Must read the current scale before fromZero sets it to zero, or the pop would have zero as its
  // target.
  if (IsNearlyZero(targetScale)) targetScale = transform.LocalScale();
  if (options.fromZero) transform.SetLocalScale(glm::vec3(0.0f));
  if (options.killRunning) KillRegistered(transform);

  engine::Sequence s = engine::MakeSequence();
  s.Append(engine::DoScale(transform, targetScale * options.percent, options.duration * options.startDurationPercent)
               .SetEase(engine::Ease::OutQuad));
  // Runs at the peak, between the two steps, not when the sequence ends.
  s.AppendCallback([onPopped = std::move(options.onPopped)] {
    if (onPopped) onPopped();
  });
  s.Append(engine::DoScale(transform, targetScale, options.duration * options.endDurationPercent)
               .SetEase(engine::Ease::InQuad));
  s.SetTarget(&transform);
  const float shares = options.startDurationPercent + options.endDurationPercent;
  // Normalises the split, since the two shares need not add up to 1: 0.6 and 0.2 give 0.75. A zero
  // sum gives 1 instead of dividing by zero.
  Register(transform, s, options.fromZero, shares > 0.0f ? options.startDurationPercent / shares : 1.0f);
  return s;
}

engine::Sequence TweenExtensions::DoPopDown(engine::Transform& transform, PopDownOptions options) {
  if (options.killRunning) KillRegistered(transform);
  glm::vec3 startScale = options.startScale;
  // The start scale only sets the height of the peak; the transform itself is not moved to it
  // first.
  if (IsNearlyZero(startScale)) startScale = transform.LocalScale();

  engine::Sequence s = engine::MakeSequence();
  s.Append(engine::DoScale(transform, startScale * options.percent, options.duration * 0.25f)
               .SetEase(engine::Ease::OutQuad));
  s.AppendCallback([onPopped = std::move(options.onPopped)] {
    if (onPopped) onPopped();
  });
  // The split is the reverse of the float pops: a quarter of the time rising, three quarters
  // shrinking.
  s.Append(engine::DoScale(transform, options.targetScale, options.duration * 0.75f).SetEase(engine::Ease::InQuad));
  s.SetTarget(&transform);
  // Registered with reveal false, so PopsFromZero skips it and the default growShare goes unread.
  Register(transform, s);
  return s;
}

engine::Sequence TweenExtensions::DoPopUp(engine::Transform& transform, float duration, float percent,
                                          std::function<void()> onPopped, glm::vec3 targetScale, bool fromZero,
                                          bool kill, float startDurationPercent, float endDurationPercent) {
  return DoPopUp(transform, {.duration = duration,
                             .percent = percent,
                             .onPopped = std::move(onPopped),
                             .targetScale = targetScale,
                             .fromZero = fromZero,
                             .killRunning = kill,
                             .startDurationPercent = startDurationPercent,
                             .endDurationPercent = endDurationPercent});
}

engine::Sequence TweenExtensions::DoPopDown(engine::Transform& transform, float duration, float percent,
                                            std::function<void()> onPopped, bool kill, float targetScale,
                                            glm::vec3 startScale) {
  return DoPopDown(transform, {.duration = duration,
                               .percent = percent,
                               .onPopped = std::move(onPopped),
                               .killRunning = kill,
                               .targetScale = targetScale,
                               .startScale = startScale});
}

engine::Sequence TweenExtensions::DoPopUp(float from, float to, std::function<void(float)> onUpdate, float duration,
                                          float percent, std::function<void()> onPopped) {
  return FloatPop(from, to, std::move(onUpdate), duration, percent, std::move(onPopped));
}

engine::Sequence TweenExtensions::DoPopDown(float from, float to, std::function<void(float)> onUpdate, float duration,
                                            float percent, std::function<void()> onPopped) {
  // Same builder and same 75/25 split as the float DoPopUp; the direction comes only from `from`
  // and `to`.
  return FloatPop(from, to, std::move(onUpdate), duration, percent, std::move(onPopped));
}

void TweenExtensions::PopsFromZero(std::vector<RunningPop>& out) {
  // Cleared before the registry check, so a reused vector never keeps pops from an earlier call.
  out.clear();
  PopRegistry* registry = FindGameService<PopRegistry>();
  if (!registry) return;
  for (const auto& [id, entry] : registry->sequences) {
    if (!entry.reveal || !entry.sequence.IsActive()) continue;
    const engine::Transform* t = entry.transform.Get();
    if (!t) continue;  // destroyed this frame; the pop stops on the next tween update
    out.push_back({t, entry.sequence.ElapsedPercentage(), entry.growShare});
  }
}

void TweenExtensions::Clear() {
  // Forgets the pops without killing them; a later killRunning or RegisteredSequence no longer
  // finds them.
  if (PopRegistry* registry = FindGameService<PopRegistry>()) registry->sequences.clear();
}

engine::Sequence TweenExtensions::RegisteredSequence(const engine::Transform& transform) {
  auto& map = TransformSequences();
  auto it = map.find(transform.GetInstanceID());
  // Gives an empty sequence when nothing is registered. A finished or killed pop can still be
  // returned, because entries stay until Register purges or replaces them or Clear runs.
  return it == map.end() ? engine::Sequence() : it->second.sequence;
}

}  // namespace game
