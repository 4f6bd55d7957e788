#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Sdk/AnalyticsSdk.h"
#include "engine/Sdk/EventSdk.h"
#include "engine/Sdk/PublisherSdk.h"
#include "engine/Sdk/SdkEventLog.h"
#include "engine/Sdk/SdkSettings.h"
#include "engine/Services/Files.h"
#include "engine/Services/MemoryFileSystem.h"
#include "tests/engine/Support/LoadFields.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct SdkStandIns : ::testing::Test {
  Engine engine;
  // Shared with Files, so a test can still make operations fail or read the file back after
  // handing the disk over.
  std::shared_ptr<MemoryFileSystem> disk = std::make_shared<MemoryFileSystem>();
  void SetUp() override {
    Files::Get().SetFileSystem(disk);
    Files::Get().SetPersistentDataPath("/data");
  }
  // Adding a half before the cast rounds to the nearest frame: 0.4 s gives 24 steps even if the
  // division lands just under 24.
  void StepSeconds(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) engine.Step(kFrame);
  }
  // A failed read counts as an empty file and gives no lines. getline drops the newline, so a last
  // line cut off before its newline looks whole here; the test for whole lines compares the raw
  // text instead.
  std::vector<std::string> FileLines() {
    std::string error;
    auto text = disk->Read("/data/analytics.jsonl", error);
    std::vector<std::string> lines;
    std::istringstream in(text.value_or(""));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

struct ReadinessCase {
  const char* label;
  // Called only when its case runs, so a service first made by this call does not count down
  // during the steps of the cases before it.
  std::function<SdkStandIn&()> get;
  bool waitsForInitialize;  // else the countdown begins when the service is made
};

}  // namespace

