/*
 * Drives the settings, menus and mixer through their public calls, with hand-built SDL events,
 * real files in temporary directories and a fake audio device. PauseMenu edits the AppSettings
 * object it was given, so its tests look for the results in that object. AppMenus joins the parts:
 * it loads the file at construction, passes events to the menu and saves once a setting changes.
 * Menu tests depend on the order of events, because each key acts on the page and row where the
 * previous one left the focus.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "app/AppMenus.h"
#include "app/AppSettings.h"
#include "app/AudioMixer.h"
#include "app/FirstMovesHint.h"
#include "app/KeyBindings.h"
#include "app/PauseMenu.h"
#include "app/SdlInput.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Services/DiskFileSystem.h"
#include "tests/Support/ReadFile.h"

// The player's settings file, the walking keys, the menu that edits them and the volumes they
// set, without a window: what the window game reads at start and writes when the player changes
// something.

namespace fs = std::filesystem;
using app::AppSettings;
using app::KeyBindings;
using app::MoveAction;
using app::PauseMenu;

namespace {

// The process id keeps test programs running side by side apart, and the removal clears what an
// earlier run with the same id left behind. Each test needs its own name: a second call with the
// same one deletes the first caller's files.
fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::path(testing::TempDir()) / ("magicschool-settings-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

using tests::ReadAll;

// The zeroed event leaves the repeat field at 0, so it counts as a fresh press and not as a held
// key's repeat.
SDL_Event KeyDown(SDL_Scancode code) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = code;
  return e;
}

SDL_Event PadButton(SDL_GameControllerButton b) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.button = static_cast<Uint8>(b);
  return e;
}

// The menu acts on the button's release, so no press comes first. SDL's button coordinates are
// whole numbers: the casts drop the fraction, which moves the click by less than one point.
SDL_Event Click(glm::vec2 at) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = static_cast<int>(at.x);
  e.button.y = static_cast<int>(at.y);
  return e;
}

// Drops what HandleEvent returns; tests that check whether the menu took the key call HandleEvent
// themselves.
void Press(PauseMenu& menu, std::initializer_list<SDL_Scancode> keys) {
  for (SDL_Scancode k : keys) menu.HandleEvent(KeyDown(k));
}

}  // namespace

// ---- the file ----

TEST(AppSettings, WhatIsWrittenIsReadBack) {
  // FreshDir does not make "deeper", so the save has to create the missing parent directory
  // itself.
  const fs::path path = FreshDir("roundtrip") / "deeper" / "settings.json";
  AppSettings s;
  // The volumes and the two window switches are set away from their defaults, so a member lost in
  // saving or loading shows up as a difference.
  s.musicVolume = 0.3f;
  s.soundVolume = 0.7f;
  s.fullscreen = true;
  s.vsync = false;
  s.interfaceScale = 1.25f;
  s.haptics = false;
  ASSERT_EQ(s.keys.Bind(MoveAction::Up, 0, SDL_SCANCODE_I), KeyBindings::Outcome::Bound);
  ASSERT_EQ(s.keys.Bind(MoveAction::Left, 1, SDL_SCANCODE_LSHIFT), KeyBindings::Outcome::Bound);
  engine::DiskFileSystem disk;
  std::string error;
  ASSERT_TRUE(app::SaveSettings(disk, path, s, error)) << error;
  const app::SettingsLoad back = app::LoadSettings(disk, path);
  EXPECT_TRUE(back.found);
  EXPECT_EQ(back.warning, "");
  EXPECT_EQ(back.settings, s) << ReadAll(path);
  EXPECT_FALSE(fs::exists(path.string() + ".new")) << "the temporary is renamed over the file";

  // No file: the defaults, quietly.
  const app::SettingsLoad none = app::LoadSettings(disk, path.parent_path() / "absent.json");
  // A missing file differs from a broken one in both fields: found is false and there is no
  // warning, as on a player's first start.
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.warning, "");
  EXPECT_EQ(none.settings, AppSettings());
}

TEST(AppSettings, MembersLeftOutKeepTheirDefaults) {
  const fs::path path = FreshDir("partial") / "settings.json";
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // the load. The member "later" is unknown to the loader and must be passed over without a
  // warning.
  std::ofstream(path) << R"({"musicVolume": 0.5, "keys": {"moveDown": ["K", "Down"]}, "later": {"x": 1}})";
  engine::DiskFileSystem disk;
  const app::SettingsLoad read = app::LoadSettings(disk, path);
  EXPECT_EQ(read.warning, "");
  AppSettings expected;
  expected.musicVolume = 0.5f;
  // Only the first key needs changing: the file's second one, "Down", is already the default.
  expected.keys.Bind(MoveAction::Down, 0, SDL_SCANCODE_K);
  EXPECT_EQ(read.settings, expected);
}

// Any fault in the file gives the whole set of defaults and a reason that names it.
TEST(AppSettings, AFileThatCannotBeUsedGivesTheDefaults) {
  // The field says holds a piece of text that the warning must contain, so a file refused for a
  // different reason fails its case.
  struct Case {
    const char* name;
    std::string text;
    std::string says;
  };
  // Values out of range are refused, not clamped: a volume of 1.5 does not become 1. The last case
  // is well-formed JSON, 300 arrays deep, and has to be stopped while parsing, before the check
  // for an object gives its own message.
  const Case cases[] = {
      {"not JSON", "{\"musicVolume\": 0.5,", "parse"},
      {"not an object", "[1, 2]", "one JSON object"},
      {"a wrong type", R"({"vsync": "yes"})", "\"vsync\""},
      {"a number as a string", R"({"musicVolume": "0.5"})", "\"musicVolume\""},
      {"a volume past 1", R"({"soundVolume": 1.5})", "\"soundVolume\""},
      {"a negative volume", R"({"musicVolume": -0.1})", "\"musicVolume\""},
      {"a scale too small", R"({"interfaceScale": 0.1})", "\"interfaceScale\""},
      {"an unknown key", R"({"keys": {"moveUp": ["NoSuchKey", "Up"]}})", "NoSuchKey"},
      {"one key", R"({"keys": {"moveUp": ["W"]}})", "moveUp"},
      {"a reserved key", R"({"keys": {"moveUp": ["Escape", "Up"]}})", "Escape"},
      {"a key bound twice", R"({"keys": {"moveUp": ["W", "Up"], "moveDown": ["W", "Down"]}})", "W"},
      {"nested too deep", std::string(300, '[') + std::string(300, ']'), "line"},
  };
  engine::DiskFileSystem disk;
  const fs::path dir = FreshDir("broken");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir / "settings.json";
    std::ofstream(path, std::ios::trunc) << c.text;
    const app::SettingsLoad read = app::LoadSettings(disk, path);
    // The file counts as found even though nothing in it is used.
    EXPECT_TRUE(read.found);
    EXPECT_EQ(read.settings, AppSettings());
    EXPECT_NE(read.warning.find(c.says), std::string::npos) << read.warning;
  }
  // Not a regular file: refused without waiting on it.
  const fs::path fifo = dir / "fifo.json";
  // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here, so
  // a loader that simply opened the path would hang the test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const app::SettingsLoad fromFifo = app::LoadSettings(disk, fifo);
  EXPECT_NE(fromFifo.warning, "");
  EXPECT_EQ(fromFifo.settings, AppSettings());
  fs::create_directories(dir / "folder.json");
  EXPECT_NE(app::LoadSettings(disk, dir / "folder.json").warning, "");
}

TEST(AppSettings, ThePathFollowsXdgConfigHome) {
  // The environment belongs to the whole process, so both variables are put back at the end. The
  // values are copied because setenv may invalidate getenv's pointer, and a null pointer must not
  // reach std::string.
  const std::string keptConfig = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  const std::string keptHome = std::getenv("HOME") ? std::getenv("HOME") : "";
  setenv("HOME", "/home/player", 1);
  setenv("XDG_CONFIG_HOME", "/elsewhere/config", 1);
  EXPECT_EQ(app::DefaultSettingsPath(), fs::path("/elsewhere/config/magicschool/settings.json"));
  setenv("XDG_CONFIG_HOME", "relative/config", 1);  // not absolute: ignored, as XDG says
  EXPECT_EQ(app::DefaultSettingsPath(), fs::path("/home/player/.config/magicschool/settings.json"));
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(app::DefaultSettingsPath(), fs::path("/home/player/.config/magicschool/settings.json"));
  setenv("HOME", keptHome.c_str(), 1);
  setenv("XDG_CONFIG_HOME", keptConfig.c_str(), 1);
}

// ---- the keys ----

TEST(KeyBindings, AKeyHeldElsewhereSwapsAndReservedKeysAreRefused) {
  KeyBindings keys;
  // The lookup covers both places of a direction: W is up's first key, the left arrow is left's
  // second. A key that walks nowhere gives -1.
  EXPECT_EQ(keys.DirectionOf(SDL_SCANCODE_W), static_cast<int>(MoveAction::Up));
  EXPECT_EQ(keys.DirectionOf(SDL_SCANCODE_LEFT), static_cast<int>(MoveAction::Left));
  EXPECT_EQ(keys.DirectionOf(SDL_SCANCODE_Q), -1);

  // S walks down; put it on up's first place: W goes to down's.
  EXPECT_EQ(keys.Bind(MoveAction::Up, 0, SDL_SCANCODE_S), KeyBindings::Outcome::Swapped);
  // Swapping keeps each key in one place and leaves no direction short of a key, and the lookup
  // from key to direction has to follow it.
  EXPECT_EQ(keys.Key(MoveAction::Up, 0), SDL_SCANCODE_S);
  EXPECT_EQ(keys.Key(MoveAction::Down, 0), SDL_SCANCODE_W);
  EXPECT_EQ(keys.DirectionOf(SDL_SCANCODE_W), static_cast<int>(MoveAction::Down));

  // A refused key must leave the old one in place, so A is checked after each attempt.
  for (SDL_Scancode reserved : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE, SDL_SCANCODE_F11}) {
    EXPECT_EQ(keys.Bind(MoveAction::Left, 0, reserved), KeyBindings::Outcome::Reserved);
    EXPECT_EQ(keys.Key(MoveAction::Left, 0), SDL_SCANCODE_A);
  }
  // Binding a key to the place it already holds is not reported as a swap with itself.
  EXPECT_EQ(keys.Bind(MoveAction::Left, 0, SDL_SCANCODE_A), KeyBindings::Outcome::Unchanged);
}

// A rebound key walks the player; the key it replaced walks no more, and the other keys still do.
TEST(KeyBindings, TheReboundKeyWalksThePlayer) {
  KeyBindings keys;
  ASSERT_EQ(keys.Bind(MoveAction::Up, 0, SDL_SCANCODE_I), KeyBindings::Outcome::Bound);
  app::SdlInput input;
  input.SetKeyBindings(keys);
  // Reads the joystick while the key is down, then releases it so that the next call starts with
  // nothing held. Without the release, Up would still count when D is pushed and the result would
  // be a diagonal instead of (1, 0).
  auto push = [&input](SDL_Scancode key) {
    SDL_Event down{};
    down.type = SDL_KEYDOWN;
    down.key.keysym.scancode = key;
    input.HandleEvent(down);
    const glm::vec2 v = input.Joystick();
    SDL_Event up = down;
    up.type = SDL_KEYUP;
    input.HandleEvent(up);
    return v;
  };
  EXPECT_EQ(push(SDL_SCANCODE_I), glm::vec2(0, 1));
  EXPECT_EQ(push(SDL_SCANCODE_W), glm::vec2(0, 0));
  EXPECT_EQ(push(SDL_SCANCODE_UP), glm::vec2(0, 1));
  EXPECT_EQ(push(SDL_SCANCODE_D), glm::vec2(1, 0));
}

TEST(FirstMovesHint, NamesTheBoundKeysAndGoesWhenThePlayerMoves) {
  KeyBindings keys;
  // The short names stand for complete default sets. Once J replaces the left arrow, the second
  // set is spelled out in the order up, left, down, right, while the untouched first set stays
  // WASD.
  EXPECT_EQ(app::FirstMovesHint::Text(keys), "WASD / arrows or the left stick to move");
  keys.Bind(MoveAction::Left, 1, SDL_SCANCODE_J);
  EXPECT_EQ(app::FirstMovesHint::Text(keys), "WASD / Up J Down Right or the left stick to move");

  app::FirstMovesHint hint;
  hint.Start(true);
  hint.Update({0.05f, 0});  // a stick resting a hair off its centre is not a move
  EXPECT_TRUE(hint.IsShown());
  hint.Update({0, 1});
  EXPECT_FALSE(hint.IsShown());
  app::FirstMovesHint played;
  played.Start(false);
  EXPECT_FALSE(played.IsShown());
}

// ---- the menu ----

TEST(PauseMenu, KeysAndThePadWalkThePagesAndChangeSettings) {
  // The menu keeps a reference to s, so s has to outlive it.
  AppSettings s;
  PauseMenu menu(s);
  // The return value tells the caller whether the menu took the event or the game may have it.
  EXPECT_FALSE(menu.HandleEvent(KeyDown(SDL_SCANCODE_W))) << "closed, the walking keys are the game's";
  ASSERT_TRUE(menu.HandleEvent(KeyDown(SDL_SCANCODE_ESCAPE)));
  EXPECT_EQ(menu.CurrentPage(), PauseMenu::Page::Main);
  EXPECT_TRUE(menu.HandleEvent(KeyDown(SDL_SCANCODE_Q))) << "open, the menu takes every key";

  Press(menu, {SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN});
  ASSERT_EQ(menu.CurrentPage(), PauseMenu::Page::Settings);
  Press(menu, {SDL_SCANCODE_LEFT, SDL_SCANCODE_LEFT});  // music 100% -> 80%
  EXPECT_FLOAT_EQ(s.musicVolume, 0.8f);
  // Taking the flag also clears it, so one change is reported once.
  EXPECT_TRUE(menu.TakeSettingsChanged());
  EXPECT_FALSE(menu.TakeSettingsChanged());
  Press(menu, {SDL_SCANCODE_S, SDL_SCANCODE_S, SDL_SCANCODE_RETURN});  // the window row, by the walking key
  EXPECT_TRUE(s.fullscreen);
  menu.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN));  // vsync
  menu.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_A));
  EXPECT_FALSE(s.vsync);
  menu.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN));  // interface scale, capped at its top
  for (int i = 0; i < 5; ++i) menu.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
  EXPECT_FLOAT_EQ(s.interfaceScale, AppSettings::kMaxScale);
  // Four rows up from the interface scale: vsync, window, sound, music.
  Press(menu, {SDL_SCANCODE_UP, SDL_SCANCODE_UP, SDL_SCANCODE_UP, SDL_SCANCODE_UP});  // music again
  // From 80%, eight steps of 10% reach zero; the other four must not take it below.
  for (int i = 0; i < 12; ++i) Press(menu, {SDL_SCANCODE_LEFT});
  EXPECT_FLOAT_EQ(s.musicVolume, 0.0f) << "held at its bottom";

  menu.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_B));  // back to the menu, on Settings
  EXPECT_EQ(menu.CurrentPage(), PauseMenu::Page::Main);
  Press(menu, {SDL_SCANCODE_ESCAPE});
  EXPECT_FALSE(menu.IsOpen());
  ASSERT_TRUE(menu.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_START)));
  EXPECT_TRUE(menu.IsOpen());
  menu.HandleEvent(PadButton(SDL_CONTROLLER_BUTTON_START));
  EXPECT_FALSE(menu.IsOpen());

  menu.Open();
  Press(menu, {SDL_SCANCODE_UP, SDL_SCANCODE_RETURN});  // up from Resume wraps to Quit
  EXPECT_TRUE(menu.QuitChosen());
}

TEST(PauseMenu, AKeyIsReboundOnTheControlsPageAndEscapeCancels) {
  AppSettings s;
  PauseMenu menu(s);
  menu.Open();
  Press(menu, {SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN});
  ASSERT_EQ(menu.CurrentPage(), PauseMenu::Page::Controls);

  // Return on a binding starts a wait, and the next key goes to the binding instead of moving the
  // focus.
  Press(menu, {SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE});  // wait for a key, then cancel
  EXPECT_EQ(s.keys, KeyBindings());
  EXPECT_EQ(menu.CurrentPage(), PauseMenu::Page::Controls) << "Escape cancels the wait, not the page";
  EXPECT_FALSE(menu.TakeSettingsChanged());

  Press(menu, {SDL_SCANCODE_RETURN, SDL_SCANCODE_F11});  // kept for the game
  EXPECT_EQ(s.keys, KeyBindings());
  EXPECT_NE(menu.Message().find("kept"), std::string::npos) << menu.Message();

  Press(menu, {SDL_SCANCODE_RETURN, SDL_SCANCODE_I});  // move up, first key
  EXPECT_EQ(s.keys.Key(MoveAction::Up, 0), SDL_SCANCODE_I);
  EXPECT_TRUE(menu.TakeSettingsChanged());
  // Second key of move down (the focus walks with the new keys: I is up now, S still down).
  Press(menu, {SDL_SCANCODE_S, SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN, SDL_SCANCODE_LEFT});  // Left is move left's
  // S goes down a row and Right moves to the second key. The final Left is captured, not walked:
  // it leaves move left's second place, and the Down key it displaces goes there.
  EXPECT_EQ(s.keys.Key(MoveAction::Down, 1), SDL_SCANCODE_LEFT);
  EXPECT_EQ(s.keys.Key(MoveAction::Left, 1), SDL_SCANCODE_DOWN) << "swapped";
  EXPECT_NE(menu.Message().find("took its place"), std::string::npos) << menu.Message();
}

// The window's account of how it draws shows on the settings page, read-only: the focus passes it by.
TEST(PauseMenu, TheGraphicsLineIsShownAndPassedBy) {
  AppSettings s;
  PauseMenu menu(s);
  // The text is split for display: the part before the bracket goes to row 6 without its
  // "Graphics: " prefix, the part inside the brackets to row 7.
  menu.SetGraphicsState("Graphics: reduced for a software renderer (multisampling off, 1 shadow tap)");
  menu.Open();
  Press(menu, {SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN});
  const std::vector<PauseMenu::Row> rows = menu.Rows();
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[6].kind, PauseMenu::Kind::Info);
  EXPECT_EQ(rows[6].value, "reduced for a software renderer");
  EXPECT_EQ(rows[7].value, "multisampling off, 1 shadow tap");
  // Five presses go from row 0 to haptics on row 5; the sixth skips the two info rows and lands on
  // row 8.
  for (int i = 0; i < 6; ++i) Press(menu, {SDL_SCANCODE_DOWN});  // from music past haptics
  EXPECT_TRUE(menu.Rows()[8].focused) << "on Back";
  Press(menu, {SDL_SCANCODE_RETURN});
  EXPECT_EQ(menu.CurrentPage(), PauseMenu::Page::Main);
}

TEST(PauseMenu, TheMouseChoosesWhatItClicks) {
  AppSettings s;
  PauseMenu menu(s);
  // With equal window and pixel sizes, the rows' rectangles can be used as click positions without
  // scaling.
  menu.SetViewport({1280, 720}, {1280, 720});
  menu.Open();
  auto centre = [](const PauseMenu::Row& r) { return (r.min + r.max) * 0.5f; };
  menu.HandleEvent(Click(centre(menu.Rows()[1])));  // Settings
  ASSERT_EQ(menu.CurrentPage(), PauseMenu::Page::Settings);
  // A copy of the row, still good for the second click because changing the value does not move
  // its two step boxes.
  const PauseMenu::Row sound = menu.Rows()[1];
  menu.HandleEvent(Click((sound.lessMin + sound.lessMax) * 0.5f));
  EXPECT_FLOAT_EQ(s.soundVolume, 0.9f);
  menu.HandleEvent(Click((sound.moreMin + sound.moreMax) * 0.5f));
  EXPECT_FLOAT_EQ(s.soundVolume, 1.0f);
  menu.HandleEvent(Click(centre(menu.Rows().back())));  // Back
  EXPECT_EQ(menu.CurrentPage(), PauseMenu::Page::Main);
  menu.HandleEvent(Click(centre(menu.Rows()[0])));  // Resume
  EXPECT_FALSE(menu.IsOpen());
}

// A --record run's menu offers to write the recording so far, and says how it went.
TEST(AppMenus, TheRecordingSoFarIsWrittenFromTheMenu) {
  engine::Engine world;
  engine::LogCapture log;
  app::AppMenus menus({}, false);
  int asked = 0;
  bool works = true;
  // The callback returns whether the write worked. It captures by reference, so setting works to
  // false later makes the next attempt fail.
  menus.OfferRecordingSave([&] {
    ++asked;
    return works;
  });
  for (SDL_Scancode k : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN})
    menus.HandleEvent(KeyDown(k), world);
  menus.HandleEvent(KeyDown(SDL_SCANCODE_RETURN), world);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(menus.QuitChosen()) << "the item before Quit";
  works = false;
  // No key moves the focus in between, so this reaches the same item only if the menu also stayed
  // open after the successful save.
  menus.HandleEvent(KeyDown(SDL_SCANCODE_RETURN), world);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(menus.IsPaused()) << "the menu stays open";
}

// A broken file is reported once at start and left alone; the first change the player makes
// writes a good one in its place.
TEST(AppMenus, ABrokenFileWarnsOnceAndStaysUntilASettingChanges) {
  const fs::path path = FreshDir("menus") / "settings.json";
  const std::string broken = R"({"musicVolume": 7})";
  std::ofstream(path) << broken;
  engine::Engine world;
  engine::LogCapture log;
  app::AppMenus menus(path, true);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "musicVolume")) << "the warning names the member";
  EXPECT_EQ(menus.Settings(), AppSettings());
  for (SDL_Scancode k : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_DOWN, SDL_SCANCODE_RETURN, SDL_SCANCODE_DOWN})
    menus.HandleEvent(KeyDown(k), world);
  EXPECT_TRUE(menus.IsPaused());
  EXPECT_EQ(ReadAll(path), broken) << "walking the menu changes nothing";
  // The save happens within this call, since the file is read straight afterwards.
  menus.HandleEvent(KeyDown(SDL_SCANCODE_LEFT), world);  // sound 90%
  const nlohmann::json written = nlohmann::json::parse(ReadAll(path));
  // The setting is a float, and 0.9f widened to double is about 0.89999998, which this comparison
  // rejects. The file therefore has to hold the short decimal 0.9.
  EXPECT_DOUBLE_EQ(written["soundVolume"].get<double>(), 0.9);
  // The refused 7 is gone: what gets saved is the defaults plus the player's change.
  EXPECT_DOUBLE_EQ(written["musicVolume"].get<double>(), 1.0);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

// ---- the volumes ----

namespace {
// Stands in for the sound hardware: it keeps the last volume given to each voice id and forgets
// the id on Stop. The -1 in lastOneShot means that no one-shot has been played yet.
struct Heard : engine::IAudioDevice {
  std::map<std::uint64_t, float> volume;
  float lastOneShot = -1;
  void PlayOneShot(std::string_view, float v, float, std::uint64_t) override { lastOneShot = v; }
  void Play(std::string_view, bool, float v, float, std::uint64_t id) override { volume[id] = v; }
  void Stop(std::uint64_t id) override { volume.erase(id); }
  void SetParameters(std::uint64_t id, float v, float) override { volume[id] = v; }
  bool IsPlaying(std::uint64_t id) const override { return volume.count(id) != 0; }
  float ClipLength(std::string_view) const override { return 1; }
};
}  // namespace

TEST(AudioMixer, MusicAndSoundsFollowTheirVolumesAndDuckWhilePaused) {
  // Shared with the mixer, so the test can read what reached the device.
  auto heard = std::make_shared<Heard>();
  app::AudioMixer mixer(heard);
  // Both voices loop, so looping is not what sets music apart from sounds.
  mixer.Play("music", true, 0.4f, 1, 1);
  mixer.Play("whoosh", true, 1.0f, 1, 2);
  mixer.SetVolumes(0.5f, 0.25f);
  // The game's volume times the player's: 0.4 * 0.5 = 0.2 for the music, 1.0 * 0.25 = 0.25 for the
  // sound.
  EXPECT_FLOAT_EQ(heard->volume[1], 0.2f) << "a voice already playing follows the volume";
  EXPECT_FLOAT_EQ(heard->volume[2], 0.25f);
  mixer.SetDucked(true);
  EXPECT_FLOAT_EQ(heard->volume[1], 0.2f * app::AudioMixer::kDuck);
  mixer.SetParameters(1, 0.0f, 1);  // the game mutes its music: still muted through the mixer
  EXPECT_FLOAT_EQ(heard->volume[1], 0.0f);
  // Set while ducked, yet the full 0.2 returns once ducking ends. The mixer has to remember the
  // game's own 0.4, because the scaled value alone could not be restored after a mute.
  mixer.SetParameters(1, 0.4f, 1);
  mixer.SetDucked(false);
  EXPECT_FLOAT_EQ(heard->volume[1], 0.2f);
  mixer.PlayOneShot("coin", 0.8f, 1, 0);
  // One-shots take the sound volume as well: 0.8 * 0.25 = 0.2.
  EXPECT_FLOAT_EQ(heard->lastOneShot, 0.2f);
}
