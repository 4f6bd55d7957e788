/*
 * Turns the command line into AppOptions or a single error message, and supplies the --help text.
 * Each argument is offered first to the parser shared with the other hosts, then to this program's
 * own flags, and a flag with a value moves the index past it. The first fault ends the parse.
 * Rules about which flags go together wait until all arguments are read, so their order on the
 * command line does not matter there.
 */
#include "app/AppOptions.h"

#include <cmath>

namespace app {

// The defaults, limits and exit codes here are plain text: a change to a default in AppOptions or
// a limit in ParseAppOptions needs the same change in these lines. The shared flags' part comes
// from game::SessionFlagsUsage, which is why the literal is split in two around it.
std::string AppUsage() {
  return "usage: magicschool [--data-dir DIR] [--content DIR] [--seed N] [--sdk-delay S] [--windowed | --fullscreen]\n"
         "                   [--bot [full|guidance] | --joystick X,Y [--joystick-seconds T]]\n"
         "                   [--gamepad-mappings FILE] [--watch] [--record FILE | --replay FILE [--replay-anyway]]\n"
         "                   [--screenshot FILE.png [--seconds S] [--screenshot-on levelup|faculty|panel]\n"
         "                    [--draw-every N]]\n"
         "\n"
         "Plays Magic School in a window. Keys: WASD or arrows move (rebind them on the controls page),\n"
         "Escape or a gamepad's Start pauses and opens the menu (resume, settings, controls, quit),\n"
         "F11 fullscreen, F3 frame time. A gamepad's left stick or d-pad and a mouse drag move too.\n"
         "Closing the window, SIGTERM, SIGINT or SIGHUP saves the game and exits.\n"
         "Settings (volumes, window, vsync, interface scale, haptics, keys) are kept in\n"
         "$XDG_CONFIG_HOME/magicschool/settings.json (default ~/.config/magicschool/), apart from the save.\n" +
         game::SessionFlagsUsage("default: your preference folder") +
         "  --windowed         start in a window (default)\n"
         "  --fullscreen       start fullscreen\n"
         "                     (either wins over the settings' window for this run)\n"
         "  --gamepad-mappings FILE  add SDL game controller mappings (gamecontrollerdb.txt lines)\n"
         "  --bot [KIND]       the bot plays (stick and buttons as a person would) while you watch; KIND\n"
         "                     full (the default) reads the world, guidance sees only the screen\n"
         "  --watch            apply content edits while the game runs: a data asset (prices, settings…)\n"
         "                     is read again in place, a scene or template reloads the level from the\n"
         "                     save; a broken edit is shown on the screen and the game keeps its content\n"
         "  --screenshot FILE  run S seconds of game time in fixed 1/60 s frames, write the last frame\n"
         "                     as a PNG and exit (works headless with SDL_VIDEODRIVER=offscreen)\n"
         "  --seconds S        game seconds before the screenshot (default 5)\n"
         "  --screenshot-on W  write the frame at which window W (levelup, faculty or panel) is fully\n"
         "                     open instead; exit 3 if it does not open within S seconds\n"
         "  --draw-every N     draw one frame in N of the run (default 1); the game steps them all\n"
         "  --joystick X,Y     hold the stick at this push (-1..1 each, y forward), as a player would\n"
         "  --joystick-seconds T  for the first T game seconds of the run (default 3)\n"
         "  --record FILE      record the run's input (every frame's time, the stick, the pointer, clicks,\n"
         "                     focus) as it goes; magicschool-sim --replay FILE plays it back headless\n"
         "  --replay FILE      play a recording back with the bot off, in its own frame times: the data\n"
         "                     folder must hold no save (the recording brings the one it started from)\n"
         "  --replay-anyway    replay a recording of another game version or other content (it may part)\n"
         "  --help             this text\n"
         "\n"
         "Exit status: 0 done; 1 the game cannot start or its content fails to load; 2 bad usage (a\n"
         "screenshot file or a recording that cannot be written or read, or one inside the data folder, among\n"
         "them; a recording of another version or content without --replay-anyway); 3 the awaited\n"
         "window did not open; 4 closed before the screenshot; 5 another game is running on the data\n"
         "folder; 6 the screenshot could not be written (a full disk).\n";
}

AppParseResult ParseAppOptions(const std::vector<std::string>& args) {
  // Starts from the defaults, so a flag that is not given leaves its member as AppOptions declares
  // it.
  AppOptions o;
  // These record that the flag was typed, which the value cannot tell: `--seconds 5` leaves the
  // same 5 as the default.
  bool secondsGiven = false, momentGiven = false, drawEveryGiven = false;
  // A failed result carries no options at all, not those read so far.
  auto fail = [](std::string why) { return AppParseResult{std::nullopt, std::move(why)}; };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string error;
    // Inside this switch `continue` goes on to the next argument of the outer loop, while `break`
    // only leaves the switch and lets the flags below have a try.
    switch (game::ParseSessionFlag(args, i, o.session, error)) {
      case game::FlagParse::Taken:
        continue;
      case game::FlagParse::Invalid:
        return fail(error);
      case game::FlagParse::NotShared:
        break;
    }
    // Refers to the string, not to the index, so it still names the flag in messages after value()
    // has moved `i`.
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like, even one that begins with "--", and steps
    // `i` onto it so that the loop does not read it as a flag. With `--seconds 8` at 0 and 1, `i`
    // becomes 1 and the loop goes on at 2. At the end of the line it returns false and leaves
    // `out` alone.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Parsing goes on, so a bad argument after --help still gives an error.
      o.help = true;
    } else if (a == "--windowed") {
      o.fullscreen = false;
      // Needed because `fullscreen` false is also the default. When both window flags are given,
      // the later one wins.
      o.windowModeGiven = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
      o.windowModeGiven = true;
    } else if (a == "--gamepad-mappings") {
      if (!value(o.gamepadMappings) || o.gamepadMappings.empty())
        return fail("--gamepad-mappings needs a file of SDL game controller mappings");
    } else if (a == "--watch") {
      o.watch = true;
    } else if (a == "--record" || a == "--replay") {
      // One branch serves both flags by choosing the member to fill. An empty name is refused
      // because an empty member means that the flag was not given.
      std::string& file = a == "--record" ? o.record : o.replay;
      if (!value(file) || file.empty()) return fail(a + " needs a file");
    } else if (a == "--replay-anyway") {
      o.replayAnyway = true;
    } else if (a == "--bot") {
      o.bot = true;
      // The kind is optional: a following word is taken as one unless it begins with two dashes.
      // `--bot --watch` keeps the full bot and leaves --watch for the next turn, `--bot guidance`
      // uses up both words, and a single-dash word such as `-h` is read as a kind.
      if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
        const std::optional<bot::BotKind> kind = bot::ParseBotKind(args[i + 1]);
        if (!kind) return fail("--bot takes 'full' or 'guidance', not '" + args[i + 1] + "'");
        o.botKind = *kind;
        ++i;
      }
    } else if (a == "--screenshot") {
      if (!value(o.screenshot) || o.screenshot.empty()) return fail("--screenshot needs a file name (FILE.png)");
    } else if (a == "--seconds") {
      // The message spells out the limit, kMaxRunMinutes times 60, so the two must change
      // together.
      if (!value(v) || !game::ParseFlagNumber(v, o.seconds) || o.seconds < 0 || o.seconds > game::kMaxRunMinutes * 60)
        return fail("--seconds needs a number of seconds from 0 to 128849018820");
      secondsGiven = true;
    } else if (a == "--screenshot-on") {
      // A missing value becomes the empty string, which matches no window and ends in the same
      // error as a wrong one.
      if (!value(v)) v.clear();
      if (v == "levelup")
        o.moment = ScreenshotMoment::LevelUp;
      else if (v == "faculty")
        o.moment = ScreenshotMoment::Faculty;
      else if (v == "panel")
        o.moment = ScreenshotMoment::Panel;
      else
        return fail("--screenshot-on needs levelup, faculty or panel");
      momentGiven = true;
    } else if (a == "--draw-every") {
      double n = 0;
      // Read as a double so that 2.5 can be refused instead of cut to 2; the range check ensures
      // that the cast to int fits.
      if (!value(v) || !game::ParseFlagNumber(v, n) || n < 1 || n > 3600 || n != std::floor(n))
        return fail("--draw-every needs a whole number of frames from 1 to 3600");
      o.drawEvery = static_cast<int>(n);
      drawEveryGiven = true;
    } else if (a == "--joystick") {
      double x = 0, y = 0;
      auto comma = std::string::npos;
      // The order of the tests matters: `comma` must be found before either substr uses it.
      // "0.5,-1" gives x 0.5 and y -1. Each axis is limited on its own, so "1,1" passes although
      // that push is longer than 1.
      if (!value(v) || (comma = v.find(',')) == std::string::npos || !game::ParseFlagNumber(v.substr(0, comma), x) ||
          !game::ParseFlagNumber(v.substr(comma + 1), y) || std::abs(x) > 1 || std::abs(y) > 1)
        return fail("--joystick needs X,Y with each between -1 and 1");
      o.joystick = glm::vec2(static_cast<float>(x), static_cast<float>(y));
    } else if (a == "--joystick-seconds") {
      if (!value(v) || !game::ParseFlagNumber(v, o.joystickSeconds) || o.joystickSeconds < 0)
        return fail("--joystick-seconds needs a number of seconds >= 0");
    } else {
      return fail("unknown option '" + a + "'");
    }
  }
  // An empty `screenshot` reliably means that the flag is absent, as the loop refuses an empty
  // name. `--seconds 8 --screenshot a.png` passes in either order.
  if (secondsGiven && o.screenshot.empty()) return fail("--seconds only goes with --screenshot");
  if (momentGiven && o.screenshot.empty()) return fail("--screenshot-on only goes with --screenshot");
  if (drawEveryGiven && o.screenshot.empty()) return fail("--draw-every only goes with --screenshot");
  if (o.joystick && o.bot) return fail("--joystick and --bot both want the stick; give one");
  if (o.replayAnyway && o.replay.empty()) return fail("--replay-anyway goes with --replay");
  if (!o.record.empty() && o.watch) return fail("--record cannot go with --watch: a content edit would not replay");
  // --seconds, --screenshot-on and --draw-every need no mention: the checks above tie them to
  // --screenshot, which is refused here.
  if (!o.replay.empty() && (o.bot || o.joystick || o.watch || !o.screenshot.empty() || !o.record.empty()))
    return fail(
        "--replay plays the recorded input in its own frames: not with --bot, --joystick, --watch, "
        "--screenshot or --record");
  return {o, {}};
}

}  // namespace app
