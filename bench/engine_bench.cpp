// Frame cost of the engine itself: idle components, then navigation agents walking.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Core/Engine.h"
#include "engine/Core/Random.h"
#include "engine/Navigation/NavMeshAgent.h"
#include "engine/Navigation/NavMeshSurface.h"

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

// The frame the issue sizes the engine by: 1,000 idle components and 200 agents walking across
// a campus-sized floor, each sent to a new random point when it arrives.
void BM_FrameWithIdleComponentsAndWalkingAgents(benchmark::State& state) {
  engine::Engine e;
  engine::Random::InitState(7);
  for (int i = 0; i < 1000; ++i) e.CreateGameObject("idle").AddComponent<Idle>();
  e.CreateGameObject("floor").AddComponent<engine::NavMeshSurface>().SetSize({60, 0.1f, 50});
  std::vector<engine::NavMeshAgent*> agents;
  auto randomPoint = [] {
    return glm::vec3(engine::Random::Range(-28.0f, 28.0f), 0, engine::Random::Range(-23.0f, 23.0f));
  };
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    engine::GameObject& go = e.CreateGameObject("agent");
    go.GetTransform().SetPosition(randomPoint());
    agents.push_back(&go.AddComponent<engine::NavMeshAgent>());
  }
  e.Step(1 / 60.0f);
  for (auto* a : agents) a->SetDestination(randomPoint());
  for (auto _ : state) {
    e.Step(1 / 60.0f);
    state.PauseTiming();
    for (auto* a : agents)
      if (a->RemainingDistance() < 0.5f) a->SetDestination(randomPoint());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FrameWithIdleComponentsAndWalkingAgents)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
