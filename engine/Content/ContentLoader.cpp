#include "engine/Content/ContentLoader.h"

#include <set>

#include "engine/Content/AssetDatabase.h"
#include "engine/Content/ContentErrors.h"
#include "engine/Content/detail/ContentJson.h"
#include "engine/Content/detail/JsonFieldReader.h"
#include "engine/Content/detail/ObjectTreeBuilder.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Scenes/Scene.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Services/Audio.h"

#ifndef MAGICSCHOOL_CONTENT_DIR
#define MAGICSCHOOL_CONTENT_DIR "content"
#endif

namespace engine {

namespace {

bool BuildScene(Engine& engine, Scene& scene, const detail::Json& document, const std::string& file) {
  Engine::WakeBatch batch(engine);  // nested in the SceneManager's own; keeps ParseSceneText safe alone
  detail::ObjectTreeBuilder builder(engine, &AssetDatabase::Of(engine), file);
  if (builder.BuildScene(document, scene)) return true;
  ReportContentError(engine, builder.Error());
  return false;
}

}  // namespace

std::filesystem::path ContentLoader::DefaultRoot() { return MAGICSCHOOL_CONTENT_DIR; }

bool ContentLoader::LoadScene(Engine& engine, Scene& scene) {
  const std::filesystem::path root = AssetDatabase::Of(engine).Root();
  if (!detail::IsValidContentName(scene.Name())) {
    ReportContentError(
        engine, "Scene name '" + scene.Name() + "' is not valid: use letters, digits and '/' between folder names.");
    return false;
  }
  const std::string file = (root / "scenes" / (scene.Name() + ".json")).string();
  std::string error;
  auto document = detail::ReadJsonFile(file, error);
  if (!document) {
    ReportContentError(engine, file + ": " + error + " (scene '" + scene.Name() + "')");
    return false;
  }
  return BuildScene(engine, scene, *document, file);
}

bool ContentLoader::ParseSceneText(Engine& engine, Scene& scene, std::string_view json, const std::string& fileName) {
  std::string error;
  auto document = detail::ParseJsonText(json, error);
  if (!document) {
    ReportContentError(engine, fileName + ": " + error);
    return false;
  }
  return BuildScene(engine, scene, *document, fileName);
}

bool ContentLoader::LoadFieldsFromText(std::string_view json, const std::function<void(FieldReader&)>& load,
                                       std::string* error) {
  std::string parseError;
  auto document = detail::ParseJsonText(json, parseError);
  if (!document) {
    if (error) *error = parseError;
    return false;
  }
  Engine* engine = Engine::TryCurrent();
  detail::JsonFieldReader reader("<fields>", engine ? &AssetDatabase::Of(*engine) : nullptr);
  reader.Begin(*document, "");
  if (!document->is_object()) reader.FailAt("", "expected an object of fields, got " + detail::Describe(*document));
  if (!reader.Failed()) load(reader);
  bool ok = reader.Finish();
  if (!ok && error) *error = reader.Error();
  return ok;
}

std::optional<std::vector<std::string>> ContentLoader::LoadBuildList(const std::filesystem::path& root) {
  const std::string file = (root / "build.json").string();
  std::string error;
  auto document = detail::ReadJsonFile(file, error);
  if (!document) {
    Log::Error(file + ": " + error);
    return std::nullopt;
  }
  detail::JsonFieldReader reader(file, nullptr);
  reader.Begin(*document, "");
  if (!document->is_object()) reader.FailAt("", "expected {\"scenes\": [...]}, got " + detail::Describe(*document));
  std::vector<std::string> scenes;
  bool hasScenes = !reader.Failed() && reader.Field("scenes", scenes);
  if (reader.Finish() && !hasScenes) reader.FailAt("", "expected a \"scenes\" array listing the scenes of the build");
  std::set<std::string> seen;
  for (std::size_t i = 0; i < scenes.size() && !reader.Failed(); ++i) {
    const std::string pointer = "/scenes" + detail::PointerStep(i);
    const std::string& name = scenes[i];
    if (!detail::IsValidContentName(name))
      reader.FailAt(pointer, "expected a scene name (letters, digits, '/' between folders), got \"" + name + "\"");
    else if (!seen.insert(name).second)
      reader.FailAt(pointer, "scene '" + name + "' is listed twice");
    else if (std::error_code ec; !std::filesystem::is_regular_file(root / "scenes" / (name + ".json"), ec))
      reader.FailAt(pointer, "expected the scene file " + (root / "scenes" / (name + ".json")).string() +
                                 ", which does not exist");
  }
  if (reader.Failed()) {
    Log::Error(reader.Error());
    return std::nullopt;
  }
  return scenes;
}

bool InstallContent(Engine& engine, const std::filesystem::path& root) {
  AssetDatabase::Of(engine).SetRoot(root);
  // Headless, clips are still looked up among the content's sound files, so a missing one is
  // reported as the desktop's sound device reports it.
  AudioDevice::Of(engine).SetClipFolder(root / "audio");
  engine.Scenes().SetSceneSource(&ContentLoader::LoadScene);
  auto scenes = ContentLoader::LoadBuildList(root);
  if (!scenes) return false;
  engine.Scenes().SetBuildList(std::move(*scenes));
  return true;
}

}  // namespace engine
