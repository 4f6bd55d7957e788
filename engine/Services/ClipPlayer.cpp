/*
 * Tracks which clip is playing from a start time instead of counting frames. Play() and
 * PlayQueued() record clip indices, and Advance() later works out from game time which of them
 * have ended. The state queries call Advance() first, so their answers are current whenever they
 * are asked; the clip state is mutable because those queries are const.
 */
#include "engine/Services/ClipPlayer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"

namespace engine {

namespace {
// Clip names already reported missing in this engine: a code path asking for one every frame
// reports it once, not at every play.
struct MissingClips {
  std::set<std::string, std::less<>> names;
};
bool FirstReportOf(std::string_view name) {
  auto& missing = Engine::Current().Services().GetOr<MissingClips>([] { return std::make_shared<MissingClips>(); });
  return missing.names.emplace(name).second;
}
}  // namespace

void ClipInfo::Load(FieldReader& r) {
  r.Field("Name", Name);
  r.Field("Length", Length, Limit::AtLeast(0));
  r.Field("Loop", Loop);
}

void ClipPlayer::Load(FieldReader& r) {
  r.Field("_clips", _clips);
  r.Field("_clip", _clip);
  r.Field("_playAutomatically", _playAutomatically);
  if (!_clip.empty() && IndexOf(_clip) < 0) r.Fail("_clip '" + _clip + "' is not one of _clips");
}

void ClipPlayer::OnEnable() {
  // The check for clips keeps a player with none from logging a warning each time it is enabled.
  if (_playAutomatically && !_clips.empty()) Play();
}

void ClipPlayer::OnDisable() { Stop(); }

// With duplicate names the first entry wins; -1 means not found.
int ClipPlayer::IndexOf(std::string_view name) const {
  for (std::size_t i = 0; i < _clips.size(); ++i)
    if (_clips[i].Name == name) return static_cast<int>(i);
  return -1;
}

// Points into _clips, so the pointer lasts only as long as that list is left unchanged.
const ClipInfo* ClipPlayer::FindClip(std::string_view name) const {
  int i = IndexOf(name);
  return i < 0 ? nullptr : &_clips[static_cast<std::size_t>(i)];
}

void ClipPlayer::Start(int clip, double at) {
  _current = clip;
  _startedAt = at;
}

bool ClipPlayer::Play() {
  if (_clips.empty()) {
    Log::Warning("ClipPlayer on '" + GetGameObject().GetName() + "': Play() with no clips");
    return false;
  }
  return Play(_clip.empty() ? std::string_view(_clips.front().Name) : std::string_view(_clip));
}

bool ClipPlayer::Play(std::string_view name) {
  int i = IndexOf(name);
  if (i < 0) {
    if (FirstReportOf(name))
      Log::Warning("ClipPlayer on '" + GetGameObject().GetName() + "': no clip '" + std::string(name) + "'");
    return false;
  }
  // Cleared only once the name is found: an unknown clip leaves the current one and its queue
  // running.
  _queue.clear();
  Start(i, Time::GameTime());
  return true;
}

bool ClipPlayer::PlayQueued(std::string_view name) {
  int i = IndexOf(name);
  if (i < 0) {
    if (FirstReportOf(name))
      Log::Warning("ClipPlayer on '" + GetGameObject().GetName() + "': no clip '" + std::string(name) + "' to queue");
    return false;
  }
  // Retires a clip that has already ended. Otherwise the new one would queue behind it and be
  // dated from that past end instead of starting now.
  Advance();
  if (_current < 0)
    Start(i, Time::GameTime());
  else
    _queue.push_back(i);
  return true;
}

void ClipPlayer::Stop() {
  _current = -1;
  _queue.clear();
}

// A loop, since several clips may have ended since the last call. If a 1 s clip starts at 10 with
// a 2 s clip queued, a call at 12.5 moves to the second, dated 11, and stops there because it ends
// at 13.
void ClipPlayer::Advance() const {
  const double now = Time::GameTime();
  while (_current >= 0) {
    const ClipInfo& c = _clips[static_cast<std::size_t>(_current)];
    // A looping clip has no end, so queued clips wait behind it until Play() or Stop() drops them.
    if (c.Loop) return;
    double endsAt = _startedAt + c.Length;
    if (now < endsAt) return;
    if (_queue.empty()) {
      _current = -1;
      return;
    }
    // The next clip starts where the last one ended, not when someone looked.
    _current = _queue.front();
    _queue.pop_front();
    _startedAt = endsAt;
  }
}

bool ClipPlayer::IsPlaying() const {
  Advance();
  return _current >= 0;
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
  Advance();
  return _current >= 0 && _clips[static_cast<std::size_t>(_current)].Name == name;
}

std::string_view ClipPlayer::CurrentClip() const {
  Advance();
  return _current >= 0 ? std::string_view(_clips[static_cast<std::size_t>(_current)].Name) : std::string_view();
}

float ClipPlayer::ClipTime() const {
  Advance();
  if (_current < 0) return 0;
  float t = static_cast<float>(Time::GameTime() - _startedAt);
  const ClipInfo& c = _clips[static_cast<std::size_t>(_current)];
  // A looping 2 s clip asked at 5 s gives 1. Length 0 skips fmod, which would return NaN.
  return c.Loop && c.Length > 0 ? std::fmod(t, c.Length) : t;
}

}  // namespace engine
