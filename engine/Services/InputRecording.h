#pragma once
// A run's inputs as a file (docs/replay.md): a header (what the run needs to start the same way)
// and then, in order, the frames the host stepped (their time and the input the game read) and
// the things that happened between them (a click, a change of focus, a restart). The writer
// streams it to an OutputFile as the run goes; the reader checks a whole file before a replay
// starts, so a broken one is told before anything runs.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/Services/OutputFile.h"

namespace engine {

/// What a run needs to start as the recorded one did.
struct RecordingHeader {
  std::string gameVersion;        ///< The game that recorded it (GameVersion()).
  std::uint64_t contentHash = 0;  ///< ContentHash() of the content folder it ran on.
  std::uint32_t seed = 1;
  float sdkDelay = 0;       ///< Seconds the stand-in SDKs took to become ready.
  std::string host;         ///< "sim" or "window".
  std::string bot;          ///< The bot that played ("full", "guidance"), empty for a person.
  double restartEvery = 0;  ///< The simulator's restart schedule, game minutes (0: none).
  double killEvery = 0;     ///< The same for kills.
  /// The data folder's files as the run found them (name, bytes): the save it started from.
  std::vector<std::pair<std::string, std::string>> startFiles;
};

/// One answer of the sound device the game acted on: whether a voice still played, or a
/// clip's length (the window's device knows real lengths, the headless one does not).
struct AudioAnswer {
  bool isLength = false;
  bool playing = false;
  float length = 0;
  bool operator==(const AudioAnswer&) const = default;
};

/// One step of the world and the input the game read during it.
struct RecordedFrame {
  float delta = 0;  ///< The real seconds the host stepped.
  glm::vec2 stick{0.0f};
  glm::vec2 pointer{0.0f};
  bool held = false, down = false, up = false;
  std::vector<AudioAnswer> audio;
};

/// What happened between two frames, in the order it happened.
struct RecordedEvent {
  enum class Kind : std::uint8_t {
    Focus = 1,     ///< the window gained (flag) or lost focus; the game saves on a loss
    Pause = 2,     ///< the window was minimised (flag) or restored
    Click = 3,     ///< a button was clicked: `number` is its place among the world's active buttons
    Screen = 4,    ///< the drawable's size changed to `number` × `number2` pixels
    Restart = 5,   ///< the simulator quit (flag false) or killed (flag true) the game and booted a new one
    PlayEnds = 6,  ///< the simulator's counted play ends here (the frames after it settle the run)
    Doing = 7,     ///< what the bot said it was doing changed to `text` (the report shows it)
  };
  Kind kind = Kind::Focus;
  bool flag = false;
  std::uint32_t number = 0, number2 = 0;
  std::string text;  ///< Click: the button's object name (checked on replay); Doing: the words.
  bool operator==(const RecordedEvent&) const = default;
};

/// A whole recording as read back.
struct Recording {
  RecordingHeader header;
  struct Item {
    bool isFrame = true;
    RecordedFrame frame;
    RecordedEvent event;
  };
  std::vector<Item> items;
  bool ended = false;   ///< The end mark was there (the run ended, it was not cut off).
  std::string warning;  ///< Set when a cut-off last record was dropped.
};

/// The game's version, as the build names it.
std::string GameVersion();
/// A hash of every regular file under `folder` (relative names and bytes, in name order): two
/// folders with the same hash hold the same content. 0 when the folder cannot be read.
/// `overrides` (a run's changes to data asset fields, as their texts) are part of the content the
/// run played on, so they go into the hash after the files; none leaves the folder's hash alone.
std::uint64_t ContentHash(const std::filesystem::path& folder, const std::vector<std::string>& overrides = {});

/// The data folder's files a recording starts from: its regular files but the lock and the
/// analytics log (which the game only appends to). A file over 16 MB is left out with a warning.
std::vector<std::pair<std::string, std::string>> ReadStartFiles(const std::filesystem::path& dataDir);
/// Why a recording with `header` would not replay the same here (another game version, other
/// content under `contentRoot`, or other overrides of its fields); empty when it would.
std::string ReplayMismatch(const RecordingHeader& header, const std::filesystem::path& contentRoot,
                           const std::vector<std::string>& overrides = {});
/// Puts the recording's starting save into `dataDir`, which must hold no file but the lock (a
/// replay never overwrites a save); false with the reason.
bool PrepareReplayFolder(const RecordingHeader& header, const std::filesystem::path& dataDir, std::string& error);

/// Streams a recording to an open output: the header at once, records into a buffer written out
/// every kFlushFrames frames and on Flush(), so a crash loses at most the last second.
class RecordingWriter {
 public:
  static constexpr int kFlushFrames = 60;

  /// Takes the output and writes the header; false with the reason.
  bool Start(OutputFile file, const RecordingHeader& header, std::string& error);
  bool IsOpen() const { return _file.IsOpen(); }
  void Frame(const RecordedFrame& frame);
  void Event(const RecordedEvent& event);
  /// Writes what is buffered; false (and one logged warning for the run) when the disk refuses.
  bool Flush();
  /// Marks the end and flushes; nothing is written after it.
  void End();

 private:
  OutputFile _file;
  std::string _buffer;
  RecordedFrame _last;  // what unchanged parts of the next frame compare with
  int _framesSinceFlush = 0;
  bool _ended = false, _warned = false;
};

/// Reads a recording; false with the reason when it is not one (another format, a broken
/// record). A record cut off at the end is dropped with `warning` set: the file is what a crash left.
bool ParseRecording(std::string_view bytes, Recording& out, std::string& error);
/// The bytes of a recording (the writer's encoding), for tests and tools.
std::string EncodeRecording(const Recording& recording);

}  // namespace engine
