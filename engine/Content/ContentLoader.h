#pragma once
// Where designer content comes from and how it gets into an engine. The content root is a
// per-engine setting (AssetDatabase::SetRoot) that defaults to this build's content/ folder; a
// host flag passes another one to InstallContent. Scenes are <root>/scenes/<Name>.json and the
// build list is <root>/build.json; the format is described in docs/content-format.md.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class Scene;
class FieldReader;

class ContentLoader {
 public:
  /// The content folder beside the running program (ContentLocation::Default).
  static std::filesystem::path DefaultRoot();

  /// The SceneManager::SceneSource: builds <root>/scenes/<scene name>.json into `scene`. On a
  /// broken file logs one error (file, JSON pointer, what was expected), leaves nothing of the
  /// scene behind and returns false.
  static bool LoadScene(Engine& engine, Scene& scene);
  /// The same from JSON text, without a file (tests, fuzzing); `fileName` names it in messages.
  static bool ParseSceneText(Engine& engine, Scene& scene, std::string_view json,
                             const std::string& fileName = "<scene text>");

  /// The scene names of <root>/build.json ({"scenes": ["Startup", "Boot", ...]}): entry 0 is the
  /// empty scene a host opens first, entry 1 the boot scene. Every named scene file must exist.
  /// At least those two. Nothing (with the file and the place in `why`, else logged) when the
  /// file is missing or broken.
  static std::optional<std::vector<std::string>> LoadBuildList(const std::filesystem::path& root,
                                                               std::string* why = nullptr);

  /// Runs `load` (a component's or asset's Load) over the fields in `json`, a JSON object, with
  /// the loader's own checks (types, unknown names). Data assets and templates resolve through
  /// the current engine; object references cannot (there is no file of ids). For tests and tools.
  /// False with the message in `error` on any designer error.
  static bool LoadFieldsFromText(std::string_view json, const std::function<void(FieldReader&)>& load,
                                 std::string* error = nullptr);
};

/// Points `engine` at the content in `root`: the asset database's root, the scene source and the
/// build list. False when build.json is missing or broken (its message, with the file and the
/// place, is on the engine's ContentErrors); the rest is installed anyway.
bool InstallContent(Engine& engine, const std::filesystem::path& root = ContentLoader::DefaultRoot());

}  // namespace engine
