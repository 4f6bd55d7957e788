#pragma once
// The raw file operations Files builds on (whole-file read, write, append, rename, remove),
// behind an interface so tests can swap the disk for memory and make any step fail.
// Every operation that can fail returns false (or nothing) and puts the reason in `error`.
// Reads take regular files only (a FIFO or a device is refused, never waited on); writes follow
// no link in the last part of the path and write regular files only (engine/Services/OutputFile.h).

#include <algorithm>
#include <cstdint>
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
  /// Whether a regular file is at `path` itself, not through a link: what a write may replace.
  virtual bool IsRegularFile(const std::filesystem::path& path) { return Exists(path); }

  /// What tells this entry from another one put at the same path later (the device and the
  /// inode on a disk); empty when nothing is there, or when this file system cannot tell.
  virtual std::string Identity(const std::filesystem::path&) { return {}; }

  /// The end of a file: its last `maxBytes` bytes (all of it when shorter) and its whole size,
  /// without reading the rest.
  struct FileEnd {
    std::string bytes;
    std::uint64_t size = 0;
  };
  virtual std::optional<FileEnd> ReadEnd(const std::filesystem::path& path, std::size_t maxBytes, std::string& error) {
    std::optional<std::string> all = Read(path, error);
    if (!all) return std::nullopt;
    const std::size_t keep = std::min(all->size(), maxBytes);
    return FileEnd{all->substr(all->size() - keep), all->size()};
  }
  /// Cuts a file back to its first `length` bytes (no longer than it is).
  virtual bool Truncate(const std::filesystem::path& path, std::uint64_t length, std::string& error) {
    std::optional<std::string> all = Read(path, error);
    if (!all) return false;
    if (length >= all->size()) return true;
    all->resize(static_cast<std::size_t>(length));
    // All or nothing, as a cut on a disk is: through a temporary, never a torn write in place.
    std::filesystem::path temp = path;
    temp += ".cut";
    std::string ignored;
    if (Write(temp, *all, error) && Rename(temp, path, error)) return true;
    Remove(temp, ignored);
    return false;
  }
};

}  // namespace engine
