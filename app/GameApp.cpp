#include "app/GameApp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <SDL.h>

#include "app/AppMenus.h"
#include "app/AppTape.h"
#include "app/AudioMixer.h"
#include "app/GamepadHaptics.h"
#include "app/OpenAlAudioDevice.h"
#include "app/QuitSignals.h"
#include "app/Renderer.h"
#include "app/Screenshot.h"
#include "app/SdlInput.h"
#include "app/UiRenderer.h"
#include "app/Window.h"
#include "bot/Bot.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Services/Audio.h"
#include "engine/Services/FileWatcher.h"
#include "engine/Services/FolderLock.h"
#include "engine/Services/Haptics.h"
#include "engine/Services/Input.h"
#include "engine/Services/Screen.h"
#include "game/GameSession.h"
#include "game/Level/LevelManager.h"
#include "game/LiveContent.h"
#include "game/Save/SaveFile.h"
#include "game/UI/FacultySelectUI.h"
#include "game/UI/LevelUpUI.h"
#include "game/UI/Upgrades/UpgradesPanel.h"

namespace app {

namespace {
constexpr float kScreenshotStep = 1.0f / 60.0f;  // the fixed frame of a screenshot run
// A 2 s stall moves the world on by 0.1 s, so below 10 frames a second the game slows down rather
// than taking huge steps.
constexpr float kMaxFrame = 0.1f;                // a stall counts as this much time, no more
constexpr int kMomentSettleFrames = 45;          // a window open this long (0.75 s) has finished its fade or slide

const char* MomentName(ScreenshotMoment m) {
  switch (m) {
    case ScreenshotMoment::LevelUp:
      return "the level-up window";
    case ScreenshotMoment::Faculty:
      return "the faculty choice window";
    case ScreenshotMoment::Panel:
      return "the upgrades panel";
    case ScreenshotMoment::End:
      break;
  }
  return "the end";
}

// The window a screenshot run waits for is open now.
bool IsMomentOpen(engine::Engine& world, ScreenshotMoment m) {
  switch (m) {
    case ScreenshotMoment::LevelUp:
      for (const game::LevelUpUI* w : world.FindObjectsOfType<game::LevelUpUI>())
        if (w->IsShown()) return true;
      return false;
    case ScreenshotMoment::Faculty:
      for (const game::FacultySelectUI* w : world.FindObjectsOfType<game::FacultySelectUI>())
        if (w->IsShown()) return true;
      return false;
    case ScreenshotMoment::Panel:
      for (const game::UpgradesPanel* w : world.FindObjectsOfType<game::UpgradesPanel>())
        if (w->IsShown()) return true;
      return false;
    case ScreenshotMoment::End:
      break;
  }
  return false;
}

int Fail(const std::string& why, int status = 1) {
  std::fprintf(stderr, "magicschool: %s\n", why.c_str());
  return status;
}

// SDL is started once for the process and stopped after everything that uses it has gone.
struct SdlSession {
  SdlSession() { SDL_Init(SDL_INIT_EVENTS); }
  ~SdlSession() { SDL_Quit(); }
};

std::string DefaultDataDir() {
  // SDL allocates this string, so it is copied and then given back with SDL_free. Null becomes an
  // empty string, which RunGameApp turns into a request for --data-dir.
  char* pref = SDL_GetPrefPath("", "magicschool");
  if (!pref) return {};
  std::string dir(pref);
  SDL_free(pref);
  return dir;
}

// "money 57, keys 0, warehouses 12, 3 students, faculties [0 2], 14 progress entries": what the
// save holds in memory, for the closing line of the log.
std::string DescribeSave(game::SaveFile& save) {
  long long stored = 0;
  for (const auto& [id, amount] : save.warehouses()) stored += amount;
  std::string faculties;
  for (game::FacultyType f : save.selectedFaculties())
    faculties += (faculties.empty() ? "" : " ") + std::to_string(static_cast<int>(f));
  return "money " + std::to_string(save.money()) + ", keys " + std::to_string(save.stars()) + ", warehouses " +
         std::to_string(stored) + ", " + std::to_string(save.students().size()) + " students, faculties [" + faculties +
         "], " + std::to_string(save.progress().Size()) + " progress entries";
}

// Closing is leaving: the game writes its save as when it loses focus (SaveOnLoseFocus, in the
// level scene), and then goes with its world, where a faculty choice window that is still
// offering draws the player's faculty and writes the save again. Before the level is open (the
// boot) nothing in the world saves: the save on disk stays as the last run left it.
void Leave(engine::Engine& world, const std::string& closedBy) {
  world.MakeCurrent();
  if (!closedBy.empty()) engine::Log::Info("magicschool: closing on " + closedBy);
  world.SetAppFocus(false);
  if (world.FindObjectsOfType<game::LevelManager>().empty() || !game::SaveFile::HasInstance()) {
    engine::Log::Info("magicschool: no level is open: the save is left as it is");
    return;
  }
  engine::Log::Info("magicschool: the save holds " + DescribeSave(game::SaveFile::Instance()));
  for (ScreenshotMoment m : {ScreenshotMoment::LevelUp, ScreenshotMoment::Faculty, ScreenshotMoment::Panel})
    if (IsMomentOpen(world, m)) engine::Log::Info(std::string("magicschool: ") + MomentName(m) + " is open");
  for (const game::FacultySelectUI* w : world.FindObjectsOfType<game::FacultySelectUI>()) {
    if (w->Offer().empty()) continue;
    std::string offer;
    for (game::FacultyType f : w->Offer()) offer += (offer.empty() ? "" : " ") + std::to_string(static_cast<int>(f));
    engine::Log::Info("magicschool: the faculty choice window offers [" + offer +
                      "]: one of them is chosen and saved as the window goes");
  }
}

class FrameLoop {
 public:
  FrameLoop(const AppOptions& options, Window& window, game::GameSession& session, SdlInput& input, Renderer& renderer,
            UiRenderer& ui, AppMenus& menus)
      : _options(options),
        _window(window),
        _session(session),
        _world(session.World()),
        _input(input),
        _renderer(renderer),
        _ui(ui),
        _menus(menus) {}

