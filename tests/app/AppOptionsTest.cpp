/*
 * Checks the command-line parser from both sides: argument lists it must accept, with the values
 * they give, and lists it must refuse, with the reason. Each call hands over a list of strings and
 * gets back a result holding `options`, which tests false on a refusal, and an `error` text. The
 * accepting test therefore asserts `options` before reading several fields from it, while the
 * refusing test looks only at whether it is empty and at the text. The calls share no state, so
 * the order of the checks does not matter.
 */
#include <gtest/gtest.h>

#include "app/AppOptions.h"

using app::ParseAppOptions;

TEST(AppOptions, ReadsEveryFlagAndKeepsDefaultsForTheRest) {
  auto none = ParseAppOptions({});
  ASSERT_TRUE(none.options);
  EXPECT_TRUE(none.options->session.dataDir.empty()) << "no folder: the app picks the preference folder";
  EXPECT_TRUE(none.options->screenshot.empty());
  EXPECT_DOUBLE_EQ(none.options->seconds, 5.0);
  EXPECT_EQ(none.options->drawEvery, 1) << "a screenshot run draws every frame unless told";
  EXPECT_EQ(none.options->session.seed, 1u);
  EXPECT_FALSE(none.options->fullscreen);
  EXPECT_FALSE(none.options->bot);

  // Every value here differs from the default checked above, so a flag that was parsed but not
  // stored would show. The seed is the largest 32-bit unsigned number; one more, 4294967296, is
  // among the refused lines below.
  auto all = ParseAppOptions({"--data-dir", "/tmp/d", "--content", "c", "--screenshot", "shot.png", "--seconds", "0.5",
                              "--seed", "4294967295", "--fullscreen", "--bot", "--draw-every", "60"});
  ASSERT_TRUE(all.options) << all.error;
  EXPECT_EQ(all.options->session.dataDir, "/tmp/d");
  EXPECT_EQ(all.options->session.contentDir, "c");
  EXPECT_EQ(all.options->screenshot, "shot.png");
  EXPECT_DOUBLE_EQ(all.options->seconds, 0.5);
  EXPECT_EQ(all.options->session.seed, 4294967295u);
  EXPECT_TRUE(all.options->fullscreen);
  EXPECT_TRUE(all.options->bot);
  EXPECT_EQ(all.options->drawEvery, 60);

  EXPECT_EQ(all.options->moment, app::ScreenshotMoment::End) << "without --screenshot-on: the last frame";
  // End is left out of this loop because it is the default, checked just above without the flag.
  for (auto [name, moment] :
       {std::pair{"levelup", app::ScreenshotMoment::LevelUp}, std::pair{"faculty", app::ScreenshotMoment::Faculty},
        std::pair{"panel", app::ScreenshotMoment::Panel}}) {
    auto on = ParseAppOptions({"--screenshot", "a.png", "--screenshot-on", name});
    ASSERT_TRUE(on.options) << on.error;
    EXPECT_EQ(on.options->moment, moment) << name;
  }

  auto last = ParseAppOptions({"--fullscreen", "--windowed"});
  ASSERT_TRUE(last.options);
  EXPECT_FALSE(last.options->fullscreen) << "the later of --windowed/--fullscreen wins";
  // `fullscreen` is false here and also when no flag is given, so this second field is what tells
  // an explicit --windowed from silence.
  EXPECT_TRUE(last.options->windowModeGiven) << "either flag wins over the settings file for the run";
  EXPECT_FALSE(ParseAppOptions({}).options->windowModeGiven);
  EXPECT_EQ(ParseAppOptions({"--gamepad-mappings", "pads.txt"}).options->gamepadMappings, "pads.txt");
  EXPECT_TRUE(ParseAppOptions({"--help"}).options->help);
}

TEST(AppOptions, RefusesBadCommandLinesWithTheReason) {
  struct Case {
    // Needs at least one entry, since the failure message below reads `args[0]`. Rows testing a
    // bad value start with a valid --screenshot, so that the missing-screenshot refusal cannot be
    // the one reported.
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"--data-dir"}, "--data-dir needs a folder"},
      {{"--screenshot"}, "--screenshot needs a file"},
      {{"--screenshot", "a.png", "--seconds", "-1"}, "--seconds needs"},
      {{"--screenshot", "a.png", "--seconds", "soon"}, "--seconds needs"},
      {{"--screenshot", "a.png", "--seconds", "inf"}, "--seconds needs"},
      {{"--screenshot", "a.png", "--seconds", "1e300"}, "--seconds needs"},
      {{"--seconds", "2"}, "--seconds only goes with --screenshot"},
      {{"--screenshot", "a.png", "--screenshot-on", "shop"}, "--screenshot-on needs levelup, faculty or panel"},
      {{"--screenshot", "a.png", "--screenshot-on"}, "--screenshot-on needs"},
      {{"--screenshot-on", "panel"}, "--screenshot-on only goes with --screenshot"},
      {{"--screenshot", "a.png", "--draw-every", "0"}, "--draw-every needs a whole number"},
      {{"--screenshot", "a.png", "--draw-every", "2.5"}, "--draw-every needs a whole number"},
      {{"--screenshot", "a.png", "--draw-every"}, "--draw-every needs"},
      {{"--draw-every", "4"}, "--draw-every only goes with --screenshot"},
      {{"--screenshot", "a.png", "--bot", "--joystick", "1,0"}, "--joystick and --bot both want the stick"},
      {{"--gamepad-mappings"}, "--gamepad-mappings needs a file"},
      {{"--seed", "-3"}, "--seed needs"},
      {{"--seed", "4294967296"}, "--seed needs"},
  };
  for (const Case& c : cases) {
    auto r = ParseAppOptions(c.args);
    EXPECT_FALSE(r.options) << c.args[0];
    // A substring match, so a row may give just the start of the message: "--seconds needs" serves
    // -1, soon, inf and 1e300 alike.
    EXPECT_NE(r.error.find(c.says), std::string::npos) << "got: " << r.error;
  }
}
