#pragma once
// Whole-file access and the per-app persistent folder, as a platform service
// (`Files::Get()`). Paths are plain filesystem paths; saves go in PersistentDataPath().
// Nothing here logs: each operation returns its outcome and the reason, and the caller
// decides what to tell the player or the log.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Services/IFileSystem.h"

namespace engine {

class Engine;

class Files {
 public:
  /// The service of the current engine (or of `engine`), made on first use over the real disk.
  static Files& Get();
  static Files& Get(Engine& engine);

  explicit Files(std::shared_ptr<IFileSystem> fileSystem = nullptr);  // null: the real disk
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // ---- the persistent folder ----
  /// The per-app writable folder. The host sets it (the app's preference folder, the sim's
  /// --data-dir); when none was set, a fresh folder under the system temp folder is made on first
  /// call and removed again with this service, so headless runs and tests leave nothing behind.
  const std::filesystem::path& PersistentDataPath();
  /// Takes effect for later calls; the folder itself is created by the first write into it.
  void SetPersistentDataPath(std::filesystem::path path);
  /// True once each time the folder at PersistentDataPath() is another one than at the last call:
  /// removed (and made again by a write) or swapped for another folder while the game runs. The
  /// first call only takes note of the folder there.
  bool PersistentFolderReplaced();

  // ---- whole-file operations ----
  /// The file's bytes (UTF-8 text is bytes here); nothing, with the reason in `error`, when it
  /// is absent or unreadable.
  std::optional<std::string> ReadAllText(const std::filesystem::path& path, std::string* error = nullptr);
  /// Replaces the file atomically: writes `<path>.tmp`, flushes it to the device, then renames it
  /// over `path`. On failure the old file is untouched, the temporary one removed, and false
  /// returned with the reason. Creates the file's folder when missing. When something that is not
  /// a regular file (a folder, a link, a FIFO) holds `<path>.tmp`, it is left alone and the
  /// temporary is `<path>.tmp1` (then 2, …) instead.
  bool WriteAllText(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);
  /// Appends to the file, all of `text` or none of it (for logs of whole lines; not flushed).
  /// Creates the file and its folder when missing.
  /// Every write here refuses a target that is a link, a FIFO, a device or a folder.
  bool AppendAllText(const std::filesystem::path& path, std::string_view text, std::string* error = nullptr);
  /// Moves a file or a folder to `to`, replacing a file there (to set a file aside, say).
  bool Move(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);
  /// True when no file is left at `path` (an absent file counts as deleted).
  bool Delete(const std::filesystem::path& path, std::string* error = nullptr);
  /// Whether a file (not a folder) is at `path`.
  bool Exists(const std::filesystem::path& path);
  /// Whether anything at all (a file, a folder, a link) is at `path`.
  bool HasEntry(const std::filesystem::path& path);
  static std::filesystem::path Combine(const std::filesystem::path& dir, std::string_view name) { return dir / name; }

  // ---- the file system underneath (tests swap it for a MemoryFileSystem) ----
  IFileSystem& FileSystem() { return *_fileSystem; }
  void SetFileSystem(std::shared_ptr<IFileSystem> fileSystem);

 private:
  std::shared_ptr<IFileSystem> _fileSystem;
  std::filesystem::path _persistentDataPath;
  std::filesystem::path _madeTempFolder;  // the headless default this service created, if any
  std::string _folderIdentity;            // of the persistent folder at the last look; empty: none
  bool _folderNoted = false;
};

}  // namespace engine
