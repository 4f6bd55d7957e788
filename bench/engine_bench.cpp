// Frame cost of the engine itself: idle components, then navigation agents walking.
#include <benchmark/benchmark.h>

#include "engine/Core/Engine.h"

namespace {

class Idle : public engine::Component {
 public:
  void Update() override { benchmark::DoNotOptimize(_ticks++); }

 private:
  int _ticks = 0;
};

void BM_FrameWithIdleComponents(benchmark::State& state) {
  engine::Engine e;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) e.CreateGameObject("idle").AddComponent<Idle>();
  e.Step(1 / 60.0f);
  for (auto _ : state) e.Step(1 / 60.0f);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
