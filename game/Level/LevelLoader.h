#pragma once
// The program's entry point, in the boot scene (which stays open): shows the loading screen,
// waits for the publisher and event SDKs within one shared grace period, queues the
// level-start analytics, loads the current level additively and fades the screen out. While the
// game runs it sends one queued analytics event per frame, and ResetGame() restarts the whole
// game from the boot scene with a cleared save. Needs a LevelListSO, a filled Image (the bar)
// and the screen's CanvasGroup; found by others through LevelLoaderRefSO.

#include <functional>
#include <string>

#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"
#include "engine/Core/Routine.h"
#include "engine/Tween/Tween.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace engine {
class Image;
class CanvasGroup;
}  // namespace engine

namespace game {

class LevelListSO;

class LevelLoader final : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;

  /// Fades the screen in, unloads the level, runs `onBeforeLoad` (may be empty), then reloads
  /// the boot scene (build entry 1), which starts everything again.
  void LoadNextScene(std::function<void()> onBeforeLoad);
  /// Full restart with a cleared save; reports the level being left as completed.
  void ResetGame();

  /// Once true, queued analytics may be sent. One flag per engine, kept across boot-scene reloads.
  static bool AnalyticsInitialized();

  const std::string& CurrentScene() const { return _currentScene; }
  LevelListSO* GetLevelList() const { return _levelList; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Routine InitializationRoutine();
  engine::Routine WaitForConditionOrGracePeriod(std::function<bool()> condition);
  // Loads `scene` on top of the boot scene, makes it active and hides the loading screen.
  engine::Routine Load(std::string scene);
  engine::Routine LoadScene(std::string scene);
  engine::Routine LoadNextSceneRoutine(std::function<void()> onBeforeLoad);
  void Hide();
  void SetFill(float fill);
  float Fill() const;
  engine::Tween FadeCanvas(float alpha);
  void OnSdkInitialized();

  LevelListSO* _levelList = nullptr;         ///< The level scenes; the save's `level` picks one.
  engine::Ref<engine::Image> _image;         ///< Loading bar; its fill (0..1) shows the progress.
  float _fadeTime = 0.3f;                    ///< Seconds (real time) to fade the loading screen in or out. Default 0.3.
  float _sdkWaitingMaxTime = 5.0f;           ///< Grace period in game seconds shared by both SDK waits. Default 5.
  engine::Ref<engine::CanvasGroup> _canvas;  ///< The loading screen; its alpha is faded.

  std::string _currentScene;  // the level scene that is loaded
  float _startFill = 0;       // bar fill when the scene load began; the bar never shows less while loading
  float _waitingSdkTime = 0;  // game seconds spent in SDK waits so far; never reset
  engine::Tween _fade;        // the running fade of the screen, killed before another starts
  engine::ScopedConnection _sdkInitialized;  // the publisher SDK's OnInitialized while this loader waits for it
};

}  // namespace game
