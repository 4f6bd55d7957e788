/*
 * Turns JSON content into live scenes, field values and the build list. Scene loading parses a
 * document, builds the object tree inside a wake batch and, for scenes read from the content
 * folder, runs the registered scene checks before anything wakes. Scene failures go to the
 * engine's ContentErrors and come back as false, while the field and build list readers hand their
 * message to the caller. InstallContent ties it together by setting the root that LoadScene later
 * reads, registering LoadScene as the scene source and then reading the build list.
 */
#include "engine/Content/ContentLoader.h"

#include <set>

#include "engine/Content/AssetDatabase.h"
#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/ContentErrors.h"
#include "engine/Content/SceneCheck.h"
#include "engine/Content/detail/ContentJson.h"
#include "engine/Content/detail/JsonFieldReader.h"
#include "engine/Content/detail/ObjectTreeBuilder.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Scenes/Scene.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Services/Audio.h"
#include "engine/Services/ContentLocation.h"

namespace engine {

namespace {

// The registered scene checks over a scene that built; false after reporting every failure.
bool PassesSceneChecks(Engine& engine, Scene& scene, const detail::ObjectTreeBuilder& builder,
                       const std::string& file) {
  const auto checks = ComponentRegistry::Instance().SceneChecks();
  if (checks.empty()) return true;
  // Pairs each built component with its file and JSON pointer, so that a check can tell where in
  // the content a component came from.
  std::vector<ComponentPlace> built;
  for (const auto& [component, pointer] : builder.Built()) built.push_back({component, file, pointer});
  SceneCheck check(engine, scene, std::move(built));
  // All rules run even after one has failed, so a designer sees the failures of every check from a
  // single load.
  for (const auto& rule : checks) rule(check);
  for (const std::string& failure : check.Failures()) ReportContentError(engine, failure);
  return check.Failures().empty();
}

// `checked`: run the scene checks once the scene built (scenes of the content folder).
bool BuildScene(Engine& engine, Scene& scene, const detail::Json& document, const std::string& file, bool checked) {
  // Declared before the builder, so it is destroyed after it and stays open through the checks and
  // the clean-up below.
  Engine::WakeBatch batch(engine);  // nested in the SceneManager's own; keeps ParseSceneText safe alone
  detail::ObjectTreeBuilder builder(engine, &AssetDatabase::Of(engine), file);
  if (!builder.BuildScene(document, scene)) {
    ReportContentError(engine, builder.Error());
    return false;
  }
  if (checked && !PassesSceneChecks(engine, scene, builder, file)) {
    builder.DestroyCreated();  // inside the batch: nothing of it woke
    return false;
  }
  return true;
}

}  // namespace

std::filesystem::path ContentLoader::DefaultRoot() { return ContentLocation::Default(); }

bool ContentLoader::LoadScene(Engine& engine, Scene& scene) {
  const std::filesystem::path root = AssetDatabase::Of(engine).Root();
  // The name becomes part of a path, so it is checked before the path is built. A scene named
  // "Levels/One" is read from <root>/scenes/Levels/One.json.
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
  return BuildScene(engine, scene, *document, file, true);
}

bool ContentLoader::ParseSceneText(Engine& engine, Scene& scene, std::string_view json, const std::string& fileName) {
  std::string error;
  auto document = detail::ParseJsonText(json, error);
  if (!document) {
    ReportContentError(engine, fileName + ": " + error);
    return false;
  }
  // Passes false, so text scenes skip the registered scene checks and only have to build.
  return BuildScene(engine, scene, *document, fileName, false);
}

bool ContentLoader::LoadFieldsFromText(std::string_view json, const std::function<void(FieldReader&)>& load,
                                       std::string* error) {
  std::string parseError;
  auto document = detail::ParseJsonText(json, parseError);
  if (!document) {
    if (error) *error = parseError;
    return false;
  }
  // Works without a current engine too: the reader then gets no asset database.
  Engine* engine = Engine::TryCurrent();
  detail::JsonFieldReader reader("<fields>", engine ? &AssetDatabase::Of(*engine) : nullptr);
  reader.Begin(*document, "");
  // Failing here, before `load` is called, keeps a component's Load from running over a list or a
  // bare number.
  if (!document->is_object()) reader.FailAt("", "expected an object of fields, got " + detail::Describe(*document));
  if (!reader.Failed()) load(reader);
  // Finish gives the verdict on the whole object, so it is called whether or not `load` ran.
  // `error` is written only on failure and keeps its old content on success.
  bool ok = reader.Finish();
  if (!ok && error) *error = reader.Error();
  return ok;
}

std::optional<std::vector<std::string>> ContentLoader::LoadBuildList(const std::filesystem::path& root,
                                                                     std::string* why) {
  const std::string file = (root / "build.json").string();
  // `message` stands in when the caller passes no `why`. A failure is thus either handed back or
  // logged here, not both.
  std::string error, message;
  auto document = detail::ReadJsonFile(file, error);
  if (!document) {
    (why ? *why : message) = file + ": " + error;
    if (!why) Log::Error(message);
    return std::nullopt;
  }
  detail::JsonFieldReader reader(file, nullptr);
  reader.Begin(*document, "");
  if (!document->is_object()) reader.FailAt("", "expected {\"scenes\": [...]}, got " + detail::Describe(*document));
  std::vector<std::string> scenes;
  const bool hasScenes = !reader.Failed() && reader.Has("scenes");
  // Every start needs entry 0, the empty scene a host opens first, and entry 1, the boot scene.
  if (hasScenes) reader.Field("scenes", scenes, Length::AtLeast(2));
  // The missing list is named only if Finish found nothing else wrong, so an earlier error keeps
  // its own message.
  if (reader.Finish() && !hasScenes) reader.FailAt("", "expected a \"scenes\" array listing the scenes of the build");
  std::set<std::string> seen;
  // Stops at the first bad entry. The tests run in order: valid name, not seen before, file
  // exists. With ["Startup", "Boot", "Boot"], the entry at index 2 fails because the set already
  // holds "Boot", before its file is looked for.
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
    (why ? *why : message) = reader.Error();
    if (!why) Log::Error(message);
    return std::nullopt;
  }
  return scenes;
}

bool InstallContent(Engine& engine, const std::filesystem::path& root) {
  // LoadScene asks the asset database for its root at each load, so this setting decides where
  // later scenes are read from.
  AssetDatabase::Of(engine).SetRoot(root);
  // Headless, clips are still looked up among the content's sound files, so a missing one is
  // reported as the desktop's sound device reports it.
  AudioDevice::Of(engine).SetClipFolder(root / "audio");
  engine.Scenes().SetSceneSource(&ContentLoader::LoadScene);
  std::string why;
  // Passing `why` keeps LoadBuildList from logging, as Report below logs the message itself;
  // without it the error would miss the ContentErrors record.
  auto scenes = ContentLoader::LoadBuildList(root, &why);
  if (!scenes) {
    ContentErrors::Of(engine).Report(why);
    return false;
  }
  engine.Scenes().SetBuildList(std::move(*scenes));
  return true;
}

}  // namespace engine
