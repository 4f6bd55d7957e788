#pragma once
// Where a program finds the game's content when it is not told (--content): in
// `../share/magicschool/content` from the folder of its own executable, so an installed game
// (`<prefix>/bin/magicschool`, `<prefix>/share/magicschool/content`) works from any prefix and the
// build tree, which lays out the same folders, works without an install. No path of the machine
// that built the program is kept in it.

#include <filesystem>
#include <string>

namespace engine {

class ContentLocation {
 public:
  /// The content folder that goes with executables in `programFolder` (lexically normal).
  static std::filesystem::path ForProgramFolder(const std::filesystem::path& programFolder);
  /// The folder of the running executable (/proc/self/exe, links resolved); empty when unknown.
  static std::filesystem::path ProgramFolder();
  /// ForProgramFolder(ProgramFolder()), or `share/magicschool/content` under the working folder
  /// when the executable cannot be found.
  static std::filesystem::path Default();
  /// Empty when `root` is a folder; otherwise the message that says what is missing and how to
  /// point the program at its content.
  static std::string CheckFolder(const std::filesystem::path& root);
};

}  // namespace engine
