#include "engine/Services/DiskFileSystem.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::string Describe(const char* what, const std::filesystem::path& path, int err) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(err);
}

// Writes all of `bytes` to an open descriptor, retrying short writes and interrupts.
bool WriteFully(int fd, std::string_view bytes, int& err) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// `whole`: on a failed write, cut the file back to the length it had before (for appends, which
// have no temporary file to protect them). The length is taken once the file is open, so this
// assumes one writer per file, as the game's logs have.
bool WriteWithFlags(const std::filesystem::path& path, std::string_view bytes, int flags, bool sync, bool whole,
                    std::string& error) {
  int fd = ::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = Describe("Cannot open", path, errno);
    return false;
  }
  struct stat before {};
  if (whole && ::fstat(fd, &before) != 0) {
    error = Describe("Cannot inspect", path, errno);
    ::close(fd);
    return false;
  }
  int err = 0;
  bool ok = WriteFully(fd, bytes, err);
  if (!ok) {
    error = Describe("Cannot write", path, err);
    if (whole && ::ftruncate(fd, before.st_size) != 0)
      error += "; and cannot cut off the part written: " + std::string(std::strerror(errno));
  }
  if (ok && sync && ::fsync(fd) != 0) {
    ok = false;
    error = Describe("Cannot flush", path, errno);
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = Describe("Cannot close", path, errno);
  }
  return ok;
}

}  // namespace

std::optional<std::string> DiskFileSystem::Read(const std::filesystem::path& path, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = Describe("Cannot open", path, errno);
    return std::nullopt;
  }
  std::string out;
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = Describe("Cannot read", path, errno);
      ::close(fd);
      return std::nullopt;
    }
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

bool DiskFileSystem::Write(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
  return WriteWithFlags(path, bytes, O_TRUNC, /*sync=*/true, /*whole=*/false, error);
}

bool DiskFileSystem::Append(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
  // Appended logs are not fsynced: losing the last lines on a power cut is acceptable for them.
  return WriteWithFlags(path, bytes, O_APPEND, /*sync=*/false, /*whole=*/true, error);
}

bool DiskFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    error = "Cannot rename " + from.string() + " to " + to.string() + ": " + std::strerror(errno);
    return false;
  }
  // The rename itself lives in the folder: flush it too, so the new file survives a power cut.
  // Failing that only costs durability, not atomicity, so it is not reported.
  std::filesystem::path folder = to.parent_path();
  int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool DiskFileSystem::Remove(const std::filesystem::path& path, std::string& error) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    error = Describe("Cannot delete", path, errno);
    return false;
  }
  return true;
}

bool DiskFileSystem::CreateDirectories(const std::filesystem::path& path, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  if (ec || !std::filesystem::is_directory(path, ec)) {
    error = "Cannot create folder " + path.string() + ": " + (ec ? ec.message() : "a file is in the way");
    return false;
  }
  return true;
}

bool DiskFileSystem::Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool DiskFileSystem::HasEntry(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));  // a dangling link counts
}

}  // namespace engine
