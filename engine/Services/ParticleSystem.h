#pragma once
// A particle effect's state: the renderer draws a small burst at the object while it plays.
// A play lasts `_duration` seconds of game time, or until stopped when looping. Deactivating
// the object stops it; `_playOnAwake` plays it whenever it becomes enabled.

#include <span>

#include <glm/vec3.hpp>

#include "engine/Core/Color.h"
#include "engine/Core/Component.h"

namespace engine {

class Engine;

class ParticleSystem : public Component {
 public:
  void Load(FieldReader& r) override;

  /// The enabled effects of `engine` (those on active objects), oldest first.
  static std::span<ParticleSystem* const> Enabled(const Engine& engine);

  /// Starts (or restarts) a play from its beginning.
  void Play();
  /// Moves the effect's object to `position` (world) and plays it there.
  void PlayAt(const glm::vec3& position);
  /// Stops emitting; the renderer lets the particles already out fade.
  void Stop();
  /// Stops and removes the particles already out at once.
  void Clear();

  bool IsPlaying() const;
  /// Game seconds since the current (or last) play began; 0 before the first.
  float Elapsed() const;
  /// Plays started so far (tests, and the renderer to notice a restart).
  int PlayCount() const { return _playCount; }
  /// Whether the renderer still has particles to draw (after Stop, until the burst has run out).
  bool HasParticles() const;

  float Duration() const { return _duration; }
  void SetDuration(float seconds);
  bool Loop() const { return _loop; }
  void SetLoop(bool loop) { _loop = loop; }
  /// How a particle looks at birth and at the end of its life; the renderer blends between them.
  const Color& StartColor() const { return _startColor; }
  const Color& EndColor() const { return _endColor; }
  void SetColors(const Color& start, const Color& end) {
    _startColor = start;
    _endColor = end;
  }
  float StartSize() const { return _startSize; }
  float EndSize() const { return _endSize; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool _playOnAwake = false;                             ///< Play whenever the component becomes enabled.
  bool _loop = false;                                    ///< Keep playing until Stop, instead of for `_duration`.
  float _duration = 1.0f;                                ///< Length of one play, game seconds (>= 0), default 1.
  Color _startColor = Color(1.0f, 0.93f, 0.55f, 0.95f);  ///< Particle colour at birth (RGBA 0..1), default warm gold.
  Color _endColor = Color(1.0f, 0.55f, 0.8f, 0.0f);      ///< Colour at the end of its life, default pink, faded out.
  float _startSize = 0.24f;                              ///< Particle diameter at birth, metres (>= 0), default 0.24.
  float _endSize = 0.06f;  ///< Diameter at the end of its life, metres (>= 0), default 0.06.

  bool _playing = false;
  double _startedAt = 0;   // game time of the last Play
  double _stoppedAt = -1;  // game time of the last Stop while playing; -1 when cleared
  int _playCount = 0;
};

}  // namespace engine
