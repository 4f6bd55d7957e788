#include <gtest/gtest.h>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Services/ClipPlayer.h"
#include "tests/engine/Support/LoadFields.h"

using namespace engine;

namespace {
struct ServicesClipPlayer : ::testing::Test {
  Engine engine;
  ClipPlayer* player;
  void SetUp() override {
    GameObject& go = engine.CreateGameObject("Flag");
    go.SetActive(false);  // loaded before it wakes, as content does
    player = &go.AddComponent<ClipPlayer>();
    ASSERT_EQ(testsupport::LoadFields(*player, R"({
      "_clips": [{"Name": "idle", "Length": 2, "Loop": true}, {"Name": "open", "Length": 0.5}],
      "_playAutomatically": false
    })"),
              "");
    go.SetActive(true);
  }
  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(s * 60.0f + 0.5f); i < n; ++i) engine.Step(1 / 60.0f);
  }
};
}  // namespace

TEST_F(ServicesClipPlayer, QueuedClipFollowsWhenTheCurrentOneEnds) {
  EXPECT_FALSE(player->IsPlaying());
  ASSERT_TRUE(player->Play("open"));
  ASSERT_TRUE(player->PlayQueued("idle"));
  EXPECT_TRUE(player->IsPlaying("open"));
  EXPECT_FALSE(player->IsPlaying("idle"));
  Seconds(0.4f);
  EXPECT_TRUE(player->IsPlaying("open"));
  Seconds(0.2f);
  EXPECT_TRUE(player->IsPlaying("idle"));
  EXPECT_NEAR(player->ClipTime(), 0.1f, 0.02f);  // started when "open" ended, not when asked
  Seconds(5);
  EXPECT_TRUE(player->IsPlaying("idle"));  // loops until something else plays

  player->Play("open");  // Play drops the queue: nothing follows this time
  Seconds(1);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_TRUE(player->PlayQueued("open"));  // idle: a queued clip starts at once
  EXPECT_TRUE(player->IsPlaying("open"));
}

// Refused each time, reported once per clip name in the engine however often it is asked for.
TEST_F(ServicesClipPlayer, UnknownClipIsRefusedAndLoggedOnce) {
  LogCapture log;
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(player->Play("close"));
    EXPECT_FALSE(player->PlayQueued("close"));
    EXPECT_FALSE(player->Play("shut"));
  }
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no clip 'close'"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no clip 'shut'"));
  EXPECT_EQ(log.Count(LogLevel::Warning), 2) << [&] {
    std::string all;
    for (const LogEntry& e : log.Entries()) all += "\n" + e.message;
    return all;
  }();
  EXPECT_FALSE(player->IsPlaying());

  ClipPlayer& other = engine.CreateGameObject("Other").AddComponent<ClipPlayer>();
  // A default clip that is not in the list is a content error.
  EXPECT_NE(testsupport::LoadFields(other, R"({"_clips": [], "_clip": "close"})"), "");
}
