#include "game/Level/RestoreCheck.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <unordered_set>

#include "engine/Content/ContentLoader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Random.h"
#include "engine/Core/Transform.h"
#include "engine/Scenes/Scene.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Services/Files.h"
#include "engine/Services/MemoryFileSystem.h"
#include "engine/Ui/Canvas.h"
#include "game/Level/UpgradeModule.h"
#include "game/Level/UpgradePlate.h"
#include "game/Quests/QuestBubble.h"
#include "game/Quests/QuestTopDownArrow.h"
#include "game/RegisterGameTypes.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/UI/FacultySelectUI.h"
#include "game/UI/LevelUpUI.h"
#include "game/Utils/DisableOnProgress.h"
#include "game/Utils/EnableOnProgress.h"
#include "game/Utils/EnableTargetsOnProgress.h"
#include "game/Utils/FinishZone.h"
#include "game/Utils/UpgradeWatcher.h"

namespace game {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kMaxBootSeconds = 60.0f;  // from the empty first scene to the level scene
const std::string kFolder = "/player";
const std::string kSaveFile = kFolder + "/settings.data";

using ActiveSet = std::set<std::string>;

// One world of the check on its own in-memory disk.
struct World {
  std::unique_ptr<engine::Engine> engine;
  std::shared_ptr<engine::MemoryFileSystem> disk = std::make_shared<engine::MemoryFileSystem>();
  std::unordered_set<std::uint64_t> authored;  // instance ids of the objects scene files made
  std::string error;

  // Boots the content from the empty first scene to the level, on `save` (none: a new game).
  bool Boot(const std::filesystem::path& root, const std::string* save) {
    engine = std::make_unique<engine::Engine>();
    engine->MakeCurrent();
    engine::Random::InitState(1);
    std::string ioError;
    disk->CreateDirectories(kFolder, ioError);
    if (save && !disk->Write(kSaveFile, *save, ioError)) return Fail("the save could not be written: " + ioError);
    engine::Files::Get().SetFileSystem(disk);
    engine::Files::Get().SetPersistentDataPath(kFolder);
    if (!engine::InstallContent(*engine, root))
      return Fail("the content at " + root.string() + " has no usable build list");
    // Objects are recorded while the scene is built, before anything in it wakes and copies
    // templates of its own.
    engine->Scenes().SetSceneSource([this](engine::Engine& e, engine::Scene& scene) {
      const bool ok = engine::ContentLoader::LoadScene(e, scene);
      for (engine::GameObject* root : scene.RootObjects()) Record(root->GetTransform());
      return ok;
    });
    engine::SceneManager& scenes = engine->Scenes();
    if (scenes.BuildList().size() < 3) return Fail("the build list needs the first scene, the boot scene and a level");
    scenes.LoadSceneImmediate(scenes.BuildList()[0]);
    scenes.LoadScene(1);
    for (float t = 0; t < kMaxBootSeconds && !LevelIsUp(); t += kFrame) engine->Step(kFrame);
    engine->MakeCurrent();
    if (!LevelIsUp())
      return Fail("no level scene came up within " + std::to_string(int(kMaxBootSeconds)) + " s of booting");
    return true;
  }

  bool Fail(std::string why) {
    error = std::move(why);
    return false;
  }

  void Record(engine::Transform& t) {
    authored.insert(t.GetGameObject().GetInstanceID());
    for (engine::Transform* child : t.Children()) Record(*child);
  }

  bool LevelIsUp() const {
    const engine::Scene* active = engine->Scenes().GetActiveScene();
    const auto& list = engine->Scenes().BuildList();
    return active && active->IsLoaded() && active->Name() != list[0] && active->Name() != list[1];
  }

  // Presses through the windows that wait for the player (the first faculty offered, continue).
  // True when one was open.
  bool CloseWindows() {
    bool open = false;
    for (FacultySelectUI* w : engine->FindObjectsOfType<FacultySelectUI>())
      if (w->IsShown()) {
        open = true;
        w->OnClick(0);
      }
    for (LevelUpUI* w : engine->FindObjectsOfType<LevelUpUI>())
      if (w->IsShown()) {
        open = true;
        w->OnContinueClick();
      }
    return open;
  }

