#include "engine/Tween/TweenSystem.h"

#include <algorithm>

#include "engine/Core/Component.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Tween/TweenCore.h"

namespace engine {

TweenSystem::TweenSystem(Engine& engine) : _engine(engine) {}

TweenSystem::~TweenSystem() {
  // Break handle cycles (a callback holding its own tween's handle) before the states go.
  for (auto& t : _tweens) t->Release();
}

void TweenSystem::Add(std::shared_ptr<detail::TweenCore> core) {
  // Frame skips a tween whose stamp is not older than the current frame: one added in frame 12
  // first moves in frame 13.
  core->createdFrame = _engine.Time().frameCount;
  _tweens.push_back(std::move(core));
}

void TweenSystem::Frame(float dt, float unscaledDt) {
  Compact();
  const long long frame = _engine.Time().frameCount;
  // Tweens made by callbacks during this loop are appended and wait for the next frame.
  const std::size_t count = _tweens.size();
  for (std::size_t i = 0; i < count; ++i) {
    std::shared_ptr<detail::TweenCore> t = _tweens[i];  // a copy: callbacks may grow the list
    if (t->killed || t->parent) continue;
    if (t->IsTargetGone()) {  // paused and finished-but-kept tweens too
      t->KillNow(true);
      continue;
    }
    if (t->createdFrame >= frame || !t->playing || t->complete) continue;
    const double step = t->independentUpdate ? unscaledDt : dt;
    // At time scale 0 the scaled step is 0, so game-time tweens stand still while those with
    // independentUpdate go on.
    if (step <= 0) continue;
    t->Advance(step);
  }
  // Drops what callbacks killed or nested during the loop without waiting for the next frame.
  Compact();
}

void TweenSystem::Compact() {
  std::erase_if(_tweens, [](const std::shared_ptr<detail::TweenCore>& t) {
    // Tested before `killed`, so a nested tween leaves the list without a Release that would strip
    // state its sequence still needs.
    if (t->parent) return true;  // the sequence owns it now
    if (!t->killed) return false;
    t->Release();
    return true;
  });
}

template <class Match>
int TweenSystem::KillMatching(Match&& match, bool complete) {
  // A snapshot: OnKill and OnComplete may make or kill tweens.
  std::vector<std::shared_ptr<detail::TweenCore>> hits;
  for (auto& t : _tweens)
    if (!t->killed && !t->parent && match(*t)) hits.push_back(t);
  int killed = 0;
  for (auto& t : hits) {
    // A callback of an earlier hit may have killed this one already; it is then not counted.
    if (t->killed) continue;
    if (complete) t->CompleteNow(false);
    t->KillNow(false);
    ++killed;
  }
  return killed;
}

void TweenSystem::KillAll(bool complete) {
  KillMatching([](const detail::TweenCore&) { return true; }, complete);
}

int TweenSystem::KillTweensOf(const Object* target, bool complete) {
  if (!target) return 0;
  const auto id = target->GetInstanceID();
  return KillMatching([id](const detail::TweenCore& t) { return t.hasTarget && t.target.Id() == id; }, complete);
}

int TweenSystem::KillById(int id, bool complete) {
  return KillMatching([id](const detail::TweenCore& t) { return t.hasIntId && t.intId == id; }, complete);
}

int TweenSystem::KillById(std::string_view id, bool complete) {
  // The view is read only while the snapshot is built, before callbacks run.
  return KillMatching([id](const detail::TweenCore& t) { return t.hasStringId && t.stringId == id; }, complete);
}

// Paused and finished-but-kept tweens count too, since only `killed` and `parent` rule one out.
bool TweenSystem::IsTweening(const Object* target) const {
  if (!target) return false;
  const auto id = target->GetInstanceID();
  return std::any_of(_tweens.begin(), _tweens.end(), [id](const std::shared_ptr<detail::TweenCore>& t) {
    return !t->killed && !t->parent && t->hasTarget && t->target.Id() == id;
  });
}

int TweenSystem::ActiveCount() const {
  return static_cast<int>(
      std::count_if(_tweens.begin(), _tweens.end(),
                    [](const std::shared_ptr<detail::TweenCore>& t) { return !t->killed && !t->parent; }));
}

namespace {
// A tween runs in its target's world (a component's or an object's engine); one with no such
// target, in the current engine.
Engine* WorldOf(const Object* target) {
  if (const auto* c = dynamic_cast<const Component*>(target)) return &c->World();
  if (const auto* g = dynamic_cast<const GameObject*>(target)) return &g->World();
  return Engine::TryCurrent();
}
}  // namespace

int KillTweensOf(const Object* target, bool complete) {
  Engine* e = WorldOf(target);
  if (!e) return 0;
  TweenSystem* s = e->FindSystem<TweenSystem>();
  return s ? s->KillTweensOf(target, complete) : 0;
}

void KillAllTweens(bool complete) {
  if (Engine* e = Engine::TryCurrent())
    if (TweenSystem* s = e->FindSystem<TweenSystem>()) s->KillAll(complete);
}

namespace detail {

std::shared_ptr<TweenCore> Launch(std::shared_ptr<TweenCore> core, float duration) {
  Engine* e = WorldOf(core->target.Get());
  if (!e) {
    Log::Error("A tween was made with no engine running; it does nothing.");
    return nullptr;
  }
  if (duration < 0) {
    Log::Warning("A tween was given a negative duration; it runs for 0 seconds.");
    duration = 0;
  }
  core->duration = duration;
  e->System<TweenSystem>().Add(core);
  return core;
}

}  // namespace detail

}  // namespace engine
