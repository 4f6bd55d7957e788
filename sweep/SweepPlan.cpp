/*
 * Reads the seeds and variants of a sweep, numbers its runs and gives the plan a fingerprint. The
 * parsers clear their output, fill it as they go and on bad input return false with a message, so
 * a list from a failed call may be half filled. A job's index alone decides its variant and seed,
 * which lets shards on separate machines divide the runs without talking to each other. The
 * fingerprint covers what decides that numbering, so seeds and variants must keep the order they
 * were given in.
 */
#include "sweep/SweepPlan.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/Content/JsonNesting.h"

namespace sweep {

namespace {

using Json = nlohmann::ordered_json;

// A sweep of more runs than this would not finish on any cluster we have; a typo (1-1000000000)
// is told instead of filling the memory with its list.
constexpr std::size_t kMaxSeeds = 1'000'000;

// Ten characters are enough for 4294967295. Reading into 64 bits lets a larger ten-digit number
// such as 9999999999 be read and then refused by the comparison. Signs are refused, as from_chars
// takes none for an unsigned type.
bool ParseSeed(std::string_view text, std::uint32_t& out) {
  if (text.empty() || text.size() > 10) return false;
  std::uint64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || v > 4294967295ULL) return false;
  out = static_cast<std::uint32_t>(v);
  return true;
}

std::string Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

bool IsVariantName(const std::string& name) {
  return !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
           c == '-';
  });
}

// FNV-1a, 64 bits: a short, stable name for a text.
std::string Fnv1a(const std::string& text) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  // Sixteen hex digits, padded with zeros, and the closing null.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return hex;
}

}  // namespace

// With 100 seeds, index 107 is variant 1 (107 / 100) and the seed at place 7 (107 % 100). There
// must be at least one seed, or this divides by zero, and the index must be below JobCount().
Job SweepPlan::JobAt(int index) const {
  const int perVariant = static_cast<int>(seeds.size());
  return {index, index / perVariant, seeds[static_cast<std::size_t>(index % perVariant)]};
}

// Shard 1 of 4 over ten jobs gets 1, 5 and 9. n must be at least 1, or the loop does not advance.
std::vector<Job> SweepPlan::Shard(int k, int n) const {
  std::vector<Job> jobs;
  for (int i = k; i < JobCount(); i += n) jobs.push_back(JobAt(i));
  return jobs;
}

bool ParseSeedList(const std::string& text, std::vector<std::uint32_t>& seeds, std::string& error) {
  seeds.clear();
  std::set<std::uint32_t> seen;
  std::stringstream parts(text);
  std::string part;
  auto bad = [&](const std::string& why) {
    error = "--seeds '" + text + "': " + why;
    return false;
  };
  while (std::getline(parts, part, ',')) {
    part = Trim(part);
    std::uint32_t lo = 0, hi = 0;
    const std::size_t dash = part.find('-');
    if (dash == std::string::npos) {
      if (!ParseSeed(part, lo)) return bad("'" + part + "' is not a seed (a whole number from 0 to 4294967295)");
      hi = lo;
    } else if (!ParseSeed(Trim(part.substr(0, dash)), lo) || !ParseSeed(Trim(part.substr(dash + 1)), hi)) {
      return bad("'" + part + "' is not a range of seeds (FIRST-LAST, whole numbers from 0 to 4294967295)");
    } else if (hi < lo) {
      return bad("the range '" + part + "' ends before it starts");
    }
    // hi - lo is one less than the number of seeds in the range, hence >=: 1-1000000 gives 999999
    // and passes, 0-1000000 gives 1000000 and does not. Testing before the loop keeps a huge range
    // from being built at all.
    if (hi - lo >= kMaxSeeds || seeds.size() + (hi - lo) >= kMaxSeeds)
      return bad("more than " + std::to_string(kMaxSeeds) + " seeds");
    // The counter has 64 bits because a 32-bit one would wrap to 0 after 4294967295 and never pass
    // a `hi` of that value.
    for (std::uint64_t s = lo; s <= hi; ++s) {
      if (!seen.insert(static_cast<std::uint32_t>(s)).second)
        return bad("seed " + std::to_string(s) + " is given twice");
      seeds.push_back(static_cast<std::uint32_t>(s));
    }
  }
  if (seeds.empty()) return bad("no seeds");
  // getline yields no empty last part after a closing comma, so "1,2," gets through the loop and
  // is caught here. An empty part in the middle, as in "1,,2", already failed as a seed.
  if (!text.empty() && text.back() == ',') return bad("a seed is missing after the last ','");
  return true;
}

