#pragma once
// The player's settings of the desktop game (volumes, window, vsync, interface scale, haptics and
// the walking keys), kept apart from the save in $XDG_CONFIG_HOME/magicschool/settings.json
// (~/.config/magicschool/ without it). Read once at start; written whole through a temporary file
// and a rename, only when the player changes a setting. A file that cannot be used (not JSON, a
// member of the wrong type or out of range, an unknown key name, not a regular file) gives the
// defaults and one warning, and stays as it is until the player changes a setting.

#include <filesystem>
#include <string>

#include "app/KeyBindings.h"

namespace engine {
class IFileSystem;
}

namespace app {

struct AppSettings {
  float musicVolume = 1.0f;     ///< 0..1, default 1: scales the music's own volume.
  float soundVolume = 1.0f;     ///< 0..1, default 1: every other sound.
  bool fullscreen = false;      ///< Desktop fullscreen; --fullscreen / --windowed override it for a run.
  bool vsync = true;            ///< Wait for the display's refresh (else the game paces itself at 60 fps).
  float interfaceScale = 1.0f;  ///< kMinScale..kMaxScale, default 1: the size of the menus and hints.
  bool haptics = true;          ///< Gamepad rumble.
  KeyBindings keys;

  static constexpr float kMinScale = 0.75f;
  static constexpr float kMaxScale = 1.5f;

  bool operator==(const AppSettings& other) const = default;
};

/// $XDG_CONFIG_HOME/magicschool/settings.json when that is an absolute path, else
/// $HOME/.config/magicschool/settings.json; empty when neither is set.
std::filesystem::path DefaultSettingsPath();

struct SettingsLoad {
  AppSettings settings;  ///< What the file says, or the defaults.
  bool found = false;    ///< A file was there (usable or not).
  std::string warning;   ///< Why the file was not used (the defaults are); empty when it was.
};

/// Reads `path`: no file gives the defaults quietly; a file that cannot be used, the defaults
/// with the reason. Members the file leaves out keep their defaults.
SettingsLoad LoadSettings(engine::IFileSystem& files, const std::filesystem::path& path);

/// The file's text for `settings` (indented JSON).
std::string SettingsText(const AppSettings& settings);

/// Writes `settings` to `path` whole (its folder made when missing): a temporary beside it, then
/// a rename over it. False with the reason in `error`.
bool SaveSettings(engine::IFileSystem& files, const std::filesystem::path& path, const AppSettings& settings,
                  std::string& error);

/// "music 80%, sound 100%, windowed, vsync on, interface 100%, haptics on, keys W S A D / Up Down Left Right",
/// for the log.
std::string DescribeSettings(const AppSettings& settings);

}  // namespace app
