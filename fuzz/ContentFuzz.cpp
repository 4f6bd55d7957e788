// The content loader on any bytes, as a content file of each kind. The input's first line picks
// the kind, the rest is the file:
//   scene      a scene, loaded (its objects built and woken) and stepped a few frames
//   template   a template, read, checked and copied into a scene, then stepped a few frames
//   asset      a data asset, loaded with the assets it names
//   build      the build list
// The file sits among the shipped content (a folder of links to it), so what it names can
// resolve. A file the loader refuses must be reported with its name; a load that fails with no
// message, a crash or a hang is a failure.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/Content/AssetDatabase.h"
#include "engine/Content/ContentErrors.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Content/Template.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Scenes/Scene.h"
#include "engine/Scenes/SceneManager.h"
#include "fuzz/FuzzCheck.h"
#include "game/RegisterGameTypes.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 3;

// A content folder of links to the shipped files, made once per process and removed at its end;
// the fuzzed file is written into it under a name of its own.
struct ContentCopy {
  fs::path root;
  ContentCopy() {
    std::string pattern = (fs::temp_directory_path() / "magicschool-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) fuzz::Fail("cannot make a temporary content folder");
    root = pattern;
    const fs::path shipped = fs::absolute(engine::ContentLoader::DefaultRoot());
    for (const auto& entry : fs::recursive_directory_iterator(shipped)) {
      const fs::path relative = fs::relative(entry.path(), shipped);
      if (entry.is_directory())
        fs::create_directories(root / relative);
      else if (relative != "build.json")  // each input writes its own
        fs::create_symlink(entry.path(), root / relative);
    }
    fs::copy_file(shipped / "build.json", root / "build.json");
  }
  ~ContentCopy() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  // Replaces the file (never writing through a link to the shipped one).
  void Write(const fs::path& relative, std::string_view bytes) const {
    std::error_code ec;
    fs::remove(root / relative, ec);
    std::ofstream out(root / relative, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) fuzz::Fail("cannot write " + (root / relative).string());
  }
};

const ContentCopy& Content() {
  static const ContentCopy copy;
  return copy;
}

// Whether some error line names the file (the loader's messages begin with the file's path, or
// name the asset or template).
bool Named(const engine::LogCapture& log, std::string_view file) {
  for (const engine::LogEntry& e : log.Entries())
    if (e.level == engine::LogLevel::Error && e.message.find(file) != std::string::npos) return true;
  return false;
}

std::string FirstError(const engine::LogCapture& log) {
  for (const engine::LogEntry& e : log.Entries())
    if (e.level == engine::LogLevel::Error) return e.message;
  return "(none)";
}

void StepFrames(engine::Engine& world) {
  for (int f = 0; f < kFrames && engine::ContentErrors::Of(world).Count() == 0; ++f) world.Step(kFrame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ContentCopy& content = Content();
  const auto [kind, body] = fuzz::SplitHeader(fuzz::Bytes(data, size));
  game::EnsureGameTypesRegistered();

  engine::LogCapture log;
  engine::Engine world;
  world.MakeCurrent();
  engine::AssetDatabase& assets = engine::AssetDatabase::Of(world);
  assets.SetRoot(content.root);
  engine::SceneManager& scenes = world.Scenes();
  const std::string bodyText(body);
  scenes.SetSceneSource([&](engine::Engine& e, engine::Scene& s) {
    if (s.Name() == "Fuzzed") return engine::ContentLoader::ParseSceneText(e, s, bodyText, "Fuzzed.json");
    if (s.Name() == "Empty") return engine::ContentLoader::ParseSceneText(e, s, R"({"objects": []})", "Empty.json");
    return engine::ContentLoader::LoadScene(e, s);
  });

  if (kind == "scene") {
    engine::Scene* scene = scenes.LoadSceneImmediate("Fuzzed");
    if (!scene)
      fuzz::Expect(engine::ContentErrors::Of(world).Count() > 0 && Named(log, ".json"),
                   "a scene that failed to load with no message naming its file: " + FirstError(log));
    else
      StepFrames(world);
  } else if (kind == "template") {
    content.Write("templates/Fuzzed.json", body);
    engine::Scene* scene = scenes.LoadSceneImmediate("Empty");
    fuzz::Expect(scene != nullptr, "the empty scene did not load");
    scenes.SetActiveScene(scene);
    if (const engine::Template* t = assets.FindTemplate("Fuzzed")) {
      engine::Instantiate(*t);
      StepFrames(world);
    } else {
      fuzz::Expect(Named(log, "Fuzzed"),
                   "a template that failed to load with no message naming it: " + FirstError(log));
    }
  } else if (kind == "asset") {
    content.Write("assets/Fuzzed.json", body);
    if (!assets.Find("Fuzzed"))
      fuzz::Expect(Named(log, "Fuzzed"), "an asset that failed to load with no message naming it: " + FirstError(log));
  } else if (kind == "build") {
    content.Write("build.json", body);
    if (!engine::ContentLoader::LoadBuildList(content.root))
      fuzz::Expect(Named(log, "build.json"), "a build list refused with no message naming it: " + FirstError(log));
  }
  return 0;
}
