#pragma once
// A simple clip player (no controller): plays named clips one at a time and queues others to
// follow. Clips run on game time; a clip of length L ends after L seconds unless it loops. The
// renderer poses the model from CurrentClip() and ClipTime(). Disabling stops and clears the queue.

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Core/Component.h"

namespace engine {

struct ClipInfo {
  std::string Name;   ///< Clip name as the renderer knows it.
  float Length = 1;   ///< Seconds at speed 1 (>= 0), default 1.
  bool Loop = false;  ///< Repeats until another clip is played or the player stops.
  void Load(FieldReader& r);
};

class ClipPlayer : public Component {
 public:
  void Load(FieldReader& r) override;

  /// Plays the default clip (`_clip`, or the first of `_clips`).
  bool Play();
  /// Plays `name` from its start now, dropping the queue. An unknown clip is logged; false.
  bool Play(std::string_view name);
  /// Plays `name` after the current clip and those queued before it (at once when idle).
  bool PlayQueued(std::string_view name);
  void Stop();

  bool IsPlaying() const;
  /// `name` is the clip playing now (a queued one does not count until it starts).
  bool IsPlaying(std::string_view name) const;
  /// Name of the clip playing, empty when idle.
  std::string_view CurrentClip() const;
  /// Game seconds into the current clip (0 when idle).
  float ClipTime() const;
  const ClipInfo* FindClip(std::string_view name) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int IndexOf(std::string_view name) const;
  void Start(int clip, double at);
  // Moves through finished clips and the queue up to now; queries call it, so no frame hook.
  void Advance() const;

  std::vector<ClipInfo> _clips;    ///< Every clip this player knows.
  std::string _clip;               ///< Default clip for Play(); empty: the first of `_clips`.
  bool _playAutomatically = true;  ///< Play the default clip whenever the component becomes enabled.

  mutable int _current = -1;
  mutable double _startedAt = 0;
  mutable std::deque<int> _queue;
};

}  // namespace engine
