#pragma once
// Where the SDK stand-ins deliver their calls: one JSON object per line in `analytics.jsonl` in
// the persistent folder, appended as each call is made, and the same lines kept in memory for
// tests. A service (`SdkEventLog::Get()`). When the file cannot be written it logs one warning
// for the run and goes on; the line is still kept in Lines() and later calls try the file again.
// The file holds whole lines only: a line goes in whole or not at all, and a piece of a line left
// by an earlier crash is cut off before the next line goes in (only the file's last 64 KiB are
// ever read). A log that is not a regular file (a FIFO, a link, a folder) is not written.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Engine;

class SdkEventLog {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  static SdkEventLog& Get();
  static SdkEventLog& Get(Engine& engine);
  explicit SdkEventLog(Engine& engine) : _engine(engine) {}

  /// Appends one line: a JSON object, without its newline.
  void Write(std::string line);

  /// Every line delivered in this run, in call order, whether or not the file took it.
  const std::vector<std::string>& Lines() const { return _lines; }
  void ClearLines() { _lines.clear(); }
  /// The log file: the persistent folder / analytics.jsonl.
  std::filesystem::path FilePath() const;

 private:
  std::optional<std::string> MendEnd(const std::filesystem::path& path, std::string& error);

  Engine& _engine;
  std::vector<std::string> _lines;
  bool _warned = false;
  bool _checkEnd = true;  // look at the file's end before the next line: first write, after a failure
};

}  // namespace engine
