/*
 * Checks the order in which a service registry destroys what it holds. Probes append their names
 * to a shared list as they die, and each test clears that list, triggers destruction, then
 * compares it with the expected sequence.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Service.h"

using engine::ServiceLayer;
using engine::ServiceRegistry;

namespace {

// Outlives every registry, so it can be read after one is gone; entries carry over between tests
// unless cleared first.
std::vector<std::string> g_gone;

// Each records its name when destroyed; the ones given a registry look another service up then.
template <int N>
struct Probe {
  std::string name;
  ServiceRegistry* lookUpOnDestroy = nullptr;
  explicit Probe(std::string n, ServiceRegistry* registry = nullptr) : name(std::move(n)), lookUpOnDestroy(registry) {}
  ~Probe() {
    std::string seen;
    // Runs in the middle of teardown, so the suffix shows whether Probe<0> could still be found at
    // that moment.
    if (lookUpOnDestroy) seen = lookUpOnDestroy->Find<Probe<0>>() ? " saw files" : " saw no files";
    g_gone.push_back(name + seen);
  }
};

}  // namespace

TEST(ServiceRegistry, GameServicesGoFirstThenTheEnginesNewestFirst) {
  g_gone.clear();
  {
    ServiceRegistry services;
    services.Set(std::make_shared<Probe<0>>("files"));
    services.Set(std::make_shared<Probe<1>>("save", &services), ServiceLayer::Game);
    services.Set(std::make_shared<Probe<2>>("sdk"));
    // No Probe<3> is registered yet, so the factory runs, making "queue" the newest Game service
    // and the first destroyed.
    services.GetOr<Probe<3>>([] { return std::make_shared<Probe<3>>("queue"); }, ServiceLayer::Game);
  }
  const std::vector<std::string> expected = {"queue", "save saw files", "sdk", "files"};
  EXPECT_EQ(g_gone, expected);
}

TEST(ServiceRegistry, ReplacingOrRemovingDestroysOnlyThatService) {
  g_gone.clear();
  ServiceRegistry services;
  services.Set(std::make_shared<Probe<0>>("files"));
  services.Set(std::make_shared<Probe<1>>("old save"), ServiceLayer::Game);
  // Same type as "old save", so it takes that slot; the registry held the only reference, and the
  // old probe dies here.
  services.Set(std::make_shared<Probe<1>>("new save"), ServiceLayer::Game);
  EXPECT_EQ(g_gone, std::vector<std::string>{"old save"});
  EXPECT_EQ(services.Find<Probe<1>>()->name, "new save");
  services.Remove<Probe<1>>();
  EXPECT_EQ(services.Find<Probe<1>>(), nullptr);
  EXPECT_NE(services.Find<Probe<0>>(), nullptr);
  services.Clear();
  const std::vector<std::string> expected = {"old save", "new save", "files"};
  EXPECT_EQ(g_gone, expected);
}
