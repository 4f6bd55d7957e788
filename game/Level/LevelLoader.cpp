#include "game/Level/LevelLoader.h"

#include <algorithm>
#include <exception>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Random.h"
#include "engine/Core/Time.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Sdk/EventSdk.h"
#include "engine/Sdk/PublisherSdk.h"
#include "engine/Ui/CanvasGroup.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/UiTweens.h"
#include "game/Level/LevelListSO.h"
#include "game/Save/SaveFile.h"
#include "game/Utils/Analytics.h"
#include "game/Utils/Extensions/IntExtensions.h"
#include "game/Utils/GameService.h"

namespace game {

namespace {
// The boot scene's place in the build list; entry 0 is the empty scene a host opens first.
constexpr int kBootSceneIndex = 1;

// Per engine: whether the publisher SDK let analytics out. It outlives the loader, which the boot
// scene's reload destroys and makes again.
struct LoaderState {
  bool analyticsInitialized = false;
};
void SetAnalyticsInitialized(engine::Engine& world) { GameService<LoaderState>(world).analyticsInitialized = true; }
bool IsAnalyticsInitialized(engine::Engine& world) {
  const LoaderState* state = FindGameService<LoaderState>(world);
  return state && state->analyticsInitialized;
}
}  // namespace

bool LevelLoader::AnalyticsInitialized() {
  engine::Engine* world = engine::Engine::TryCurrent();
  return world && IsAnalyticsInitialized(*world);
}

void LevelLoader::Load(engine::FieldReader& r) {
  r.Field("_levelList", _levelList);
  r.Field("_image", _image);
  r.Field("_fadeTime", _fadeTime);
  r.Field("_sdkWaitingMaxTime", _sdkWaitingMaxTime);
  r.Field("_canvas", _canvas);
  // A loader in a level scene would load a level again on top of it, and so on without end.
  const engine::Scene* scene = GetGameObject().GetScene();
  const auto& build = World().Scenes().BuildList();
  if (scene && !scene->Name().empty() && static_cast<int>(build.size()) > kBootSceneIndex &&
      scene->BuildIndex() != kBootSceneIndex)
    r.Fail("a LevelLoader belongs in the boot scene '" + build[kBootSceneIndex] + "' only; in '" + scene->Name() +
           "' it would load levels on top of levels without end");
}

void LevelLoader::Awake() {
  engine::Time::SetTimeScale(1);
  if (!_canvas) engine::Log::Warning("LevelLoader: no loading screen (_canvas) is set; nothing will fade");
  if (!_image) engine::Log::Warning("LevelLoader: no loading bar (_image) is set; progress is not shown");
  if (_canvas) _canvas->SetAlpha(1);
  SetFill(0);
  StartCoroutine(InitializationRoutine());
}

// The pump: at most one queued send per frame, and none before the publisher SDK allowed it.
void LevelLoader::Update() {
  Analytics::Queue& queue = Analytics::EventsQueue();
  if (!IsAnalyticsInitialized(World()) || queue.empty()) return;
  std::function<void()> send = std::move(queue.front());
  queue.pop_front();
  try {
    if (send) send();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("LevelLoader: a queued analytics send failed: ") + e.what());
  }
}

engine::Routine LevelLoader::InitializationRoutine() {
  SetFill(engine::Random::Of(*this).Range(0.15f, 0.2f));
  engine::EventSdk::Get(World()).Initialize();
  SetFill(engine::Random::Of(*this).Range(0.25f, 0.3f));

  if (engine::PublisherSdk::Get(World()).IsInitialized())
    SetAnalyticsInitialized(World());
  else
    co_await WaitForConditionOrGracePeriod([this] { return engine::PublisherSdk::Get(World()).IsInitialized(); });
  SetFill(engine::Random::Of(*this).Range(0.35f, 0.4f));

  // There is no editor build, so the event SDK is always waited for.
  co_await WaitForConditionOrGracePeriod([this] { return engine::EventSdk::Get(World()).IsInitialized(); });
  SetFill(engine::Random::Of(*this).Range(0.4f, 0.5f));

  // The level-start reports carry the saved level as it is, before the list may wrap it.
  const int levelNumber = IntExtensions::SaturatingAdd(SaveFile::Of(*this).level, 1);
  Analytics::EventsQueue().push_back([levelNumber] { engine::PublisherSdk::Get().LevelStart(levelNumber); });
  Analytics::Design("Level_started", "Level", std::to_string(levelNumber), false, true);

  if (!_levelList) {
    engine::Log::Error("LevelLoader: no level list (_levelList) is set; no level can be loaded");
    co_return;
  }
  const std::string scene = _levelList->GetLevel().name;
  if (scene.empty()) co_return;  // the list has no such level; it said so
  co_await Load(scene);
}

