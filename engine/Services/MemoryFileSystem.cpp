/*
 * Keeps a file tree in two containers, a map from path to bytes and a set of folder paths, both
 * indexed by the text that Key produces. Operations weigh injected failures against the folder
 * rules of a disk, in an order that differs by operation, before they edit the containers. A
 * parent folder has to be made with CreateDirectories before a file can be written or renamed into
 * it.
 */
#include "engine/Services/MemoryFileSystem.h"

namespace engine {

// Different spellings of one path must meet in one entry, so "a/./b/../c/" becomes "a/c". The size
// check keeps the root "/" from being stripped to nothing.
std::string MemoryFileSystem::Key(const std::filesystem::path& path) {
  std::string key = path.lexically_normal().generic_string();
  while (key.size() > 1 && key.back() == '/') key.pop_back();
  return key;
}

bool MemoryFileSystem::Fails(FileOp op, const std::filesystem::path& path, std::string& error) const {
  if (!_failing.contains(op)) return false;
  error = "injected failure on " + path.string();
  return true;
}

// A bare name such as "a.txt" has an empty parent; that, "." and "/" count as present without
// being looked up in _folders.
bool MemoryFileSystem::FolderExists(const std::filesystem::path& path) const {
  std::string key = Key(path);
  return key.empty() || key == "." || key == "/" || _folders.contains(key);
}

bool MemoryFileSystem::CanWriteFile(const std::filesystem::path& path, std::string& error) const {
  if (!FolderExists(path.parent_path())) {
    error = "Cannot open " + path.string() + ": No such file or directory";
    return false;
  }
  if (_folders.contains(Key(path))) {
    error = "Cannot open " + path.string() + ": Is a directory";
    return false;
  }
  return true;
}

std::optional<std::string> MemoryFileSystem::Read(const std::filesystem::path& path, std::string& error) {
  if (Fails(FileOp::Read, path, error)) return std::nullopt;
  auto it = _files.find(Key(path));
  if (it == _files.end()) {
    error = "Cannot open " + path.string() + ": No such file or directory";
    return std::nullopt;
  }
  return it->second;
}

bool MemoryFileSystem::Write(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
  // The folder rules come before the injected failure, so a torn write cannot create a file in a
  // missing folder. With 5 bytes, the failing branch stores the first 2 in place of the old
  // content.
  if (!CanWriteFile(path, error)) return false;
  if (Fails(FileOp::Write, path, error)) {
    _files[Key(path)] = std::string(bytes.substr(0, bytes.size() / 2));
    return false;
  }
  _files[Key(path)] = std::string(bytes);
  return true;
}

bool MemoryFileSystem::Append(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
  if (!CanWriteFile(path, error)) return false;
  if (Fails(FileOp::Append, path, error)) {
    if (_shortAppends) _files[Key(path)] += std::string(bytes.substr(0, bytes.size() / 2));
    return false;
  }
  // operator[] makes an empty entry when there is none, so appending also creates the file.
  _files[Key(path)] += std::string(bytes);
  return true;
}

bool MemoryFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
  if (Fails(FileOp::Rename, from, error)) return false;
  const std::string source = Key(from), target = Key(to);
  auto fail = [&](const char* why) {
    error = "Cannot rename " + from.string() + " to " + to.string() + ": " + why;
    return false;
  };
  if (!FolderExists(to.parent_path())) return fail("No such file or directory");
  if (_folders.contains(source)) {
    // A folder moves with everything under it, onto nothing or an empty folder.
    if (_files.contains(target)) return fail("Not a directory");
    const std::string prefix = target + "/";
    for (auto& [k, v] : _files)
      if (k.starts_with(prefix)) return fail("Directory not empty");
    for (auto& k : _folders)
      if (k.starts_with(prefix)) return fail("Directory not empty");
    // With source "a" and target "b", "a/x" becomes "b/x" but "ab" stays, because a match needs
    // the whole name or a slash after it.
    auto moved = [&](const std::string& k) {
      return k == source || k.starts_with(source + "/") ? target + k.substr(source.size()) : k;
    };
    // Map keys cannot be changed in place, so both containers are rebuilt. This must follow the
    // last check, since it moves the contents out of _files.
    std::map<std::string, std::string> files;
    std::set<std::string> folders;
    for (auto& [k, v] : _files) files[moved(k)] = std::move(v);
    for (auto& k : _folders) folders.insert(moved(k));
    _files = std::move(files);
    _folders = std::move(folders);
    return true;
  }
  auto it = _files.find(source);
  if (it == _files.end()) return fail("No such file or directory");
  if (_folders.contains(target)) return fail("Is a directory");
  // Taking the bytes out and erasing before the insert lets a file be renamed onto itself; another
  // file at the target is overwritten.
  std::string bytes = std::move(it->second);
  _files.erase(it);
  _files[Key(to)] = std::move(bytes);
  return true;
}

bool MemoryFileSystem::Remove(const std::filesystem::path& path, std::string& error) {
  if (Fails(FileOp::Remove, path, error)) return false;
  if (_folders.contains(Key(path))) {
    error = "Cannot delete " + path.string() + ": Is a directory";
    return false;
  }
  // Erasing an absent key does nothing, so removing a missing file succeeds.
  _files.erase(Key(path));
  return true;
}

bool MemoryFileSystem::CreateDirectories(const std::filesystem::path& path, std::string& error) {
  if (Fails(FileOp::CreateDirectories, path, error)) return false;
  // Climbs from the deepest folder: "a/b/c" records a/b/c, a/b and a. A relative path ends at the
  // empty parent, an absolute one at the root, which is its own parent.
  for (std::filesystem::path p = path.lexically_normal(); !p.empty() && p != p.parent_path(); p = p.parent_path()) {
    if (_files.contains(Key(p))) {
      error = "Cannot create folder " + path.string() + ": a file is in the way";
      return false;
    }
    _folders.insert(Key(p));
  }
  return true;
}

bool MemoryFileSystem::Exists(const std::filesystem::path& path) { return _files.contains(Key(path)); }

bool MemoryFileSystem::HasEntry(const std::filesystem::path& path) {
  return _files.contains(Key(path)) || _folders.contains(Key(path));
}

void MemoryFileSystem::SetFailure(FileOp op, bool failing) {
  if (failing)
    _failing.insert(op);
  else
    _failing.erase(op);
}

std::vector<std::string> MemoryFileSystem::ListFiles() const {
  std::vector<std::string> out;
  for (auto& [key, bytes] : _files) out.push_back(key);
  return out;
}

}  // namespace engine
