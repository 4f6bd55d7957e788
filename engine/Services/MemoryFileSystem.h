#pragma once
// A file system held in memory, for tests. Any kind of operation can be made to fail; a failing
// Write still leaves the first half of its bytes behind, as a torn write on a real disk would, so
// code that skips the temporary file shows the damage. A failing Append leaves nothing, as the
// disk's cuts its torn part back off, unless short appends are asked for (a disk whose cut-back
// failed too). Like a disk, it refuses to write into a folder that was never created or onto one.

#include <map>
#include <set>
#include <vector>

#include "engine/Services/IFileSystem.h"

namespace engine {

enum class FileOp { Read, Write, Append, Rename, Remove, CreateDirectories };

class MemoryFileSystem final : public IFileSystem {
 public:
  std::optional<std::string> Read(const std::filesystem::path& path, std::string& error) override;
  bool Write(const std::filesystem::path& path, std::string_view bytes, std::string& error) override;
  bool Append(const std::filesystem::path& path, std::string_view bytes, std::string& error) override;
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) override;
  bool Remove(const std::filesystem::path& path, std::string& error) override;
  bool CreateDirectories(const std::filesystem::path& path, std::string& error) override;
  bool Exists(const std::filesystem::path& path) override;
  bool HasEntry(const std::filesystem::path& path) override;

  /// Every operation of kind `op` fails (with "injected failure") until cleared.
  void SetFailure(FileOp op, bool failing);
  /// A failing Append leaves the first half of its bytes behind.
  void SetShortAppends(bool shortAppends) { _shortAppends = shortAppends; }
  /// Paths of all files, sorted.
  std::vector<std::string> ListFiles() const;

 private:
  static std::string Key(const std::filesystem::path& path);
  bool Fails(FileOp op, const std::filesystem::path& path, std::string& error) const;
  bool FolderExists(const std::filesystem::path& path) const;
  bool CanWriteFile(const std::filesystem::path& path, std::string& error) const;

  std::map<std::string, std::string> _files;
  std::set<std::string> _folders;
  std::set<FileOp> _failing;
  bool _shortAppends = false;
};

}  // namespace engine
