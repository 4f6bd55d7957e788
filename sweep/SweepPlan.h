#pragma once
// What a sweep runs: every seed under every variant (a named list of `--set` overrides), one
// simulator run each. The list of runs is the same on every machine for the same command line, so
// a shard (one slice of it, for one task of a job array) and the lines it writes can be joined
// with the other shards' into the whole sweep.

#include <cstdint>
#include <string>
#include <vector>

namespace sweep {

struct Variant {
  std::string name;               ///< Letters, digits, '.', '_' and '-'.
  std::vector<std::string> sets;  ///< Every override its runs get: the common ones, then its own.
};

/// One run of the sweep.
struct Job {
  int index = 0;  ///< Place in the whole plan (variant by variant, seeds in their order): the same in every shard.
  int variant = 0;
  std::uint32_t seed = 1;
};

struct SweepPlan {
  std::vector<std::uint32_t> seeds;
  std::vector<Variant> variants;
  /// What every run is given besides its seed and sets (the bot, the restarts, the limit), and the
  /// plan's fingerprint, written on every line, so lines of two different sweeps are never joined.
  std::vector<std::string> simFlags;
  std::string fingerprint;
  /// --content for every run: where the content is, not what it holds, so machines that keep it in
  /// different places still run one plan.
  std::string content;

  int JobCount() const { return static_cast<int>(seeds.size() * variants.size()); }
  Job JobAt(int index) const;
  /// The jobs of shard `k` of `n` (k from 0): every n-th job from the k-th, so each shard gets its
  /// share of every variant and the shards together hold each job once.
  std::vector<Job> Shard(int k, int n) const;
};

/// Reads "1-100", "7", "1,5,9-12" (whole numbers from 0 to 4294967295, each at most once, up to a
/// million); false with `error` otherwise.
bool ParseSeedList(const std::string& text, std::vector<std::uint32_t>& seeds, std::string& error);
/// "1-4, 9" for {1, 2, 3, 4, 9}: runs of consecutive seeds as ranges, in the list's order.
std::string SeedListText(std::vector<std::uint32_t> seeds);

/// Reads a variants file: a JSON object of named variants, each a list of overrides, in the
/// file's order:  {"base": [], "dear-fee": ["EnterTableSettings.PassCost=25"]}. False with
/// `error` naming the file and the place.
bool LoadVariants(const std::string& path, std::vector<Variant>& variants, std::string& error);
/// Reads the same from text (`file` names it in messages).
bool ParseVariants(const std::string& text, const std::string& file, std::vector<Variant>& variants,
                   std::string& error);

/// Builds the plan's fingerprint from everything that decides its runs.
std::string PlanFingerprint(const SweepPlan& plan);

}  // namespace sweep
