#include "game/LiveContent.h"

#include <algorithm>
#include <system_error>

#include <stdlib.h>

#include "engine/Content/AssetDatabase.h"
#include "engine/Content/ContentErrors.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Scenes/Scene.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Services/FileWatcher.h"
#include "engine/Services/FolderLock.h"
#include "engine/Ui/Canvas.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/RectTransform.h"
#include "engine/Ui/Text.h"

namespace game {

namespace {

// The trial game's boot: the level must be up within this many frames (the SDK wait is off).
constexpr int kTrialBootFrames = 60 * 30;
constexpr float kTrialFrame = 1.0f / 60.0f;
// The on-screen notice of a broken edit: above every canvas of the game, in canvas units.
constexpr int kNoticeSortingOrder = 30000;
constexpr float kNoticeHeight = 170;
constexpr float kNoticeFontSize = 30;

enum class FileKind { Asset, Level, Other };

// "assets/Quests/Catalogue.json" -> Asset, "Quests/Catalogue"; scenes, templates and build.json
// -> Level (with the template's name for templates). Hidden files, editor backups and anything
// not JSON (sounds, sprites: read once by the host) are none of ours.
FileKind Classify(const std::string& path, std::string& name) {
  const std::string file = path.substr(path.rfind('/') + 1);
  const std::string json = ".json";
  if (file.empty() || file[0] == '.' || path.size() <= json.size() ||
      path.compare(path.size() - json.size(), json.size(), json) != 0)
    return FileKind::Other;
  const std::string stem = path.substr(0, path.size() - json.size());
  auto under = [&](const std::string& folder) { return stem.rfind(folder, 0) == 0 && stem.size() > folder.size(); };
  name.clear();
  if (under("assets/")) {
    name = stem.substr(7);
    return FileKind::Asset;
  }
  if (under("templates/")) {
    name = stem.substr(10);
    return FileKind::Level;
  }
  if (under("scenes/") || path == "build.json") return FileKind::Level;
  return FileKind::Other;
}

// A folder under the system's temporary folder, gone with everything in it at the end.
struct ScratchFolder {
  std::filesystem::path path;
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "magicschool-trial-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

std::string ContentChanges::Summary() const {
  std::string out;
  for (const std::string& f : files) out += (out.empty() ? "" : ", ") + f;
  out += " changed";
  for (std::size_t i = 0; i < reloadedAssets.size(); ++i)
    out += (i == 0 ? "; read again in place: " : ", ") + reloadedAssets[i];
  if (reloadLevel) out += "; the level reloads from the save (" + reloadReason + ")";
  return out;
}

LiveContent::LiveContent(SessionOptions options, std::unique_ptr<engine::FileWatcher> watcher)
    : _options(std::move(options)), _watcher(std::move(watcher)) {}

LiveContent::~LiveContent() = default;

ContentChanges LiveContent::Poll(GameSession& session) {
  ContentChanges changes;
  if (!_watcher) return changes;
  std::vector<std::string> assets, templates;
  for (const std::string& path : _watcher->TakeSettled()) {
    std::string name;
    switch (Classify(path, name)) {
      case FileKind::Asset:
        assets.push_back(name);
        break;
      case FileKind::Level:
        if (!name.empty()) templates.push_back(name);
        if (!changes.reloadLevel) changes.reloadReason = path + " changed";
        changes.reloadLevel = true;
        break;
      case FileKind::Other:
        continue;
    }
    changes.files.push_back(path);
  }
  if (changes.files.empty()) return changes;

  // Every edit is tried first in a trial game that reads all content afresh, so the rules across
  // files (a start money that buys the first plate) hold for an asset edit as for a scene's.
  engine::Engine& world = session.World();
  std::string error;
  const bool passed = TrialBoot(templates, error);
  world.MakeCurrent();
  if (!passed) {
    changes.reloadLevel = false;
    changes.reloadReason.clear();
    changes.errors.push_back(error);
    ShowNotice(world, changes.errors);
    return changes;
  }
  engine::AssetDatabase& database = engine::AssetDatabase::Of(world);
  for (const std::string& name : assets) {
    engine::ContentErrors::Diversion diverted(engine::ContentErrors::Of(world));
    const engine::AssetReload result = database.Reload(name, [&](engine::DataAsset& asset) {
      if (afterAssetReload) afterAssetReload(world, asset);
    });
    switch (result.outcome) {
      case engine::AssetReload::Outcome::Reloaded:
        changes.reloadedAssets.push_back(name);
        // An asset it names for the first time failed on its own (the trial start never needed it).
        if (!diverted.Messages().empty()) changes.errors.push_back(diverted.Messages().front());
        break;
      case engine::AssetReload::Outcome::Failed:
        changes.errors.push_back(result.error);
        break;
      case engine::AssetReload::Outcome::NeedsRestart:
        if (!changes.reloadLevel) changes.reloadReason = result.error;
        changes.reloadLevel = true;
        break;
      case engine::AssetReload::Outcome::Unchanged:
      case engine::AssetReload::Outcome::NotLoaded:
        break;
    }
  }
  ShowNotice(world, changes.errors);
  return changes;
}

// A screen-wide band at the top of an overlay canvas above every other: the message names the
// file and the place, so the designer can fix it without leaving the game.
void LiveContent::ShowNotice(engine::Engine& world, const std::vector<std::string>& errors) {
  if (!showOnScreen) return;
  engine::GameObject* notice = _notice.Get();
  if (notice && &notice->World() != &world) notice = nullptr;
  if (errors.empty()) {
    if (notice) notice->SetActive(false);
    return;
  }
  if (!notice) {
    notice = &world.CreateGameObject("Content error notice");
    auto& canvas = notice->AddComponent<engine::Canvas>();
    canvas.SetSortingOrder(kNoticeSortingOrder);
    notice->AddComponent<engine::RectTransform>();
    engine::GameObject& band = world.CreateGameObject("Band", &notice->GetTransform());
    auto& rect = band.AddComponent<engine::RectTransform>();
    rect.SetAnchorMin({0, 1});
    rect.SetAnchorMax({1, 1});
    rect.SetPivot({0.5f, 1});
    rect.SetSizeDelta({0, kNoticeHeight});
    band.AddComponent<engine::Image>().SetColor(engine::Color(0.35f, 0.05f, 0.05f, 0.9f));
    engine::GameObject& label = world.CreateGameObject("Message", &band.GetTransform());
    auto& labelRect = label.AddComponent<engine::RectTransform>();
    labelRect.SetAnchorMin({0, 0});
    labelRect.SetAnchorMax({1, 1});
    labelRect.SetSizeDelta({-40, -20});
    auto& text = label.AddComponent<engine::Text>();
    text.SetFontSize(kNoticeFontSize);
    text.SetAlignment(engine::TextAlignment::TopLeft);
    _notice = engine::Ref<engine::GameObject>(notice);
  }
  std::string message = "Content error: the game goes on with the content it had. Fix the file to reload it.";
  for (const std::string& e : errors) message += "\n" + e;
  if (engine::Text* text = notice->GetComponentInChildren<engine::Text>(true)) text->SetText(message);
  notice->SetActive(true);
}

// A game on a copy of the save with the content as it is now, run until its level is up: the
// same load the level reload will do, so that a scene check or a broken template fails here,
// in a world nobody plays, and not in the running one. Its log is kept off the console.
bool LiveContent::TrialBoot(const std::vector<std::string>& templates, std::string& error) const {
  ScratchFolder scratch;
  if (scratch.path.empty()) {
    error = "cannot try the edited content: no temporary folder";
    return false;
  }
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(_options.dataDir, ec)) {
    const std::string file = entry.path().filename().string();
    if (!entry.is_regular_file(ec) || entry.is_symlink(ec) || file == engine::FolderLock::kFileName ||
        file == "analytics.jsonl")
      continue;
    std::filesystem::copy_file(entry.path(), scratch.path / file, ec);
  }
  SessionOptions trialOptions = _options;
  trialOptions.dataDir = scratch.path;
  trialOptions.sdkDelay = 0;

  engine::LogCapture quiet;
  GameSession trial(trialOptions);
  trial.World().MakeCurrent();
  if (!trial.Start()) {
    error = trial.Error();
    return false;
  }
  engine::SceneManager& scenes = trial.World().Scenes();
  bool up = false;
  for (int frame = 0; frame < kTrialBootFrames && !up; ++frame) {
    if (!trial.Step(kTrialFrame)) {
      error = engine::ContentErrors::Of(trial.World()).Messages().front();
      return false;
    }
    const engine::Scene* active = scenes.GetActiveScene();
    up = active && active->BuildIndex() > 1;
  }
  if (!up) {
    error = "the edited content's level did not come up in a trial start";
    return false;
  }
  // Templates the level names were checked as it loaded; one that only code asks for by name is
  // checked here.
  engine::AssetDatabase& database = engine::AssetDatabase::Of(trial.World());
  for (const std::string& name : templates) database.FindTemplate(name);
  const auto& messages = engine::ContentErrors::Of(trial.World()).Messages();
  if (!messages.empty()) {
    error = messages.front();
    return false;
  }
  return true;
}

}  // namespace game