std::string SeedListText(std::vector<std::uint32_t> seeds) {
  std::string out;
  for (std::size_t i = 0; i < seeds.size();) {
    std::size_t j = i;
    while (j + 1 < seeds.size() && seeds[j + 1] == seeds[j] + 1) ++j;
    if (!out.empty()) out += ", ";
    out += std::to_string(seeds[i]);
    if (j > i) out += "-" + std::to_string(seeds[j]);
    i = j + 1;
  }
  return out;
}

bool ParseVariants(const std::string& text, const std::string& file, std::vector<Variant>& variants,
                   std::string& error) {
  variants.clear();
  auto bad = [&](const std::string& why) {
    error = "--variants '" + file + "': " + why;
    return false;
  };
  if (std::string deep = engine::JsonNestingError(text); !deep.empty()) return bad(deep);
  Json doc;
  // A variant copied and not renamed would silently replace the first: the parser keeps one.
  std::set<std::string> names;
  std::string twice;
  // Depth 1 holds the keys of the outermost object, the variant names. Only the first repeat is
  // kept for the message, and returning true makes the parser keep every value.
  auto noteNames = [&](int depth, Json::parse_event_t event, Json& parsed) {
    if (depth == 1 && event == Json::parse_event_t::key && !names.insert(parsed.get<std::string>()).second &&
        twice.empty())
      twice = parsed.get<std::string>();
    return true;
  };
  try {
    // The last two arguments make bad JSON throw, which the catch turns into a message, and let
    // the file hold comments.
    doc = Json::parse(text, noteNames, true, true);
  } catch (const Json::parse_error& e) {
    return bad(std::string("bad JSON: ") + e.what());
  }
  if (!twice.empty()) return bad("the variant '" + twice + "' is named twice");
  if (!doc.is_object() || doc.empty())
    return bad(
        "expected an object of named variants, each a list of overrides: {\"base\": [], \"dear-fee\": "
        "[\"EnterTableSettings.PassCost=25\"]}");
  // ordered_json keeps the keys in the file's order, and that order gives each variant its number
  // in the plan.
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& name = it.key();
    if (!IsVariantName(name))
      return bad("the variant name '" + name + "' is not 1 to 64 letters, digits, '.', '_' or '-'");
    if (!it->is_array()) return bad("the variant '" + name + "' is not a list of overrides");
    Variant v{name, {}};
    for (const Json& set : *it) {
      if (!set.is_string()) return bad("the variant '" + name + "' holds " + set.dump() + ", not an override text");
      v.sets.push_back(set.get<std::string>());
    }
    variants.push_back(std::move(v));
  }
  return true;
}

bool LoadVariants(const std::string& path, std::vector<Variant>& variants, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "--variants '" + path + "': cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseVariants(text.str(), path, variants, error);
}

// Each variant goes in as a [name, sets] pair inside an array, so reordering variants changes the
// result, as does reordering seeds. Changing how any part is written here changes every
// fingerprint, and lines from before and after would no longer match.
std::string PlanFingerprint(const SweepPlan& plan) {
  Json j;
  j["seeds"] = plan.seeds;
  Json variants = Json::array();
  for (const Variant& v : plan.variants) variants.push_back({v.name, v.sets});
  j["variants"] = variants;
  j["flags"] = plan.simFlags;
  return Fnv1a(j.dump());
}

}  // namespace sweep
