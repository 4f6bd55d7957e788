#include "engine/Services/MemoryFileSystem.h"

namespace engine {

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

bool MemoryFileSystem::FolderExists(const std::filesystem::path& path) const {
  std::string key = Key(path);
  return key.empty() || key == "." || key == "/" || _folders.contains(key);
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
  if (!FolderExists(path.parent_path())) {
    error = "Cannot open " + path.string() + ": No such file or directory";
    return false;
  }
  if (Fails(FileOp::Write, path, error)) {
    _files[Key(path)] = std::string(bytes.substr(0, bytes.size() / 2));
    return false;
  }
  _files[Key(path)] = std::string(bytes);
  return true;
}

bool MemoryFileSystem::Append(const std::filesystem::path& path, std::string_view bytes, std::string& error) {
  if (!FolderExists(path.parent_path())) {
    error = "Cannot open " + path.string() + ": No such file or directory";
    return false;
  }
  if (Fails(FileOp::Append, path, error)) {
    _files[Key(path)] += std::string(bytes.substr(0, bytes.size() / 2));
    return false;
  }
  _files[Key(path)] += std::string(bytes);
  return true;
}

bool MemoryFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to,
                              std::string& error) {
  if (Fails(FileOp::Rename, from, error)) return false;
  auto it = _files.find(Key(from));
  if (it == _files.end() || !FolderExists(to.parent_path())) {
    error = "Cannot rename " + from.string() + " to " + to.string() + ": No such file or directory";
    return false;
  }
  std::string bytes = std::move(it->second);
  _files.erase(it);
  _files[Key(to)] = std::move(bytes);
  return true;
}

bool MemoryFileSystem::Remove(const std::filesystem::path& path, std::string& error) {
  if (Fails(FileOp::Remove, path, error)) return false;
  _files.erase(Key(path));
  return true;
}

bool MemoryFileSystem::CreateDirectories(const std::filesystem::path& path, std::string& error) {
  if (Fails(FileOp::CreateDirectories, path, error)) return false;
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
