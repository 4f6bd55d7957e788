/*
 * Checks the simulator in two ways: the option parser is called directly, and the built program is
 * started through a shell so that its exit status, its printed text and the files it leaves can be
 * examined. Folder::Run carries out the second kind, and the JSON report and the save it leaves
 * are then read back and held against each other. A save stays in its data folder, so a test that
 * needs several new games gives each run another data folder name. The exit statuses told apart
 * here are 0 for a completed run, 1 for broken content, 2 for refused options or outputs and 3 for
 * a bot that is stuck.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Services/Base64.h"
#include "sim/SimOptions.h"
#include "tests/Support/ReadFile.h"
#include "tests/Support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The build must define this macro as a string literal holding the path of the simulator to test.
const char* kSim = MAGICSCHOOL_SIM_BINARY;

// What one run left behind. The exit code stays -1 when there is no normal exit status to read, so
// it can't be mistaken for a status of the simulator.
struct SimRun {
  int exitCode = -1;
  std::string out, errors;
};

using tests::ReadAll;

// A fresh folder with a data folder and, on request, a copy of the shipped content.
struct Folder : tests::TempFolder {
  Folder() : tests::TempFolder("sim") {}
  /// Runs the simulator with its output on pipes (`prefix` may wrap it, e.g. in a terminal).
  SimRun Run(const std::string& args, const std::string& data = "data", const std::string& prefix = "") const {
    // Paths are put in single quotes for the shell, but `args` goes in as it stands, so callers
    // quote the paths they pass.
    const std::string sim = std::string("'") + kSim + "' --data-dir '" + (root / data).string() + "' " + args;
    // With a prefix the whole simulator command becomes one double-quoted argument: "script -qec"
    // gives script -qec "'sim' --data-dir ..." /dev/null, where /dev/null takes the file that
    // script would record to. The redirections stay outside the quotes. Inside them they would
    // take the simulator's output off the terminal. For the same reason `args` must hold no double
    // quotes when a prefix is used.
    const std::string command = (prefix.empty() ? sim : prefix + " \"" + sim + "\" /dev/null") + " > '" +
                                (root / "out.txt").string() + "' 2> '" + (root / "err.txt").string() + "'";
    // std::system returns a wait status, not the exit code: on Linux an exit with 2 comes back as
    // 512, hence the macros below.
    const int status = std::system(command.c_str());
    SimRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadAll(root / "out.txt");
    run.errors = ReadAll(root / "err.txt");
    return run;
  }
};

// Exceptions are off, so a missing or broken file gives a discarded value instead of throwing.
// Callers check is_object() before they look up fields.
nlohmann::json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

// The money of the save a run left in `data`, read here on its own (Base64, JSON, the current
// level's record).
long long SavedMoney(const fs::path& data) {
  const std::optional<std::string> text = engine::Base64::Decode(ReadAll(data / "settings.data"));
  // -1 stands for a save that is missing or can't be read, so that comparing it with the report's
  // money fails instead of matching a real 0.
  if (!text) return -1;
  const nlohmann::json save = nlohmann::json::parse(*text, nullptr, false);
  if (!save.is_object()) return -1;
  // "level" is an index into "levelData": at level 0 the money comes from the first record.
  return save["levelData"][save["level"].get<std::size_t>()]["Money"].get<long long>();
}

// The report's money ledger adds up: nothing was made or lost on the way but what the kills took.
void ExpectLedgerHolds(const nlohmann::json& report) {
  // For example, a start of 100 with 50 collected, 30 spent and 20 lost to kills must leave a
  // balance of 100.
  const nlohmann::json& l = report["money_ledger"];
  EXPECT_EQ(l["start"].get<long long>() + l["collected"].get<long long>() - l["spent"].get<long long>() -
                l["lost_to_kill"].get<long long>(),
            l["balance"].get<long long>())
      << l.dump();
  // Money paid into piles is counted apart from the balance: it has been collected, still lies in
  // a pile, or went with a kill. With 80 paid in and 50 collected, the other 30 must be in the
  // last two.
  EXPECT_EQ(l["paid_into_piles"].get<long long>(), l["collected"].get<long long>() + l["in_piles"].get<long long>() +
                                                       l["lost_to_kill_in_piles"].get<long long>())
      << l.dump();
  EXPECT_EQ(l["balance"], report["money"]);
  // The purchases are summed again here, so a purchase missing from the list, or listed twice,
  // shows up as a difference from the ledger's total.
  long long spent = 0;
  for (const auto& p : report["purchases"]) spent += p["cost"].get<long long>();
  EXPECT_EQ(spent, l["spent"].get<long long>()) << "every purchase is listed";
}

}  // namespace

TEST(SimOptions, MinutesMustBeRunnable) {
  struct Case {
    const char* minutes;
    bool accepted;
  };
  // Both ends of the range are covered: 0 is a valid run, 2147483647 (the largest 32-bit int) is
  // the last value taken, and one more is refused. Infinity and NaN must be refused as well.
  const Case cases[] = {{"0", true},      {"0.5", true},  {"2147483647", true}, {"2147483648", false},
                        {"1e300", false}, {"inf", false}, {"nan", false},       {"-1", false}};
  for (const Case& c : cases) {
    auto parsed = sim::ParseSimOptions({"--data-dir", "d", "--minutes", c.minutes});
    EXPECT_EQ(parsed.options.has_value(), c.accepted) << c.minutes;
    if (!c.accepted) {
      EXPECT_NE(parsed.error.find("--minutes needs"), std::string::npos) << parsed.error;
    }
  }
  auto shared =
      sim::ParseSimOptions({"--data-dir", "d", "--seed", "7", "--sdk-delay", "1", "--content", "c", "--quiet"});
  ASSERT_TRUE(shared.options) << shared.error;
  EXPECT_EQ(shared.options->session.seed, 7u);
  EXPECT_EQ(shared.options->session.contentDir, "c");
  EXPECT_FLOAT_EQ(shared.options->session.sdkDelay, 1.0f);
  // The minutes given here are valid, so the missing data folder is the only reason to refuse.
  EXPECT_FALSE(sim::ParseSimOptions({"--minutes", "1"}).options) << "--data-dir is required";
}

TEST(SimHost, ARunOfMinutesSavesThoseMinutesAndExitsZero) {
  Folder folder;
  SimRun run = folder.Run("--minutes 2");
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(run.out.find("sim: save: 2 play minutes"), std::string::npos) << run.out;
}

TEST(SimHost, ATooLongRunIsRefusedWithStatusTwo) {
  Folder folder;
  SimRun run = folder.Run("--minutes 1e300");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.errors.find("--minutes needs a number of minutes from 0 to 2147483647"), std::string::npos)
      << run.errors;
}

TEST(SimHost, ABrokenLevelSceneExitsOneWithTheFileNamed) {
  Folder folder;
  // The content is copied so that the scene can be damaged without touching the source tree, which
  // other tests read.
  fs::copy(fs::path(MAGICSCHOOL_SOURCE_DIR) / "content", folder.root / "content", fs::copy_options::recursive);
  // The JSON breaks off inside the components array. The stream is a temporary, closed at the end
  // of this statement, so the file is complete on disk before the simulator starts.
  std::ofstream(folder.root / "content" / "scenes" / "Campus.json") << R"({"objects": [{"name": "A", "components": [)";
  SimRun run = folder.Run("--quiet --minutes 1 --content '" + (folder.root / "content").string() + "'");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.errors.find("magicschool-sim: the content has an error:"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("Campus.json"), std::string::npos) << run.errors;
  EXPECT_EQ(run.out.find("game minutes in"), std::string::npos) << "it did not run an empty world";
}

TEST(SimOptions, BotRunsAndTheirOutputs) {
  auto full =
      sim::ParseSimOptions({"--data-dir", "d", "--bot", "--until-finish", "--report", "r.json", "--chart", "c.svg"});
  ASSERT_TRUE(full.options) << full.error;
  EXPECT_TRUE(full.options->bot);
  EXPECT_TRUE(full.options->untilFinish);
  EXPECT_EQ(full.options->report, "r.json");
  EXPECT_EQ(full.options->chart, "c.svg");
  // The length depends on the other options: 180 minutes with --until-finish alone, the given
  // number when --minutes is there too, and 1 when neither is.
  EXPECT_DOUBLE_EQ(full.options->minutes, 180.0) << "--until-finish stops at 180 minutes unless told";
  auto bounded = sim::ParseSimOptions({"--data-dir", "d", "--minutes", "30", "--until-finish"});
  ASSERT_TRUE(bounded.options);
  EXPECT_DOUBLE_EQ(bounded.options->minutes, 30.0);
  EXPECT_DOUBLE_EQ(sim::ParseSimOptions({"--data-dir", "d"}).options->minutes, 1.0);

  // An empty value counts as a missing one: --chart "" is refused in the same way as --report with
  // nothing after it.
  struct Case {
    std::vector<std::string> args;
    const char* says;
  } refused[] = {
      {{"--data-dir", "d", "--report"}, "--report needs a file"},
      {{"--data-dir", "d", "--chart", ""}, "--chart needs a file"},
      {{"--data-dir", "d", "--bots"}, "unknown option '--bots'"},
  };
  for (const Case& c : refused) {
    auto r = sim::ParseSimOptions(c.args);
    EXPECT_FALSE(r.options) << c.args.back();
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
  }
}

// A few minutes of a new game played by the bot: the tutorial's first purchases and quests are in
// the report, the money adds up, the chart is drawn, and the same seed gives the same report.
TEST(SimHost, ABotRunIsReportedChartedAndRepeatsItself) {
  Folder folder;
  // `name` serves for the report, the chart and the data folder, so each call starts a new game.
  // With a shared data folder the second run would find the first one's save and could not repeat
  // its report.
  auto run = [&](const std::string& name, int seed) {
    const fs::path report = folder.root / (name + ".json"), chart = folder.root / (name + ".svg");
    SimRun r = folder.Run("--quiet --bot --minutes 4 --seed " + std::to_string(seed) + " --report '" + report.string() +
                              "' --chart '" + chart.string() + "'",
                          name);
    EXPECT_EQ(r.exitCode, 0) << r.errors;
    return std::make_pair(ReadAll(report), ReadAll(chart));
  };
  const auto [first, chart] = run("first", 3);
  const nlohmann::json report = nlohmann::json::parse(first, nullptr, false);
  ASSERT_TRUE(report.is_object()) << first;
  for (const char* field : {"game_seconds", "wall_seconds", "frames", "seed", "finished", "finished_at_seconds",
                            "quests", "player_level", "money", "keys", "progress", "students_admitted",
                            "students_graduated", "purchases", "restarts", "kills", "money_ledger"})
    EXPECT_TRUE(report.contains(field)) << field;
  EXPECT_EQ(report["seed"], 3);
  // 4 minutes of 60 seconds at 60 frames a second: 14,400 frames, whatever the wall time was.
  EXPECT_EQ(report["frames"], 4 * 60 * 60);
  EXPECT_DOUBLE_EQ(report["game_seconds"].get<double>(), 240.0);
  EXPECT_FALSE(report["finished"].get<bool>());
  EXPECT_TRUE(report["finished_at_seconds"].is_null());
  // An assertion that ends the test, because the first purchase is looked up right after it.
  ASSERT_GE(report["purchases"].size(), 3u);
  EXPECT_EQ(report["purchases"][0]["progress"], "EnterTable");
  EXPECT_EQ(report["purchases"][0]["level"], 1);
  EXPECT_EQ(report["progress"]["EnterTable"], 1);
  ASSERT_FALSE(report["quests"].empty());
  EXPECT_EQ(report["quests"][0]["name"], "BuyEnterTable");
  double last = 0;
  for (const auto& q : report["quests"]) {
    EXPECT_GE(q["completed_at_seconds"].get<double>(), last) << "in completion order";
    last = q["completed_at_seconds"].get<double>();
  }
  EXPECT_GT(report["students_graduated"].get<int>(), 0);
  // A student must be admitted before graduating, so the second count can't pass the first.
  EXPECT_GE(report["students_admitted"].get<int>(), report["students_graduated"].get<int>());
  EXPECT_EQ(report["restarts"], 0);
  ExpectLedgerHolds(report);
  EXPECT_EQ(report["money"].get<long long>(), SavedMoney(folder.root / "first")) << "the run ends with a save";

  // rfind with position 0 can match only at the very start, so this means "begins with <svg".
  EXPECT_EQ(chart.rfind("<svg", 0), 0u);
  for (const char* label : {"game minutes", "money", "player level", "EnterTable"})
    EXPECT_NE(chart.find(label), std::string::npos) << label;
  EXPECT_NE(chart.find("<polyline"), std::string::npos);

  // Wall time differs from run to run even with the same seed, so its value is masked before
  // reports are compared. All other text has to match to the letter.
  const std::regex wall(R"("wall_seconds": [0-9.e+-]+)");
  auto withoutWall = [&](const std::string& text) { return std::regex_replace(text, wall, "\"wall_seconds\": _"); };
  EXPECT_EQ(withoutWall(run("again", 3).first), withoutWall(first)) << "the same seed and content, the same report";
  EXPECT_NE(withoutWall(run("other", 4).first), withoutWall(first)) << "another seed, another game";
}

TEST(SimHost, OutputsThatCannotBeWrittenAreRefusedBeforeTheRun) {
  Folder folder;
  // The folders "no/such" don't exist, so the report can't be created there.
  SimRun run = folder.Run("--minutes 60 --report '" + (folder.root / "no" / "such" / "r.json").string() + "'");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.errors.find("cannot write"), std::string::npos) << run.errors;
  EXPECT_EQ(run.out.find("game minutes in"), std::string::npos) << "nothing was run";
}

// A campus where nothing can be bought (no start money for the gates): the bot raises no counter,
// and after 10 game minutes the run stops with status 3 and still writes its report.
TEST(SimHost, ABotThatMakesNoProgressStopsWithStatusThree) {
  Folder folder;
  const fs::path content = folder.root / "content";
  fs::copy(fs::path(MAGICSCHOOL_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
  // Plates that take for ever to press: the content loads (no money that buys nothing, which the
  // load refuses) and no purchase is ever made.
  std::string plate = ReadAll(content / "templates" / "UpgradePlate.json");
  // The field is added by editing the text: it goes in right after the opening brace of the
  // plate's fields. The spacing must match the template exactly, which the assertion below checks
  // before `replace` uses the position, and the inserted text ends in a comma, so another field
  // has to follow it.
  const std::string press = "{\"type\": \"ActivationPlate\", \"fields\": {";
  ASSERT_NE(plate.find(press), std::string::npos);
  plate.replace(plate.find(press), press.size(), press + "\"_activationTime\": 1e9, ");
  std::ofstream(content / "templates" / "UpgradePlate.json") << plate;

  const fs::path report = folder.root / "r.json";
  // No --minutes is given, so the limit would be 180 minutes. An end near 600 seconds therefore
  // comes from the check for progress.
  SimRun run = folder.Run("--quiet --bot --until-finish --content '" + content.string() + "' --report '" +
                          report.string() + "'");
  EXPECT_EQ(run.exitCode, 3) << run.errors;
  EXPECT_NE(run.errors.find("made no progress"), std::string::npos) << run.errors;
  const nlohmann::json r = ReadJson(report);
  ASSERT_TRUE(r.is_object());
  EXPECT_FALSE(r["finished"].get<bool>());
  EXPECT_NEAR(r["game_seconds"].get<double>(), 600.0, 1.0);
  EXPECT_TRUE(r["purchases"].empty());
}

// The live progress line: redrawn in place on a terminal, left out on a pipe and with --quiet.
TEST(SimHost, TheProgressLineShowsOnATerminalOnly) {
  if (std::system("command -v script > /dev/null") != 0)
    GTEST_SKIP() << "util-linux 'script' is not installed: no terminal";
  Folder folder;
  // Each of the three runs has its own data folder, so all of them show the start of a new game.
  SimRun terminal = folder.Run("--bot --minutes 0.5", "tty", "script -qec");
  EXPECT_EQ(terminal.exitCode, 0) << terminal.errors;
  // The carriage return takes the cursor back to the start of the line, which is how the line is
  // redrawn. The minutes begin with "0." because the run lasts only half a minute.
  EXPECT_NE(terminal.out.find("\rsim: 0."), std::string::npos) << terminal.out;
  EXPECT_NE(terminal.out.find(" money "), std::string::npos);
  EXPECT_NE(terminal.out.find(" level 1"), std::string::npos);
  EXPECT_NE(terminal.out.find("quest: "), std::string::npos);
  SimRun quiet = folder.Run("--bot --quiet --minutes 0.5", "quiet", "script -qec");
  // Only "\rsim:" is looked for here, since a terminal turns each newline into "\r\n" and a bare
  // '\r' would be found anyway. On the pipe below no '\r' at all is expected.
  EXPECT_EQ(quiet.out.find("\rsim:"), std::string::npos) << quiet.out;
  SimRun pipe = folder.Run("--bot --minutes 0.5", "pipe");
  EXPECT_EQ(pipe.out.find('\r'), std::string::npos) << pipe.out;
}

// The shipped campus from a new game to the finishing plate, played by the bot: the longest test
// of the suite (about 80 s of wall time in a release build, under 5 minutes under ASan).
TEST(SimBot, PlaysTheShippedCampusToTheFinishingPlate) {
  Folder folder;
  const fs::path report = folder.root / "r.json";
  SimRun run = folder.Run("--quiet --bot --until-finish --seed 1 --report '" + report.string() + "'");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const nlohmann::json r = ReadJson(report);
  ASSERT_TRUE(r.is_object());
  ASSERT_TRUE(r["finished"].get<bool>());
  const double at = r["finished_at_seconds"].get<double>();
  // From 45 minutes to 2 hours of game time, well inside the 180 minutes at which --until-finish
  // gives up. Changes to prices or pace in the content can move the finish out of this range.
  EXPECT_GE(at, 2700.0);
  EXPECT_LE(at, 7200.0);
  EXPECT_EQ(r["purchases"].back()["progress"], "Graduation");
  EXPECT_EQ(r["quests"].back()["name"], "BuyGraduation");
  ExpectLedgerHolds(r);
  EXPECT_EQ(r["money"].get<long long>(), SavedMoney(folder.root / "data"))
      << "the save on disk holds the finished game, the finishing plate paid";
}

TEST(SimOptions, RestartsAndKillsNeedMinutesOfPlay) {
  struct Case {
    const char* minutes;
    bool accepted;
  };
  // Unlike --minutes, these flags refuse 0: the smallest interval is 0.01. "5m" shows that a
  // number with text after it is refused too.
  const Case cases[] = {{"1", true},   {"0.01", true}, {"2147483647", true},  {"0", false}, {"0.009", false},
                        {"-1", false}, {"inf", false}, {"2147483648", false}, {"5m", false}};
  for (const char* flag : {"--restart-every", "--kill-every"}) {
    for (const Case& c : cases) {
      auto parsed = sim::ParseSimOptions({"--data-dir", "d", flag, c.minutes});
      EXPECT_EQ(parsed.options.has_value(), c.accepted) << flag << " " << c.minutes;
      if (!c.accepted) {
        EXPECT_NE(parsed.error.find(std::string(flag) + " needs a number of game minutes from 0.01 to 2147483647"),
                  std::string::npos)
            << parsed.error;
      }
    }
    EXPECT_FALSE(sim::ParseSimOptions({"--data-dir", "d", flag}).options) << flag << " without minutes";
  }
  auto both = sim::ParseSimOptions({"--data-dir", "d", "--restart-every", "5", "--kill-every", "7.5"});
  ASSERT_TRUE(both.options) << both.error;
  EXPECT_DOUBLE_EQ(both.options->restartEvery, 5.0);
  EXPECT_DOUBLE_EQ(both.options->killEvery, 7.5);
  EXPECT_DOUBLE_EQ(sim::ParseSimOptions({"--data-dir", "d"}).options->restartEvery, 0.0) << "no restarts unless told";

  Folder folder;
  // The same refusal seen from outside: the program prints the parser's message and exits with 2.
  SimRun run = folder.Run("--kill-every 0");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.errors.find("--kill-every needs a number of game minutes"), std::string::npos) << run.errors;
}

// Three minutes of the bot's game, quit (or killed) once within every minute and played on in a
// new game from the save on disk. The report counts the restarts, its ledger adds up across the
// games, and the run's last save holds the report's money. A quit loses nothing (the play minutes
// all reach the save); a kill loses what was made since the last save, and the ledger says how
// much.
TEST(SimHost, ABotRunGoesOnAcrossRestartsAndKills) {
  Folder folder;
  for (const bool kill : {false, true}) {
    SCOPED_TRACE(kill ? "--kill-every" : "--restart-every");
    // Separate data folders keep the killed game from going on from the save of the quit one.
    const std::string name = kill ? "killed" : "quit";
    const fs::path report = folder.root / (name + ".json");
    SimRun run = folder.Run(std::string("--bot --minutes 3 --seed 2 ") + (kill ? "--kill-every" : "--restart-every") +
                                " 1 --report '" + report.string() + "'",
                            name);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const nlohmann::json r = ReadJson(report);
    ASSERT_TRUE(r.is_object());
    EXPECT_GE(r["restarts"].get<int>(), 2) << "one within each minute but the last may fall on the run's end";
    // In a --kill-every run each restart follows a kill, so the two counts are equal. With
    // --restart-every there are no kills.
    EXPECT_EQ(r["kills"].get<int>(), kill ? r["restarts"].get<int>() : 0);
    // 3 minutes at 60 frames a second are 10,800 frames. The total must not grow with the number
    // of restarts.
    EXPECT_EQ(r["frames"], 3 * 60 * 60) << "the boots are not play";
    EXPECT_EQ(r["progress"]["EnterTable"], 1) << "the game went on from its save, not from a new game";
    EXPECT_FALSE(r["quests"].empty());
    ExpectLedgerHolds(r);
    // This holds after kills too, because the ledger takes the lost money off the balance: the
    // report tells what was kept, not all that was earned.
    EXPECT_EQ(r["money"].get<long long>(), SavedMoney(folder.root / name));
    const nlohmann::json& l = r["money_ledger"];
    if (!kill) {
      EXPECT_EQ(l["lost_to_kill"], 0) << l.dump();
      EXPECT_EQ(l["lost_to_kill_in_piles"], 0) << l.dump();
      EXPECT_NE(run.out.find("sim: save: 3 play minutes"), std::string::npos) << run.out;
    } else {
      EXPECT_EQ(run.out.find("sim: save: 3 play minutes"), std::string::npos)
          << "a killed game does not write its last seconds of play\n"
          << run.out;
    }
    EXPECT_EQ(run.errors.find("after restart"), std::string::npos) << "each new game holds what its save held\n"
                                                                   << run.errors;
  }
}
