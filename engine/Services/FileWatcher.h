#pragma once
// Tells a host which files under a folder changed, once each change has settled. Editors save in
// bursts (a write to a temporary file and a rename over the original, or several writes in a row),
// so a path is handed out only after it has been quiet for the settle time, and once per burst.
// The watcher belongs to the host, not to an engine: it outlives the games a run restarts.
//
//   auto watcher = InotifyFileWatcher::Open("content", {}, error);
//   for (const std::string& path : watcher->TakeSettled()) ...   // "assets/PriceList.json"
//
// InotifyFileWatcher watches the folder and every folder below it (Linux); ScriptedFileWatcher is
// the double tests drive by hand.

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class FileWatcher {
 public:
  virtual ~FileWatcher() = default;
  /// The paths that changed (written, created, renamed onto, deleted) and have been quiet since
  /// for the settle time, relative to the watched folder with '/' between folders, each once, in
  /// the order their bursts began. Never blocks.
  virtual std::vector<std::string> TakeSettled() = 0;
};

/// Coalesces raw change notes into settled paths. Times are seconds on any steady clock.
class ChangeSettler {
 public:
  explicit ChangeSettler(double settleSeconds) : _settle(settleSeconds) {}
  void Note(const std::string& path, double now);
  std::vector<std::string> TakeSettled(double now);
  bool HasPending() const { return !_pending.empty(); }

 private:
  struct Pending {
    double last = 0;      // time of the latest note
    long long order = 0;  // when the burst began, for the order paths are handed out
  };
  double _settle;
  long long _nextOrder = 0;
  std::map<std::string, Pending> _pending;
};

struct FileWatchOptions {
  /// Quiet time before a change is handed out, in seconds of wall time. Default 0.2: longer than
  /// the gap between an editor's write and its rename, short enough to feel immediate.
  double settleSeconds = 0.2;
};

class InotifyFileWatcher final : public FileWatcher {
 public:
  /// Watches `folder` and every folder below it (also folders made later). Null with `error`
  /// when the folder cannot be watched.
  static std::unique_ptr<InotifyFileWatcher> Open(const std::filesystem::path& folder, FileWatchOptions options,
                                                  std::string& error);
  ~InotifyFileWatcher() override;
  InotifyFileWatcher(const InotifyFileWatcher&) = delete;
  InotifyFileWatcher& operator=(const InotifyFileWatcher&) = delete;

  std::vector<std::string> TakeSettled() override;

 private:
  InotifyFileWatcher(int fd, std::filesystem::path folder, FileWatchOptions options);
  bool AddTree(const std::string& relative, std::string& error);
  void Drain(double now);
  static double Now();

  int _fd = -1;
  std::filesystem::path _folder;
  std::map<int, std::string> _folders;  // watch descriptor -> folder relative to _folder ("" for it)
  ChangeSettler _settler;
};

/// The test double: Change() notes a path as changed and settled at once; TakeSettled() hands
/// out what was noted (each path once, in order) and forgets it.
class ScriptedFileWatcher final : public FileWatcher {
 public:
  void Change(const std::string& path);
  std::vector<std::string> TakeSettled() override;

 private:
  std::vector<std::string> _changed;
};

}  // namespace engine
