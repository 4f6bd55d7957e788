#pragma once
// The one way the game opens a file to write, for every writer (the save and its temporaries, the
// analytics log, the hosts' reports, charts and screenshots): a symbolic link in the last part of
// the path is never followed, and only a regular file is written. A FIFO, a device, a socket or a
// folder in its place is refused at once, never blocked on, so a write cannot leave its folder
// through a planted link nor hang on a pipe. A host opens the outputs its command line names
// before the run with it, so a path that cannot be written is told before the run, not after.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// What is at `path` when it is not a regular file ("a symbolic link", "a folder", "a FIFO",
/// "a device", "a socket"); empty for a regular file or nothing at all. The link is not followed.
std::string DescribeNonRegular(const std::filesystem::path& path);

/// Opens `path` for writing (created with mode 0644 when absent, never truncated here) under the
/// rules above, in blocking mode once it is known to be a regular file. `append`: every write
/// goes to the end. The descriptor, or -1 with the reason alone in `error` ("it is a FIFO, not a
/// regular file", "Permission denied"); `created` tells whether this call made the file.
int OpenOutputDescriptor(const std::filesystem::path& path, bool append, std::string& error, bool* created = nullptr);

/// Writes all of `bytes` to an open descriptor, retrying short writes and interrupts; false with
/// the errno in `err` when a write fails.
bool WriteFully(int fd, std::string_view bytes, int& err);

/// An output a host names (a report, a chart, a screenshot): opened before the run, written in
/// one piece at its end. Move-only; closes its descriptor when it goes.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// False with the reason alone in `error` (no folder, no permission, not a regular file).
  bool Open(const std::filesystem::path& path, std::string& error);
  bool IsOpen() const { return _fd >= 0; }
  const std::filesystem::path& Path() const { return _path; }
  /// Whether Open made the file (it was not there before).
  bool Created() const { return _created; }
  /// Whether both are the same file on the disk, whatever the names (a hard link, `a/../b`).
  bool IsSameFile(const OutputFile& other) const;
  /// Whether the file at `path` (links followed) is this one.
  bool IsSameFileAs(const std::filesystem::path& path) const;
  /// Replaces what the file holds with `bytes`, flushed to the device; false with the reason (a
  /// full disk, an I/O error).
  bool Replace(std::string_view bytes, std::string& error);
  /// Adds `bytes` at the end of what the file holds, not flushed to the device (an output written
  /// as the run goes, such as a recording); false with the reason.
  bool Append(std::string_view bytes, std::string& error);
  /// Closes it, and removes it when Open made it: for a run refused before it started.
  void Discard();

 private:
  int _fd = -1;
  std::filesystem::path _path;
  std::uint64_t _device = 0, _inode = 0;
  bool _created = false;
};

/// Why nothing may be written at `path` while a game keeps its files in `folder` (empty when it
/// may): it is the folder or under it, by any spelling (`..`, links). Looks at names only, so it
/// can come before anything is made.
std::string InsideFolderCheck(const std::filesystem::path& path, const std::filesystem::path& folder);
/// Why `output` may not be written while a game keeps its files in `folder` (empty when it may):
/// it is in the folder or under it (by any spelling: `..`, links), or it is one of the folder's
/// files under another name. The folder need not exist yet.
std::string OutsideFolderCheck(const OutputFile& output, const std::filesystem::path& folder);

}  // namespace engine
