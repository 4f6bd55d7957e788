/*
 * Plays a parsed recording back into whichever engine is current. One Shared state holds the
 * recording, the position in it and the current frame; the InputReplay owns it together with the
 * input and audio devices it installs. The host opens a recording, attaches a world and then calls
 * Next() before each step: that applies the waiting events and sets the frame which the input
 * device reports. Sound questions draw on their own running list of answers. After a restart the
 * host attaches the new world and playback goes on from the same place.
 */
#include "engine/Services/InputReplay.h"

#include <fstream>
#include <sstream>

#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Services/Audio.h"
#include "engine/Services/Input.h"
#include "engine/Services/RecordingAudioDevice.h"
#include "engine/Services/Screen.h"
#include "engine/Ui/Button.h"

namespace engine {

namespace {
// Big enough for any recording a run writes (about 200 KB an hour), small enough to read whole.
constexpr std::uintmax_t kMaxRecordingBytes = 1ULL << 30;
}  // namespace

// Held by shared_ptr, so the devices in a world stay valid even if the InputReplay goes first.
struct InputReplay::Shared {
  Recording recording;
  std::size_t next = 0;  // the next item to apply
  // The sound device's answers, in the order they were asked over the whole run.
  std::vector<AudioAnswer> answers;
  std::size_t nextAnswer = 0;
  RecordedFrame frame;  // the frame being stepped
  std::string doing;
  long long frames = 0;
  bool diverged = false;

  // Only the first departure is logged, as later ones usually follow from it; the replay itself
  // goes on. `frames` counts frames handed out, so a click between the fourth and fifth frame
  // reports frame 4.
  void Diverge(const std::string& why) {
    if (!diverged) Log::Warning("replay: the run leaves the recording at frame " + std::to_string(frames) + ": " + why);
    diverged = true;
  }
  // The recorded answer when it is of the asked kind; otherwise the live device's.
  const AudioAnswer* Answer(bool isLength) {
    // Running out of answers is not counted as a departure; the caller falls back to its silent
    // device.
    if (nextAnswer >= answers.size()) return nullptr;
    const AudioAnswer& a = answers[nextAnswer];
    // A mismatch doesn't use up the answer. If the list holds a playing answer first and the game
    // asks for a length, it gets none, but its next IsPlaying still gets that first entry.
    if (a.isLength != isLength) {
      Diverge("the game asks its sound device something the recorded game did not");
      return nullptr;
    }
    ++nextAnswer;
    return &a;
  }
};

namespace {

// Reads the shared frame on each call, so the values hold still through a step and change only in
// Next(). Before the first frame the stick and pointer are zero and nothing is pressed.
class ReplayedInput final : public IInput {
 public:
  explicit ReplayedInput(std::shared_ptr<InputReplay::Shared> shared) : _shared(std::move(shared)) {}
  glm::vec2 Joystick() const override { return _shared->frame.stick; }
  bool IsPointerHeld() const override { return _shared->frame.held; }
  glm::vec2 PointerPosition() const override { return _shared->frame.pointer; }
  bool PointerDown() const override { return _shared->frame.down; }
  bool PointerUp() const override { return _shared->frame.up; }

 private:
  std::shared_ptr<InputReplay::Shared> _shared;
};

// Plays nothing (as the headless device), answers as the recorded device did.
class ReplayedAudio final : public IAudioDevice {
 public:
  explicit ReplayedAudio(std::shared_ptr<InputReplay::Shared> shared) : _shared(std::move(shared)) {}
  void PlayOneShot(std::string_view clip, float volume, float pitch, std::uint64_t sourceId) override {
    _silent.PlayOneShot(clip, volume, pitch, sourceId);
  }
  void Play(std::string_view clip, bool loop, float volume, float pitch, std::uint64_t sourceId) override {
    _silent.Play(clip, loop, volume, pitch, sourceId);
  }
  void Stop(std::uint64_t sourceId) override { _silent.Stop(sourceId); }
  void SetParameters(std::uint64_t sourceId, float volume, float pitch) override {
    _silent.SetParameters(sourceId, volume, pitch);
  }
  // Each call uses up one recorded answer, although the method is const, so an extra call that the
  // recorded run did not make shifts all later answers.
  bool IsPlaying(std::uint64_t sourceId) const override {
    const AudioAnswer* a = _shared->Answer(false);
    return a ? a->playing : _silent.IsPlaying(sourceId);
  }
  float ClipLength(std::string_view clip) const override {
    const AudioAnswer* a = _shared->Answer(true);
    return a ? a->length : _silent.ClipLength(clip);
  }

