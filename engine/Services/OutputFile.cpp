/*
 * Opens regular files for writing, refuses other kinds, and writes through raw POSIX descriptors.
 * OutputFile owns one descriptor from Open until it is moved from, discarded, reopened or
 * destroyed, and remembers the device and inode found at Open to recognise the same file under
 * other names. The two folder checks return a reason text, empty when they find no objection.
 */
#include "engine/Services/OutputFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string NotRegular(const char* kind) { return "it is " + std::string(kind) + ", not a regular file"; }

}  // namespace

bool WriteFully(int fd, std::string_view bytes, int& err) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  // write may take fewer bytes than asked: if 4 of 10 go out, the loop asks again for the other 6.
  // On success err is left alone, so callers start it at 0.
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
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

std::string DescribeNonRegular(const std::filesystem::path& path) {
  struct stat st {};
  // A failed lstat also gives an empty answer, which leaves the open that follows to report the
  // reason.
  if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  return KindOf(st.st_mode);
}

int OpenOutputDescriptor(const std::filesystem::path& path, bool append, std::string& error, bool* created) {
  if (created) *created = false;
  const std::string kind = DescribeNonRegular(path);
  if (!kind.empty()) {
    error = NotRegular(kind.c_str());
    return -1;
  }
  // O_NONBLOCK: a FIFO that appears between the look above and the open fails at once (no
  // reader) instead of waiting for one; O_NOFOLLOW: a link planted there fails too.
  const int flags = O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : 0);
  // Exclusive creation succeeds only if this call makes the file, which is how `made` is known; an
  // existing file is then opened without O_CREAT.
  int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0644);
  const bool made = fd >= 0;
  if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    const int err = errno;
    if (err == ELOOP)
      error = NotRegular("a symbolic link");
    else if (err == ENXIO)
      error = NotRegular("a FIFO");
    else
      error = std::strerror(err);
    return -1;
  }
  struct stat st {};
  // Checks the object actually opened, since the path may have changed after the first look.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = NotRegular(KindOf(st.st_mode));
    ::close(fd);
    return -1;
  }
  // Clears just the one flag, so that O_APPEND survives and later writes block normally.
  const int fl = ::fcntl(fd, F_GETFL);
  if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
  if (created) *created = made;
  return fd;
}

OutputFile::~OutputFile() {
  if (_fd >= 0) ::close(_fd);
}

// The member initialisers have already set _fd to -1, so the assignment finds nothing to close.
OutputFile::OutputFile(OutputFile&& other) noexcept { *this = std::move(other); }

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    if (_fd >= 0) ::close(_fd);
    _fd = other._fd;
    _path = std::move(other._path);
    _device = other._device;
    _inode = other._inode;
    _created = other._created;
    other._fd = -1;
  }
  return *this;
}

bool OutputFile::Open(const std::filesystem::path& path, std::string& error) {
  *this = OutputFile{};
  const int fd = OpenOutputDescriptor(path, /*append=*/false, error, &_created);
  if (fd < 0) return false;
  struct stat st {};
  ::fstat(fd, &st);
  _fd = fd;
  _path = path;
  _device = static_cast<std::uint64_t>(st.st_dev);
  _inode = static_cast<std::uint64_t>(st.st_ino);
  return true;
}

bool OutputFile::IsSameFile(const OutputFile& other) const {
  // Objects that were never opened both hold device 0 and inode 0, and would compare equal without
  // the open checks.
  return IsOpen() && other.IsOpen() && _device == other._device && _inode == other._inode;
}

bool OutputFile::IsSameFileAs(const std::filesystem::path& path) const {
  struct stat st {};
  return IsOpen() && ::stat(path.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_dev) == _device &&
         static_cast<std::uint64_t>(st.st_ino) == _inode;
}

bool OutputFile::Replace(std::string_view bytes, std::string& error) {
  if (!IsOpen()) {
    error = "it is not open";
    return false;
  }
  int err = 0;
  // Truncating does not move the file offset; without the seek, a Replace after a 10-byte Append
  // would start at byte 10 and leave zeros before it.
  if (::ftruncate(_fd, 0) != 0 || ::lseek(_fd, 0, SEEK_SET) < 0)
    err = errno;
  else if (WriteFully(_fd, bytes, err) && ::fsync(_fd) != 0)
    err = errno;
  if (err != 0) {
    error = std::strerror(err);
    return false;
  }
  return true;
}

bool OutputFile::Append(std::string_view bytes, std::string& error) {
  if (!IsOpen()) {
    error = "it is not open";
    return false;
  }
  int err = 0;
  // Open passes append=false, so the end has to be sought here before each write.
  if (::lseek(_fd, 0, SEEK_END) < 0)
    err = errno;
  else
    WriteFully(_fd, bytes, err);
  if (err != 0) {
    error = std::strerror(err);
    return false;
  }
  return true;
}

void OutputFile::Discard() {
  if (!IsOpen()) return;
  ::close(_fd);
  // Keeps the destructor from closing the same number again, and makes a second Discard do
  // nothing.
  _fd = -1;
  if (_created) ::unlink(_path.c_str());
}

std::string InsideFolderCheck(const std::filesystem::path& path, const std::filesystem::path& folder) {
  std::error_code ec;
  // weakly_canonical resolves links in the part that exists and only normalises the rest, so
  // neither path needs to exist yet.
  const std::filesystem::path out = std::filesystem::weakly_canonical(std::filesystem::absolute(path), ec);
  const std::filesystem::path inside = std::filesystem::weakly_canonical(std::filesystem::absolute(folder), ec);
  auto o = out.begin();
  bool under = !inside.empty();
  // Compares whole parts, so "/data/x" is under "/data" while "/data2/x" is not.
  for (auto f = inside.begin(); under && f != inside.end(); ++f, ++o)
    under = o != out.end() && (f->empty() || *o == *f);  // a trailing separator is an empty part
  return under ? "it is inside the data folder '" + folder.string() + "', which holds the save" : std::string();
}

std::string OutsideFolderCheck(const OutputFile& output, const std::filesystem::path& folder) {
  if (std::string inside = InsideFolderCheck(output.Path(), folder); !inside.empty()) return inside;
  // The same file by another name (a hard link to the save, say) would be written over as well.
  std::error_code ec;
  // With ec given, a folder that cannot be opened yields an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (output.IsSameFileAs(entry.path()))
      return "it is the data folder's '" + entry.path().filename().string() + "' under another name";
  return {};
}

}  // namespace engine
