// The renderer's CPU side of a frame (app::FrameShapes: posing, batching, bending what is being
// revealed, gathering particles, footprints and filling plates, as app/Renderer does before its
// GL calls), on the shipped campus new and half an hour into a game the bot plays; and the
// batcher alone over every shape of the campus, those behind upgrade plates too, copied over for
// a school grown past what the content holds today. And the whole frame on this machine's GL
// driver at each render quality step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/FrameShapes.h"
#include "app/Renderer.h"
#include "app/Window.h"
#include "bot/BotPlayer.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "engine/Render/ShapeBatcher.h"
#include "engine/Render/ShapeRenderer.h"
#include "engine/Services/Input.h"
#include "engine/Services/Screen.h"
#include "engine/Services/ScriptedInput.h"
#include "game/GameSession.h"
#include "game/Visuals/RevealEffects.h"

namespace {

// A new game's campus once the first train is in, or (`botMinutes` > 0) after the bot has
// played that long.
class Campus {
 public:
  Campus(const char* folder, int botMinutes) : _session(Options(folder)) {
    if (!_session.Start()) return;
    auto input = std::make_shared<engine::ScriptedInput>();
    _session.World().MakeCurrent();
    engine::Input::Set(input);
    bot::BotPlayer bot;
    const int frames = 60 * (botMinutes > 0 ? botMinutes * 60 : 25);
    for (int i = 0; i < frames; ++i) {
      if (botMinutes > 0) {
        bot.Update();
        input->SetJoystick(bot.Stick());
      }
      _session.Step(1 / 60.0f);
    }
    input->SetJoystick({0, 0});
    _ok = true;
  }
  bool Ok(benchmark::State& state) {
    if (!_ok) state.SkipWithError(_session.Error().c_str());
    return _ok;
  }
  engine::Engine& World() { return _session.World(); }

 private:
  static game::SessionOptions Options(const char* folder) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / folder;
    std::filesystem::remove_all(data);
    game::SessionOptions options;
    options.dataDir = data;
    return options;
  }
  game::GameSession _session;
  bool _ok = false;
};

void Figures(benchmark::State& state, engine::Engine& world) {
  state.counters["shapes"] = static_cast<double>(engine::ShapeRenderer::Visible(world).size());
  state.counters["objects"] = static_cast<double>(world.ObjectCount());
}

void BM_RenderCpuNewCampus(benchmark::State& state) {
  Campus campus("magicschool-render-bench-new", 0);
  if (!campus.Ok(state)) return;
  app::FrameShapes frame;
  for (auto _ : state) {
    frame.Gather(campus.World());
    benchmark::DoNotOptimize(frame.Batcher().InstanceCount());
  }
  Figures(state, campus.World());
}
BENCHMARK(BM_RenderCpuNewCampus)->Unit(benchmark::kMicrosecond);

// Arg 1: also while three stations pop in (each shape then looks for its nearest popping
// ancestor). Game time stands still inside the loop, so the reveals stay under way.
void BM_RenderCpuLateSchool(benchmark::State& state) {
  Campus campus("magicschool-render-bench-late", 30);
  if (!campus.Ok(state)) return;
  engine::Engine& world = campus.World();
  if (state.range(0)) {
    std::vector<engine::Transform*> played;
    for (engine::ShapeRenderer* shape : engine::ShapeRenderer::Visible(world)) {
      engine::Transform* root = &shape->GetTransform();
      while (root->Parent()) root = root->Parent();
      if (root->ChildCount() < 8 || played.size() == 3 || std::ranges::count(played, root)) continue;
      game::RevealEffects::Play(*root);
      played.push_back(root);
    }
  }
  app::FrameShapes frame;
  for (auto _ : state) {
    frame.Gather(world);
    benchmark::DoNotOptimize(frame.Batcher().InstanceCount());
  }
  Figures(state, world);
}
BENCHMARK(BM_RenderCpuLateSchool)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Arg: how many times each of the campus's shapes is drawn.
void BM_BatchEveryShape(benchmark::State& state) {
  Campus campus("magicschool-render-bench-all", 0);
  if (!campus.Ok(state)) return;
  const std::vector<engine::ShapeRenderer*> all = campus.World().FindObjectsOfType<engine::ShapeRenderer>(true);
  std::vector<engine::ShapeRenderer*> shapes;
  for (int k = 0; k < state.range(0); ++k) shapes.insert(shapes.end(), all.begin(), all.end());
  engine::ShapeBatcher batcher;
  for (auto _ : state) {
    batcher.Build(shapes);
    benchmark::DoNotOptimize(batcher.InstanceCount());
  }
  state.counters["shapes"] = static_cast<double>(shapes.size());
}
BENCHMARK(BM_BatchEveryShape)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// Arg: the render quality step (0 full .. 5 the lowest). The 3D picture of the half-hour campus
// at 1280×720, drawn and finished (no 2D layer), on whatever GL the window gets: without a
// display, SDL's offscreen driver, which is Mesa's llvmpipe on a machine without a GPU
// (LP_NUM_THREADS sets its threads). The campus is played once for every step.
void BM_RenderFrameAtQuality(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("MAGICSCHOOL_RENDER_QUALITY", std::to_string(state.range(0)).c_str(), 1);
  static Campus campus("magicschool-render-bench-frame", 30);
  if (!campus.Ok(state)) return;
  app::Window window;
  app::WindowSettings settings;
  settings.vsync = false;
  settings.needsDisplay = false;
  std::string error;
  app::Renderer renderer;
  if (!window.Open(settings, error) || !renderer.Init(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  campus.World().MakeCurrent();
  engine::Screen::SetSize(1280, 720);
  renderer.Draw(campus.World(), 1280, 720);  // the first frame builds the targets and shaders
  window.Swap();
  for (auto _ : state) {
    renderer.Draw(campus.World(), 1280, 720);
    window.Swap();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(renderer.Quality().Description());
}
BENCHMARK(BM_RenderFrameAtQuality)
    ->DenseRange(0, app::kRenderQualitySteps - 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
