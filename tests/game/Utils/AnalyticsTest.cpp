/*
 * Checks what the analytics calls send, and to which SDK, by reading the JSON lines of the SDK
 * event log. A call only puts a send on a shared queue; Pump runs the queue dry and returns the
 * parsed lines. Level and play time come from the save singleton, so tests set them before the
 * call whose payload they check. The save's level counts from 0 and is reported from 1.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Sdk/SdkEventLog.h"
#include "engine/Services/Files.h"
#include "engine/Services/MemoryFileSystem.h"
#include "game/Save/SaveFile.h"
#include "game/Utils/Analytics.h"

using namespace game;
using nlohmann::ordered_json;

namespace {

// Members are destroyed in reverse order, so the log capture and this reference to the disk go
// before the engine does.
struct AnalyticsTest : ::testing::Test {
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  std::shared_ptr<engine::MemoryFileSystem> disk = std::make_shared<engine::MemoryFileSystem>();
  engine::LogCapture log;

  void SetUp() override {
    std::string error;
    disk->CreateDirectories("/data", error);
    // The in-memory disk and its data path are in place before the save is created, so file access
    // through Files stays in memory.
    engine::Files::Get().SetFileSystem(disk);
    engine::Files::Get().SetPersistentDataPath("/data");
    SaveFile::Instance().CreateCachedLevelData();
  }

  // Runs every queued send, as the boot loader's pump would over as many frames.
  std::vector<ordered_json> Pump() {
    // Returns the log's whole content, not just the lines this call added, so the indexes in a
    // test count from the first line logged.
    auto& queue = Analytics::EventsQueue();
    while (!queue.empty()) {
      auto send = std::move(queue.front());
      queue.pop_front();
      send();
    }
    std::vector<ordered_json> lines;
    for (const std::string& l : engine::SdkEventLog::Get().Lines()) lines.push_back(ordered_json::parse(l));
    return lines;
  }
};

}  // namespace

TEST_F(AnalyticsTest, KeyValueDesignSendsTheMapToTheEventSdkAndSortedDimensionsToThePublisher) {
  SaveFile::Instance().playMinutes = 7;
  // The first flag adds "Level", the second "Playtime". Here the level is the event's own key, so
  // just the play time is added.
  Analytics::Design("Level_started", "Level", "1", false, true);
  Analytics::Design("Buy", "EnterTable", "2", true, true);
  EXPECT_EQ(Analytics::EventsQueue().size(), 2u);  // nothing is sent before the pump runs
  EXPECT_TRUE(engine::SdkEventLog::Get().Lines().empty());

  auto lines = Pump();
  // Two queued sends give four lines: each writes the event SDK's line first, then the
  // publisher's.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["sdk"], "event");
  EXPECT_EQ(lines[0]["name"], "Level_started");
  EXPECT_EQ(lines[0]["params"].dump(), R"({"Level":"1","Playtime":"7"})");
  EXPECT_EQ(lines[1]["sdk"], "publisher");
  // Each dimension is key_value, and unused places are filled with empty strings up to five.
  EXPECT_EQ(lines[1]["params"]["dimensions"].dump(), R"(["Level_1","","","",""])");

  // "Level" first, then the key, then "Playtime"; the dimensions in key order, without "Playtime".
  EXPECT_EQ(lines[2]["params"].dump(), R"({"Level":"1","EnterTable":"2","Playtime":"7"})");
  EXPECT_EQ(lines[3]["params"]["dimensions"].dump(), R"(["EnterTable_2","Level_1","","",""])");
}

TEST_F(AnalyticsTest, MapDesignKeepsAllKeysForTheEventSdkAndFiveForThePublisher) {
  // Six entries in mixed order, one more than the publisher takes, so both the sorting and the cut
  // show up in the result.
  Analytics::Dictionary dic{{"f", "6"}, {"b", "2"}, {"e", "5"}, {"a", "1"}, {"d", "4"}, {"c", "3"}};
  Analytics::Design("QuestStart", dic, true, true);
  // The caller's own map gained the two keys.
  ASSERT_EQ(dic.size(), 8u);
  // The map keeps insertion order and is read by position: the added keys land after the caller's
  // six, unlike the key-value form, which puts "Level" first.
  EXPECT_EQ(dic[6], (std::pair<std::string, std::string>{"Level", "1"}));
  EXPECT_EQ(dic[7], (std::pair<std::string, std::string>{"Playtime", "0"}));

  Analytics::Dictionary skipped{{"Worker_type", "Exit"}};
  // With both flags false nothing is added to the map; the last argument leaves the publisher out.
  Analytics::Design("Workers_hired", skipped, false, false, true);

  auto lines = Pump();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["params"].dump(),
            R"({"f":"6","b":"2","e":"5","a":"1","d":"4","c":"3","Level":"1","Playtime":"0"})");
  // Capitals sort before lower case in plain text order.
  EXPECT_EQ(lines[1]["params"]["dimensions"].dump(), R"(["Level_1","a_1","b_2","c_3","d_4"])");
  EXPECT_EQ(lines[2]["sdk"], "event");  // the publisher is skipped
  EXPECT_EQ(lines[2]["params"].dump(), R"({"Worker_type":"Exit"})");
}

TEST_F(AnalyticsTest, PayloadIsFixedWhenCalledNotWhenSent) {
  SaveFile& save = SaveFile::Instance();
  save.level = 2;
  save.playMinutes = 4;
  Analytics::Design("LevelUp", "PlayerLevel", "3", true, true);
  Analytics::Dictionary dic;
  Analytics::Custom("Custom", dic, true, true);
  // Changed after the calls but before the pump: a payload built at send time would report level 1
  // and 40 minutes instead of 3 and 4.
  save.level = 0;
  save.playMinutes = 40;

  auto lines = Pump();
  // "LevelUp" writes two lines and "Custom" one, as Custom sends nothing to the publisher; that
  // puts it at index 2.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["params"].dump(), R"({"Level":"3","PlayerLevel":"3","Playtime":"4"})");
  EXPECT_EQ(lines[2]["name"], "Custom");
  EXPECT_EQ(lines[2]["params"].dump(), R"({"Level":"3","Playtime":"4"})");
}

TEST_F(AnalyticsTest, KeyLevelReplacesTheLevelEntryInPlace) {
  SaveFile::Instance().level = 1;
  // The saved level 1 would be reported as "2", but the caller's "9" wins and the key appears just
  // once.
  Analytics::Design("Odd", "Level", "9", true, false);
  auto lines = Pump();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["params"].dump(), R"({"Level":"9"})");
  EXPECT_EQ(lines[1]["params"]["dimensions"][0], "Level_9");
}

TEST_F(AnalyticsTest, ProgressionReportsToTheAnalyticsAndEventSdks) {
  // One call gives three lines. The design and event names join status and name with an
  // underscore, and the event carries an empty parameter object.
  Analytics::Progression(engine::ProgressionStatus::Complete, "Campus");
  auto lines = Pump();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].dump(),
            R"({"sdk":"analytics","kind":"progression","name":"Campus","params":{"status":"Complete"}})");
  EXPECT_EQ(lines[1]["kind"], "design");
  EXPECT_EQ(lines[1]["name"], "Complete_Campus");
  EXPECT_EQ(lines[2]["sdk"], "event");
  EXPECT_EQ(lines[2]["name"], "Complete_Campus");
  EXPECT_EQ(lines[2]["params"].dump(), "{}");
}
