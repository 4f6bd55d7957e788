// The renderer's CPU side of a frame on the shipped campus: every shape of the campus (those
// behind upgrade plates too, as when the whole school is bought) posed and batched, the
// particles, footprints, filling plates and reveals gathered, as app/Renderer does before its GL
// calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "engine/Render/ShapeBatcher.h"
#include "engine/Services/DecalProjector.h"
#include "engine/Services/Input.h"
#include "engine/Services/ScriptedInput.h"
#include "engine/Services/ParticleSystem.h"
#include "game/GameSession.h"
#include "game/Level/ActivationPlate.h"
#include "game/Visuals/RevealEffects.h"
#include "sim/Bot.h"

namespace {

game::SessionOptions Options(const char* folder) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() / folder;
  std::filesystem::remove_all(data);
  game::SessionOptions options;
  options.dataDir = data;
  return options;
}

// What app/Renderer does on the CPU each frame before its GL calls.
struct Frames {
  engine::ShapeBatcher batcher;
  std::vector<game::RevealEffects::Drawn> reveals;
  std::vector<engine::ShapeDeform> deforms;

  void One(engine::Engine& world, std::span<engine::ShapeRenderer* const> shapes) {
    game::RevealEffects::Active(reveals);
    deforms.clear();
    for (const auto& r : reveals)
      deforms.push_back(engine::ShapeDeform::SquashStretch(*r.transform, r.stretch, r.scale));
    batcher.Build(shapes, deforms);
    batcher.AddParticles(engine::ParticleSystem::Enabled(world));
    batcher.AddDecals(engine::DecalProjector::Enabled(world));
    std::size_t plates = 0;
    for (const game::ActivationPlate* p : game::ActivationPlate::Enabled(world)) plates += p->IsOccupied();
    benchmark::DoNotOptimize(plates);
    benchmark::DoNotOptimize(batcher.InstanceCount());
  }
};

// Arg 0: shapes copies; arg 1: 1 to draw the frame while three stations pop in.
void BM_RenderCpuFullCampus(benchmark::State& state) {
  game::GameSession session(Options("magicschool-render-bench"));
  if (!session.Start()) {
    state.SkipWithError(session.Error().c_str());
    return;
  }
  for (int i = 0; i < 60 * 25; ++i) session.Step(1 / 60.0f);  // the campus loaded, the first train in
  engine::Engine& world = session.World();
  // Arg 1: the campus as it is; larger: each shape drawn that many times, for a school grown
  // past what the content holds today.
  const std::vector<engine::ShapeRenderer*> campus = world.FindObjectsOfType<engine::ShapeRenderer>(true);
  std::vector<engine::ShapeRenderer*> shapes;
  for (int k = 0; k < state.range(0); ++k) shapes.insert(shapes.end(), campus.begin(), campus.end());
  if (state.range(1)) {
    // Game time stands still inside the loop, so the reveals stay at their start.
    std::vector<engine::Transform*> played;
    for (engine::ShapeRenderer* shape : campus) {
      engine::Transform* root = &shape->GetTransform();
      while (root->Parent()) root = root->Parent();
      if (root->ChildCount() < 8 || played.size() == 3 || std::ranges::count(played, root)) continue;
      game::RevealEffects::Play(*root);
      played.push_back(root);
    }
  }
  Frames frames;
  for (auto _ : state) frames.One(world, shapes);
  state.counters["shapes"] = static_cast<double>(shapes.size());
}
BENCHMARK(BM_RenderCpuFullCampus)->Args({1, 0})->Args({10, 0})->Args({1, 1})->Unit(benchmark::kMicrosecond);

// The campus half an hour into a game the bot plays (rooms full, students queueing, workers
// about): the visible shapes as they are then, and the world searches over all its objects.
void BM_RenderCpuLateSchool(benchmark::State& state) {
  game::GameSession session(Options("magicschool-render-bench-late"));
  if (!session.Start()) {
    state.SkipWithError(session.Error().c_str());
    return;
  }
  auto input = std::make_shared<engine::ScriptedInput>();
  session.World().MakeCurrent();
  engine::Input::Set(input);
  sim::Bot bot;
  for (int i = 0; i < 60 * 60 * 30; ++i) {
    bot.Update();
    input->SetJoystick(bot.Stick());
    session.Step(1 / 60.0f);
  }
  engine::Engine& world = session.World();
  Frames frames;
  for (auto _ : state) frames.One(world, engine::ShapeRenderer::Visible(world));
  state.counters["shapes"] = static_cast<double>(engine::ShapeRenderer::Visible(world).size());
  state.counters["objects"] = static_cast<double>(world.ObjectCount());
}
BENCHMARK(BM_RenderCpuLateSchool)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
