#pragma once
// Records a run's input as the game reads it (engine/Services/InputRecording.h), for a replay
// that reaches the same state. The host attaches it to every world it makes: the recorder then
// stands between the world and the input the player or the bot feeds (an IInput that passes
// everything on), between the world and its sound device (the answers the game acts on: a clip's
// length, whether a voice still plays), and hears every button click. The host brackets each
// Step with BeginFrame/EndFrame and notes what it does between frames (focus, restarts). The
// file is written as the run goes, so a crash leaves it readable up to the last flush.

#include <memory>
#include <string>

#include "engine/Services/InputRecording.h"

namespace engine {

class Engine;
class IAudioDevice;
class IInput;

class InputRecorder {
 public:
  InputRecorder();
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  /// Takes the output (checked and opened by the host) and writes the header; false with the reason.
  bool Start(OutputFile file, const RecordingHeader& header, std::string& error);
  bool IsRecording() const;
  /// Puts the recorder between `world` and `input` and `audio`, and listens to its buttons. A world
  /// made later (a restart) is attached again; the one before must be gone or never step again.
  void Attach(Engine& world, std::shared_ptr<IInput> input, std::shared_ptr<IAudioDevice> audio);

  /// Before a Step of `delta` real seconds: takes the input the game will read in it.
  void BeginFrame(float delta);
  /// After the Step: the frame goes into the recording.
  void EndFrame();
  /// Something the host did between frames (focus, pause, restart, the end of counted play).
  void Note(const RecordedEvent& event);
  /// What the bot says it does, kept when it changed.
  void NoteDoing(const std::string& words);
  /// Writes what is buffered (the pause menu's "save the recording so far").
  bool Flush();
  /// Marks the end of the run and flushes; call before the host's closing save.
  void End();

  struct Shared;

 private:
  std::shared_ptr<Shared> _shared;  // also held by the decorators a world keeps
};

}  // namespace engine