  // The exit code; ClosedBy() says what ended the loop when it was not the run itself.
  int Run() {
    const bool screenshot = !_options.screenshot.empty();
    const long long lastFrame = screenshot ? std::max(1LL, std::llround(_options.seconds * 60.0)) : -1;
    Uint64 before = SDL_GetPerformanceCounter();
    double gameSeconds = 0;  // of the frames stepped so far (before the time scale)
    for (long long frame = 1;; ++frame) {
      // A signal or the close button ends the loop before the next step; the caller saves.
      if (const int signal = QuitSignals::Received())
        _closedBy = QuitSignals::Name(signal);
      else if (!PollEvents(screenshot))
        _closedBy = "the window's close button";
      else if (_menus.QuitChosen())
        _closedBy = "the pause menu's Quit";
      if (!_closedBy.empty()) {
        if (!screenshot) return 0;
        std::fprintf(stderr, "magicschool: closed by %s before the screenshot was taken\n", _closedBy.c_str());
        return 4;
      }
      ApplySize();
      ApplyScreenAwake();

      const Uint64 now = SDL_GetPerformanceCounter();
      const float real =
          static_cast<float>(static_cast<double>(now - before) / static_cast<double>(SDL_GetPerformanceFrequency()));
      before = now;
      _smoothedMs += (real * 1000.0f - _smoothedMs) * 0.1f;
      // Paused, no frame of the game is stepped (its timers, routines and play time stand still);
      // the world is only drawn, under the menu.
      if (!screenshot && _menus.IsPaused()) {
        _menus.SetGraphicsState(_renderer.Quality().Description());  // it may have stepped down since
        if (!_minimized) Draw(_window.DrawableSize());
        _window.Swap();
        Pace(now);
        continue;
      }
      if (_bot) {
        _bot->Update();
        _input.SetScriptedStick(_bot->Stick());
      } else if (_options.joystick) {
        _input.SetScriptedStick(gameSeconds < _options.joystickSeconds ? _options.joystick : std::nullopt);
      }
      float step = screenshot ? kScreenshotStep : std::min(real, kMaxFrame);
      if (Replaying() && _tape->replay->Next(step) != engine::InputReplay::Step::Frame) {
        _closedBy = "the end of the recording";
        return 0;
      }
      gameSeconds += step;
      if (_tape && _tape->record) _tape->record->BeginFrame(step);
      const bool stepped = _session.Step(step);
      if (_tape && _tape->record) _tape->record->EndFrame();
      if (!stepped) return Fail(_session.Error());
      if (frame == 1 && !_session.BootSceneLoaded())
        return Fail("the boot scene '" + _session.BootScene() + "' did not load (see above)");
      if (_live && ApplyContentEdits()) return 0;
      if (!screenshot) _menus.Update(_world, _input.Joystick());

      const bool waiting = screenshot && _options.moment != ScreenshotMoment::End;
      if (waiting) _momentFrames = IsMomentOpen(_world, _options.moment) ? _momentFrames + 1 : 0;
      if (waiting && frame == lastFrame && _momentFrames < kMomentSettleFrames) {
        std::fprintf(stderr, "magicschool: %s did not open within %.4g s of game time\n", MomentName(_options.moment),
                     _options.seconds);
        return 3;
      }
      const bool shot = waiting ? _momentFrames == kMomentSettleFrames : frame == lastFrame;
      // Nothing the game steps reads the picture, so a screenshot run may leave frames undrawn;
      // the one it writes is always drawn.
      const bool draw = screenshot ? shot || frame % _options.drawEvery == 0 : !_minimized;
      const glm::ivec2 px = _window.DrawableSize();
      if (draw) Draw(px);
      if (shot) {
        std::string error;
        if (!SaveScreenshot(_options.screenshot, px.x, px.y, error)) return Fail("screenshot: " + error, 6);
        std::printf("magicschool: wrote %s (%dx%d, %.4g s of game time)\n", _options.screenshot.c_str(), px.x, px.y,
                    static_cast<double>(frame) * kScreenshotStep);
        return 0;
      }
      if (draw || !screenshot) _window.Swap();
      if (!screenshot) Pace(now);
    }
  }

