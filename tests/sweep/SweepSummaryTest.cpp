/*
 * Checks how the ending of a run becomes a line of text, and how such lines become one table and
 * one chart, with made-up results in place of a simulator. MakeRunLine writes a result,
 * ParseRunLine reads it back, JoinLines checks and orders the lines, and the summary functions
 * take what was joined. The plan's fingerprint must be set before a line is made, since each line
 * carries it and JoinLines refuses lines that differ in it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sweep/RunLine.h"
#include "sweep/SimRun.h"
#include "sweep/SweepPlan.h"
#include "sweep/SweepSummary.h"

namespace {

using sweep::RunLine;
using sweep::SimRunResult;

// A report as the simulator writes it, cut to what the summary reads.
std::string Report(std::uint32_t seed, std::optional<double> finishedAt, double gameSeconds, int purchases,
                   long long spent) {
  nlohmann::ordered_json r;
  r["game_seconds"] = gameSeconds;
  r["wall_seconds"] = 12.5 + seed;  // differs between runs and must not show
  r["seed"] = seed;
  r["finished"] = finishedAt.has_value();
  r["finished_at_seconds"] = finishedAt ? nlohmann::ordered_json(*finishedAt) : nlohmann::ordered_json(nullptr);
  r["purchases"] = nlohmann::ordered_json::array();
  for (int i = 0; i < purchases; ++i) r["purchases"].push_back({{"progress", "P"}, {"cost", 1}});
  r["restarts"] = 0;
  // start + collected - spent = balance; paid = collected + in piles.
  r["money_ledger"] = {{"start", 10},    {"paid_into_piles", 1100}, {"collected", 1000},
                       {"spent", spent}, {"in_piles", 100},         {"balance", 10 + 1000 - spent},
                       {"rewards", 0},   {"lost_to_kill", 0},       {"lost_to_kill_in_piles", 0}};
  r["samples"] = nlohmann::ordered_json::array();
  // One sample every 10 game seconds, both ends included, so 2400 seconds give 241. Money grows
  // with the seed, which gives each seed of a variant a curve of its own.
  for (double t = 0; t <= gameSeconds; t += 10) r["samples"].push_back({t, static_cast<int>(t) * seed, 1});
  return r.dump(2);
}

SimRunResult Exited(int code, std::optional<std::string> report) {
  SimRunResult r;
  r.ending = SimRunResult::Ending::Exited;
  r.exitCode = code;
  r.report = std::move(report);
  r.wallSeconds = 3.25;
  return r;
}

// A line that does not parse fails the test but does not stop it, so later checks run on whatever
// was read.
RunLine Read(const std::string& text) {
  RunLine line;
  std::string error;
  EXPECT_TRUE(sweep::ParseRunLine(text, line, error)) << error;
  return line;
}

// Two variants of five seeds: finish times 40, 42, ..., 48 minutes under "a", 50, ... under
// "b"; under "b" seed 3 stalls and seed 5 crashes.
struct Sweep {
  sweep::SweepPlan plan;
  // lines[i] is the run of job i: 0 to 4 are "a" with seeds 1 to 5, and 5 to 9 are "b" with the
  // same seeds.
  std::vector<std::string> lines;
  Sweep() {
    plan.seeds = {1, 2, 3, 4, 5};
    plan.variants = {{"a", {}}, {"b", {"EnterTableSettings.PassCost=25"}}};
    plan.simFlags = {"--bot", "full"};
    plan.fingerprint = sweep::PlanFingerprint(plan);
    for (int i = 0; i < plan.JobCount(); ++i) {
      const sweep::Job job = plan.JobAt(i);
      // In seconds: seed 4 under "b" finishes at 50 * 60 + 3 * 120 = 3360, which is 56 minutes.
      const double finish = (job.variant == 0 ? 40 : 50) * 60.0 + (job.seed - 1) * 120.0;
      SimRunResult r = Exited(0, Report(job.seed, finish, finish, 30 + static_cast<int>(job.seed), 900));
      if (job.variant == 1 && job.seed == 3) r = Exited(3, Report(3, std::nullopt, 1800, 10, 500));
      if (job.variant == 1 && job.seed == 5) {
        // A fresh result drops the report and exit code set above, as a run ended by a signal has
        // neither here.
        r = SimRunResult{};
        r.ending = SimRunResult::Ending::Signaled;
        r.signal = 11;
        r.stderrTail = "segfault";
      }
      lines.push_back(sweep::MakeRunLine(plan, job, r));
    }
  }
  // JoinLines works on the vector in place and leaves it ordered by job, so callers may pass the
  // texts in any order. The count of missing runs is not looked at here.
  std::vector<RunLine> Joined(std::vector<std::string> texts) const {
    std::vector<RunLine> read;
    for (const std::string& t : texts) read.push_back(Read(t));
    int missing = 0;
    std::string error;
    EXPECT_TRUE(sweep::JoinLines(read, missing, error)) << error;
    return read;
  }
};

}  // namespace

TEST(SweepSummary, PercentilesLieBetweenTheNearestRanks) {
  const std::vector<double> v{10, 20, 30, 40, 50};
  // The rank is fraction * (n - 1), counted from 0, and a rank between two values is interpolated:
  // 0.1 * 4 = 0.4 gives 10 + 0.4 * 10 = 14, and 0.9 * 4 = 3.6 gives 40 + 0.6 * 10 = 46.
  struct Case {
    double fraction, value;
  } cases[] = {{0, 10}, {0.1, 14}, {0.5, 30}, {0.9, 46}, {1, 50}, {0.25, 20}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(sweep::Percentile(v, c.fraction), c.value) << c.fraction;
  EXPECT_DOUBLE_EQ(sweep::Percentile({7}, 0.9), 7);
  EXPECT_TRUE(std::isnan(sweep::Percentile({}, 0.5)));
}

TEST(SweepSummary, ALineTellsHowItsRunEnded) {
  Sweep s;
  const RunLine finished = Read(s.lines[0]), stalled = Read(s.lines[7]), crashed = Read(s.lines[9]);
  EXPECT_EQ(finished.status, "finished");
  EXPECT_EQ(finished.variant, "a");
  EXPECT_EQ(finished.seed, 1u);
  EXPECT_EQ(finished.plan, s.plan.fingerprint);
  EXPECT_EQ(finished.jobs, 10);
  EXPECT_EQ(finished.purchases, 31);
  EXPECT_TRUE(finished.ledger.Holds());
  EXPECT_EQ(finished.money.size(), 241u);
  EXPECT_EQ(stalled.status, "stalled");
  EXPECT_FALSE(stalled.finishedAtSeconds);
  EXPECT_EQ(crashed.status, "crashed");
  EXPECT_FALSE(crashed.hasReport);
  EXPECT_NE(crashed.text.find("\"error\":\"segfault\""), std::string::npos);
  EXPECT_NE(crashed.text.find("\"signal\":11"), std::string::npos);
  EXPECT_NE(Read(s.lines[5]).text.find("\"sets\":[\"EnterTableSettings.PassCost=25\"]"), std::string::npos);

  // The exit code alone does not decide the status: 0 without a readable report is a failure, and
  // 3 means a stall when a report came with it, as for job 7 above, but a failure without one.
  struct Case {
    SimRunResult result;
    const char* status;
  } cases[] = {
      {Exited(0, Report(1, std::nullopt, 60, 1, 0)), "unfinished"},
      {Exited(1, std::nullopt), "failed"},
      {Exited(0, std::nullopt), "failed"},
      {Exited(0, std::string("{\"not\": \"a report\"}")), "failed"},
      {Exited(3, std::nullopt), "failed"},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(sweep::MakeRunLine(s.plan, s.plan.JobAt(0), c.result)).status, c.status);
  SimRunResult late;
  late.ending = SimRunResult::Ending::TimedOut;
  late.wallSeconds = 61;
  const RunLine timeout = Read(sweep::MakeRunLine(s.plan, s.plan.JobAt(0), late));
  EXPECT_EQ(timeout.status, "timeout");
  EXPECT_TRUE(timeout.IsFailure());
}

TEST(SweepSummary, TheTableGivesEachVariantsPercentilesStallsAndLedger) {
  Sweep s;
  const std::string table = sweep::SummaryTable(s.Joined(s.lines));
  // a: 40, 42, 44, 46, 48 → p10 40.8, median 44, p90 47.2; b: 50, 52, 56 finished.
  EXPECT_NE(table.find("a          5         5           0        0       0        40.8    44.0   47.2"),
            std::string::npos)
      << table;
  // Percentiles cover the finished runs alone. For 50, 52, 56 the p10 rank is 0.1 * 2 = 0.2,
  // giving 50.4, and the p90 rank is 1.8, giving 52 + 0.8 * 4 = 55.2. The stalled and the crashed
  // run still count among the 5 runs and in columns of their own.
  EXPECT_NE(table.find("b          5         3           0        1       1        50.4    52.0   55.2"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("10 of 10 runs, 2 variants, seeds 1-5"), std::string::npos) << table;
  EXPECT_NE(table.find("      4/4"), std::string::npos) << "the crashed run has no ledger:\n" << table;
  EXPECT_EQ(table.find("12.5"), std::string::npos) << "no wall time";
}

// The order lines come in (runs end in any order, shards are joined in any order) changes
// nothing in the summary.
TEST(SweepSummary, ShuffledAndShardedLinesGiveTheSameSummary) {
  Sweep s;
  const std::vector<RunLine> inOrder = s.Joined(s.lines);
  const std::string table = sweep::SummaryTable(inOrder), chart = sweep::SummaryChart(inOrder);
  std::vector<std::string> shuffled = s.lines;
  // The fixed seed makes a failing order come back on the next run; each round shuffles the order
  // the last one left.
  std::mt19937 random(7);
  for (int round = 0; round < 5; ++round) {
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    const std::vector<RunLine> joined = s.Joined(shuffled);
    EXPECT_EQ(sweep::SummaryTable(joined), table);
    EXPECT_EQ(sweep::SummaryChart(joined), chart);
  }
  EXPECT_NE(chart.find("<svg"), std::string::npos);
  EXPECT_NE(chart.find("<polyline"), std::string::npos) << "the median money line";
  EXPECT_NE(chart.find(">a (5/5)</text>"), std::string::npos);
  EXPECT_NE(chart.find(">b (3/5)</text>"), std::string::npos);
}

TEST(SweepSummary, LinesOfTwoSweepsOrATwiceRunJobAreNotJoined) {
  Sweep s, other;
  // One seed differs but the number stays five, so both plans have 10 jobs and the fingerprint has
  // to tell them apart; it is computed anew after the change. The mixed lines are jobs 0 and 1, so
  // they cannot be refused as duplicates instead.
  other.plan.seeds = {1, 2, 3, 4, 6};
  other.plan.fingerprint = sweep::PlanFingerprint(other.plan);
  std::vector<RunLine> mixed{
      Read(s.lines[0]), Read(sweep::MakeRunLine(other.plan, other.plan.JobAt(1), Exited(0, Report(2, 60, 60, 1, 0))))};
  int missing = 0;
  std::string error;
  EXPECT_FALSE(sweep::JoinLines(mixed, missing, error));
  EXPECT_NE(error.find("lines of two different sweeps"), std::string::npos) << error;
  // The two lines of job 3 are kept apart by job 1, so comparing neighbours as they arrive would
  // not find them.
  std::vector<RunLine> twice{Read(s.lines[3]), Read(s.lines[1]), Read(s.lines[3])};
  EXPECT_FALSE(sweep::JoinLines(twice, missing, error));
  EXPECT_NE(error.find("the run of job 3 (a, seed 4) is there twice"), std::string::npos) << error;
  // Missing runs are counted, not refused: 2 of 10 lines leave 8 missing, and job 2 moves ahead of
  // job 4.
  std::vector<RunLine> some{Read(s.lines[4]), Read(s.lines[2])};
  ASSERT_TRUE(sweep::JoinLines(some, missing, error));
  EXPECT_EQ(missing, 8);
  EXPECT_EQ(some[0].job, 2);
  // The last row claims job 5 of 5, one past the end, because jobs count from 0.
  for (const char* bad : {"", "[]", "{\"job\": 1}",
                          "{\"plan\":\"p\",\"job\":5,\"jobs\":5,\"variant\":\"a\",\"seed\":1,"
                          "\"status\":\"finished\"}"}) {
    RunLine line;
    EXPECT_FALSE(sweep::ParseRunLine(bad, line, error)) << bad;
  }
}
