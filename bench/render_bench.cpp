// The renderer's CPU side of a frame on the shipped campus: every shape of the campus (those
// behind upgrade plates too, as when the whole school is bought) posed and batched, the
// particles, footprints, filling plates and reveals gathered, as app/Renderer does before its GL
// calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Transform.h"
#include "engine/Render/ShapeBatcher.h"
#include "engine/Services/DecalProjector.h"
#include "engine/Services/ParticleSystem.h"
#include "game/GameSession.h"
#include "game/Level/ActivationPlate.h"
#include "game/Visuals/RevealEffects.h"

namespace {

// Arg 0: shapes copies; arg 1: 1 to draw the frame while three stations pop in.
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
  engine::ShapeBatcher batcher;
  std::vector<game::RevealEffects::Drawn> reveals;
  std::vector<engine::ShapeDeform> deforms;
  for (auto _ : state) {
    game::RevealEffects::Active(reveals);
    deforms.clear();
    for (const auto& r : reveals)
      deforms.push_back(engine::ShapeDeform::SquashStretch(*r.transform, r.stretch, r.scale));
    batcher.Build(shapes, deforms);
    batcher.AddParticles(world.FindObjectsOfType<engine::ParticleSystem>());
    batcher.AddDecals(world.FindObjectsOfType<engine::DecalProjector>());
    std::size_t plates = 0;
    for (const game::ActivationPlate* p : world.FindObjectsOfType<game::ActivationPlate>()) plates += p->IsOccupied();
    benchmark::DoNotOptimize(plates);
    benchmark::DoNotOptimize(batcher.InstanceCount());
  }
  state.counters["shapes"] = static_cast<double>(shapes.size());
}
BENCHMARK(BM_RenderCpuFullCampus)->Args({1, 0})->Args({10, 0})->Args({1, 1})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
