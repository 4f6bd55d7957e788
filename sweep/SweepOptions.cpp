/*
 * Turns the command line into a SweepOptions, or into one message saying why it cannot.
 * ParseSweepOptions walks the arguments once, checking each value as it meets it, and stops at the
 * first bad one. Rules that concern several options together wait until the walk is over, since
 * options may come in any order. From there a command line is either a merge of finished shards or
 * a sweep to run, and each has its own requirements. SweepUsage holds the help text for the same
 * options.
 */
#include "sweep/SweepOptions.h"

#include <charconv>
#include <cmath>

#include "engine/Content/ContentOverrides.h"
#include "sweep/SweepPlan.h"

namespace sweep {

namespace {

// The simulator's own bounds, so that a bad value is told before a hundred runs refuse it.
constexpr double kMaxMinutes = 2147483647.0;
constexpr double kMinRestartMinutes = 0.01;
constexpr int kMaxJobs = 4096;

// The number must fill the whole text: "5x" stops at the x and is refused, and so are a leading
// space or '+', which from_chars does not skip. It does read "inf" and "nan", hence the isfinite
// test. On a false return `out` may already hold a partly read number, so callers must not use it.
bool ParseNumber(const std::string& text, double& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && p == end && std::isfinite(out);
}

// Same strictness for integers: "4.0" and "4x" leave characters unread, and a value too large for
// an int sets ec.
bool ParseWhole(const std::string& text, int& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return !text.empty() && ec == std::errc() && p == end;
}

}  // namespace

// The option list and numbers here are typed by hand, so a change to the parser or to a default
// must be repeated here; 1800, for one, is SweepOptions::timeout. The 180 minutes belong to the
// simulator: without --minutes the field stays 0.
std::string SweepUsage() {
  return "usage: magicschool-sweep --seeds LIST [--bot full|guidance] [--set Asset.Field=VALUE ...]\n"
         "                         [--variants FILE] [--restart-every M] [--minutes M] [--jobs N] [--shard K/N]\n"
         "                         --out FILE [--summary] [--chart FILE] [--sim PROGRAM] [--content DIR]\n"
         "                         [--timeout S]\n"
         "       magicschool-sweep --merge FILE... [--out FILE] [--chart FILE]\n"
         "\n"
         "Plays the bot to the finishing plate for every seed under every variant, one magicschool-sim per\n"
         "run, as many at once as --jobs says, and writes one JSON line per run as it ends: the run's report\n"
         "with its variant, seed, overrides and status (finished, unfinished, stalled, failed, crashed,\n"
         "timeout). A progress bar shows on a terminal, a line per run on a pipe (both on stderr).\n"
         "\n"
         "  --seeds LIST       seeds to run: 1-100, 7, 1,5,9-12 (each at most once)\n"
         "  --bot KIND         full (the default: reads the world) or guidance (sees only the screen)\n"
         "  --set A.F=VALUE    an override of a data asset's field for every run (repeatable); checked by\n"
         "                     the field's own read: PriceList._items.4.Costs=[100], EnterTableSettings.PassCost=20\n"
         "  --variants FILE    JSON object of named variants, each a list of overrides, run in its order:\n"
         "                     {\"base\": [], \"dear-fee\": [\"EnterTableSettings.PassCost=25\"]}; without it one\n"
         "                     variant, base\n"
         "  --restart-every M  every run quits and restarts its game once within every M game minutes\n"
         "  --minutes M        stop a run that has not finished after M game minutes (default: the\n"
         "                     simulator's, 180)\n"
         "  --jobs N           runs at once (default: one per core this process may use)\n"
         "  --shard K/N        run only the K-th of N slices of the runs (K from 0 to N-1, as job arrays\n"
         "                     count: $SLURM_ARRAY_TASK_ID/$SLURM_ARRAY_TASK_COUNT, $JOB_COMPLETION_INDEX/N)\n"
         "  --out FILE         the runs' lines (JSON Lines), written as runs end\n"
         "  --summary          after the runs: a table per variant on stdout (finish time median, 10th and\n"
         "                     90th percentiles, stalls, purchases per minute, the money ledger) and the chart\n"
         "  --chart FILE       where the summary's SVG goes (default: --out with .svg in place of .jsonl)\n"
         "  --merge FILE...    join the lines of shards (of one sweep) and print their summary, equal to the\n"
         "                     unsharded sweep's; with --out the joined lines are written there too\n"
         "  --sim PROGRAM      the simulator (default: magicschool-sim beside this program)\n"
         "  --content DIR      content folder for every run\n"
         "  --timeout S        wall seconds after which a run is stopped and told as timeout (default 1800)\n"
         "  --help             this text\n"
         "\n"
         "Exit status: 0 every run ended with a report (finished, unfinished or stalled); 1 the sweep could\n"
         "not run (no simulator); 2 bad usage (a refused override among them); 4 a run failed, crashed or\n"
         "timed out (its line says so; the others ran).\n";
}

// Each branch leaves `i` on the last argument it used, and the loop's own step moves on to the
// next option. An option given twice keeps its last value, except --set and --merge, which add to
// their lists, and --seeds, whose list is read afresh.
ParseResult ParseSweepOptions(const std::vector<std::string>& args) {
  SweepOptions o;
  auto fail = [](std::string why) { return ParseResult{std::nullopt, std::move(why)}; };
  bool seedsGiven = false, mergeGiven = false, jobsGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    // Steps onto the value and returns it. Call it once per option and only after hasValue was
    // tested, or it reads past the end of args.
    auto value = [&]() -> const std::string& { return args[++i]; };
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--summary") {
      o.summary = true;
    } else if (a == "--seeds") {
      if (!hasValue) return fail("--seeds needs a list of seeds (1-100, 1,5,9-12)");
      std::string error;
      if (!ParseSeedList(value(), o.seeds, error)) return fail(error);
      seedsGiven = true;
    } else if (a == "--bot") {
      if (!hasValue || (args[i + 1] != "full" && args[i + 1] != "guidance"))
        return fail("--bot takes 'full' or 'guidance'" + (hasValue ? ", not '" + args[i + 1] + "'" : std::string()));
      o.bot = value();
    } else if (a == "--set") {
      if (!hasValue) return fail("--set needs Asset.Field=VALUE");
      // A new scratch object for each --set: it exists only to test the text here. What is kept is
      // the text itself, which goes to the runs.
      engine::ContentOverrides check;
      std::string error;
      if (!check.Add(args[i + 1], error)) return fail(error);
      o.sets.push_back(value());
    } else if (a == "--variants" || a == "--out" || a == "--chart" || a == "--sim" || a == "--content") {
      // An empty name is refused because an empty string in these fields means the option was not
      // given.
      if (!hasValue || args[i + 1].empty()) return fail(a + " needs a file");
      std::string& into = a == "--variants" ? o.variantsFile
                          : a == "--out"    ? o.out
                          : a == "--chart"  ? o.chart
                          : a == "--sim"    ? o.sim
                                            : o.content;
      into = value();
    } else if (a == "--restart-every" || a == "--minutes") {
      double v = 0;
      const bool restart = a == "--restart-every";
      // Zero means "not given" in both fields, so neither option may set it: --restart-every
      // starts at 0.01, and --minutes takes anything above 0, such as 0.001. The value goes
      // through `v`, so the options change only once it has passed.
      if (!hasValue || !ParseNumber(args[i + 1], v) || v < (restart ? kMinRestartMinutes : 0) || v > kMaxMinutes ||
          (!restart && v == 0))
        return fail(a + " needs a number of game minutes from " + (restart ? "0.01" : "more than 0") +
                    " to 2147483647");
      (restart ? o.restartEvery : o.minutes) = v;
      ++i;
    } else if (a == "--timeout") {
      // Reads straight into the options; a refused value does no harm there, since fail returns
      // without them.
      if (!hasValue || !ParseNumber(args[i + 1], o.timeout) || o.timeout <= 0 || o.timeout > 1e7)
        return fail("--timeout needs a number of seconds above 0");
      ++i;
    } else if (a == "--jobs") {
      if (!hasValue || !ParseWhole(args[i + 1], o.jobs) || o.jobs < 1 || o.jobs > kMaxJobs)
        return fail("--jobs needs a whole number from 1 to " + std::to_string(kMaxJobs));
      jobsGiven = true;
      ++i;
    } else if (a == "--shard") {
      const std::string v = hasValue ? args[i + 1] : std::string();
      const std::size_t slash = v.find('/');
      // For "1/4" the slash is at 1, giving shard 1 of 4. "4/4" is refused because K counts from
      // 0, "/4" because its first part is empty, and "1/2/3" because "2/3" is not a whole number.
      // A missing value arrives as an empty text with no slash and fails the same way.
      if (slash == std::string::npos || !ParseWhole(v.substr(0, slash), o.shard) ||
          !ParseWhole(v.substr(slash + 1), o.shards) || o.shards < 1 || o.shard < 0 || o.shard >= o.shards)
        return fail("--shard needs K/N with N at least 1 and K from 0 to N-1" +
                    (hasValue ? ", not '" + v + "'" : std::string()));
      ++i;
    } else if (a == "--merge") {
      // Takes every argument up to the next one that starts with "--": in "--merge a.jsonl b.jsonl
      // --out c.jsonl" the files are a.jsonl and b.jsonl, and --out is then read as an option.
      mergeGiven = true;
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) o.merge.push_back(args[++i]);
      if (o.merge.empty()) return fail("--merge needs the files to join");
    } else {
      return fail("unknown option '" + a + "'");
    }
  }
  // Help lifts the requirements below, so it works without --seeds or --out. A bad option anywhere
  // on the line has already been refused by the loop.
  if (o.help) return {o, {}};
  // Merging is settled before the checks for a run, because it needs neither --seeds nor --out.
  if (mergeGiven) {
    if (seedsGiven || !o.sets.empty() || !o.variantsFile.empty() || o.restartEvery > 0 || o.minutes > 0 || jobsGiven ||
        o.shards > 1 || !o.sim.empty() || !o.content.empty())
      return fail("--merge joins lines already run: it takes only the files, --out and --chart");
    for (const std::string& in : o.merge)
      if (in == o.out) return fail("--out '" + o.out + "' is one of the files --merge reads");
    // A merge always ends in a summary. That is also why --chart needs no --summary here: the test
    // for it further down is not reached.
    o.summary = true;
    return {o, {}};
  }
  if (!seedsGiven) return fail("--seeds (a sweep to run) or --merge (shards to join) is required");
  if (o.out.empty()) return fail("--out is required: the file the runs' lines go to");
  // The chart is drawn as part of the summary, so on its own the option would ask for something
  // the sweep does not make.
  if (!o.chart.empty() && !o.summary) return fail("--chart goes with --summary");
  return {o, {}};
}

}  // namespace sweep
