// magicschool-sweep run as a designer runs it. A stand-in simulator (a shell script) crashes,
// hangs or fails on chosen seeds, so the sweep's handling of every ending is seen in a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/wait.h>

#include "tests/Support/ReadFile.h"
#include "tests/Support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const char* kSweep = MAGICSCHOOL_SWEEP_BINARY;

// Seed 2 crashes, 3 hangs, 4 stops with an error; the others finish at `seed` game minutes. A
// check run (--minutes 0) refuses the override Bad.Field=1 as the simulator would.
constexpr const char* kStandIn = R"(#!/bin/sh
seed=1 report= minutes= refused=
while [ $# -gt 0 ]; do
  case "$1" in
    --seed) seed=$2; shift ;;
    --report) report=$2; shift ;;
    --minutes) minutes=$2; shift ;;
    --set) [ "$2" = Bad.Field=1 ] && refused=yes; shift ;;
  esac
  shift
done
if [ "$minutes" = 0 ]; then
  [ -n "$refused" ] && { echo "magicschool-sim: --set 'Bad.Field=1': at /fields/Field: unknown field" >&2; exit 2; }
  exit 0
fi
case "$seed" in
  2) kill -SEGV $$ ;;
  3) sleep 30 ;;
  4) echo "magicschool-sim: the content has an error" >&2; exit 1 ;;
esac
t=$((seed * 60))
cat > "$report" <<EOF
{"game_seconds": $t, "wall_seconds": 1.5, "seed": $seed, "finished": true, "finished_at_seconds": $t,
 "purchases": [{"cost": 10}], "restarts": 0,
 "money_ledger": {"start": 10, "paid_into_piles": 50, "collected": 50, "spent": 10, "in_piles": 0,
                  "balance": 50, "rewards": 0, "lost_to_kill": 0, "lost_to_kill_in_piles": 0},
 "samples": [[0, 10, 1], [$t, 50, 2]]}
EOF
)";

struct Outcome {
  int exitCode = -1;
  std::string out, errors;
};

using tests::ReadAll;

struct Folder : tests::TempFolder {
  fs::path standIn = root / "fake-sim";
  Folder() : tests::TempFolder("sweep") {
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the script before a sweep can start it.
    std::ofstream(standIn) << kStandIn;
    ::chmod(standIn.c_str(), 0755);
  }
  /// Runs the sweep in the folder; `environment` ("NAME=value ") goes before it.
  Outcome Sweep(const std::string& args, const std::string& environment = "") const {
    // The environment stands after the cd and directly before the program, so relative names such
    // as TMPDIR=tmp and --sim fake-sim are taken from the folder. args stays unquoted for the
    // shell to split into words.
    const std::string command = std::string("cd '") + root.string() + "' && " + environment + "'" + kSweep + "' " +
                                args + " > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    // std::system gives a wait status, not an exit code; if the shell did not exit normally the
    // result is -1, which no test expects. The next call overwrites both output files, so their
    // text is read now.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(root / "out.txt"), ReadAll(root / "err.txt")};
  }
  // Keyed by seed, so with several variants the last line of a seed replaces the earlier ones. A
  // file that does not exist gives an empty map.
  std::map<std::uint32_t, nlohmann::json> Lines(const std::string& file) const {
    std::map<std::uint32_t, nlohmann::json> bySeed;
    std::ifstream in(root / file);
    for (std::string line; std::getline(in, line);) {
      // The last argument turns parse exceptions off: a broken line becomes a discarded value,
      // which is no object, and is left out. The caller's check on the size then shows the loss.
      const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
      if (j.is_object()) bySeed[j["seed"].get<std::uint32_t>()] = j;
    }
    return bySeed;
  }
};

}  // namespace

TEST(SweepProgram, BadCommandLinesStopWithStatusTwoAndTheUsage) {
  Folder f;
  for (const char* args : {"", "--seeds 1-3", "--seeds 3-1 --out r.jsonl", "--seeds 1 --out r.jsonl --jobs x",
                           "--seeds 1 --out r.jsonl --set nonsense", "--seeds 1 --out r.jsonl --variants missing.json",
                           "--merge missing.jsonl", "--seeds 1 --out r.jsonl --shard 2/2"}) {
    const Outcome run = f.Sweep(args);
    EXPECT_EQ(run.exitCode, 2) << args;
    EXPECT_NE(run.errors.find("magicschool-sweep: "), std::string::npos) << args;
    // A flag's own mistake comes with the usage; a file that cannot be read does not.
    const std::string given = args;
    if (given.find("variants") == std::string::npos && given.find("merge") == std::string::npos) {
      EXPECT_NE(run.errors.find("usage: magicschool-sweep"), std::string::npos) << args;
    }
  }
  EXPECT_FALSE(fs::exists(f.root / "r.jsonl")) << "nothing is run or written on a bad command line";
  const Outcome help = f.Sweep("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--shard K/N"), std::string::npos);
}

