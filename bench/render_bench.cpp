// The renderer's CPU side of a frame on the shipped campus: every shape of the campus (those
// behind upgrade plates too, as when the whole school is bought) posed and batched, the
// particles, footprints and filling plates gathered, as app/Renderer does before its GL calls.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Render/ShapeBatcher.h"
#include "engine/Services/DecalProjector.h"
#include "engine/Services/ParticleSystem.h"
#include "game/GameSession.h"
#include "game/Level/ActivationPlate.h"

namespace {

void BM_RenderCpuFullCampus(benchmark::State& state) {
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "magicschool-render-bench";
  std::filesystem::remove_all(data);
  game::SessionOptions options;
  options.dataDir = data;
  game::GameSession session(options);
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
  engine::ShapeBatcher batcher;
  for (auto _ : state) {
    batcher.Build(shapes);
    batcher.AddParticles(world.FindObjectsOfType<engine::ParticleSystem>());
    batcher.AddDecals(world.FindObjectsOfType<engine::DecalProjector>());
    std::size_t plates = 0;
    for (const game::ActivationPlate* p : world.FindObjectsOfType<game::ActivationPlate>()) plates += p->IsOccupied();
    benchmark::DoNotOptimize(plates);
    benchmark::DoNotOptimize(batcher.InstanceCount());
  }
  state.counters["shapes"] = static_cast<double>(shapes.size());
}
BENCHMARK(BM_RenderCpuFullCampus)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