  // Steps until the reveal queue has been idle and no window has been open for `quiet` seconds.
  void Settle(const RestoreCheckOptions& options) {
    float calm = 0;
    for (float t = 0; t < options.maxSettleSeconds && calm < options.settleSeconds; t += kFrame) {
      engine->Step(kFrame);
      engine->MakeCurrent();
      const bool busy = CloseWindows() || UpgradeWatcher::IsBlocked();
      calm = busy ? 0 : calm + kFrame;
    }
  }

  // The authored objects active in the hierarchy, by path, outside the screen's canvases.
  ActiveSet Active() const {
    ActiveSet out;
    engine->ForEachObject([&](engine::GameObject& go) {
      if (go.IsDestroyRequested() || !go.ActiveInHierarchy() || !authored.count(go.GetInstanceID())) return;
      if (OnScreen(go) || FollowsTheQuestLine(go)) return;
      out.insert(PathOf(go));
    });
    return out;
  }

  static bool OnScreen(const engine::GameObject& go) {
    for (const engine::Transform* t = &go.GetTransform(); t; t = t->Parent())
      if (const auto* canvas = t->GetGameObject().GetComponent<engine::Canvas>();
          canvas && canvas->GetRenderMode() == engine::RenderMode::ScreenSpaceOverlay)
        return true;
    return false;
  }

  // The quest guidance at a station (bubbles, arrows) shows and hides as the quest line moves and
  // leaves with a pop of its own once its step is done: a step done by play in the last moments of a
  // settle (an assistant admitting students) would catch it mid-pop, while the restart removes it at
  // once. What it follows, the quest line and the counters, is in the save and compared there.
  static bool FollowsTheQuestLine(const engine::GameObject& go) {
    for (const engine::Transform* t = &go.GetTransform(); t; t = t->Parent())
      if (t->GetGameObject().GetComponent<QuestBubble>() || t->GetGameObject().GetComponent<QuestTopDownArrow>())
        return true;
    return false;
  }

  // "Scene/Parent/Name", with "#k" after a name its earlier siblings already carry k times.
  static std::string PathOf(const engine::GameObject& go) {
    std::string path;
    for (const engine::Transform* t = &go.GetTransform(); t; t = t->Parent()) {
      std::string part = t->GetGameObject().GetName();
      int earlier = 0;
      if (const engine::Transform* parent = t->Parent()) {
        for (const engine::Transform* sibling : parent->Children()) {
          if (sibling == t) break;
          earlier += sibling->GetGameObject().GetName() == part;
        }
      }
      if (earlier > 0) part += "#" + std::to_string(earlier);
      path = path.empty() ? part : part + "/" + path;
    }
    const engine::Scene* scene = go.GetScene();
    return (scene ? scene->Name() : std::string("?")) + "/" + path;
  }

