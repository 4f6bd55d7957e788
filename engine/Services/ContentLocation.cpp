/*
 * Finds the content folder from the running executable's location, with a fallback relative to the
 * working folder, and words the error for a folder that is absent.
 */
#include "engine/Services/ContentLocation.h"

#include <system_error>

namespace engine {

namespace {
// The share folder sits beside bin/ in a prefix, and beside sim/, app/, tests/ in a build tree.
const std::filesystem::path kFromProgramFolder = std::filesystem::path("..") / "share" / "magicschool" / "content";
}  // namespace

std::filesystem::path ContentLocation::ForProgramFolder(const std::filesystem::path& programFolder) {
  // Works on the text alone, so nothing need exist: /opt/game/bin becomes
  // /opt/game/share/magicschool/content.
  return (programFolder / kFromProgramFolder).lexically_normal();
}

std::filesystem::path ContentLocation::ProgramFolder() {
  std::error_code ec;
  // The error_code form makes a failed lookup an empty result instead of an exception.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return {};
  return self.parent_path();
}

std::filesystem::path ContentLocation::Default() {
  const std::filesystem::path folder = ProgramFolder();
  // Joining an empty folder would give ../share, looking beside the working folder instead of in
  // it.
  if (folder.empty()) return std::filesystem::path("share") / "magicschool" / "content";
  return ForProgramFolder(folder);
}

std::string ContentLocation::CheckFolder(const std::filesystem::path& root) {
  std::error_code ec;
  if (std::filesystem::is_directory(root, ec)) return {};
  return "no content folder at '" + root.string() +
         "': the game's content belongs in share/magicschool/content beside the folder of the program "
         "(as `cmake --install` lays it out); give another with --content DIR";
}

}  // namespace engine
