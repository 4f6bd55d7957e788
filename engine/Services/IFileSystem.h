#pragma once
// The raw file operations Files builds on (whole-file read, write, append, rename, remove),
// behind an interface so tests can swap the disk for memory and make any step fail.
// Every operation that can fail returns false (or nothing) and puts the reason in `error`.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class IFileSystem {
 public:
  virtual ~IFileSystem() = default;

  /// The whole file as bytes; nothing when it is absent or unreadable.
  virtual std::optional<std::string> Read(const std::filesystem::path& path, std::string& error) = 0;
  /// Creates or truncates `path` and writes `bytes`, flushed to the device before it returns.
  virtual bool Write(const std::filesystem::path& path, std::string_view bytes, std::string& error) = 0;
  /// Appends `bytes` to `path`, creating it when absent: all of them or none (a write cut short,
  /// by a full disk say, is cut back off), so a log of whole lines stays one of whole lines.
  virtual bool Append(const std::filesystem::path& path, std::string_view bytes, std::string& error) = 0;
  /// Moves a file (or a folder) to `to`, replacing a file there in one step.
  virtual bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) = 0;
  /// Removes a file; an absent file is not an error.
  virtual bool Remove(const std::filesystem::path& path, std::string& error) = 0;
  /// Creates a folder and its missing parents; an existing folder is not an error.
  virtual bool CreateDirectories(const std::filesystem::path& path, std::string& error) = 0;
  /// Whether a file (not a folder) is at `path`.
  virtual bool Exists(const std::filesystem::path& path) = 0;
  /// Whether anything at all is at `path`: a file, a folder, a link or a device.
  virtual bool HasEntry(const std::filesystem::path& path) { return Exists(path); }
};

}  // namespace engine
