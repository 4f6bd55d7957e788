/*
 * Ties the pause menu, the settings and the first moves' hint to the window, input, mixer and
 * rumble services. Each window event goes to the menu; HandleEvent then asks the menu what came of
 * it (opened or closed, settings changed, a recording asked for, clicks) and acts on each. The
 * menu is built over _settings, so its edits are read from there, applied to the services and
 * saved. The service pointers are null until Attach, and Apply passes over those that are.
 */
#include "app/AppMenus.h"

#include <cstdio>

#include "app/AudioMixer.h"
#include "app/GamepadHaptics.h"
#include "app/SdlInput.h"
#include "app/UiRenderer.h"
#include "app/Window.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Services/DiskFileSystem.h"
#include "game/Level/LevelManager.h"
#include "game/Save/SaveFile.h"

namespace app {

namespace {
// The save's play time in seconds (whole minutes and the running timer), or a negative number
// while no level is open.
double PlaySeconds(engine::Engine& world) {
  if (world.FindObjectsOfType<game::LevelManager>().empty() || !game::SaveFile::HasInstance()) return -1;
  const game::SaveFile& save = game::SaveFile::Instance(world);
  // For example, 2 whole minutes with the timer at 3.5 give 123.5.
  return save.playMinutes * 60.0 + static_cast<double>(save.playTimer);
}

std::string PlayTime(engine::Engine& world) {
  const double s = PlaySeconds(world);
  if (s < 0) return "no level is open";
  char text[64];
  std::snprintf(text, sizeof text, "the save's play time %.3f s", s);
  return text;
}
}  // namespace

AppMenus::AppMenus(std::filesystem::path path, bool expectFile) : _path(std::move(path)) {
  // With no path _settings keeps its defaults, and Save() returns early for the same reason.
  if (_path.empty()) {
    if (expectFile)
      engine::Log::Warning(
          "magicschool: neither XDG_CONFIG_HOME nor HOME is set: the settings are the defaults and are not kept");
    return;
  }
  engine::DiskFileSystem disk;
  SettingsLoad loaded = LoadSettings(disk, _path);
  // Taken even when there is a warning: LoadSettings then hands back the defaults.
  _settings = loaded.settings;
  if (!loaded.warning.empty())
    engine::Log::Warning("magicschool: the settings file cannot be used (" + loaded.warning +
                         "); the defaults hold, and the file is left as it is until a setting is changed");
  engine::Log::Info("magicschool: settings: " + DescribeSettings(_settings) + " (" +
                    (loaded.found && loaded.warning.empty() ? "from " + _path.string() : std::string("defaults")) +
                    ")");
}

AppMenus::~AppMenus() = default;

void AppMenus::Attach(Window& window, SdlInput& input, AudioMixer& mixer, GamepadHaptics& haptics,
                      std::shared_ptr<engine::IAudioDevice> clicks) {
  _window = &window;
  _input = &input;
  _mixer = &mixer;
  _haptics = &haptics;
  _clicks = std::move(clicks);
  Apply(false);  // the window opened as the settings and flags say
}

void AppMenus::OfferRecordingSave(std::function<bool()> save) {
  _saveRecording = std::move(save);
  // The menu learns only whether there is a callback, so an empty function withdraws the offer.
  _menu.OfferRecordingSave(static_cast<bool>(_saveRecording));
}

void AppMenus::OverrideFullscreen(bool fullscreen) {
  if (fullscreen == _settings.fullscreen) return;
  _fileFullscreen = _settings.fullscreen;
  _settings.fullscreen = fullscreen;
}

void AppMenus::Apply(bool window) {
  if (_mixer) _mixer->SetVolumes(_settings.musicVolume, _settings.soundVolume);
  if (_haptics) _haptics->SetEnabled(_settings.haptics);
  if (_input) _input->SetKeyBindings(_settings.keys);
  if (_window && window) {
    _window->SetFullscreen(_settings.fullscreen);
    // Compared with the window's own state, so vsync is set only when it differs.
    if (_window->HasVsync() != _settings.vsync) _window->SetVsync(_settings.vsync);
  }
}

void AppMenus::Save() {
  if (_path.empty()) return;
  engine::DiskFileSystem disk;
  // The file's window goes into a copy, so the running settings keep the flag's.
  AppSettings kept = _settings;
  if (_fileFullscreen) kept.fullscreen = *_fileFullscreen;
  std::string error;
  if (SaveSettings(disk, _path, kept, error))
    engine::Log::Info("magicschool: settings saved: " + DescribeSettings(_settings));
  else
    engine::Log::Warning("magicschool: the settings could not be saved: " + error);
}

void AppMenus::FullscreenToggled(bool fullscreen) {
  // A report of the state already held neither writes the file nor ends a flag's override.
  if (_settings.fullscreen == fullscreen) return;
  _settings.fullscreen = fullscreen;
  // Must come before Save(), which would otherwise write the old choice back.
  _fileFullscreen.reset();
  Save();
}

void AppMenus::Paused(bool paused, engine::Engine& world) {
  if (_mixer) _mixer->SetDucked(paused);
  if (paused && _input) _input->ReleaseAll();  // keys held when it opened walk no one afterwards
  // PlayTime calls HasInstance() without naming a world, so this one is made current first.
  world.MakeCurrent();
  engine::Log::Info(std::string("magicschool: ") + (paused ? "paused" : "resumed") + " (" + PlayTime(world) + ")");
}

bool AppMenus::HandleEvent(const SDL_Event& event, engine::Engine& world) {
  // Kept from before the event, since opening, closing and a fullscreen change are found by
  // comparing.
  const bool wasOpen = _menu.IsOpen(), wasFullscreen = _settings.fullscreen;
  const bool taken = _menu.HandleEvent(event);
  if (_menu.IsOpen() != wasOpen) Paused(_menu.IsOpen(), world);
  if (_menu.TakeSettingsChanged()) {
    // Only a window change made in the menu ends the override; other settings leave it standing.
    if (_settings.fullscreen != wasFullscreen) _fileFullscreen.reset();
    Apply(true);
    Save();
  }
  if (_menu.TakeRecordingAsked() && _saveRecording)
    _menu.SetMessage(_saveRecording() ? "The recording so far is written"
                                      : "The recording could not be written (see the log)");
  // However many clicks were counted, one sound plays; a soundVolume of 0.5 gives 0.3.
  if (const int clicks = _menu.TakeClicks(); clicks > 0 && _clicks)
    _clicks->PlayOneShot("click", 0.6f * _settings.soundVolume, 1.0f, 0);
  return taken;
}

void AppMenus::Update(engine::Engine& world, glm::vec2 playerPush) {
  // Whether the hint shows is decided once, on the first frame with a level open; until then each
  // call returns here.
  if (!_hint.IsStarted()) {
    const double played = PlaySeconds(world);
    if (played < 0) return;
    // A save with nothing bought and no minute played is a new player's.
    game::SaveFile& save = game::SaveFile::Instance(world);
    const bool fresh = _hintAllowed && save.playMinutes == 0 && save.progress().Empty();
    _hint.Start(fresh);
  }
  // The hint stands still while the menu is open.
  if (!_menu.IsOpen()) _hint.Update(playerPush);
}

void AppMenus::Draw(UiRenderer& ui) const {
  // Built from the present bindings, so rebound keys show at once.
  const std::string hint = _hint.IsShown() && !_menu.IsOpen() ? FirstMovesHint::Text(_settings.keys) : std::string();
  ui.DrawMenus(_menu, hint, _settings.interfaceScale);
}

}  // namespace app
