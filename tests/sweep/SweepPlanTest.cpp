/*
 * Checks everything the sweep settles before a simulator starts: seed lists, variants files, the
 * split of jobs into shards, the plan's fingerprint and the command line. The parsers report
 * failure through an error text, and the tests look for a fragment of it, so rewording a message
 * can break a row here. The plan tests fill a SweepPlan by hand and follow its job numbers, from
 * which a seed and a variant can be found again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sweep/SweepOptions.h"
#include "sweep/SweepPlan.h"

using sweep::Job;
using sweep::SweepPlan;
using sweep::Variant;

// Seeds keep the order they are written in and are not sorted: "9-11,1, 5" reads as 9, 10, 11, 1,
// 5, with the blank after the comma ignored. The row ending at 4294967295 reaches the largest
// std::uint32_t, where a counter that has to pass the end would wrap to 0.
TEST(SweepSeeds, ListsAndRangesReadInTheirOrder) {
  struct Case {
    const char* text;
    std::vector<std::uint32_t> seeds;
  } cases[] = {
      {"1-4", {1, 2, 3, 4}},
      {"7", {7}},
      {"9-11,1, 5", {9, 10, 11, 1, 5}},
      {"4294967294-4294967295", {4294967294u, 4294967295u}},
      {"0", {0}},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> seeds;
    std::string error;
    ASSERT_TRUE(sweep::ParseSeedList(c.text, seeds, error)) << c.text << ": " << error;
    EXPECT_EQ(seeds, c.seeds) << c.text;
  }
  // Back to text, neighbours that rise by one are folded: 9, 10, 11 becomes 9-11, while 1 stands
  // alone because it does not follow 11.
  EXPECT_EQ(sweep::SeedListText({9, 10, 11, 1, 5, 6}), "9-11, 1, 5-6");
}

TEST(SweepSeeds, WhatIsNoListOfSeedsIsTold) {
  // 4294967296 is one above the 32-bit range and must not wrap to seed 0. In 0-4294967295 both
  // ends are good seeds, so it is the count that is refused. A seed inside a range counts as
  // given, which makes the 3 in "1-5,3" a duplicate.
  struct Case {
    const char* text;
    const char* told;
  } cases[] = {
      {"", "no seeds"},
      {"a", "'a' is not a seed"},
      {"5-3", "ends before it starts"},
      {"1-", "not a range of seeds"},
      {"-4", "not a range of seeds"},
      {"1,2,1", "seed 1 is given twice"},
      {"1-5,3", "seed 3 is given twice"},
      {"4294967296", "not a seed"},
      {"1,", "a seed is missing"},
      {"0-4294967295", "more than 1000000 seeds"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint32_t> seeds;
    std::string error;
    EXPECT_FALSE(sweep::ParseSeedList(c.text, seeds, error)) << c.text;
    EXPECT_NE(error.find(c.told), std::string::npos) << c.text << " told: " << error;
  }
}

TEST(SweepVariants, AFileOfNamedListsOfOverridesKeepsItsOrder) {
  std::vector<Variant> variants;
  std::string error;
  ASSERT_TRUE(sweep::ParseVariants(R"({
    // comments are allowed, as in content
    "zeta": ["EnterTableSettings.PassCost=25", "PriceList.StartMoney=50"],
    "alpha": []
  })",
                                   "v.json", variants, error))
      << error;
  // "zeta" stands first to show that file order is kept; an object with sorted keys would put
  // "alpha" ahead.
  ASSERT_EQ(variants.size(), 2u);
  EXPECT_EQ(variants[0].name, "zeta");
  EXPECT_EQ(variants[0].sets, (std::vector<std::string>{"EnterTableSettings.PassCost=25", "PriceList.StartMoney=50"}));
  EXPECT_EQ(variants[1].name, "alpha");
  EXPECT_TRUE(variants[1].sets.empty());
}

TEST(SweepVariants, WhatIsNoVariantsFileIsToldWithTheFile) {
  // The text is a std::string because the last row is built at run time: its 300 nested brackets
  // balance, yet they must be refused as bad JSON. A repeated name must be an error too, or one of
  // the two lists would be lost unseen.
  struct Case {
    std::string text;
    const char* told;
  } cases[] = {
      {"[]", "expected an object of named variants"},
      {"{}", "expected an object of named variants"},
      {"{\"a\": [1]}", "holds 1, not an override text"},
      {"{\"a\": \"X.Y=1\"}", "is not a list of overrides"},
      {"{\"a b\": []}", "'a b' is not 1 to 64 letters"},
      {"{\"a\": [], \"a\": [\"X.Y=1\"]}", "the variant 'a' is named twice"},
      {"{\"a\": [", "bad JSON"},
      {std::string(300, '[') + std::string(300, ']'), "bad JSON at line 1"},
  };
  for (const Case& c : cases) {
    std::vector<Variant> variants;
    std::string error;
    EXPECT_FALSE(sweep::ParseVariants(c.text, "v.json", variants, error)) << c.text;
    EXPECT_NE(error.find("--variants 'v.json': "), std::string::npos) << error;
    EXPECT_NE(error.find(c.told), std::string::npos) << c.text.substr(0, 40) << " told: " << error;
  }
}

// A job array's tasks each run one shard: together they run every job once, whatever the count.
TEST(SweepPlan, ShardsTogetherHoldEveryJobOnceAndEachAShareOfEveryVariant) {
  SweepPlan plan;
  for (std::uint32_t s = 1; s <= 10; ++s) plan.seeds.push_back(s);
  plan.variants = {{"a", {}}, {"b", {"X.Y=1"}}, {"c", {"X.Y=2"}}};
  for (int n : {1, 2, 3, 4, 7, 30, 31}) {
    std::vector<int> seen(static_cast<std::size_t>(plan.JobCount()), 0);
    for (int k = 0; k < n; ++k) {
      const std::vector<Job> shard = plan.Shard(k, n);
      // No shard exceeds the job count divided by n, rounded up: 30 jobs in 7 shards give (30 + 6)
      // / 7 = 5, and in 31 shards 60 / 31 = 1.
      EXPECT_LE(shard.size(), static_cast<std::size_t>((plan.JobCount() + n - 1) / n)) << k << "/" << n;
      // With 10 shards three jobs fall to each, just enough for one of every variant. With 30 a
      // shard has a single job, so the check cannot apply.
      if (n <= 10) {
        for (int v = 0; v < 3; ++v)
          EXPECT_TRUE(std::any_of(shard.begin(), shard.end(), [v](const Job& j) { return j.variant == v; }))
              << k << "/" << n << " has variant " << v;
      }
      for (const Job& j : shard) {
        ++seen[static_cast<std::size_t>(j.index)];
        const Job again = plan.JobAt(j.index);
        EXPECT_EQ(again.seed, j.seed);
        EXPECT_EQ(again.variant, j.variant);
      }
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int c) { return c == 1; })) << n << " shards";
  }
  // Jobs are numbered variant by variant with the seeds running inside: 13 = 1 * 10 + 3, so the
  // second variant and the fourth seed.
  EXPECT_EQ(plan.JobAt(13).seed, 4u);
  EXPECT_EQ(plan.JobAt(13).variant, 1);
}

// Lines of two different sweeps are never joined: everything that decides a run is in the
// fingerprint, and nothing else (where the content is kept differs between machines).
TEST(SweepPlan, TheFingerprintFollowsWhatDecidesTheRuns) {
  SweepPlan base;
  base.seeds = {1, 2};
  base.variants = {{"base", {"X.Y=1"}}};
  base.simFlags = {"--bot", "full"};
  const std::string print = sweep::PlanFingerprint(base);
  EXPECT_EQ(print.size(), 16u);
  SweepPlan same = base;
  same.content = "/elsewhere/content";
  EXPECT_EQ(sweep::PlanFingerprint(same), print);
  // Each copy changes one input, so a failure shows which one the fingerprint leaves out. A
  // variant's name counts even when its overrides are the same.
  SweepPlan seeds = base, sets = base, flags = base, names = base;
  seeds.seeds = {1, 3};
  sets.variants[0].sets = {"X.Y=2"};
  flags.simFlags = {"--bot", "guidance"};
  names.variants[0].name = "other";
  for (const SweepPlan* p : {&seeds, &sets, &flags, &names}) EXPECT_NE(sweep::PlanFingerprint(*p), print);
}

TEST(SweepOptions, BadCommandLinesAreToldWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* told;
  } cases[] = {
      {{"--out", "x.jsonl"}, "--seeds (a sweep to run) or --merge (shards to join) is required"},
      {{"--seeds", "1-3"}, "--out is required"},
      {{"--seeds", "1-3", "--out", "x", "--bot", "clever"}, "--bot takes 'full' or 'guidance', not 'clever'"},
      {{"--seeds", "1-3", "--out", "x", "--set", "PassCost=3"}, "expected Asset.Field=VALUE"},
      {{"--seeds", "1-3", "--out", "x", "--jobs", "0"}, "--jobs needs a whole number from 1"},
      {{"--seeds", "1-3", "--out", "x", "--shard", "4/4"}, "K from 0 to N-1, not '4/4'"},
      {{"--seeds", "1-3", "--out", "x", "--shard", "1"}, "--shard needs K/N"},
      {{"--seeds", "1-3", "--out", "x", "--restart-every", "0"}, "--restart-every needs a number of game minutes"},
      {{"--seeds", "1-3", "--out", "x", "--minutes", "0"}, "--minutes needs a number"},
      {{"--seeds", "1-3", "--out", "x", "--chart", "c.svg"}, "--chart goes with --summary"},
      {{"--seeds", "1-3", "--out", "x", "--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--merge"}, "--merge needs the files"},
      {{"--merge", "a.jsonl", "--seeds", "1"}, "--merge joins lines already run"},
      {{"--merge", "a.jsonl", "--out", "a.jsonl"}, "is one of the files --merge reads"},
  };
  for (const Case& c : cases) {
    const sweep::ParseResult r = sweep::ParseSweepOptions(c.args);
    EXPECT_FALSE(r.options) << c.args.back();
    EXPECT_NE(r.error.find(c.told), std::string::npos) << c.args.back() << " told: " << r.error;
  }
  const sweep::ParseResult ok =
      sweep::ParseSweepOptions({"--seeds", "1-100", "--bot", "guidance", "--set", "A.B=1", "--set", "C.D=[2]", "--jobs",
                                "3", "--shard", "2/4", "--out", "r.jsonl", "--summary", "--restart-every", "5"});
  ASSERT_TRUE(ok.options) << ok.error;
  EXPECT_EQ(ok.options->seeds.size(), 100u);
  EXPECT_EQ(ok.options->sets, (std::vector<std::string>{"A.B=1", "C.D=[2]"}));
  EXPECT_EQ(ok.options->shard, 2);
  EXPECT_EQ(ok.options->shards, 4);
  // --merge takes the names up to the next option and turns the summary on by itself, so --chart
  // is accepted here without --summary, which a sweep to run would need.
  const sweep::ParseResult merge = sweep::ParseSweepOptions({"--merge", "a.jsonl", "b.jsonl", "--chart", "c.svg"});
  ASSERT_TRUE(merge.options) << merge.error;
  EXPECT_EQ(merge.options->merge, (std::vector<std::string>{"a.jsonl", "b.jsonl"}));
  EXPECT_TRUE(merge.options->summary);
}
