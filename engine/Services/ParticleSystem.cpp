/*
 * Records when an effect was started and stopped, and works out from those game times whether it
 * is playing and whether particles remain. Nothing here runs per frame: the queries compare the
 * stored times with Time::GameTime(). Enabling and disabling also maintain the set that Enabled
 * returns.
 */
#include "engine/Services/ParticleSystem.h"

#include <algorithm>

#include "engine/Content/FieldReader.h"
#include "engine/Core/EnabledSet.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"

namespace engine {

void ParticleSystem::Load(FieldReader& r) {
  r.Field("_playOnAwake", _playOnAwake);
  r.Field("_loop", _loop);
  r.Field("_duration", _duration, Limit::AtLeast(0));
  r.Field("_startColor", _startColor, Limit::Range(0, 1));
  r.Field("_endColor", _endColor, Limit::Range(0, 1));
  r.Field("_startSize", _startSize, Limit::AtLeast(0));
  r.Field("_endSize", _endSize, Limit::AtLeast(0));
}

std::span<ParticleSystem* const> ParticleSystem::Enabled(const Engine& engine) {
  return EnabledSet<ParticleSystem>::Of(engine);
}

void ParticleSystem::OnEnable() {
  EnabledSet<ParticleSystem>::Enable(this);
  if (_playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  EnabledSet<ParticleSystem>::Disable(this);
  Clear();
}

void ParticleSystem::Play() {
  _playing = true;
  _startedAt = Time::GameTime();
  _stoppedAt = -1;
  ++_playCount;
}

void ParticleSystem::PlayAt(const glm::vec3& position) {
  GetTransform().SetPosition(position);
  Play();
}

void ParticleSystem::Stop() {
  // Must be tested before _playing is cleared. A play that has already run out records no stop
  // time, and a repeated Stop keeps the first one.
  if (IsPlaying()) _stoppedAt = Time::GameTime();
  _playing = false;
}

void ParticleSystem::Clear() {
  _playing = false;
  _stoppedAt = -1;
}

bool ParticleSystem::IsPlaying() const {
  if (!_playing) return false;
  return _loop || Time::GameTime() - _startedAt < _duration;
}

float ParticleSystem::Elapsed() const {
  return _playCount == 0 ? 0.0f : static_cast<float>(Time::GameTime() - _startedAt);
}

bool ParticleSystem::HasParticles() const {
  if (IsPlaying()) return true;
  // Particles emitted just before a stop live about one play length longer.
  return _stoppedAt >= 0 && Time::GameTime() - _stoppedAt < _duration;
}

void ParticleSystem::SetDuration(float seconds) { _duration = std::max(0.0f, seconds); }

}  // namespace engine