engine::Routine LevelLoader::WaitForConditionOrGracePeriod(std::function<bool()> condition) {
  // Shared by both waits: together they last at most the grace period (plus a frame).
  while (_waitingSdkTime < _sdkWaitingMaxTime && !condition()) {
    _waitingSdkTime += engine::Time::DeltaTime();
    co_await engine::NextFrame();
  }
  engine::PublisherSdk& publisher = engine::PublisherSdk::Get(World());
  if (publisher.IsInitialized())
    SetAnalyticsInitialized(World());
  else
    _sdkInitialized = publisher.OnInitialized.Subscribe(this, [this] { OnSdkInitialized(); });
}

void LevelLoader::OnSdkInitialized() { SetAnalyticsInitialized(World()); }

engine::Routine LevelLoader::Load(std::string scene) {
  _currentScene = scene;
  _startFill = Fill();
  co_await LoadScene(scene);
  engine::SceneManager& scenes = World().Scenes();
  if (!scenes.SetActiveScene(scenes.GetSceneByName(scene)))
    engine::Log::Error("LevelLoader: the level scene '" + scene + "' is not open; it cannot be made active");
  SetFill(1);
  co_await engine::NextFrame();
  Hide();
}

engine::Routine LevelLoader::LoadScene(std::string scene) {
  auto op = World().Scenes().LoadSceneAsync(scene, engine::LoadSceneMode::Additive);
  while (!op->isDone) {
    SetFill(std::max(op->progress, _startFill));
    co_await engine::NextFrame();
  }
}

void LevelLoader::Hide() { FadeCanvas(0); }

void LevelLoader::ResetGame() {
  LoadNextScene([this] { SaveFile::Of(*this).Clear(); });
  // Reported with the level being left: the save is cleared only later, after the unload.
  const int levelNumber = IntExtensions::SaturatingAdd(SaveFile::Of(*this).level, 1);
  Analytics::EventsQueue().push_back([levelNumber] { engine::PublisherSdk::Get().LevelComplete(levelNumber); });
  Analytics::Design("Level_completed", "Level", std::to_string(levelNumber), false, true);
}

void LevelLoader::LoadNextScene(std::function<void()> onBeforeLoad) {
  SetFill(0);
  StartCoroutine(LoadNextSceneRoutine(std::move(onBeforeLoad)));
}

engine::Routine LevelLoader::LoadNextSceneRoutine(std::function<void()> onBeforeLoad) {
  co_await engine::WaitForCompletion(FadeCanvas(1));
  engine::SceneManager& scenes = World().Scenes();
  auto unload = scenes.UnloadSceneAsync(_currentScene);
  co_await engine::WaitUntil([&unload] { return unload->isDone; });  // by reference: see docs/engine.md
  co_await engine::NextFrame();
  scenes.UnloadUnusedAssets();
  co_await engine::NextFrame();
  if (onBeforeLoad) onBeforeLoad();
  co_await engine::NextFrame();
  // Replaces every open scene, this loader's included; the new loader starts from the top.
  scenes.LoadScene(kBootSceneIndex);
}

engine::Tween LevelLoader::FadeCanvas(float alpha) {
  _fade.Kill();
  if (!_canvas) return {};
  _fade = engine::DoFade(*_canvas, alpha, _fadeTime).SetUpdate(true);
  return _fade;
}

void LevelLoader::SetFill(float fill) {
  if (_image) _image->SetFillAmount(fill);
}

float LevelLoader::Fill() const { return _image ? _image->FillAmount() : 0.0f; }

}  // namespace game
