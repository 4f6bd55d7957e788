// Record and replay in the simulator: a bot's run across quits and kills replays to the same
// report and save; a recording of other content stops the replay unless told to go on; a broken
// or cut-off recording is told, never run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "sim/SimOptions.h"
#include "tests/Support/ReadFile.h"
#include "tests/Support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const char* kSim = MAGICSCHOOL_SIM_BINARY;

using tests::ReadAll;

struct SimRun {
  int exitCode = -1;
  std::string errors;
};

struct ReplayFolder : tests::TempFolder {
  ReplayFolder() : tests::TempFolder("replay") {}
  fs::path Path(const std::string& name) const { return root / name; }

  SimRun Sim(const std::string& args) const {
    const std::string err = (root / "run.err").string();
    const int status = std::system(
        ("timeout 120 '" + std::string(kSim) + "' --quiet " + args + " > /dev/null 2> '" + err + "'").c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(err)};
  }
  // The report but the wall clock's figure.
  nlohmann::json Report(const std::string& name) const {
    nlohmann::json r = nlohmann::json::parse(ReadAll(Path(name)), nullptr, false);
    if (r.is_object()) r.erase("wall_seconds");
    return r;
  }
};

// Three minutes of the bot with a quit and a kill in every minute or so: a few seconds of wall time.
const std::string kRecordedRun = "--bot --seed 3 --minutes 3 --restart-every 1 --kill-every 1.3";

}  // namespace

