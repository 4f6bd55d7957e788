/*
 * Wraps a world's input and sound device in pass-through decorators and hears its button clicks,
 * writing down what a replay has to feed back. They hold one Shared object together with the
 * recorder, so it lives as long as any of them. BeginFrame() samples the input, sound answers pile
 * up during the Step, and EndFrame() writes both as one frame. Events go straight to the writer,
 * ahead of the frame that follows them. Attach() is needed again for each new world, because the
 * decorators are installed per world.
 */
#include "engine/Services/InputRecorder.h"

#include <algorithm>

#include "engine/Core/Engine.h"
#include "engine/Services/Audio.h"
#include "engine/Services/Input.h"
#include "engine/Services/Screen.h"
#include "engine/Ui/Button.h"

namespace engine {

struct InputRecorder::Shared {
  RecordingWriter writer;
  RecordedFrame frame;               // the frame being stepped
  std::vector<AudioAnswer> answers;  // asked since the last frame was written
  std::shared_ptr<IInput> input;     // what the game reads through the decorator
  // True from BeginFrame() to EndFrame(); ClickRecorder uses it to tell outside clicks from the
  // game's own.
  bool inFrame = false;
  int screenWidth = 0, screenHeight = 0;
  std::string doing;
};

namespace {

// The game's input: everything passes on to what the player or the bot feeds.
class RecordingInput final : public IInput {
 public:
  explicit RecordingInput(std::shared_ptr<IInput> inner) : _inner(std::move(inner)) {}
  glm::vec2 Joystick() const override { return _inner->Joystick(); }
  bool IsPointerHeld() const override { return _inner->IsPointerHeld(); }
  glm::vec2 PointerPosition() const override { return _inner->PointerPosition(); }
  bool PointerDown() const override { return _inner->PointerDown(); }
  bool PointerUp() const override { return _inner->PointerUp(); }
  void EndFrame() override { _inner->EndFrame(); }

 private:
  std::shared_ptr<IInput> _inner;
};

// The sound device: every call passes on; the answers the game may act on are kept in order.
class RecordingAudio final : public IAudioDevice {
 public:
  RecordingAudio(std::shared_ptr<IAudioDevice> inner, std::shared_ptr<InputRecorder::Shared> shared)
      : _inner(std::move(inner)), _shared(std::move(shared)) {}
  void PlayOneShot(std::string_view clip, float volume, float pitch, std::uint64_t sourceId) override {
    _inner->PlayOneShot(clip, volume, pitch, sourceId);
  }
  void Play(std::string_view clip, bool loop, float volume, float pitch, std::uint64_t sourceId) override {
    _inner->Play(clip, loop, volume, pitch, sourceId);
  }
  void Stop(std::uint64_t sourceId) override { _inner->Stop(sourceId); }
  void SetParameters(std::uint64_t sourceId, float volume, float pitch) override {
    _inner->SetParameters(sourceId, volume, pitch);
  }
  bool IsPlaying(std::uint64_t sourceId) const override {
    const bool playing = _inner->IsPlaying(sourceId);
    // The first value tells a clip length (true) from a playing answer (false). No source id is
    // kept, so answers can be matched only by position: a replay has to ask the same questions in
    // the same order.
    _shared->answers.push_back({false, playing, 0});
    return playing;
  }
  float ClipLength(std::string_view clip) const override {
    const float length = _inner->ClipLength(clip);
    _shared->answers.push_back({true, false, length});
    return length;
  }
  void SetClipFolder(const std::filesystem::path& folder) override { _inner->SetClipFolder(folder); }