  /// What closed the game ("SIGTERM", "the window's close button"); empty when the run ended by
  /// itself (a screenshot taken) or failed.
  const std::string& ClosedBy() const { return _closedBy; }

  /// --record or --replay: the frames are recorded, or come from the recording.
  void Tape(AppTape* tape) { _tape = tape; }
  /// --watch: content edits are applied after each frame.
  void Watch(game::LiveContent* live) { _live = live; }
  /// The loop ended because a content edit needs the level rebuilt from the save.
  bool ReloadsLevel() const { return _reloadLevel; }

 private:
  bool Replaying() const { return _tape && _tape->replay; }
  void Note(engine::RecordedEvent::Kind kind, bool flag) {
    if (_tape && _tape->record) _tape->record->Note(engine::RecordedEvent{kind, flag, 0, 0, {}});
  }

  // One log line per edit and one error line per broken one (shown on the screen too). True when
  // the loop must end for the level to reload.
  bool ApplyContentEdits() {
    const game::ContentChanges changes = _live->Poll(_session);
    if (changes.Empty()) return false;
    engine::Log::Info("magicschool: watch: " + changes.Summary());
    for (const std::string& e : changes.errors)
      engine::Log::Error("magicschool: watch: " + e + " (the game goes on with the content it had)");
    _reloadLevel = changes.reloadLevel;
    return _reloadLevel;
  }