TEST_F(SdkStandIns, BecomeReadyAfterTheirDelayAndNotifyOnce) {
  const ReadinessCase cases[] = {
      {"publisher", []() -> SdkStandIn& { return PublisherSdk::Get(); }, false},
      {"analytics", []() -> SdkStandIn& { return AnalyticsSdk::Get(); }, false},
      {"event", []() -> SdkStandIn& { return EventSdk::Get(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    SdkStandIn& sdk = c.get();
    // Set before any step or readiness query, since a delay given to a service that is already
    // ready comes too late.
    sdk.SetInitDelay(0.5f);
    int early = 0, late = 0;
    sdk.OnInitialized.Subscribe(this, [&early] { ++early; });
    // Twice the delay passes here without effect, so the 0.4 s and 0.2 s below are measured from
    // Initialize().
    if (c.waitsForInitialize) {
      StepSeconds(1.0f);
      EXPECT_FALSE(sdk.IsInitialized()) << "not before Initialize(), however long";
      EventSdk::Get().Initialize();
    }
    // 24 frames fall short of the 30 that make up 0.5 s; the 12 that follow pass it.
    StepSeconds(0.4f);
    EXPECT_FALSE(sdk.IsInitialized());
    EXPECT_EQ(early, 0);
    StepSeconds(0.2f);  // noticed by the frame loop, without a query
    // Checked before the next IsInitialized(), so the notification can only have come from
    // stepping the engine.
    EXPECT_EQ(early, 1);
    EXPECT_TRUE(sdk.IsInitialized());
    // Subscribing after readiness brings no call for the past event, and neither further frames
    // nor another query raise it again.
    sdk.OnInitialized.Subscribe(this, [&late] { ++late; });
    StepSeconds(1.0f);
    sdk.IsInitialized();
    EXPECT_EQ(early, 1);
    EXPECT_EQ(late, 0);
  }
}

TEST_F(SdkStandIns, NoDelayMeansReadyAtOnceAndContentCanSetDelays) {
  // Asked before any frame has run. Being ready now is also what makes the delay set below too
  // late.
  EXPECT_TRUE(PublisherSdk::Get().IsInitialized());
  LogCapture log;
  PublisherSdk::Get().SetInitDelay(3);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "too late"));

  // A boot-scene settings component hands its delays over on Awake; negative keeps the host's.
  AnalyticsSdk::Get().SetInitDelay(7);
  GameObject& boot = engine.CreateGameObject("boot");
  // Kept inactive until the JSON is loaded, so Awake runs with the loaded delays and not with the
  // defaults.
  boot.SetActive(false);
  auto& settings = boot.AddComponent<SdkSettings>();
  testsupport::LoadFields(settings, R"({"_eventInitDelay": 2})");
  boot.SetActive(true);
  EXPECT_FLOAT_EQ(EventSdk::Get().InitDelay(), 2);
  // The JSON names no analytics delay, so the 7 set by the host has to survive Awake.
  EXPECT_FLOAT_EQ(AnalyticsSdk::Get().InitDelay(), 7);
}

// One line per call, keys in the order sdk, kind, name, params; calls made before readiness are
// delivered too (the event SDK has not been initialised here).
TEST_F(SdkStandIns, WriteOneJsonLinePerCall) {
  PublisherSdk& publisher = PublisherSdk::Get();
  publisher.LevelStart(1);
  publisher.LevelComplete(2);
  // Empty dimensions are still written, so the array has five entries; "score" appears only when a
  // number is passed, as in the next call.
  publisher.DesignEvent("QuestStart", "Level_1", "Playtime_3", "", "", "");
  publisher.DesignEvent("Upgrade", "a", "b", "c", "d", "e", 0.1f);
  publisher.MissionStarted("Tutorial_Step");
  publisher.MissionCompleted("Tutorial", "150");
  publisher.Checkpoint("Checkpoint_2_Tutorial");
  publisher.AttributionEvent("Checkpoint_2");
  AnalyticsSdk::Get().ProgressionEvent(ProgressionStatus::Complete, "Level_1");
  AnalyticsSdk::Get().DesignEvent("Complete_Level_1");
  EventSdk::Get().CustomEvent("Buy", {{"Playtime", "3"}, {"Level", "1"}, {"Note", "\"quoted\" caf\xC3\xA9"}});
  EventSdk::Get().CustomEvent("Complete_Level_1");
  EventSdk::Get().CustomEvent("Sorted", std::map<std::string, std::string>{{"b", "2"}, {"a", "1"}});

  const std::vector<std::string> expected = {
      R"({"sdk":"publisher","kind":"level_start","name":"","params":{"level":1}})",
      R"({"sdk":"publisher","kind":"level_complete","name":"","params":{"level":2}})",
      R"({"sdk":"publisher","kind":"design","name":"QuestStart","params":{"dimensions":["Level_1","Playtime_3","","",""]}})",
      R"({"sdk":"publisher","kind":"design","name":"Upgrade","params":{"dimensions":["a","b","c","d","e"],"score":0.1}})",
      R"({"sdk":"publisher","kind":"mission_started","name":"Tutorial_Step","params":{}})",
      R"({"sdk":"publisher","kind":"mission_completed","name":"Tutorial","params":{"reward":"150"}})",
      R"({"sdk":"publisher","kind":"checkpoint","name":"Checkpoint_2_Tutorial","params":{}})",
      R"({"sdk":"publisher","kind":"attribution","name":"Checkpoint_2","params":{}})",
      R"({"sdk":"analytics","kind":"progression","name":"Level_1","params":{"status":"Complete"}})",
      R"({"sdk":"analytics","kind":"design","name":"Complete_Level_1","params":{}})",
      R"({"sdk":"event","kind":"custom","name":"Buy","params":{"Playtime":"3","Level":"1","Note":"\"quoted\" café"}})",
      R"({"sdk":"event","kind":"custom","name":"Complete_Level_1","params":{}})",
      R"({"sdk":"event","kind":"custom","name":"Sorted","params":{"a":"1","b":"2"}})",
  };
  // Comparing whole vectors also checks the number and order of lines. The 0.1f score must print
  // as 0.1, not as the longer digits of the float widened to double.
  EXPECT_EQ(FileLines(), expected);
  EXPECT_EQ(SdkEventLog::Get().Lines(), expected);
  for (const auto& line : FileLines()) EXPECT_TRUE(nlohmann::json::accept(line)) << line;
}