TEST(SimBot, ARecordedRunWithRestartsReplaysToTheSameReportAndSave) {
  ReplayFolder f;
  ASSERT_EQ(f.Sim("--data-dir '" + f.Path("played").string() + "' " + kRecordedRun + " --record '" +
                  f.Path("run.rec").string() + "' --report '" + f.Path("played.json").string() + "'")
                .exitCode,
            0);
  const nlohmann::json played = f.Report("played.json");
  ASSERT_TRUE(played.is_object());
  ASSERT_GE(played["restarts"].get<int>(), 2) << "the run must restart to show replayed restarts";
  ASSERT_GE(played["kills"].get<int>(), 1);
  for (const char* replayed : {"replayed", "again"}) {
    SCOPED_TRACE(replayed);
    // The seed on the command line is the recording's business: it plays with its own.
    const SimRun run =
        f.Sim("--data-dir '" + f.Path(replayed).string() + "' --seed 99 --replay '" + f.Path("run.rec").string() +
              "' --report '" + f.Path(std::string(replayed) + ".json").string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(f.Report(std::string(replayed) + ".json"), played);
    EXPECT_EQ(ReadAll(f.Path(replayed) / "settings.data"), ReadAll(f.Path("played") / "settings.data"));
  }
}

// A run goes on from the save it found: the recording brings that save, so the replay starts there.
TEST(SimReplay, ARunFromAnEarlierSaveReplaysFromThatSave) {
  ReplayFolder f;
  const std::string data = "--data-dir '" + f.Path("played").string() + "' ";
  ASSERT_EQ(f.Sim(data + "--bot --seed 2 --minutes 1").exitCode, 0);
  ASSERT_EQ(f.Sim(data + "--bot --seed 2 --minutes 1 --record '" + f.Path("second.rec").string() + "' --report '" +
                  f.Path("played.json").string() + "'")
                .exitCode,
            0);
  const SimRun run = f.Sim("--data-dir '" + f.Path("replayed").string() + "' --replay '" +
                           f.Path("second.rec").string() + "' --report '" + f.Path("replayed.json").string() + "'");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(f.Report("replayed.json"), f.Report("played.json"));
  EXPECT_EQ(ReadAll(f.Path("replayed") / "settings.data"), ReadAll(f.Path("played") / "settings.data"));
  // A folder with a save in it is never written over by a replay.
  const SimRun onSave = f.Sim(data + "--replay '" + f.Path("second.rec").string() + "'");
  EXPECT_EQ(onSave.exitCode, 2);
  EXPECT_NE(onSave.errors.find("empty folder"), std::string::npos) << onSave.errors;
}

TEST(SimReplay, OtherContentStopsTheReplayUnlessToldToGoOn) {
  ReplayFolder f;
  const fs::path content = f.Path("content");
  fs::copy(fs::path(MAGICSCHOOL_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
  const std::string onContent = "--content '" + content.string() + "' ";
  ASSERT_EQ(f.Sim(onContent + "--data-dir '" + f.Path("played").string() + "' --bot --minutes 0.5 --record '" +
                  f.Path("run.rec").string() + "'")
                .exitCode,
            0);
  std::ofstream(content / "assets" / "NewAsset.json") << "{}\n";  // any edit: a file more
  const SimRun stopped = f.Sim(onContent + "--data-dir '" + f.Path("stopped").string() + "' --replay '" +
                               f.Path("run.rec").string() + "'");
  EXPECT_EQ(stopped.exitCode, 2);
  EXPECT_NE(stopped.errors.find("other content"), std::string::npos) << stopped.errors;
  EXPECT_NE(stopped.errors.find("--replay-anyway"), std::string::npos) << stopped.errors;
  EXPECT_FALSE(fs::exists(f.Path("stopped") / "settings.data")) << "a refused replay plays nothing";
  fs::remove(content / "assets" / "NewAsset.json");
  const SimRun anyway =
      f.Sim("--content '" + (fs::path(MAGICSCHOOL_SOURCE_DIR) / "content").string() + "' --data-dir '" +
            f.Path("anyway").string() + "' --replay '" + f.Path("run.rec").string() + "' --replay-anyway");
  EXPECT_EQ(anyway.exitCode, 0) << anyway.errors;
}

// A --set changes the content a run plays on: its replay needs the same overrides again.
TEST(SimReplay, ARunWithOverridesReplaysOnlyWithTheSameOverrides) {
  ReplayFolder f;
  const std::string fee = " --set EnterTableSettings.PassCost=40";
  ASSERT_EQ(f.Sim("--data-dir '" + f.Path("played").string() + "' --bot --seed 2 --minutes 1" + fee + " --record '" +
                  f.Path("run.rec").string() + "' --report '" + f.Path("played.json").string() + "'")
                .exitCode,
            0);
  const SimRun without =
      f.Sim("--data-dir '" + f.Path("without").string() + "' --replay '" + f.Path("run.rec").string() + "'");
  EXPECT_EQ(without.exitCode, 2);
  EXPECT_NE(without.errors.find("--set"), std::string::npos) << without.errors;
  const SimRun other = f.Sim("--data-dir '" + f.Path("other").string() + "' --replay '" + f.Path("run.rec").string() +
                             "' --set EnterTableSettings.PassCost=41");
  EXPECT_EQ(other.exitCode, 2) << other.errors;
  const SimRun same = f.Sim("--data-dir '" + f.Path("same").string() + "' --replay '" + f.Path("run.rec").string() +
                            "'" + fee + " --report '" + f.Path("same.json").string() + "'");
  ASSERT_EQ(same.exitCode, 0) << same.errors;
  EXPECT_EQ(f.Report("same.json"), f.Report("played.json"));
}

TEST(SimReplay, ABrokenOrCutOffRecordingIsTold) {
  ReplayFolder f;
  ASSERT_EQ(f.Sim("--data-dir '" + f.Path("played").string() + "' --bot --minutes 0.5 --record '" +
                  f.Path("run.rec").string() + "'")
                .exitCode,
            0);
  const std::string whole = ReadAll(f.Path("run.rec"));
  // What a crash leaves: the file up to some flush, its last record whole or cut (most of the
  // bot's frames are several bytes, so some of these cuts fall inside one).
  for (std::size_t extra = 0; extra < 4; ++extra) {
    SCOPED_TRACE("cut at byte " + std::to_string(whole.size() * 2 / 3 + extra));
    std::ofstream(f.Path("cut.rec"), std::ios::binary) << whole.substr(0, whole.size() * 2 / 3 + extra);
    const fs::path data = f.Path("cut-" + std::to_string(extra));
    const SimRun cut = f.Sim("--data-dir '" + data.string() + "' --replay '" + f.Path("cut.rec").string() + "'");
    EXPECT_EQ(cut.exitCode, 0) << cut.errors;
    EXPECT_NE(cut.errors.find("cut off"), std::string::npos) << cut.errors;
    EXPECT_TRUE(fs::exists(data / "settings.data"));
  }

  std::ofstream(f.Path("format9.rec"), std::ios::binary) << whole.substr(0, 5) << '\x09' << whole.substr(6);
  std::ofstream(f.Path("text.rec")) << "a bug report\n";
  struct Case {
    const char* name;
    std::string file;
    const char* says;
  } cases[] = {
      {"no such file", f.Path("none.rec").string(), "no such file"},
      {"not a recording", f.Path("played").string(), "not a regular file"},
      {"another format", f.Path("format9.rec").string(), "format 9"},
      {"another file", f.Path("text.rec").string(), "not a Magic School recording"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SimRun run = f.Sim("--data-dir '" + f.Path("refused").string() + "' --replay '" + c.file + "'");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find("cannot replay"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
  }
  // The recording is an output like the others: never into the data folder, never onto the replayed file.
  const std::string data = "--data-dir '" + f.Path("played").string() + "' ";
  EXPECT_EQ(f.Sim(data + "--minutes 0.1 --record '" + (f.Path("played") / "run.rec").string() + "'").exitCode, 2);
  const SimRun same = f.Sim("--data-dir '" + f.Path("other").string() + "' --replay '" + f.Path("run.rec").string() +
                            "' --report '" + f.Path("run.rec").string() + "'");
  EXPECT_EQ(same.exitCode, 2);
  EXPECT_EQ(ReadAll(f.Path("run.rec")), whole);
}

TEST(SimReplay, FlagsThatCannotGoTogetherAreRefused) {
  const char* refused[][5] = {
      {"--replay", "r.rec", "--bot", "", ""},         {"--replay", "r.rec", "--restart-every", "1", ""},
      {"--replay", "r.rec", "--minutes", "2", ""},    {"--replay", "r.rec", "--watch", "", ""},
      {"--record", "r.rec", "--watch", "", ""},       {"--replay-anyway", "", "", "", ""},
      {"--replay", "r.rec", "--record", "s.rec", ""},
  };
  for (const auto& flags : refused) {
    std::vector<std::string> args = {"--data-dir", "d"};
    for (const char* a : flags)
      if (*a) args.emplace_back(a);
    SCOPED_TRACE(args[2] + " " + (args.size() > 3 ? args[3] : ""));
    const sim::ParseResult parsed = sim::ParseSimOptions(args);
    EXPECT_FALSE(parsed.options);
    EXPECT_FALSE(parsed.error.empty());
  }
  EXPECT_TRUE(
      sim::ParseSimOptions({"--data-dir", "d", "--replay", "r.rec", "--replay-anyway", "--report", "r.json"}).options);
}
