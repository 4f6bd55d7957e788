/*
 * Runs whole-file operations over a swappable IFileSystem and turns each failure into a false or
 * empty result plus an optional reason. Writes create the parent folder first; replacing a file
 * goes through a temporary beside the target and then a rename. The persistent folder is chosen on
 * first use, and its identity is remembered between looks so that a swap underneath can be
 * noticed.
 */
#include "engine/Services/Files.h"

#include <cstdlib>
#include <system_error>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Services/DiskFileSystem.h"

namespace engine {

namespace {

void SetError(std::string* out, std::string message) {
  if (out) *out = std::move(message);
}

constexpr int kSpareTemporaries = 9;

// A bare name such as "save.json" has an empty parent: it lies in the working directory, so there
// is nothing to create.
bool EnsureParentFolder(IFileSystem& fs, const std::filesystem::path& path, std::string& error) {
  std::filesystem::path parent = path.parent_path();
  return parent.empty() || fs.CreateDirectories(parent, error);
}

}  // namespace

Files& Files::Get() { return Get(Engine::Current()); }

Files& Files::Get(Engine& engine) {
  return engine.Services().GetOr<Files>([] { return std::make_shared<Files>(); });
}

Files::Files(std::shared_ptr<IFileSystem> fileSystem) { SetFileSystem(std::move(fileSystem)); }

Files::~Files() {
  // Only a folder made by mkdtemp is recorded here, so one the host set, or the fixed fallback, is
  // not deleted. The error code keeps a failed removal from throwing out of the destructor.
  if (!_madeTempFolder.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(_madeTempFolder, ec);
  }
}

void Files::SetFileSystem(std::shared_ptr<IFileSystem> fileSystem) {
  _fileSystem = fileSystem ? std::move(fileSystem) : std::make_shared<DiskFileSystem>();
  // An identity taken from the previous file system says nothing about this one, so the next
  // PersistentFolderReplaced() only takes note again.
  _folderNoted = false;
}

const std::filesystem::path& Files::PersistentDataPath() {
  if (_persistentDataPath.empty()) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "magicschool-XXXXXX").string();
    // mkdtemp fills in the six X's in place, so `pattern` holds the real folder name afterwards.
    if (::mkdtemp(pattern.data())) {
      _madeTempFolder = pattern;
      _persistentDataPath = pattern;
    } else {
      // Without a fresh folder, fall back to a fixed one; writes will report if it is unusable.
      _persistentDataPath = base / "magicschool";
      Log::Warning("Files: cannot create a temporary persistent folder; using " + _persistentDataPath.string());
    }
  }
  return _persistentDataPath;
}

void Files::SetPersistentDataPath(std::filesystem::path path) {
  _persistentDataPath = std::move(path);
  _folderIdentity = _fileSystem->Identity(_persistentDataPath);
  _folderNoted = !_persistentDataPath.empty();
}

bool Files::PersistentFolderReplaced() {
  std::string now = _fileSystem->Identity(PersistentDataPath());
  // Any difference counts, also to or from empty: a folder found missing gives true once, and true
  // again at the first look after it is remade.
  const bool replaced = _folderNoted && now != _folderIdentity;
  _folderIdentity = std::move(now);
  _folderNoted = true;
  return replaced;
}

std::optional<std::string> Files::ReadAllText(const std::filesystem::path& path, std::string* error) {
  std::string reason;
  auto text = _fileSystem->Read(path, reason);
  if (!text) SetError(error, std::move(reason));
  return text;
}

bool Files::WriteAllText(const std::filesystem::path& path, std::string_view text, std::string* error) {
  std::string reason;
  if (!EnsureParentFolder(*_fileSystem, path, reason)) {
    SetError(error, std::move(reason));
    return false;
  }
  // A leftover that is not a regular file (a folder, a FIFO) can be neither written nor renamed,
  // and one that is a link must not be written through; writing beside it keeps it from failing
  // every later write.
  std::filesystem::path temp = path;
  temp += ".tmp";
  // With .tmp blocked this tries .tmp1 to .tmp9, ten names in all; if .tmp9 is blocked too, n is
  // 10 and the write fails with the target untouched.
  for (int n = 1; _fileSystem->HasEntry(temp) && !_fileSystem->IsRegularFile(temp); ++n) {
    if (n > kSpareTemporaries) {
      SetError(error, "Cannot write " + path.string() + ": " + path.string() + ".tmp and its spares are not files");
      return false;
    }
    temp = path;
    temp += ".tmp" + std::to_string(n);
  }
  // The target changes only in the rename, after the whole text is written, so either failure
  // leaves the old content. The cleanup has its own string so it cannot overwrite the reason.
  if (!_fileSystem->Write(temp, text, reason) || !_fileSystem->Rename(temp, path, reason)) {
    std::string ignored;
    _fileSystem->Remove(temp, ignored);
    SetError(error, std::move(reason));
    return false;
  }
  return true;
}

bool Files::AppendAllText(const std::filesystem::path& path, std::string_view text, std::string* error) {
  std::string reason;
  if (!EnsureParentFolder(*_fileSystem, path, reason) || !_fileSystem->Append(path, text, reason)) {
    SetError(error, std::move(reason));
    return false;
  }
  return true;
}

bool Files::Delete(const std::filesystem::path& path, std::string* error) {
  std::string reason;
  if (!_fileSystem->Remove(path, reason)) {
    SetError(error, std::move(reason));
    return false;
  }
  return true;
}

bool Files::Move(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
  std::string reason;
  if (!_fileSystem->Rename(from, to, reason)) {
    SetError(error, std::move(reason));
    return false;
  }
  return true;
}

bool Files::Exists(const std::filesystem::path& path) { return _fileSystem->Exists(path); }

bool Files::HasEntry(const std::filesystem::path& path) { return _fileSystem->HasEntry(path); }

}  // namespace engine