// Three calls from two SDKs fail to reach the file but share a single warning, and memory still
// holds all three lines.
TEST_F(SdkStandIns, UnwritableFileWarnsOnceAndLosesNothingElse) {
  disk->SetFailure(FileOp::Append, true);
  LogCapture log;
  PublisherSdk::Get().LevelStart(1);
  PublisherSdk::Get().Checkpoint("a");
  EventSdk::Get().CustomEvent("b");
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "analytics.jsonl"));
  EXPECT_EQ(SdkEventLog::Get().Lines().size(), 3u);
  EXPECT_TRUE(PublisherSdk::Get().IsInitialized());

  disk->SetFailure(FileOp::Append, false);
  PublisherSdk::Get().Checkpoint("c");
  // Only the call made after the disk recovers is in the file; the three refused lines are not
  // written later.
  EXPECT_EQ(FileLines(), std::vector<std::string>{R"({"sdk":"publisher","kind":"checkpoint","name":"c","params":{}})"});
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

// A full disk (appends refused whole, or cut short by a disk that could not cut them back) or a
// crash in an earlier run that left half a line: in each the file ends up holding whole lines
// only, and the next delivery starts on a line of its own.
TEST(SdkEventLogFile, HoldsWholeLinesOnlyAfterAFullDiskOrACrash) {
  struct Case {
    const char* label;
    std::string before;  // the file as an earlier run left it
    bool full;           // appends fail while "a" and "b" are delivered
    bool shortAppends;
    std::string after;
  };
  const std::string a = R"({"sdk":"publisher","kind":"checkpoint","name":"a","params":{}})"
                        "\n";
  const std::string b = R"({"sdk":"publisher","kind":"checkpoint","name":"b","params":{}})"
                        "\n";
  const std::string c = R"({"sdk":"publisher","kind":"checkpoint","name":"c","params":{}})"
                        "\n";
  const std::string old = "{\"old\":1}\n";
  // In the crash case the piece {"sdk":"ev is dropped and the old line before it stays, giving old
  // + a + b + c. In the full-disk cases a and b never reach the file, so only c follows the old
  // line.
  const Case cases[] = {
      {"full disk, appends refused", old, true, false, old + c},
      {"full disk, appends cut short", old, true, true, old + c},
      {"a piece of a line from a crash", old + "{\"sdk\":\"ev", false, false, old + a + b + c},
      {"only a piece", "{\"sdk", false, false, a + b + c},
      {"whole lines from before", old, false, false, old + a + b + c},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    // A new engine for each case starts the event log empty, which the count of three lines at the
    // end relies on.
    Engine run;
    auto disk = std::make_shared<MemoryFileSystem>();
    Files::Get().SetFileSystem(disk);
    Files::Get().SetPersistentDataPath("/data");
    LogCapture log;
    std::string error;
    disk->CreateDirectories("/data", error);
    if (!k.before.empty()) disk->Write("/data/analytics.jsonl", k.before, error);
    disk->SetShortAppends(k.shortAppends);
    disk->SetFailure(FileOp::Append, k.full);
    // Whole-file writes fail too, so the file cannot be mended by rewriting it while the disk is
    // full; any cut-off tail has to be dealt with by the time c is delivered.
    disk->SetFailure(FileOp::Write, k.full);
    PublisherSdk::Get().Checkpoint("a");
    PublisherSdk::Get().Checkpoint("b");
    disk->SetFailure(FileOp::Append, false);
    disk->SetFailure(FileOp::Write, false);
    PublisherSdk::Get().Checkpoint("c");
    // Read gives an optional, so a file that cannot be read fails this comparison too.
    EXPECT_EQ(disk->Read("/data/analytics.jsonl", error), k.after);
    EXPECT_EQ(SdkEventLog::Get().Lines().size(), 3u);  // nothing lost in memory either
  }
}
