#pragma once
// The player's side of the window game that is not the game itself: the settings (read at start,
// applied to the sound, rumble, window and keys, saved when changed), the pause menu that stops
// the game while it is open, and the first moves' hint on a fresh save. The frame loop feeds it
// the window's events first and does not step the world while IsPaused().

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <SDL.h>
#include <glm/vec2.hpp>

#include "app/AppSettings.h"
#include "app/FirstMovesHint.h"
#include "app/PauseMenu.h"

namespace engine {
class Engine;
class IAudioDevice;
}  // namespace engine

namespace app {

class AudioMixer;
class GamepadHaptics;
class SdlInput;
class UiRenderer;
class Window;

class AppMenus {
 public:
  /// Reads the settings file at `path`, logging what it holds or why it is not used (empty: the
  /// defaults, never saved; with a warning when `expectFile`, as there is nowhere to keep them).
  AppMenus(std::filesystem::path path, bool expectFile);
  ~AppMenus();
  AppMenus(const AppMenus&) = delete;
  AppMenus& operator=(const AppMenus&) = delete;

  const AppSettings& Settings() const { return _settings; }
  /// --fullscreen / --windowed: the window this run starts with; the file keeps its own choice
  /// unless the player changes the window during the run.
  void OverrideFullscreen(bool fullscreen);
  /// The services the settings drive; each must outlive this. Applies the settings to them.
  void Attach(Window& window, SdlInput& input, AudioMixer& mixer, GamepadHaptics& haptics,
              std::shared_ptr<engine::IAudioDevice> clicks);
  /// A --record run: the menu offers to write the recording so far with `save` (true: written).
  void OfferRecordingSave(std::function<bool()> save);
  /// Whether the hint may show at all (not while the bot plays).
  void AllowHint(bool allowed) { _hintAllowed = allowed; }

  /// Takes a window event (true: the menu took it, nothing else should).
  bool HandleEvent(const SDL_Event& event, engine::Engine& world);
  /// F11 changed the window: the setting follows (and is saved).
  void FullscreenToggled(bool fullscreen);
  void SetViewport(glm::ivec2 windowPoints, glm::ivec2 drawablePixels) {
    _menu.SetViewport(windowPoints, drawablePixels);
  }

  /// How the picture is drawn, for the settings page's read-only line (see PauseMenu).
  void SetGraphicsState(const std::string& text) { _menu.SetGraphicsState(text); }
  bool IsPaused() const { return _menu.IsOpen(); }
  bool QuitChosen() const { return _menu.QuitChosen(); }

  /// Once a frame, after the world's step: starts and ends the hint (`playerPush`: the stick as
  /// the player pushes it).
  void Update(engine::Engine& world, glm::vec2 playerPush);
  void Draw(UiRenderer& ui) const;

 private:
  void Paused(bool paused, engine::Engine& world);
  void Apply(bool window);
  void Save();

  std::filesystem::path _path;
  AppSettings _settings;
  PauseMenu _menu{_settings};
  FirstMovesHint _hint;
  bool _hintAllowed = true;
  std::optional<bool> _fileFullscreen;  // the file's window while a flag overrides it
  Window* _window = nullptr;
  SdlInput* _input = nullptr;
  AudioMixer* _mixer = nullptr;
  GamepadHaptics* _haptics = nullptr;
  std::function<bool()> _saveRecording;
  std::shared_ptr<engine::IAudioDevice> _clicks;  // the device the menu's clicks play on, unducked
};

}  // namespace app