  // False once the window is closed.
  bool PollEvents(bool screenshot) {
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
      _ui.ProcessEvent(e);
      if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
        open = false;
      } else if (e.type == SDL_WINDOWEVENT && !screenshot && !Replaying()) {  // a replay has its own
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
            _input.ReleaseAll();
            Note(engine::RecordedEvent::Kind::Focus, false);
            _world.SetAppFocus(false);  // the game saves here
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            Note(engine::RecordedEvent::Kind::Focus, true);
            _world.SetAppFocus(true);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            _minimized = true;
            Note(engine::RecordedEvent::Kind::Pause, true);
            _world.SetAppPause(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
            if (_minimized) Note(engine::RecordedEvent::Kind::Pause, false);
            if (_minimized) _world.SetAppPause(false);
            _minimized = false;
            break;
          default:
            break;
        }
      } else if (!screenshot && _menus.HandleEvent(e, _world)) {
        // the pause menu took it (while it is open it takes every key, button and pointer)
      } else if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) {
        _window.ToggleFullscreen();
        _menus.FullscreenToggled(_window.IsFullscreen());
      } else if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F3) {
        _showStats = !_showStats;
      } else if (!screenshot && !Replaying()) {
        _input.HandleEvent(e);  // a screenshot run takes no input: its picture repeats
      }
    }
    return open;
  }

  void ApplySize() {
    const glm::ivec2 px = _window.DrawableSize(), pt = _window.Size();
    if (px == _pixels && pt == _points) return;
    _pixels = px;
    _points = pt;
    if (px.x >= 1 && px.y >= 1 && !Replaying()) engine::Screen::SetSize(px.x, px.y);  // a replay sets its own
    _input.SetViewport(pt, px);
    _menus.SetViewport(pt, px);
  }

  void ApplyScreenAwake() {
    const bool awake = engine::Application::KeepScreenAwake();
    if (awake == _screenAwake) return;
    _screenAwake = awake;
    awake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
  }

  void Draw(glm::ivec2 px) {
    _renderer.Draw(_world, px.x, px.y);
    _ui.BeginFrame();
    _ui.DrawCanvases(_world);
    _input.UpdateFocus();
    _ui.DrawFocus(_input.FocusRing());
    _ui.DrawStick(_input);
    if (_showStats)
      _ui.DrawFrameStats({_smoothedMs, _renderer.LastInstanceCount(), _renderer.LastDrawCalls(), _window.HasVsync()});
    _menus.Draw(_ui);
    _ui.EndFrame();
  }

  // Without vsync, sleeps off the rest of the frame (60 fps, or the game's target frame rate).
  void Pace(Uint64 frameStart) {
    if (_window.HasVsync()) return;
    const int fps = engine::Application::TargetFrameRate() > 0 ? engine::Application::TargetFrameRate() : 60;
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStart) /
                         static_cast<double>(SDL_GetPerformanceFrequency());
    const double rest = 1.0 / fps - spent;
    // SDL_Delay takes whole milliseconds: at 60 fps with 6 ms spent, 10.67 ms remain and it sleeps
    // 10. Less than 1 ms is not slept at all.
    if (rest > 0.001) SDL_Delay(static_cast<Uint32>(rest * 1000.0));
  }

  const AppOptions& _options;
  Window& _window;
  game::GameSession& _session;
  engine::Engine& _world;
  SdlInput& _input;
  Renderer& _renderer;
  UiRenderer& _ui;
  AppMenus& _menus;
  std::unique_ptr<bot::Bot> _bot = _options.bot ? bot::MakeBot(_options.botKind) : nullptr;
  glm::ivec2 _pixels{0}, _points{0};
  float _smoothedMs = 1000.0f / 60.0f;
  std::string _closedBy;
  game::LiveContent* _live = nullptr;
  AppTape* _tape = nullptr;
  bool _reloadLevel = false;
  int _momentFrames = 0;  // frames the awaited window has been open
  bool _showStats = false;
  bool _minimized = false;
  bool _screenAwake = false;
};
}  // namespace

