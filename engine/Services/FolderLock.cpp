#include "engine/Services/FolderLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine/Services/OutputFile.h"

namespace engine {

FolderLock::~FolderLock() {
  if (_fd >= 0) ::close(_fd);  // closing the last descriptor lets the lock go
}

FolderLock::Outcome FolderLock::Take(const std::filesystem::path& folder, std::string& error) {
  const std::filesystem::path path = folder / kFileName;
  const int fd = OpenOutputDescriptor(path, /*append=*/false, error);
  if (fd < 0) {
    error = "cannot lock the data folder: " + path.string() + ": " + error;
    return Outcome::Failed;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      // The descriptor is write-only (as every output is opened); the holder's id is read apart.
      std::string pid;
      const int in = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      char holder[32] = {};
      if (in >= 0 && ::read(in, holder, sizeof holder - 1) > 0) pid = holder;
      if (in >= 0) ::close(in);
      pid.erase(pid.find_last_not_of(" \n") + 1);
      error = "the data folder '" + folder.string() + "' is in use by another game" +
              (pid.empty() ? std::string() : " (process " + pid + ")") +
              "; quit that one first, or give this one another --data-dir";
    } else {
      error = "cannot lock the data folder: " + path.string() + ": " + std::strerror(err);
    }
    ::close(fd);
    return err == EWOULDBLOCK ? Outcome::InUse : Outcome::Failed;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    (void)written;  // the id only makes the other game's message clearer
  }
  _fd = fd;
  return Outcome::Taken;
}

}  // namespace engine
