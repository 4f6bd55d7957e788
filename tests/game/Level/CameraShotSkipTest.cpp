#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "engine/Services/Input.h"
#include "engine/Services/ScriptedInput.h"
#include "engine/Ui/Text.h"
#include "game/Utils/UpgradeWatcher.h"
#include "tests/game/Level/UpgradeFixture.h"

// A module's camera shots end early when the player walks on (the stick pushed after it rested
// during the shot), and a shot cut short still does what it was for: the condition objects appear,
// the plate is ready for its next level, the reveal queue is freed.

using upgradetest::kFrame;

namespace {

struct CameraShotSkipTest : upgradetest::UpgradeFixture {
  std::shared_ptr<engine::ScriptedInput> input = std::make_shared<engine::ScriptedInput>();

  void SetUp() override {
    UpgradeFixture::SetUp();
    engine::Input::Set(input);
  }
  static std::string Cam(const std::string& id) {
    return R"({"id": ")" + id + R"(", "name": ")" + id +
           R"(", "active": false, "components": [{"type": "VirtualCamera"}]})";
  }
  bool Active(const std::string& name) { return Find(name)->ActiveSelf(); }
  void Raise(const std::string& progress) {
    Save().AddProgress(progress);
    Events().Invoke(progress);
  }
};

constexpr glm::vec2 kRest{0.0f, 0.0f};
constexpr glm::vec2 kWalk{0.0f, 0.9f};

struct StickCase {
  const char* name;
  glm::vec2 atStart;  // the stick as the shot begins
  float changeAt;     // seconds into the shot when it becomes `then` (< 0: never)
  glm::vec2 then;
  float pushAt;  // seconds into the shot when it is pushed (< 0: never)
  float endsAt;  // seconds into the shot when the view returns
};

}  // namespace

TEST_F(CameraShotSkipTest, AConditionShotEndsWhenThePlayerWalksOnAndStillRevealsThePlate) {
  const StickCase cases[] = {
      {"untouched: the whole shot", kRest, -1, kRest, -1, 1.2f},
      {"pushed from rest: ends there", kRest, -1, kRest, 0.2f, 0.2f},
      {"held from walking onto the plate: the whole shot", kWalk, -1, kWalk, -1, 1.2f},
      {"held, let go, pushed again: ends at the push", kWalk, 0.2f, kRest, 0.4f, 0.4f},
      {"pushed in its second half: ends there", kRest, -1, kRest, 0.9f, 0.9f},
  };
  // One counter and key per case, so each scene's module starts with its condition unmet.
  std::string prices, unlocks;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string n = std::to_string(i);
    prices += std::string(i ? ", " : "") + R"({"Progress": "A)" + n + R"(", "Costs": [10]})";
    unlocks += std::string(i ? ", " : "") + R"({"Progress": "A)" + n + R"(", "_conditions": [{"Progress": "Key)" + n +
               R"(", "Level": 1}]})";
  }
  Prices(R"({"_items": [)" + prices + "]}");
  Unlocks(R"({"List": [)" + unlocks + "]}");
  Names(R"({"_items": []})");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const StickCase& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::string n = std::to_string(i);
    input->SetJoystick(c.atStart);
    ASSERT_TRUE(Build(Cam("cam") + ", " +
                      PlateCopy("a", "A" + n, 0, R"("_conditionCam": "cam", "_showConditionDuration": 1.2)")));
    Raise("Key" + n);
    Run(kFrame);
    ASSERT_TRUE(Active("cam"));
    float t = 0;
    float endedAt = -1;
    while (t < 2.0f && endedAt < 0) {
      if (c.changeAt >= 0 && t >= c.changeAt) input->SetJoystick(c.then);
      if (c.pushAt >= 0 && t >= c.pushAt) input->SetJoystick(kWalk);
      Run(kFrame);
      t += kFrame;
      if (!Active("cam")) endedAt = t;
    }
    EXPECT_NEAR(endedAt, c.endsAt, 3 * kFrame);
    EXPECT_TRUE(Part("a", "Plate")->ActiveSelf());  // revealed even when cut short before its middle
    EXPECT_FALSE(game::UpgradeWatcher::IsBlocked());
    input->SetJoystick(kRest);
    UnloadScene();
  }
}

TEST_F(CameraShotSkipTest, ABuyShotCutShortStillReadiesThePlateForItsNextLevel) {
  Prices(R"({"_items": [{"Progress": "A", "Costs": [10, 20]}]})");
  Unlocks(R"({"List": [{"Progress": "A"}]})");
  Names(R"({"_items": []})");
  Money().SetValue(100);
  ASSERT_TRUE(Build(Cam("buy") + ", " + PlateCopy("a", "A", 0, R"("_buyCam": "buy", "_showBuyDuration": 2)")));
  StepOn("a");
  int frames = 0;
  while (Save().GetProgress("A") == 0 && frames++ < 300) engine.Step(kFrame);
  ASSERT_EQ(Save().GetProgress("A"), 1);
  Run(kFrame * 2);
  ASSERT_TRUE(Active("buy"));
  Run(0.3f);
  input->SetJoystick(kWalk);  // the player walks off the plate
  Run(kFrame * 3);
  EXPECT_FALSE(Active("buy"));
  EXPECT_EQ(Part("a", "Plate/Label/Cost")->GetComponent<engine::Text>()->GetText(), "20");
  EXPECT_FALSE(game::UpgradeWatcher::IsBlocked());
}
