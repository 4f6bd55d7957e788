#pragma once
// One game at a time on a data folder: a host takes the folder's lock before its first game
// starts and holds it to the end of the run. The lock is an flock on `magicschool.lock` in the
// folder, so the system lets it go when the process ends in any way (a kill, a crash): a lock
// file left behind never blocks the next game. The file holds the holder's process id, for the
// message the second game gives.

#include <filesystem>
#include <string>

namespace engine {

class FolderLock {
 public:
  static constexpr const char* kFileName = "magicschool.lock";

  FolderLock() = default;
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  enum class Outcome {
    Taken,   ///< this process holds the folder now
    InUse,   ///< another process holds it; `error` names it
    Failed,  ///< the lock file cannot be made or locked; `error` says why
  };
  /// Takes the lock of `folder` (which must exist) without waiting.
  Outcome Take(const std::filesystem::path& folder, std::string& error);
  bool IsHeld() const { return _fd >= 0; }

 private:
  int _fd = -1;
};

}  // namespace engine
