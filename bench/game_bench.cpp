// The game's own figures, on the shipped content: a whole bot run (game seconds per wall
// second), the step of the late campus the bot leaves 90 s before it finishes (side by side with
// the navigation crowd's own update, the ratio printed), the same topped up to 80 students,
// 1,000 students a quarter of them walking, the boot, the save write, the level's load and its
// navmesh build.
//
// The late campus is the bot's game of seed 1: a first run finds the frame it finishes at (and is
// the whole-run figure), a second plays to 90 s before it and quits, leaving its save. The late
// figures load that save and let the bot play a minute before stepping a fixed number of frames,
// so runs compare; with MAGICSCHOOL_LATE_SAVE naming a folder the save is kept there (made when
// the folder is missing), so two builds can be measured on the same one. Under callgrind
// (--instr-atstart=no) only those frames are counted.
#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "bot/BotPlayer.h"
#include "engine/Content/AssetDatabase.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Transform.h"
#include "engine/Navigation/NavMesh.h"
#include "engine/Navigation/NavMeshAgent.h"
#include "engine/Navigation/NavMeshWorld.h"
#include "engine/Scenes/Scene.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Services/Input.h"
#include "engine/Services/ScriptedInput.h"
#include "game/GameSession.h"
#include "game/Save/SaveFile.h"
#include "game/Units/Students/Student.h"
#include "game/Units/Students/StudentsManager.h"
#include "sim/RunRecord.h"

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLateSeconds = 90;       // the late campus: this long before the bot finishes
constexpr int kMeasuredFrames = 1200;  // frames each late figure steps (20 s of game)

// This thread's CPU time: on a machine busy with other work it still measures this one.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The benchmark's data folders, one set per process (two may run at once), gone at its end.
struct DataRoot {
  fs::path path = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                  ("magicschool-game-bench-" + std::to_string(::getpid()));
  ~DataRoot() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

const DataRoot g_dataRoot;  // made before, and so gone after, every game of the benchmark

fs::path DataFolder(const std::string& name) {
  const fs::path folder = g_dataRoot.path / name;
  fs::remove_all(folder);
  return folder;
}

// A game booted to its level, with the bot's input plugged in.
class Game {
 public:
  explicit Game(const std::string& name, std::uint32_t seed = 1) : Game(DataFolder(name), seed) {}
  Game(const fs::path& dataDir, std::uint32_t seed) : _session(Options(dataDir, seed)) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
    _session.World().MakeCurrent();
    engine::Input::Set(_input);
    if (!_session.Start()) return;
    for (int f = 0; f < 60 * 60; ++f) {
      if (!_session.Step(kFrame)) return;
      engine::Scene* active = _session.World().Scenes().GetActiveScene();
      if (active && active->BuildIndex() > 1) {
        _ok = true;
        return;
      }
    }
  }
  bool Ok(benchmark::State& state) {
    if (!_ok) state.SkipWithError(_session.Error().empty() ? "the level did not come up" : _session.Error().c_str());
    return _ok;
  }
  // One frame with the bot playing.
  bool Play() {
    _bot.Update();
    _input->SetJoystick(_bot.Stick());
    return _session.Step(kFrame);
  }
  engine::Engine& World() { return _session.World(); }
  engine::NavMeshWorld& Navigation() { return _session.World().System<engine::NavMeshWorld>(); }

 private:
  static game::SessionOptions Options(const fs::path& dataDir, std::uint32_t seed) {
    game::SessionOptions o;
    o.dataDir = dataDir;
    o.seed = seed;
    return o;
  }
  game::GameSession _session;
  std::shared_ptr<engine::ScriptedInput> _input = std::make_shared<engine::ScriptedInput>();
  bot::BotPlayer _bot;
  bool _ok = false;
};

struct Crowd {
  int students = 0;
  int walking = 0;
};

Crowd Count(engine::Engine& world) {
  Crowd c;
  for (game::Student* s : world.FindObjectsOfType<game::Student>()) {
    ++c.students;
    const engine::NavMeshAgent* a = s->Agent();
    if (a && a->IsActiveAndEnabled() && a->HasPath() && a->RemainingDistance() > a->StoppingDistance() + 0.05f)
      ++c.walking;
  }
  return c;
}

// The frame seed 1's bot run finishes at, found once (by the whole-run figure or on demand).
std::optional<long long> g_finishFrame;
double g_runGameToWall = 0, g_runGameToCpu = 0;

