#include "sim/SimOptions.h"

namespace sim {

std::string SimUsage() {
  return "usage: magicschool-sim --data-dir DIR [--minutes M] [--seed N] [--content DIR] [--sdk-delay S] [--quiet]\n"
         "\n"
         "Runs Magic School headless with a fixed 1/60 s frame step, as fast as the machine allows.\n" +
         game::SessionFlagsUsage("required; created if missing") +
         "  --minutes M        game minutes to run, from 0 to 2147483647 (default 1)\n"
         "  --quiet            print only warnings and errors\n"
         "  --help             this text\n";
}

ParseResult ParseSimOptions(const std::vector<std::string>& args) {
  SimOptions o;
  auto fail = [](std::string why) { return ParseResult{std::nullopt, std::move(why)}; };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string error;
    switch (game::ParseSessionFlag(args, i, o.session, error)) {
      case game::FlagParse::Taken: continue;
      case game::FlagParse::Invalid: return fail(error);
      case game::FlagParse::NotShared: break;
    }
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--minutes") {
      // Past the limit a run cannot be counted (its frames, its play minutes); refused, not run.
      if (i + 1 >= args.size() || !game::ParseFlagNumber(args[++i], o.minutes) || o.minutes < 0 ||
          o.minutes > game::kMaxRunMinutes)
        return fail("--minutes needs a number of minutes from 0 to 2147483647");
    } else {
      return fail("unknown option '" + a + "'");
    }
  }
  if (!o.help && o.session.dataDir.empty()) return fail("--data-dir is required");
  return {o, {}};
}

}  // namespace sim
