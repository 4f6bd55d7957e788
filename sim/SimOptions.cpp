#include "sim/SimOptions.h"

#include "game/GameHost.h"

namespace sim {

std::string SimUsage() {
  return "usage: magicschool-sim --data-dir DIR [--minutes M] [--seed N] [--content DIR] [--sdk-delay S] [--quiet]\n"
         "\n"
         "Runs Magic School headless with a fixed 1/60 s frame step, as fast as the machine allows.\n"
         "  --data-dir DIR   folder for the save file and analytics.jsonl (created if missing)\n"
         "  --minutes M      game minutes to run (default 1)\n"
         "  --seed N         seed of every random source (default 1)\n"
         "  --content DIR    content folder (default: the one the build was made from)\n"
         "  --sdk-delay S    seconds the stand-in SDKs take to become ready (default 0)\n"
         "  --quiet          print only warnings and errors\n"
         "  --help           this text\n";
}

ParseResult ParseSimOptions(const std::vector<std::string>& args) {
  SimOptions o;
  auto fail = [](std::string why) { return ParseResult{std::nullopt, std::move(why)}; };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
    } else if (a == "--content") {
      if (!value(o.contentDir) || o.contentDir.empty()) return fail("--content needs a folder");
    } else if (a == "--minutes") {
      if (!value(v) || !game::ParseFlagNumber(v, o.minutes) || o.minutes < 0) return fail("--minutes needs a number of minutes >= 0");
    } else if (a == "--seed") {
      if (!value(v) || !game::ParseFlagSeed(v, o.seed)) return fail("--seed needs a whole number from 0 to 4294967295");
    } else if (a == "--sdk-delay") {
      double d;
      if (!value(v) || !game::ParseFlagNumber(v, d) || d < 0) return fail("--sdk-delay needs a number of seconds >= 0");
      o.sdkDelay = static_cast<float>(d);
    } else {
      return fail("unknown option '" + a + "'");
    }
  }
  if (!o.help && o.dataDir.empty()) return fail("--data-dir is required");
  return {o, {}};
}

}  // namespace sim