 private:
  std::shared_ptr<InputReplay::Shared> _shared;
  RecordingAudioDevice _silent;  // keeps no clip folder: a replay reports no missing sound again
};

}  // namespace

InputReplay::InputReplay() : _shared(std::make_shared<Shared>()) {}
InputReplay::~InputReplay() = default;

bool InputReplay::Open(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = std::filesystem::exists(file, ec) ? "it is not a regular file" : "there is no such file";
    return false;
  }
  if (std::filesystem::file_size(file, ec) > kMaxRecordingBytes) {
    error = "it is larger than 1 GB";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  if (!in && !in.eof()) {
    error = "it cannot be read";
    return false;
  }
  Recording recording;
  // The shared state is replaced only after a full parse, so a failed open leaves an earlier
  // recording in place.
  if (!ParseRecording(bytes.str(), recording, error)) return false;
  Open(std::move(recording));
  return true;
}

// Makes a new Shared, so devices attached earlier keep playing the old recording: Attach must come
// after this.
void InputReplay::Open(Recording recording) {
  _shared = std::make_shared<Shared>();
  _shared->recording = std::move(recording);
  // Joins the answers of all frames into one list: frames with 2, 0 and 1 answers fill places 0 to
  // 2. Which frame a question falls in then doesn't matter, only its order.
  for (const Recording::Item& item : _shared->recording.items)
    if (item.isFrame) _shared->answers.insert(_shared->answers.end(), item.frame.audio.begin(), item.frame.audio.end());
}

const RecordingHeader& InputReplay::Header() const { return _shared->recording.header; }
const std::string& InputReplay::Warning() const { return _shared->recording.warning; }
bool InputReplay::Diverged() const { return _shared->diverged; }
long long InputReplay::Frames() const { return _shared->frames; }

// Does not rewind, so it can be called again for each world after a restart. The Set calls take no
// world, hence MakeCurrent first.
void InputReplay::Attach(Engine& world) {
  world.MakeCurrent();
  Input::Set(std::make_shared<ReplayedInput>(_shared));
  AudioDevice::Set(std::make_shared<ReplayedAudio>(_shared));
}

// `delta` is set only for Step::Frame. Once the items run out, each further call returns End
// again.
InputReplay::Step InputReplay::Next(float& delta) {
  Shared& s = *_shared;
  using K = RecordedEvent::Kind;
  while (s.next < s.recording.items.size()) {
    // The position moves on before the item is acted on, so a step returned early, such as a
    // restart, is not met again on the next call.
    const Recording::Item& item = s.recording.items[s.next++];
    if (item.isFrame) {
      s.frame = item.frame;
      delta = item.frame.delta;
      ++s.frames;
      return Step::Frame;
    }
    const RecordedEvent& e = item.event;
    switch (e.kind) {
      case K::Focus:
        Engine::Current().SetAppFocus(e.flag);
        break;
      case K::Pause:
        Engine::Current().SetAppPause(e.flag);
        break;
      case K::Screen:
        Screen::SetSize(static_cast<int>(e.number), static_cast<int>(e.number2));
        break;
      case K::Click: {
        // The recorded number is a place in this list, so it finds the right button only if the
        // list comes in the recorded order; the name confirms it. With two buttons, number 2 finds
        // none. A failed match skips the click and playback continues with the next item.
        const std::vector<Button*> buttons = Engine::Current().FindObjectsOfType<Button>();
        Button* b = e.number < buttons.size() ? buttons[e.number] : nullptr;
        if (!b || b->GetGameObject().GetName() != e.text) {
          s.Diverge("the click on '" + e.text + "' finds " +
                    (b ? "'" + b->GetGameObject().GetName() + "'" : std::string("no button")) + " in its place");
          break;
        }
        b->Click();
        break;
      }
      case K::Restart:
        // The old world is left to the host, which has to make and attach the new one before
        // calling Next() again, as the events after this act on the current engine.
        return e.flag ? Step::Kill : Step::Quit;
      case K::PlayEnds:
        return Step::PlayEnds;
      case K::Doing:
        s.doing = e.text;
        break;
    }
  }
  return Step::End;
}

// Moves the shared position past the words it reads, so Next() won't meet them again. With a frame
// just stepped and then Doing \"a\", Doing \"b\" and a click waiting, it returns \"b\" and leaves
// the click for Next().
const std::string& InputReplay::Doing() {
  Shared& s = *_shared;
  // The bot's words were written right after the frame they belong to.
  while (s.next < s.recording.items.size() && !s.recording.items[s.next].isFrame &&
         s.recording.items[s.next].event.kind == RecordedEvent::Kind::Doing)
    s.doing = s.recording.items[s.next++].event.text;
  return s.doing;
}

}  // namespace engine