int RunGameApp(const AppOptions& options) {
  QuitSignals::Install();  // before SDL starts, which would install its own
  SdlSession sdl;
  const bool screenshot = !options.screenshot.empty();
  // A screenshot run keeps to the defaults, so its picture is the same on every machine.
  AppMenus menus(screenshot ? std::filesystem::path() : DefaultSettingsPath(), !screenshot);
  if (options.windowModeGiven) menus.OverrideFullscreen(options.fullscreen);
  menus.AllowHint(!options.bot);

  WindowSettings ws;
  ws.fullscreen = menus.Settings().fullscreen && !screenshot;
  ws.vsync = menus.Settings().vsync && !screenshot;
  ws.needsDisplay = !screenshot;
  Window window;
  std::string error;
  if (!window.Open(ws, error)) return Fail(error);
  engine::Log::Info("magicschool: " + window.Description());
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // no gamepads is fine: keyboard and pointer remain
  if (!options.gamepadMappings.empty()) {
    const int added = SDL_GameControllerAddMappingsFromFile(options.gamepadMappings.c_str());
    if (added < 0)
      engine::Log::Warning("magicschool: the gamepad mappings in " + options.gamepadMappings +
                           " cannot be read: " + SDL_GetError());
    else
      engine::Log::Info("magicschool: " + std::to_string(added) + " gamepad mappings added from " +
                        options.gamepadMappings);
  }

  Renderer renderer;
  if (!renderer.Init(error, !screenshot)) return Fail(error);

  game::SessionOptions sessionOptions = options.session;
  if (sessionOptions.dataDir.empty()) sessionOptions.dataDir = DefaultDataDir();
  if (sessionOptions.dataDir.empty()) return Fail("no folder to keep the save in; pass --data-dir DIR");
  // Before the game reads its save: the shot's file must be one it can write, and not the save.
  if (screenshot)
    if (const std::string refused = CheckScreenshotFile(options.screenshot, sessionOptions.dataDir); !refused.empty())
      return Fail(refused, 2);
  // One game at a time on a data folder; the lock outlives the session, which saves as it goes.
  engine::FolderLock lock;
  std::error_code made;
  std::filesystem::create_directories(sessionOptions.dataDir, made);
  if (std::filesystem::is_directory(sessionOptions.dataDir, made))
    if (const auto locked = lock.Take(sessionOptions.dataDir, error); locked != engine::FolderLock::Outcome::Taken)
      return Fail(error, locked == engine::FolderLock::Outcome::InUse ? 5 : 1);
  AppTape tape;  // before the session: a replay brings its seed and the save it started from
  if (const std::string refused = tape.Open(options, sessionOptions, options.screenshot); !refused.empty())
    return Fail(refused, 2);

  auto input = std::make_shared<SdlInput>();
  // The session (the world and all the game keeps) goes before the window, renderer and SDL.
  auto session = std::make_unique<game::GameSession>(sessionOptions);
  UiRenderer ui;
  if (!ui.Init(window, session->ContentRoot() / "sprites", error)) return Fail(error);
  const glm::ivec2 px = window.DrawableSize();
  engine::Screen::SetSize(std::max(px.x, 1), std::max(px.y, 1));
  input->SetViewport(window.Size(), px);
  engine::Input::Set(input);
  auto sound = std::make_shared<OpenAlAudioDevice>(session->ContentRoot() / "audio");
  auto mixer = std::make_shared<AudioMixer>(sound);
  auto haptics = std::make_shared<GamepadHaptics>(*input);
  engine::AudioDevice::Set(mixer);
  engine::Haptics::Set(haptics);
  menus.Attach(window, *input, *mixer, *haptics, sound);
  if (tape.record) tape.record->Attach(session->World(), input, mixer);
  if (tape.record) menus.OfferRecordingSave([&tape] { return tape.record->Flush(); });
  if (tape.replay) tape.replay->Attach(session->World());

  std::unique_ptr<game::LiveContent> live;
  if (options.watch) {
    auto watcher = engine::InotifyFileWatcher::Open(session->ContentRoot(), {}, error);
    if (!watcher) return Fail("--watch: " + error);
    game::SessionOptions running = sessionOptions;
    running.contentDir = session->ContentRoot();
    live = std::make_unique<game::LiveContent>(running, std::move(watcher));
    live->showOnScreen = true;
  }

  for (;;) {
    if (!session->Start()) return Fail(session->Error());
    FrameLoop loop(options, window, *session, *input, renderer, ui, menus);
    loop.Watch(live.get());
    loop.Tape(&tape);
    const int exitCode = loop.Run();
    if (!loop.ReloadsLevel()) {
      if (tape.record) tape.record->End();  // a closed run is a whole recording; its closing save replays by itself
      Leave(session->World(), loop.ClosedBy());
      return exitCode;
    }
    // A scene or template edit: as a restart, the save is written, the old world goes, and a new
    // game boots from the save with the window's devices plugged in again.
    Leave(session->World(), "a content edit");
    session.reset();
    session = std::make_unique<game::GameSession>(sessionOptions);
    session->World().MakeCurrent();
    engine::Input::Set(input);
    engine::AudioDevice::Set(mixer);
    engine::Haptics::Set(haptics);
  }
}

}  // namespace app
