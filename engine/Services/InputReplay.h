#pragma once
// Plays a recording (engine/Services/InputRecording.h) back into the worlds a host makes: the
// game reads the recorded input, the sound device answers as the recorded one did, and the
// clicks, focus changes and screen sizes between frames happen again at their places. The host
// asks Next() before every frame and acts on what the recording says the host did (a restart,
// the end of counted play, the end of the run).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Services/InputRecording.h"

namespace engine {

class Engine;

class InputReplay {
 public:
  InputReplay();
  ~InputReplay();
  InputReplay(const InputReplay&) = delete;
  InputReplay& operator=(const InputReplay&) = delete;

  /// Reads and checks the whole file; false with the reason when it is not a readable recording.
  bool Open(const std::filesystem::path& file, std::string& error);
  /// Takes a recording already read (tests).
  void Open(Recording recording);
  const RecordingHeader& Header() const;
  /// Set when the file was cut off (a crash): it plays up to its last whole frame.
  const std::string& Warning() const;

  /// Installs the replayed input and sound answers in `world` (over a silent headless device).
  void Attach(Engine& world);

  enum class Step {
    Frame,     ///< step the world by `delta`: the frame's input is set
    Quit,      ///< the recorded host quit the game here (its save written) and booted a new one
    Kill,      ///< the same, killed: nothing more written
    PlayEnds,  ///< the recorded host's counted play ends here
    End,       ///< the recording is over
  };
  /// Applies what happened before the next frame to the current engine (clicks, focus, pause,
  /// screen size) and says what comes next.
  Step Next(float& delta);
  /// What the bot said it did, as of the frame just stepped.
  const std::string& Doing();
  /// Whether the replay has left the recorded run: a click found another button, or the game
  /// asked the sound device what it had not asked. Logged once when it happens.
  bool Diverged() const;
  /// Frames stepped so far.
  long long Frames() const;

  struct Shared;

 private:
  std::shared_ptr<Shared> _shared;
};

}  // namespace engine