  std::string SaveBytes() {
    engine->MakeCurrent();
    SaveFile::Instance().SaveToDefaultPath();
    std::string ioError;
    return disk->Read(kSaveFile, ioError).value_or("");
  }
};

// The next purchase on offer: the first module in creation order, active, whose plate is shown
// and has a level left. The plate that finishes the game (and clears the save) is never bought.
UpgradeModule* NextPurchase(engine::Engine& engine) {
  std::set<const UpgradePlate*> finishing;
  for (FinishZone* zone : engine.FindObjectsOfType<FinishZone>(true)) finishing.insert(zone->GetUpgradePlate());
  for (UpgradeModule* module : engine.FindObjectsOfType<UpgradeModule>()) {
    UpgradePlate* plate = module->GetUpgradePlate();
    if (!plate || finishing.count(plate) || !module->IsConditionShown() || !module->HasCondition()) continue;
    if (plate->HaveUpgrades()) return module;
  }
  return nullptr;
}

// A counter only progress switches watch (no module governs it), the highest level any asks
// for, and the channels they listen on.
struct SwitchCounter {
  int level = 0;
  std::vector<ProgressEvent*> channels;
};

template <class T>
void CollectSwitches(engine::Engine& engine, const std::set<std::string>& governed,
                     std::map<std::string, SwitchCounter>& out) {
  for (T* s : engine.FindObjectsOfType<T>(true)) {
    if (governed.count(s->Progress())) continue;
    SwitchCounter& c = out[s->Progress()];
    c.level = std::max(c.level, s->Level());
    if (s->Channel() && std::find(c.channels.begin(), c.channels.end(), s->Channel()) == c.channels.end())
      c.channels.push_back(s->Channel());
  }
}

std::vector<std::string> Minus(const ActiveSet& a, const ActiveSet& b) {
  std::vector<std::string> out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

}  // namespace

RestoreCheckResult CheckRestore(const RestoreCheckOptions& options) {
  EnsureGameTypesRegistered();
  const std::filesystem::path root =
      options.contentRoot.empty() ? engine::ContentLoader::DefaultRoot() : options.contentRoot;
  RestoreCheckResult result;
  World live;
  if (!live.Boot(root, nullptr)) {
    result.error = "the level did not start: " + live.error;
    return result;
  }
  live.Settle(options);

  // Each difference once, at the raise after which it first shows.
  std::set<std::string> reportedLive, reportedRestored;
  auto compare = [&](const std::string& raise) {
    result.raises.push_back(raise);
    const ActiveSet reached = live.Active();
    const std::string save = live.SaveBytes();
    World restored;
    if (!restored.Boot(root, &save)) {
      result.error = "after " + raise + ", the restart did not start: " + restored.error;
      return false;
    }
    restored.Settle(options);
    const ActiveSet again = restored.Active();
    restored.engine.reset();
    live.engine->MakeCurrent();
    RestoreMismatch m{raise, {}, {}};
    for (auto& path : Minus(reached, again))
      if (reportedLive.insert(path).second) m.onlyLive.push_back(path);
    for (auto& path : Minus(again, reached))
      if (reportedRestored.insert(path).second) m.onlyRestored.push_back(path);
    if (!m.onlyLive.empty() || !m.onlyRestored.empty()) result.mismatches.push_back(std::move(m));
    return true;
  };

  engine::Engine& world = *live.engine;
  // The purchases, as the plates offer them.
  while (static_cast<int>(result.raises.size()) < options.maxRaises) {
    world.MakeCurrent();
    UpgradeModule* module = NextPurchase(world);
    if (!module) break;
    const std::string raise = module->Progress() + " to " + std::to_string(module->GetProgress() + 1);
    module->Unlock();
    live.Settle(options);
    if (!compare(raise)) return result;
  }

  // Then the counters only switches watch, one level at a time.
  world.MakeCurrent();
  std::set<std::string> governed;
  for (UpgradeModule* module : world.FindObjectsOfType<UpgradeModule>(true)) governed.insert(module->Progress());
  std::map<std::string, SwitchCounter> counters;
  CollectSwitches<EnableOnProgress>(world, governed, counters);
  CollectSwitches<DisableOnProgress>(world, governed, counters);
  CollectSwitches<EnableTargetsOnProgress>(world, governed, counters);
  for (const auto& [progress, counter] : counters) {
    while (static_cast<int>(result.raises.size()) < options.maxRaises) {
      world.MakeCurrent();
      SaveFile& save = SaveFile::Instance();
      if (save.GetProgress(progress) >= counter.level) break;
      save.AddProgress(progress);
      for (ProgressEvent* channel : counter.channels) channel->Invoke(progress);
      live.Settle(options);
      if (!compare(progress + " to " + std::to_string(save.GetProgress(progress)))) return result;
    }
  }
  return result;
}

std::string RestoreCheckResult::Describe() const {
  std::ostringstream out;
  if (!error.empty()) out << "The restore check could not run: " << error << "\n";
  for (const RestoreMismatch& m : mismatches) {
    out << "After " << m.raise << ", a restart does not give back what reaching it live gave:\n";
    for (const auto& path : m.onlyLive) out << "  active live, inactive after the restart: " << path << "\n";
    for (const auto& path : m.onlyRestored) out << "  inactive live, active after the restart: " << path << "\n";
  }
  if (out.tellp() == 0) out << "A restart gives back every state reached (" << raises.size() << " raises).\n";
  return out.str();
}

}  // namespace game
