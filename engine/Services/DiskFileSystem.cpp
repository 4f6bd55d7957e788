#include "engine/Services/DiskFileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Services/OutputFile.h"

namespace engine {

namespace {

std::string Describe(const char* what, const std::filesystem::path& path, int err) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(err);
}

// `whole`: on a failed write, cut the file back to the length it had before (for appends, which
// have no temporary file to protect them). The length is taken once the file is open, so this
// assumes one writer per file, as the game's logs have. Not `whole`: the file is emptied first.
bool WriteWithFlags(const std::filesystem::path& path, std::string_view bytes, bool append, bool sync, bool whole,
                    std::string& error) {
  const int fd = OpenOutputDescriptor(path, append, error);
  if (fd < 0) {
    error = "Cannot write " + path.string() + ": " + error;
    return false;
  }
  struct stat before {};
  if (whole && ::fstat(fd, &before) != 0) {
    error = Describe("Cannot inspect", path, errno);
    ::close(fd);
    return false;
  }
  if (!append && ::ftruncate(fd, 0) != 0) {
    error = Describe("Cannot empty", path, errno);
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

// Opens a file to read: links are followed (a content folder may use them), but only a regular
// file is read. O_NONBLOCK keeps a FIFO from waiting for a writer before it is refused.
int OpenForReading(const std::filesystem::path& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = Describe("Cannot open", path, errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    std::string kind = DescribeNonRegular(path);  // the link itself, when it is one
    if (kind.empty() || kind == "a symbolic link") kind = S_ISDIR(st.st_mode) ? "a folder" : "a FIFO or a device";
    error = "Cannot read " + path.string() + ": it is " + kind + ", not a regular file";
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::optional<std::string> DiskFileSystem::Read(const std::filesystem::path& path, std::string& error) {
  const int fd = OpenForReading(path, error);
  if (fd < 0) return std::nullopt;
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
  return WriteWithFlags(path, bytes, /*append=*/false, /*sync=*/true, /*whole=*/false, error);
}

bool DiskFileSystem::Append(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
  // Appended logs are not fsynced: losing the last lines on a power cut is acceptable for them.
  return WriteWithFlags(path, bytes, /*append=*/true, /*sync=*/false, /*whole=*/true, error);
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

bool DiskFileSystem::IsRegularFile(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec));
}

std::string DiskFileSystem::Identity(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

std::optional<IFileSystem::FileEnd> DiskFileSystem::ReadEnd(const std::filesystem::path& path, std::size_t maxBytes,
                                                            std::string& error) {
  const int fd = OpenForReading(path, error);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  ::fstat(fd, &st);
  FileEnd end;
  end.size = static_cast<std::uint64_t>(st.st_size);
  const std::uint64_t keep = std::min<std::uint64_t>(end.size, maxBytes);
  end.bytes.resize(static_cast<std::size_t>(keep));
  std::size_t got = 0;
  while (got < end.bytes.size()) {
    const ssize_t n =
        ::pread(fd, end.bytes.data() + got, end.bytes.size() - got, static_cast<off_t>(end.size - keep + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = Describe("Cannot read", path, errno);
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;  // cut shorter meanwhile
    got += static_cast<std::size_t>(n);
  }
  end.bytes.resize(got);
  ::close(fd);
  return end;
}

bool DiskFileSystem::Truncate(const std::filesystem::path& path, std::uint64_t length, std::string& error) {
  const int fd = OpenOutputDescriptor(path, /*append=*/false, error);
  if (fd < 0) {
    error = "Cannot cut " + path.string() + ": " + error;
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && static_cast<std::uint64_t>(st.st_size) > length) ok = ::ftruncate(fd, static_cast<off_t>(length)) == 0;
  if (!ok) error = Describe("Cannot cut", path, errno);
  ::close(fd);
  return ok;
}

}  // namespace engine