bool RunToFinish() {
  if (g_finishFrame) return true;
  Game game("run");
  sim::RunRecorder recorder(1);
  recorder.Begin();
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = ThreadSeconds();
  long long f = 0;
  for (; f < 180LL * 3600 && !recorder.Finished(); ++f) {
    if (!game.Play()) return false;
    recorder.AfterFrame();
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = ThreadSeconds() - cpuStart;
  if (!recorder.Finished()) return false;
  g_finishFrame = f;
  g_runGameToWall = static_cast<double>(f) * kFrame / wall;
  g_runGameToCpu = static_cast<double>(f) * kFrame / cpu;
  return true;
}

// The bot plays seed 1 from the new game to the finishing plate (the boot not counted).
void BM_BotRunToFinish(benchmark::State& state) {
  for (auto _ : state)
    if (!RunToFinish()) state.SkipWithError("the bot did not finish");
  if (!g_finishFrame) return;
  state.counters["game_to_wall"] = g_runGameToWall;
  state.counters["game_to_cpu"] = g_runGameToCpu;  // the same on this thread's CPU time
  state.counters["game_minutes"] = static_cast<double>(*g_finishFrame) * kFrame / 60;
}
BENCHMARK(BM_BotRunToFinish)->Iterations(1)->Unit(benchmark::kSecond);

// The folder of the late save, played to when it is not there yet.
std::optional<fs::path> LateSave() {
  const char* kept = std::getenv("MAGICSCHOOL_LATE_SAVE");
  const fs::path folder = kept && *kept ? fs::path(kept) : DataFolder("late-save");
  if (fs::is_regular_file(folder / "settings.data")) return folder;
  if (!RunToFinish()) return std::nullopt;
  {
    Game game(folder, 1);
    for (long long f = 0; f < *g_finishFrame - 60LL * kLateSeconds; ++f)
      if (!game.Play()) return std::nullopt;
    game.World().SetAppFocus(false);  // leaving writes the save, as a closed window does
  }
  return folder;
}

// The late save loaded, a minute played on it by the bot.
Game* LateCampus() {
  static std::unique_ptr<Game> late;
  if (late) return late.get();
  const std::optional<fs::path> save = LateSave();
  if (!save) return nullptr;
  const fs::path data = DataFolder("late");
  fs::create_directories(data.parent_path());
  fs::copy(*save, data, fs::copy_options::recursive);
  late = std::make_unique<Game>(data, 1);
  for (int f = 0; f < 60 * 60; ++f)
    if (!late->Play()) return nullptr;
  return late.get();
}

// Steps `game` kMeasuredFrames times with the bot playing; the crowd's share as counters.
void StepMeasured(benchmark::State& state, Game& game) {
  engine::NavMeshWorld& nav = game.Navigation();
  const Crowd crowd = Count(game.World());
  nav.MeasureCrowdTime(true);
  const double start = ThreadSeconds();
  CALLGRIND_START_INSTRUMENTATION;
  for (auto _ : state)
    if (!game.Play()) state.SkipWithError("the game stopped");
  CALLGRIND_STOP_INSTRUMENTATION;
  const double cpu = ThreadSeconds() - start;
  const double crowdSeconds = nav.CrowdSeconds();
  nav.MeasureCrowdTime(false);
  const double frames = static_cast<double>(state.iterations());
  state.counters["crowd_us"] = 1e6 * crowdSeconds / frames;
  state.counters["step_to_crowd"] = crowdSeconds > 0 ? cpu / crowdSeconds : 0;
  state.counters["students"] = crowd.students;
  state.counters["walking"] = crowd.walking;
}

void BM_LateCampusStep(benchmark::State& state) {
  Game* game = LateCampus();
  if (!game) {
    state.SkipWithError("the late campus could not be played to");
    return;
  }
  StepMeasured(state, *game);
}
BENCHMARK(BM_LateCampusStep)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

// Students that stand where they are put (their own behaviour off), on the navmesh round `around`.
// A generator of the benchmark's own: the game's draws stay as they were.
std::minstd_rand g_random(7);
float Spread(float spread) { return std::uniform_real_distribution<float>(-spread, spread)(g_random); }

void AddStandingStudents(Game& game, int count, const glm::vec3& around, float spread) {
  engine::Engine& world = game.World();
  game::StudentsManager* manager = world.FindObjectOfType<game::StudentsManager>();
  if (!manager) return;
  engine::NavMeshWorld& nav = game.Navigation();
  for (int i = 0; i < count; ++i) {
    engine::NavMeshHit hit;
    for (int tries = 0; tries < 20 && !hit.Hit; ++tries) {
      const glm::vec3 p = around + glm::vec3(Spread(spread), 0, Spread(spread));
      nav.SamplePosition(p, 1.0f, hit);
    }
    if (!hit.Hit) continue;
    game::Student* s = manager->SpawnStudent(hit.Position, glm::quat(1, 0, 0, 0));
    if (!s) continue;
    s->SetAgentActive(true);
    s->SetEnabled(false);
  }
}

glm::vec3 CampusCentre(Game& game) {
  game::StudentsManager* manager = game.World().FindObjectOfType<game::StudentsManager>();
  return manager ? manager->GetTransform().Position() : glm::vec3(0.0f);
}

// The late campus topped up with standing students to 80.
void BM_LateCampusStep80(benchmark::State& state) {
  Game* game = LateCampus();
  if (!game) {
    state.SkipWithError("the late campus could not be played to");
    return;
  }
  const int have = Count(game->World()).students;
  if (have < 80) AddStandingStudents(*game, 80 - have, CampusCentre(*game), 12.0f);
  game->Play();  // the newcomers join the crowd
  StepMeasured(state, *game);
}
BENCHMARK(BM_LateCampusStep80)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

// A new game's campus with 1,000 students, a quarter of them walking between random points.
void BM_Campus1000Students(benchmark::State& state) {
  Game game("1000");
  if (!game.Ok(state)) return;
  const glm::vec3 centre = CampusCentre(game);
  AddStandingStudents(game, 1000, centre, 20.0f);
  game.World().Step(kFrame);
  std::vector<engine::NavMeshAgent*> walkers;
  for (game::Student* s : game.World().FindObjectsOfType<game::Student>(true))
    if (!s->IsEnabled() && s->Agent() && walkers.size() < 250) walkers.push_back(s->Agent());
  engine::NavMeshWorld& nav = game.Navigation();
  auto sendOff = [&](engine::NavMeshAgent* a) {
    engine::NavMeshHit hit;
    const glm::vec3 p = centre + glm::vec3(Spread(20.0f), 0, Spread(20.0f));
    if (nav.SamplePosition(p, 2.0f, hit)) a->SetDestination(hit.Position);
  };
  for (auto* a : walkers) sendOff(a);
  nav.MeasureCrowdTime(true);
  double stepping = 0;
  for (auto _ : state) {
    const double t0 = ThreadSeconds();
    game.World().Step(kFrame);
    stepping += ThreadSeconds() - t0;
    state.PauseTiming();
    for (auto* a : walkers)
      if (a->RemainingDistance() < 0.5f) sendOff(a);
    state.ResumeTiming();
  }
  state.counters["crowd_us"] = 1e6 * nav.CrowdSeconds() / static_cast<double>(state.iterations());
  state.counters["step_to_crowd"] = nav.CrowdSeconds() > 0 ? stepping / nav.CrowdSeconds() : 0;
  state.counters["students"] = Count(game.World()).students;
  state.counters["walking"] = static_cast<double>(walkers.size());
}
BENCHMARK(BM_Campus1000Students)->Iterations(600)->Unit(benchmark::kMillisecond);

// From a new session to the level's first playable frame (content load and navmesh build included).
void BM_Boot(benchmark::State& state) {
  for (auto _ : state) {
    Game game("boot");
    if (!game.Ok(state)) return;
  }
}
BENCHMARK(BM_Boot)->Unit(benchmark::kMillisecond);

// The level's navmesh built again from its surfaces and obstacles.
void BM_NavMeshBuild(benchmark::State& state) {
  Game game("navmesh");
  if (!game.Ok(state)) return;
  engine::NavMeshWorld& nav = game.Navigation();
  for (auto _ : state) {
    nav.MarkDirty();
    benchmark::DoNotOptimize(nav.Build());
  }
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

// Writing the save with this many students on record (to a memory-backed folder where there is one).
void BM_SaveWrite(benchmark::State& state) {
  Game game("save");
  if (!game.Ok(state)) return;
  game::SaveFile& save = game::SaveFile::Instance(game.World());
  game::StudentSaveInfo record;
  record.VisitedActivities = {game::StudentActivityType::Room};
  save.students().assign(static_cast<std::size_t>(state.range(0)), record);
  for (auto _ : state) benchmark::DoNotOptimize(save.SaveToDefaultPath());
  state.counters["bytes"] = static_cast<double>(save.ToJsonText().size());
}
BENCHMARK(BM_SaveWrite)->Arg(80)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
