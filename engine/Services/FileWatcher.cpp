#include "engine/Services/FileWatcher.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include <sys/inotify.h>
#include <unistd.h>

namespace engine {

// ---- ChangeSettler ----

void ChangeSettler::Note(const std::string& path, double now) {
  auto [it, added] = _pending.try_emplace(path);
  if (added) it->second.order = _nextOrder++;
  it->second.last = now;
}

std::vector<std::string> ChangeSettler::TakeSettled(double now) {
  std::vector<std::pair<long long, std::string>> settled;
  for (auto it = _pending.begin(); it != _pending.end();) {
    if (now - it->second.last >= _settle) {
      settled.emplace_back(it->second.order, it->first);
      it = _pending.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(settled.begin(), settled.end());
  std::vector<std::string> out;
  out.reserve(settled.size());
  for (auto& [order, path] : settled) out.push_back(std::move(path));
  return out;
}

// ---- InotifyFileWatcher ----

namespace {
// What makes a file's content differ: a finished write, a rename onto it, a new or removed file.
// IN_MODIFY is included for writers that never close (a settle time later they are done anyway).
constexpr std::uint32_t kFileEvents =
    IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ATTRIB;
}  // namespace

std::unique_ptr<InotifyFileWatcher> InotifyFileWatcher::Open(const std::filesystem::path& folder,
                                                             FileWatchOptions options, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    error = "cannot watch '" + folder.string() + "': not a folder";
    return nullptr;
  }
  const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot watch '") + folder.string() + "': " + std::strerror(errno);
    return nullptr;
  }
  std::unique_ptr<InotifyFileWatcher> watcher(new InotifyFileWatcher(fd, folder, options));
  if (!watcher->AddTree("", error)) return nullptr;
  return watcher;
}

InotifyFileWatcher::InotifyFileWatcher(int fd, std::filesystem::path folder, FileWatchOptions options)
    : _fd(fd), _folder(std::move(folder)), _settler(options.settleSeconds) {}

InotifyFileWatcher::~InotifyFileWatcher() {
  if (_fd >= 0) ::close(_fd);
}

double InotifyFileWatcher::Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Watches `relative` and the folders below it. A folder made while this runs is caught either
// here (the walk sees it) or by its parent's IN_CREATE; noting it twice is harmless.
bool InotifyFileWatcher::AddTree(const std::string& relative, std::string& error) {
  const std::filesystem::path path = relative.empty() ? _folder : _folder / relative;
  const int wd = ::inotify_add_watch(_fd, path.c_str(), kFileEvents | IN_ONLYDIR | IN_DONT_FOLLOW);
  if (wd < 0) {
    error = "cannot watch '" + path.string() + "': " + std::strerror(errno);
    return false;
  }
  _folders[wd] = relative;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(path, ec)) {
    if (!entry.is_directory(ec) || entry.is_symlink(ec)) continue;
    const std::string child = (relative.empty() ? "" : relative + "/") + entry.path().filename().string();
    if (!AddTree(child, error)) return false;
  }
  return true;
}

void InotifyFileWatcher::Drain(double now) {
  alignas(inotify_event) char buffer[16 * 1024];
  for (;;) {
    const ssize_t n = ::read(_fd, buffer, sizeof buffer);
    if (n <= 0) return;  // EAGAIN: nothing more for now
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_IGNORED) {
        _folders.erase(event->wd);  // the folder went
        continue;
      }
      auto folder = _folders.find(event->wd);
      if (folder == _folders.end() || event->len == 0) continue;
      const std::string path = (folder->second.empty() ? "" : folder->second + "/") + event->name;
      if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO))) {
        // A new folder: watch it, and count the files already in it as changed (an editor may
        // have written them before the watch took).
        std::string ignored;
        AddTree(path, ignored);
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(_folder / path, ec))
          if (entry.is_regular_file(ec))
            _settler.Note(std::filesystem::relative(entry.path(), _folder, ec).generic_string(), now);
        continue;
      }
      if (event->mask & IN_ISDIR) continue;
      _settler.Note(path, now);
    }
  }
}

std::vector<std::string> InotifyFileWatcher::TakeSettled() {
  const double now = Now();
  Drain(now);
  return _settler.TakeSettled(now);
}

// ---- ScriptedFileWatcher ----

void ScriptedFileWatcher::Change(const std::string& path) {
  if (std::find(_changed.begin(), _changed.end(), path) == _changed.end()) _changed.push_back(path);
}

std::vector<std::string> ScriptedFileWatcher::TakeSettled() { return std::exchange(_changed, {}); }

}  // namespace engine
