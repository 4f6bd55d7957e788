#pragma once
// The real file system (POSIX). Write fsyncs the file before closing it, so a rename that
// follows publishes complete contents only; Append cuts a write that failed part-way back off.
// Reads refuse what is not a regular file; writes open through OpenOutputDescriptor.

#include "engine/Services/IFileSystem.h"

namespace engine {

class DiskFileSystem final : public IFileSystem {
 public:
  std::optional<std::string> Read(const std::filesystem::path& path, std::string& error) override;
  bool Write(const std::filesystem::path& path, std::string_view bytes, std::string& error) override;
  bool Append(const std::filesystem::path& path, std::string_view bytes, std::string& error) override;
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) override;
  bool Remove(const std::filesystem::path& path, std::string& error) override;
  bool CreateDirectories(const std::filesystem::path& path, std::string& error) override;
  bool Exists(const std::filesystem::path& path) override;
  bool HasEntry(const std::filesystem::path& path) override;
  bool IsRegularFile(const std::filesystem::path& path) override;
  std::string Identity(const std::filesystem::path& path) override;
  std::optional<FileEnd> ReadEnd(const std::filesystem::path& path, std::size_t maxBytes, std::string& error) override;
  bool Truncate(const std::filesystem::path& path, std::uint64_t length, std::string& error) override;
};

}  // namespace engine