// A crash, a hang and an error each leave a line with their status; the other runs go on.
TEST(SweepProgram, EveryRunLeavesALineHoweverItEnds) {
  Folder f;
  // The sweep gets this folder as its TMPDIR. It starts empty, so the check at the end shows that
  // the runs' files are removed even after a crash or a timeout.
  fs::create_directory(f.root / "tmp");
  // All five runs start together, and seed 3, which would sleep for 30 seconds, is ended by the
  // limit of one second.
  const Outcome run =
      f.Sweep("--seeds 1-5 --jobs 5 --timeout 1 --sim fake-sim --out runs.jsonl --summary", "TMPDIR=tmp ");
  EXPECT_EQ(run.exitCode, 4) << "some runs failed: " << run.errors;
  const auto lines = f.Lines("runs.jsonl");
  ASSERT_EQ(lines.size(), 5u) << ReadAll(f.root / "runs.jsonl");
  const std::map<std::uint32_t, std::string> expected{
      {1, "finished"}, {2, "crashed"}, {3, "timeout"}, {4, "failed"}, {5, "finished"}};
  for (const auto& [seed, status] : expected) EXPECT_EQ(lines.at(seed)["status"], status) << seed;
  EXPECT_EQ(lines.at(2)["signal"], 11);
  EXPECT_EQ(lines.at(4)["exit_code"], 1);
  EXPECT_NE(lines.at(4)["error"].get<std::string>().find("the content has an error"), std::string::npos);
  EXPECT_EQ(lines.at(5)["report"]["finished_at_seconds"], 300);
  EXPECT_EQ(lines.at(1)["variant"], "base");
  // Two of five runs finish, seeds 1 and 5; the last number takes the crash, the timeout and the
  // error together as 3.
  EXPECT_NE(run.out.find("base       5         2           0        0       3"), std::string::npos) << run.out;
  // Without --chart the chart is named after the --out file: runs.jsonl gives runs.svg.
  EXPECT_TRUE(fs::exists(f.root / "runs.svg"));
  EXPECT_NE(run.errors.find("sweep: 5/5 "), std::string::npos) << "a line per run on a pipe:\n" << run.errors;
  EXPECT_TRUE(fs::is_empty(f.root / "tmp")) << "nothing of the runs is left in the temporary folder";
}

TEST(SweepProgram, AnOverrideTheContentRefusesStopsTheSweepBeforeItsRuns) {
  Folder f;
  std::ofstream(f.root / "v.json") << R"({"fine": [], "broken": ["Bad.Field=1"]})";
  const Outcome run = f.Sweep("--seeds 1 --variants v.json --sim fake-sim --out runs.jsonl");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.errors.find("variant 'broken': magicschool-sim: --set 'Bad.Field=1'"), std::string::npos) << run.errors;
  EXPECT_TRUE(f.Lines("runs.jsonl").empty());
}

// Shards joined give the unsharded summary, byte for byte, and the joined lines.
TEST(SweepProgram, ShardsMergedGiveTheSummaryOfTheWholeSweep) {
  Folder f;
  std::ofstream(f.root / "v.json") << R"({"one": [], "two": ["X.Y=2"]})";
  const std::string common = "--seeds 1,5-7 --variants v.json --sim fake-sim --timeout 5 ";
  const Outcome whole = f.Sweep(common + "--out whole.jsonl --summary");
  ASSERT_EQ(whole.exitCode, 0) << whole.errors;
  for (int k = 0; k < 3; ++k)
    ASSERT_EQ(f.Sweep(common + "--shard " + std::to_string(k) + "/3 --out s" + std::to_string(k) + ".jsonl").exitCode,
              0);
  // The shards are named out of order on purpose, and --merge prints the summary without being
  // asked for it.
  const Outcome merged = f.Sweep("--merge s2.jsonl s0.jsonl s1.jsonl --out merged.jsonl");
  ASSERT_EQ(merged.exitCode, 0) << merged.errors;
  EXPECT_EQ(merged.out, whole.out);
  EXPECT_NE(whole.out.find("8 of 8 runs, 2 variants, seeds 1, 5-7"), std::string::npos) << whole.out;
  EXPECT_EQ(ReadAll(f.root / "merged.svg"), ReadAll(f.root / "whole.svg"));
  const std::string joined = ReadAll(f.root / "merged.jsonl");
  EXPECT_EQ(std::count(joined.begin(), joined.end(), '\n'), 8);
  // A merge that lacks a shard still succeeds and tells the gap on stderr: shard 1 held 3 of the 8
  // jobs, so 5 are joined.
  const Outcome partial = f.Sweep("--merge s0.jsonl s2.jsonl");
  EXPECT_EQ(partial.exitCode, 0);
  EXPECT_NE(partial.errors.find("3 of the sweep's 8 runs have no line"), std::string::npos) << partial.errors;
  // Unlike a gap, a run that is there twice is an error, since it would be counted double.
  const Outcome twice = f.Sweep("--merge s0.jsonl s0.jsonl");
  EXPECT_EQ(twice.exitCode, 2);
  EXPECT_NE(twice.errors.find("is there twice"), std::string::npos);
}
