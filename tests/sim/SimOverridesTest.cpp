// --set in the simulator: what the content refuses stops the run before play (status 2), and what
// it takes holds in every game of the run, restarts included, and is listed in the report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "tests/Support/TempFolder.h"

namespace {

const char* kSim = MAGICSCHOOL_SIM_BINARY;

struct Outcome {
  int exitCode = -1;
  std::string errors;
};

struct Folder : tests::TempFolder {
  Folder() : tests::TempFolder("sim-set") {}
  Outcome Sim(const std::string& args) const {
    const std::string command = std::string("'") + kSim + "' --data-dir '" + (root / "data").string() + "' " + args +
                                " > /dev/null 2> '" + (root / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    std::ifstream in(root / "err.txt");
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
  }
};

}  // namespace

TEST(SimOverrides, WhatTheContentRefusesStopsTheRunBeforePlay) {
  struct Case {
    const char* set;
    const char* told;
  } cases[] = {
      {"EnterTableSettings.PassCost=-5",
       "--set 'EnterTableSettings.PassCost=-5': at /fields/PassCost: expected a number >= 0"},
      {"EnterTableSettings.PasCost=5", "unknown field 'PasCost' (did you mean 'PassCost'?)"},
      {"EnterTableSetings.PassCost=5", "there is no data asset 'EnterTableSetings'"},
      {"EnterTableSettings.PassCost=cheap", "expected an integer, got a string"},
      {"PriceList._items.99.Costs=[1]", "elements in the file; there is no element 99"},
      {"EnterTableSettings.PassCost", "expected Asset.Field=VALUE"},
  };
  for (const Case& c : cases) {
    Folder f;
    const Outcome run =
        f.Sim(std::string("--minutes 1 --bot --report '") + (f.root / "r.json").string() + "' --set '" + c.set + "'");
    EXPECT_EQ(run.exitCode, 2) << c.set;
    EXPECT_NE(run.errors.find(c.told), std::string::npos) << c.set << " told: " << run.errors;
    EXPECT_FALSE(std::filesystem::exists(f.root / "data" / "settings.data")) << c.set << ": no game was played";
  }
}

// The pass fee is paid by every admitted student into the enter table's pile: at 1,000 a student
// the fees alone come to 1,000 times the admitted, in the first game and in every game after a
// restart (a new game reads its assets afresh, and the overrides must go on again).
TEST(SimOverrides, AnOverrideHoldsInEveryGameOfARunAndIsReported) {
  Folder f;
  const std::string report = (f.root / "r.json").string();
  const Outcome run = f.Sim("--minutes 3 --bot --quiet --restart-every 0.5 --report-samples --report '" + report +
                            "' --set EnterTableSettings.PassCost=1000 --set ActivitySettings.TipsAmount._max=3");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  std::ifstream in(report);
  const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(r.is_object());
  EXPECT_EQ(r["overrides"], nlohmann::json({"EnterTableSettings.PassCost=1000", "ActivitySettings.TipsAmount._max=3"}));
  ASSERT_GE(r["restarts"].get<int>(), 4);
  const long long admitted = r["students_admitted"].get<long long>();
  ASSERT_GE(admitted, 6) << "students were admitted in the later games too";
  EXPECT_GE(r["money_ledger"]["paid_into_piles"].get<long long>(), 1000 * admitted);
  // The samples a sweep draws money over time from: one every 10 game seconds.
  ASSERT_TRUE(r["samples"].is_array());
  EXPECT_GE(r["samples"].size(), 18u);
  EXPECT_EQ(r["samples"][1][0], 10.0);
}
