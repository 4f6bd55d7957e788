/*
 * Checks change watching at two levels. ChangeSettler gets its times as plain numbers, so the
 * settling rule is tested without a clock, while InotifyFileWatcher runs on a real temporary
 * folder. The watcher tests change files with Write, then poll with TakeWithin, and expect paths
 * relative to the watched root.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Services/FileWatcher.h"
#include "tests/Support/TempFolder.h"

namespace {

using engine::ChangeSettler;
using Paths = std::vector<std::string>;

TEST(ChangeSettler, HandsOutAPathOnceItHasBeenQuietForTheSettleTime) {
  ChangeSettler s(0.2);
  s.Note("assets/PriceList.json", 0.0);
  s.Note("assets/PriceList.json", 0.15);  // the same burst: the quiet time starts again
  // The last note is only 0.15 s old here, though the first is 0.3 s old, so nothing is due. At
  // 0.36 the last note is 0.21 s old, past the 0.2 s limit.
  EXPECT_EQ(s.TakeSettled(0.3), Paths{});
  EXPECT_EQ(s.TakeSettled(0.36), Paths{"assets/PriceList.json"});
  EXPECT_EQ(s.TakeSettled(1.0), Paths{});  // once per burst
  EXPECT_FALSE(s.HasPending());
}

TEST(ChangeSettler, PathsComeOutInTheOrderTheirBurstsBegan) {
  ChangeSettler s(0.1);
  s.Note("scenes/Campus.json", 0.0);
  s.Note("assets/A.json", 0.01);
  // This note restarts the path's quiet time but keeps its place: it still comes out ahead of
  // A.json, whose burst began at 0.01.
  s.Note("scenes/Campus.json", 0.02);
  EXPECT_EQ(s.TakeSettled(0.5), (Paths{"scenes/Campus.json", "assets/A.json"}));
}

// The stream closes on return, so the text is in the file before the caller's next step.
void Write(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
}

// What the watcher hands out within two seconds (it settles after 50 ms here).
Paths TakeWithin(engine::FileWatcher& w, const std::string& expected) {
  Paths all;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < until) {
    for (auto& p : w.TakeSettled()) all.push_back(p);
    if (std::find(all.begin(), all.end(), expected) != all.end()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));  // anything else of the burst
      for (auto& p : w.TakeSettled()) all.push_back(p);
      return all;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // After a timeout the caller gets whatever did come, and its own check fails with that list
  // printed.
  return all;
}

TEST(InotifyFileWatcher, SeesAnEditorsSaveInASubfolderAsOneChange) {
  tests::TempFolder folder("watch");
  std::filesystem::create_directories(folder.root / "assets");
  Write(folder.root / "assets" / "PriceList.json", "{}");
  std::string error;
  auto w = engine::InotifyFileWatcher::Open(folder.root, {.settleSeconds = 0.05}, error);
  ASSERT_TRUE(w) << error;
  EXPECT_EQ(w->TakeSettled(), Paths{});

  // Written to a temporary file, then renamed over the original, then touched again.
  Write(folder.root / "assets" / ".PriceList.json.tmp", "{\"a\": 1}");
  std::filesystem::rename(folder.root / "assets" / ".PriceList.json.tmp", folder.root / "assets" / "PriceList.json");
  Write(folder.root / "assets" / "PriceList.json", "{\"a\": 2}");
  const Paths seen = TakeWithin(*w, "assets/PriceList.json");
  // The rename and the second write are made back to back, so they should fall within one settle
  // time and merge into one entry.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "assets/PriceList.json"), 1) << ::testing::PrintToString(seen);
}

TEST(InotifyFileWatcher, WatchesAFolderMadeAfterItStarted) {
  tests::TempFolder folder("watch");
  std::string error;
  auto w = engine::InotifyFileWatcher::Open(folder.root, {.settleSeconds = 0.05}, error);
  ASSERT_TRUE(w) << error;
  std::filesystem::create_directories(folder.root / "templates" / "Quests");
  // An inotify watch does not cover subfolders, so Quests needs one of its own before the file is
  // written into it.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  (void)w->TakeSettled();  // takes the new folders' watches
  Write(folder.root / "templates" / "Quests" / "Arrow.json", "{}");
  const Paths seen = TakeWithin(*w, "templates/Quests/Arrow.json");
  EXPECT_NE(std::find(seen.begin(), seen.end(), "templates/Quests/Arrow.json"), seen.end())
      << ::testing::PrintToString(seen);
}

TEST(InotifyFileWatcher, RefusesAFolderThatIsNotThere) {
  tests::TempFolder folder("watch");
  std::string error;
  EXPECT_FALSE(engine::InotifyFileWatcher::Open(folder.root / "missing", {}, error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace
