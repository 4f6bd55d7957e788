/*
 * Turns the simulator's arguments into a SimOptions, or into one message saying why they are
 * refused. A single pass offers each argument to the parser the hosts share, then to the chain of
 * the simulator's own flags; the first failure ends the parse. Rules that join several flags wait
 * until the pass is over, because flags may come in any order. The usage text sits beside the
 * parser and repeats its limits and defaults by hand, so the two have to change together.
 */
#include "sim/SimOptions.h"

namespace sim {

namespace {
// Takes the place of the 1 minute default when --until-finish comes without --minutes. It is a
// ceiling: the run ends earlier if the finishing plate is bought.
constexpr double kUntilFinishMinutes = 180.0;
// Below a second between restarts a run would be mostly boots.
constexpr double kMinRestartMinutes = 0.01;

// A replay takes its frames, restarts and seed from the recording, and plays without a bot; a
// recorded run must keep its content as it started.
std::string ReplayConflicts(const SimOptions& o, bool minutesGiven) {
  // Has to stand before the return for runs without --replay, which would otherwise let a lone
  // --replay-anyway through.
  if (o.replayAnyway && o.replay.empty()) return "--replay-anyway goes with --replay";
  if (!o.record.empty() && o.watch) return "--record cannot go with --watch: a content edit would not replay";
  // From here on the run is a replay, so each flag tested below is one that would compete with the
  // recording.
  if (o.replay.empty()) return {};
  if (o.bot) return "--replay plays the recorded input: it cannot go with --bot";
  if (!o.record.empty()) return "--replay cannot go with --record: replay the recording itself again";
  if (o.watch) return "--replay cannot go with --watch: the replay needs the content it was recorded on";
  // Zero means the flag was not given: the parser refuses values under 0.01, so a positive number
  // can only come from the command line.
  if (o.restartEvery > 0 || o.killEvery > 0)
    return "--replay restarts where the recording did: it cannot go with --restart-every or --kill-every";
  // The minutes field cannot answer this by itself: it holds 1.0 by default, the same as a typed
  // "--minutes 1". Hence the separate minutesGiven.
  if (minutesGiven || o.untilFinish)
    return "--replay plays the whole recording: it cannot go with --minutes or --until-finish";
  return {};
}
}  // namespace

std::string SimUsage() {
  // The numbers 180, 0.01 and 2147483647 are typed into this text and do not follow the constants
  // the parser checks against. The shared flags' part is asked from the game, so it stays in step
  // with them.
  return "usage: magicschool-sim --data-dir DIR [--minutes M] [--seed N] [--bot [full|guidance]]\n"
         "                       [--until-finish] [--restart-every M] [--kill-every M] [--report FILE] [--chart FILE]\n"
         "                       [--quiet] [--content DIR] [--sdk-delay S] [--watch]\n"
         "                       [--record FILE | --replay FILE [--replay-anyway]]\n"
         "                       [--set Asset.Field=VALUE ...] [--report-samples]\n"
         "\n"
         "Runs Magic School headless with a fixed 1/60 s frame step, as fast as the machine allows.\n" +
         game::SessionFlagsUsage("required; created if missing") +
         "  --minutes M        game minutes to run, from 0 to 2147483647 (default 1; 180 with --until-finish)\n"
         "  --bot [KIND]       the bot plays, through the joystick and the UI pointer as a person would;\n"
         "                     KIND full (the default) reads the world, guidance sees only the screen\n"
         "  --until-finish     stop once the finishing plate has been bought (or at --minutes)\n"
         "  --restart-every M  quit the game as a closed window does (its save written) once within every M\n"
         "                     game minutes, at a frame the seed picks, and play on in a new game from the\n"
         "                     save on disk (0.01 to 2147483647; the boots are not counted as play)\n"
         "  --kill-every M     the same, but kill the game: nothing is written at the end, the new game\n"
         "                     starts from whatever the disk holds (as after a crash or a power cut)\n"
         "  --report FILE      write the run's report (JSON: times, quests, purchases, money ledger…)\n"
         "  --chart FILE       write the run's chart (SVG: money, player level and purchases over game time)\n"
         "  --quiet            print only warnings and errors (no progress line)\n"
         "  --watch            apply content edits as the run goes on: a data asset (prices, settings…)\n"
         "                     is read again in place, a scene or template reloads the level from the\n"
         "                     save; a broken edit is one error line and the run keeps its content\n"
         "  --record FILE      record the run's input (every frame's time, the stick, the pointer, clicks,\n"
         "                     restarts) as it goes, for --replay\n"
         "  --replay FILE      play a recording back (of this simulator or of the window) with the bot off:\n"
         "                     the same seed, frames, input and restarts, so the same report and save; the\n"
         "                     data folder must hold no save (the recording brings the one it started from)\n"
         "  --replay-anyway    replay a recording of another game version or other content (it may part)\n"
         "  --set A.F=VALUE    change a data asset's field for this run (repeatable), as if its file said so;\n"
         "                     checked by the field's own read: EnterTableSettings.PassCost=20,\n"
         "                     ActivitySettings.ActivityDuration._min=8, PriceList._items.4.Costs=[100]\n"
         "                     (a path steps into records by name and lists by number; VALUE is JSON, a\n"
         "                     bare word a text); the report lists them\n"
         "  --report-samples   the report also lists [game seconds, money, player level] every 10 s\n"
         "  --help             this text\n"
         "\n"
         "On a terminal a progress line shows the game minutes, money, player level and quest; on a pipe\n"
         "the game's log lines are printed instead.\n"
         "--report, --chart and --record must be regular files outside the data folder, each its own; they\n"
         "are opened before the run (--record is written as the run goes, the others at its end).\n"
         "Exit status: 0 done; 1 the game cannot start or its content fails to load; 2 bad usage (an output\n"
         "that cannot be written among them, a recording that cannot be read or was made by another version\n"
         "or content without --replay-anyway, a --set the content refuses); 3 the bot made no progress (no\n"
         "progress counter rose) for 10 game minutes; 5 another game is running on the data folder; 6 the\n"
         "report or the chart could not be written at the end of the run (a full disk).\n";
}

// The loop starts at index 0, so args must come without the program name. When a flag with a
// single value is repeated the last one wins ("--minutes 5 --minutes 10" runs 10), while each
// --set adds to the overrides.
ParseResult ParseSimOptions(const std::vector<std::string>& args) {
  SimOptions o;
  bool minutesGiven = false;
  // Leaves the options unset, so a caller never sees a half-filled SimOptions.
  auto fail = [](std::string why) { return ParseResult{std::nullopt, std::move(why)}; };
  // Moves i onto the value, and the loop's own step then passes it. An empty name is refused
  // because an empty string in SimOptions means the output or replay was not asked for.
  auto fileFlag = [&](std::size_t& i, std::string& into) {
    if (i + 1 >= args.size() || args[i + 1].empty()) return false;
    into = args[++i];
    return true;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string error;
    switch (game::ParseSessionFlag(args, i, o.session, error)) {
      // This continue belongs to the for loop and goes to the next argument; the break under
      // NotShared leaves only the switch, and the simulator's own flags are tried.
      case game::FlagParse::Taken:
        continue;
      case game::FlagParse::Invalid:
        return fail(error);
      case game::FlagParse::NotShared:
        break;
    }
    // Refers to the flag itself and keeps doing so after i has moved on to a value, so later
    // messages can still name the flag.
    const std::string& a = args[i];
    // Does not end the parse: what follows is still checked, so "--help --bogus" fails on the
    // second flag.
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--report-samples") {
      o.reportSamples = true;
    } else if (a == "--set") {
      std::string error;
      if (i + 1 >= args.size()) return fail("--set needs Asset.Field=VALUE");
      // The text is checked for form here; whether the content has such a field is only found out
      // when the first game boots.
      if (!o.overrides.Add(args[++i], error)) return fail(error);
    } else if (a == "--watch") {
      o.watch = true;
    } else if (a == "--record") {
      if (!fileFlag(i, o.record)) return fail("--record needs a file");
    } else if (a == "--replay") {
      if (!fileFlag(i, o.replay)) return fail("--replay needs a file");
    } else if (a == "--replay-anyway") {
      o.replayAnyway = true;
    } else if (a == "--bot") {
      o.bot = true;
      // The kind is optional, so the next argument is taken as one unless it starts with "--".
      // "--bot --quiet" keeps the kind as it is and leaves --quiet to the next round, "--bot
      // guidance" uses up both words, and "--bot fast" is an error.
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
        const std::optional<bot::BotKind> kind = bot::ParseBotKind(args[i + 1]);
        if (!kind) return fail("--bot takes 'full' or 'guidance', not '" + args[i + 1] + "'");
        o.botKind = *kind;
        ++i;
      }
    } else if (a == "--until-finish") {
      o.untilFinish = true;
    } else if (a == "--report") {
      if (!fileFlag(i, o.report)) return fail("--report needs a file");
    } else if (a == "--chart") {
      if (!fileFlag(i, o.chart)) return fail("--chart needs a file");
    } else if (a == "--minutes") {
      // Past the limit a run cannot be counted (its frames, its play minutes); refused, not run.
      if (i + 1 >= args.size() || !game::ParseFlagNumber(args[++i], o.minutes) || o.minutes < 0 ||
          o.minutes > game::kMaxRunMinutes)
        return fail("--minutes needs a number of minutes from 0 to 2147483647");
      minutesGiven = true;
    } else if (a == "--restart-every" || a == "--kill-every") {
      // Picks the field to fill, so both flags share one check. A typed 0 is refused, which keeps
      // 0 in the field meaning "never".
      double& every = a == "--restart-every" ? o.restartEvery : o.killEvery;
      if (i + 1 >= args.size() || !game::ParseFlagNumber(args[++i], every) || every < kMinRestartMinutes ||
          every > game::kMaxRunMinutes)
        return fail(a + " needs a number of game minutes from 0.01 to 2147483647");
    } else {
      return fail("unknown option '" + a + "'");
    }
  }
  // Asking for help is the one case that needs no data folder.
  if (!o.help && o.session.dataDir.empty()) return fail("--data-dir is required");
  if (const std::string refused = ReplayConflicts(o, minutesGiven); !refused.empty()) return fail(refused);
  // An explicit limit wins: "--until-finish --minutes 5" stops at 5 minutes at the latest.
  if (o.untilFinish && !minutesGiven) o.minutes = kUntilFinishMinutes;
  return {o, {}};
}

}  // namespace sim
