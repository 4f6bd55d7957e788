// What the simulator writes and where: its outputs checked before the run, writes that stay in
// the data folder whatever is planted there, a crash between a save's temporary and its rename,
// the data folder replaced under a running game, and two games on one folder.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/Services/Base64.h"
#include "tests/Support/ReadFile.h"
#include "tests/Support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const char* kSim = MAGICSCHOOL_SIM_BINARY;

using tests::ReadAll;

void WriteAll(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// The save a run left in `data`, decoded; null when there is none or it does not read.
nlohmann::json Save(const fs::path& data) {
  const std::optional<std::string> text = engine::Base64::Decode(ReadAll(data / "settings.data"));
  return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
}
int PlayMinutes(const fs::path& data) {
  const nlohmann::json save = Save(data);
  return save.is_object() ? save.value("playMinutes", -1) : -1;
}

struct SimRun {
  int exitCode = -1;
  std::string out, errors;
};

struct Folder : tests::TempFolder {
  Folder() : tests::TempFolder("sim-outputs") { fs::create_directories(data); }
  fs::path data = root / "data";

  std::string Command(const std::string& args, const std::string& tag) const {
    return "'" + std::string(kSim) + "' --data-dir '" + data.string() + "' " + args + " > '" +
           (root / (tag + ".out")).string() + "' 2> '" + (root / (tag + ".err")).string() + "'";
  }
  // A hung run is killed after a minute (exit 124), so a write that blocks fails the test.
  SimRun Sim(const std::string& args, const std::string& prefix = "") const {
    const int status = std::system(("timeout 60 " + prefix + Command(args, "run")).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(root / "run.out"), ReadAll(root / "run.err")};
  }
  // Starts a run in the background; its exit status lands in `<tag>.rc`, its process id in `<tag>.pid`.
  void Start(const std::string& args, const std::string& tag) const {
    const std::string rc = (root / (tag + ".rc")).string(), pid = (root / (tag + ".pid")).string();
    std::system(("(" + Command(args, tag) + " & echo $! > '" + pid + "'; wait $!; echo $? > '" + rc + "') &").c_str());
  }
  std::optional<int> WaitFor(const std::string& tag, int seconds = 60) const {
    for (int i = 0; i < seconds * 100; ++i) {
      const std::string rc = ReadAll(root / (tag + ".rc"));
      if (!rc.empty() && rc.back() == '\n') return std::stoi(rc);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
  }
  pid_t Pid(const std::string& tag) const {
    for (int i = 0; i < 1000; ++i) {
      const std::string pid = ReadAll(root / (tag + ".pid"));
      if (!pid.empty() && pid.back() == '\n') return std::stoi(pid);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  std::string Log(const std::string& tag) const { return ReadAll(root / (tag + ".err")); }
};

bool WaitUntil(const std::function<bool()>& done) {
  for (int i = 0; i < 3000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

// Every output is checked before the run, and a refused one costs nothing: no play, no save
// read or written, the data folder as it was, status 2 with the flag and the reason.
TEST(SimOutputs, OutputsThatCannotBeWrittenAreRefusedBeforeTheRunAndTheSaveIsKept) {
  Folder folder;
  ASSERT_EQ(folder.Sim("--quiet --minutes 2").exitCode, 0);
  const std::string save = ReadAll(folder.data / "settings.data");
  ASSERT_FALSE(save.empty());
  const std::string d = folder.data.string(), r = folder.root.string();
  ::mkfifo((folder.root / "fifo").c_str(), 0644);
  fs::create_symlink(folder.root / "elsewhere.json", folder.root / "link.json");
  fs::create_hard_link(folder.data / "settings.data", folder.root / "hard.json");
  fs::create_symlink(folder.data, folder.root / "datalink");
  struct Case {
    const char* name;
    std::string args;
    const char* says;
  } cases[] = {
      {"the save", "--report '" + d + "/settings.data'", "inside the data folder"},
      {"the analytics log", "--chart '" + d + "/analytics.jsonl'", "inside the data folder"},
      {"a new file in the data folder", "--report '" + d + "/r.json'", "inside the data folder"},
      {"the data folder by another spelling", "--report '" + r + "/data/../data/./settings.data'",
       "inside the data folder"},
      {"the data folder through a link", "--report '" + r + "/datalink/settings.data'", "inside the data folder"},
      {"the save under another name", "--report '" + r + "/hard.json'", "under another name"},
      {"the same file twice", "--report '" + r + "/a.json' --chart '" + r + "/./a.json'", "to one file"},
      {"a full device", "--report /dev/full", "it is a device"},
      {"a FIFO", "--chart '" + r + "/fifo'", "it is a FIFO"},
      {"a link", "--report '" + r + "/link.json'", "it is a symbolic link"},
      {"a folder", "--report '" + r + "'", "it is a folder"},
      {"no such folder", "--report '" + r + "/no/such/r.json'", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SimRun run = folder.Sim("--minutes 60 " + c.args);
    EXPECT_EQ(run.exitCode, 2) << run.errors;
    EXPECT_NE(run.errors.find("cannot write --"), std::string::npos) << run.errors;  // and which flag
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
    EXPECT_EQ(run.out.find("game minutes in"), std::string::npos) << "nothing was run";
    EXPECT_EQ(ReadAll(folder.data / "settings.data"), save) << "the save is untouched";
    EXPECT_FALSE(fs::exists(folder.data / "r.json"));
    EXPECT_FALSE(fs::exists(folder.root / "a.json")) << "a file made for the check is removed again";
    EXPECT_FALSE(fs::exists(folder.root / "elsewhere.json"));
  }
  // And the run goes on from the save it kept.
  ASSERT_EQ(folder.Sim("--quiet --minutes 1").exitCode, 0);
  EXPECT_EQ(PlayMinutes(folder.data), 3);
}

// A write that fails at the end of the run (here past the file size limit, as on a full disk) is
// said and has its own status. The limit (2 KiB) lets the save through, not the chart.
TEST(SimOutputs, AChartThatCannotBeWrittenAtTheEndExitsSix) {
  Folder folder;
  const fs::path chart = folder.root / "c.svg";
  const SimRun run = folder.Sim("--quiet --minutes 1 --chart '" + chart.string() + "'",
                                "bash -c 'ulimit -f 2; trap \"\" XFSZ; exec \"$0\" \"$@\"' ");
  EXPECT_EQ(run.exitCode, 6) << run.errors;
  EXPECT_NE(run.errors.find("cannot write --chart '" + chart.string() + "': File too large"), std::string::npos)
      << run.errors;
  EXPECT_EQ(PlayMinutes(folder.data), 1) << "the run's save is written all the same";
}

// Links, FIFOs and devices planted in the data folder: the game writes no file outside its folder,
// never blocks, says what it did without, and plays and saves as usual.
TEST(SimOutputs, WritesStayInTheDataFolderWhateverIsPlantedThere) {
  struct Case {
    const char* name;
    const char* entry;  // in the data folder
    enum { LinkOut, Fifo, LinkZero } kind;
    const char* says;  // in the log, or empty
  } cases[] = {
      {"a save temporary linked out", "settings.data.tmp", Case::LinkOut, ""},
      {"the save linked out", "settings.data", Case::LinkOut, ""},
      {"the analytics log linked out", "analytics.jsonl", Case::LinkOut, "analytics.jsonl"},
      {"the analytics log a FIFO", "analytics.jsonl", Case::Fifo, "it is a FIFO"},
      {"the analytics log a link to /dev/zero", "analytics.jsonl", Case::LinkZero, "it is a symbolic link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    const fs::path outside = folder.root / "outside.txt", entry = folder.data / c.entry;
    WriteAll(outside, "not the game's\n");
    if (c.kind == Case::LinkOut) fs::create_symlink(outside, entry);
    if (c.kind == Case::LinkZero) fs::create_symlink("/dev/zero", entry);
    if (c.kind == Case::Fifo) ::mkfifo(entry.c_str(), 0644);
    const SimRun run = folder.Sim("--minutes 2");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(ReadAll(outside), "not the game's\n");
    EXPECT_EQ(PlayMinutes(folder.data), 2) << "the save was written in the folder";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder.data / "settings.data")));
    EXPECT_NE((run.out + run.errors).find(c.says), std::string::npos) << run.out << run.errors;
  }
}

// The end of the analytics log is looked at, never the whole of it: a piece of a line is cut off,
// and a log that is one huge piece (here 1 GiB of nothing, sparse) gets a line break after it.
TEST(SimOutputs, TheAnalyticsLogIsMendedAtItsEndOnly) {
  Folder folder;
  const fs::path log = folder.data / "analytics.jsonl";
  WriteAll(log, "{\"old\":1}\n{\"sdk\":\"ev");
  SimRun run = folder.Sim("--minutes 1");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(ReadAll(log).rfind("{\"old\":1}\n{\"sdk\":\"publisher\"", 0), 0u) << ReadAll(log).substr(0, 80);
  EXPECT_NE((run.out + run.errors).find("piece of a line (10 bytes)"), std::string::npos) << run.out << run.errors;

  fs::remove(log);
  WriteAll(log, "");
  fs::resize_file(log, 1ull << 30);
  // Under a memory limit well below the log's size: a read of the whole of it fails the run.
  // (A sanitizer's shadow memory does not fit such a limit; there the run goes without it.)
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit;
#else
  const std::string limit = "bash -c 'ulimit -v 500000; exec \"$0\" \"$@\"' ";
#endif
  run = folder.Sim("--minutes 1", limit);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE((run.out + run.errors).find("without a line break"), std::string::npos) << run.out << run.errors;
  EXPECT_GT(fs::file_size(log), 1ull << 30) << "the lines went on after it";
}

// A game killed between writing the save's temporary and renaming it leaves the temporary beside
// the save it was to replace: the next game reads the save, whatever the temporary holds.
TEST(SimOutputs, AGameKilledBeforeTheRenameComesBackFromThePreviousSave) {
  struct Case {
    const char* name;
    enum { Torn, Empty, Whole, Folder, LinkOut } tmp;
  } cases[] = {
      {"torn", Case::Torn},
      {"empty", Case::Empty},
      {"whole but newer", Case::Whole},
      {"a folder", Case::Folder},
      {"a link out of the folder", Case::LinkOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    ASSERT_EQ(folder.Sim("--quiet --minutes 1").exitCode, 0);
    const std::string save = ReadAll(folder.data / "settings.data");
    const fs::path tmp = folder.data / "settings.data.tmp", outside = folder.root / "outside.txt";
    WriteAll(outside, "kept");
    switch (c.tmp) {
      case Case::Torn:
        WriteAll(tmp, save.substr(0, save.size() / 2));
        break;
      case Case::Empty:
        WriteAll(tmp, "");
        break;
      case Case::Whole:  // what the killed game was about to publish: not read, the rename never came
        WriteAll(tmp, engine::Base64::Encode(R"({"level":0,"playMinutes":99})"));
        break;
      case Case::Folder:
        fs::create_directory(tmp);
        break;
      case Case::LinkOut:
        fs::create_symlink(outside, tmp);
        break;
    }
    const SimRun run = folder.Sim("--minutes 1");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.errors.find("Save loading failed"), std::string::npos) << run.errors;
    EXPECT_EQ(PlayMinutes(folder.data), 2) << "the previous save's minute and this run's";
    EXPECT_EQ(ReadAll(outside), "kept");
  }
}

// The data folder removed, or swapped for another, while a game runs: the game plays on, says
// so, and its save (all of the run) is written into the folder now at the path.
TEST(SimOutputs, ADataFolderReplacedMidRunGetsTheRunningGame) {
  for (const bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "swapped for another folder" : "removed");
    Folder folder;
    folder.Start("--minutes 10", "game");
    ASSERT_TRUE(WaitUntil([&] { return PlayMinutes(folder.data) >= 1; })) << folder.Log("game");
    if (swapped) {
      fs::create_directories(folder.root / "other");
      WriteAll(folder.root / "other" / "note.txt", "another folder");
      fs::rename(folder.data, folder.root / "old");
      fs::rename(folder.root / "other", folder.data);
    } else {
      std::error_code ec;  // the game may be putting a file in meanwhile: try again
      while (fs::remove_all(folder.data, ec), ec) ec.clear();
    }
    ASSERT_EQ(folder.WaitFor("game"), 0) << folder.Log("game");
    const std::string out = ReadAll(folder.root / "game.out") + folder.Log("game");
    EXPECT_NE(out.find("was removed or replaced while the game ran"), std::string::npos) << out;
    EXPECT_EQ(PlayMinutes(folder.data), 10) << "the whole run is in the folder now there";
    // And a new game goes on from it.
    const SimRun next = folder.Sim("--quiet --minutes 1");
    EXPECT_EQ(next.exitCode, 0) << next.errors;
    EXPECT_EQ(PlayMinutes(folder.data), 11);
  }
}

// Two games on one data folder: the second says so and exits 5 while the first plays on; a game
// killed outright leaves its lock file behind, and that blocks nobody.
TEST(SimOutputs, OneGameAtATimeOnADataFolderAndAKilledOneBlocksNobody) {
  Folder folder;
  folder.Start("--minutes 100000", "first");
  const pid_t first = folder.Pid("first");
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitUntil([&] { return PlayMinutes(folder.data) >= 1; })) << folder.Log("first");
  const fs::path report = folder.root / "second.json";
  const SimRun second = folder.Sim("--minutes 1 --report '" + report.string() + "'");
  EXPECT_EQ(second.exitCode, 5) << second.errors;
  EXPECT_NE(second.errors.find("is in use by another game (process " + std::to_string(first) + ")"), std::string::npos)
      << second.errors;
  EXPECT_FALSE(fs::exists(report)) << "the refused run leaves no empty report";

  ::kill(first, SIGKILL);
  EXPECT_EQ(folder.WaitFor("first"), 128 + SIGKILL);
  EXPECT_TRUE(fs::exists(folder.data / "magicschool.lock"));
  const int before = PlayMinutes(folder.data);
  const SimRun after = folder.Sim("--quiet --minutes 1");
  EXPECT_EQ(after.exitCode, 0) << after.errors;
  EXPECT_EQ(PlayMinutes(folder.data), before + 1) << "it went on from the killed game's last save";
}