 private:
  std::shared_ptr<IAudioDevice> _inner;
  std::shared_ptr<InputRecorder::Shared> _shared;
};

// A click between frames is the player's (or the bot's); one inside a frame is the game's own
// doing and comes back by itself in a replay.
class ClickRecorder final : public ButtonClickListener {
 public:
  explicit ClickRecorder(std::shared_ptr<InputRecorder::Shared> shared) : _shared(std::move(shared)) {}
  void Clicked(Button& button) override {
    if (_shared->inFrame) return;
    // A button is identified by its place in the world's list, so the third one is recorded as
    // number 2, with its object's name beside it. A button that is not in the list is not
    // recorded.
    const std::vector<Button*> buttons = button.World().FindObjectsOfType<Button>();
    const auto at = std::find(buttons.begin(), buttons.end(), &button);
    if (at == buttons.end()) return;
    RecordedEvent e;
    e.kind = RecordedEvent::Kind::Click;
    e.number = static_cast<std::uint32_t>(at - buttons.begin());
    e.text = button.GetGameObject().GetName();
    _shared->writer.Event(e);
  }

 private:
  std::shared_ptr<InputRecorder::Shared> _shared;
};

}  // namespace

InputRecorder::InputRecorder() : _shared(std::make_shared<Shared>()) {}
// Only flushes: the end mark comes from End(), so a recorder destroyed without that call leaves a
// recording with no mark.
InputRecorder::~InputRecorder() { Flush(); }

bool InputRecorder::Start(OutputFile file, const RecordingHeader& header, std::string& error) {
  return _shared->writer.Start(std::move(file), header, error);
}

bool InputRecorder::IsRecording() const { return _shared->writer.IsOpen(); }

void InputRecorder::Attach(Engine& world, std::shared_ptr<IInput> input, std::shared_ptr<IAudioDevice> audio) {
  // The services set below belong to the current engine, so this world has to be made current
  // first.
  world.MakeCurrent();
  // Copied before the move below, because BeginFrame() reads this source directly and not through
  // the decorator.
  _shared->input = input;
  Input::Set(std::make_shared<RecordingInput>(std::move(input)));
  AudioDevice::Set(std::make_shared<RecordingAudio>(std::move(audio), _shared));
  world.Services().Set<ButtonClickListener>(std::make_shared<ClickRecorder>(_shared));
  _shared->screenWidth = _shared->screenHeight = 0;  // a new world's size is told again
}

void InputRecorder::BeginFrame(float delta) {
  Shared& s = *_shared;
  // The size event precedes the frame it applies to. Attach() resets the stored size to 0 by 0, so
  // a world shown at 1280 by 720 writes one event at its first frame and then only when the size
  // changes.
  if (Screen::Width() != s.screenWidth || Screen::Height() != s.screenHeight) {
    s.screenWidth = Screen::Width();
    s.screenHeight = Screen::Height();
    RecordedEvent e;
    e.kind = RecordedEvent::Kind::Screen;
    e.number = static_cast<std::uint32_t>(s.screenWidth);
    e.number2 = static_cast<std::uint32_t>(s.screenHeight);
    s.writer.Event(e);
  }
  RecordedFrame& f = s.frame;
  f.delta = delta;
  // Sampled before the Step, since the down and up edges end with the engine's own frame. With no
  // input attached, the fields keep their earlier values.
  if (const IInput* in = s.input.get()) {
    f.stick = in->Joystick();
    f.pointer = in->PointerPosition();
    f.held = in->IsPointerHeld();
    f.down = in->PointerDown();
    f.up = in->PointerUp();
  }
  s.inFrame = true;
}

void InputRecorder::EndFrame() {
  Shared& s = *_shared;
  s.inFrame = false;
  // Takes every answer since the previous EndFrame(), so one asked between two frames goes into
  // the later frame. The clear is needed because a moved-from vector has no specified content.
  s.frame.audio = std::move(s.answers);
  s.answers.clear();
  s.writer.Frame(s.frame);
}

void InputRecorder::Note(const RecordedEvent& event) { _shared->writer.Event(event); }

void InputRecorder::NoteDoing(const std::string& words) {
  // Starts out empty, so empty words at first write nothing; "walk", "walk", "pay" gives two
  // events.
  if (words == _shared->doing) return;
  _shared->doing = words;
  RecordedEvent e;
  e.kind = RecordedEvent::Kind::Doing;
  e.text = words;
  _shared->writer.Event(e);
}

bool InputRecorder::Flush() { return _shared->writer.Flush(); }

void InputRecorder::End() { _shared->writer.End(); }

}  // namespace engine
