/*
 * Checks that on-screen counters follow the money and keys balances, either at once or by counting
 * up over time. SetUp puts an in-memory disk and fresh balance assets in place, then Build loads a
 * scene whose views refer to those assets by name. Tests change a balance through the asset, never
 * through the view, so what they read back has travelled through the change notification. Frames
 * advance only when a test steps the engine.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "engine/Content/AssetDatabase.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Services/Files.h"
#include "engine/Services/MemoryFileSystem.h"
#include "engine/Ui/Text.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/KeysSO.h"
#include "game/Scriptables/MoneySO.h"
#include "game/UI/KeysView.h"
#include "game/UI/MoneyView.h"
#include "tests/game/Support/SceneText.h"

namespace {

constexpr float kFrame = 1 / 60.0f;

// A HUD with a money counter (animated or not) and a keys counter, over an in-memory save.
struct CurrencyViewTest : ::testing::Test {
  engine::Engine engine;
  std::shared_ptr<engine::MemoryFileSystem> disk = std::make_shared<engine::MemoryFileSystem>();
  game::MoneySO* money = nullptr;
  game::KeysSO* keys = nullptr;

  void SetUp() override {
    std::string error;
    disk->CreateDirectories("/save", error);
    engine::Files::Get().SetFileSystem(disk);
    engine::Files::Get().SetPersistentDataPath("/save");
    auto m = std::make_unique<game::MoneySO>();
    auto k = std::make_unique<game::KeysSO>();
    // The raw pointers are taken before the move, since the asset database owns the objects
    // afterwards.
    money = m.get();
    keys = k.get();
    engine::AssetDatabase::Get().Add("Money", std::move(m));
    engine::AssetDatabase::Get().Add("Keys", std::move(k));
  }

  // Balances are set before the scene loads, so every test starts from 1500 money and 3 keys
  // already on display.
  void Build(bool animation) {
    money->SetValue(1500);
    keys->SetValue(3);
    testsupport::LoadSceneText(engine, R"({"objects": [
        {"id": "m", "name": "Money", "components": [{"type": "Text"},
          {"type": "MoneyView", "fields": {"_moneySo": "Money", "_text": "m", "_animation": )" +
                                           std::string(animation ? "true" : "false") + R"(}}]},
        {"id": "k", "name": "Keys", "components": [{"type": "Text"},
          {"type": "KeysView", "fields": {"_keysSo": "Keys", "_text": "k"}}]}]})");
    engine.Step(kFrame);  // the first frame shows the balances
  }
  std::string MoneyText() { return testsupport::FindComponent<engine::Text>(engine, "Money")->GetText(); }
  game::MoneyView& View() { return *testsupport::FindComponent<game::MoneyView>(engine, "Money"); }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.Step(kFrame);
  }
};

}  // namespace

TEST_F(CurrencyViewTest, ShowsTheBalanceOnTheFirstFrameAndJumpsWithoutAnimation) {
  Build(false);
  EXPECT_EQ(MoneyText(), "1.5k");
  EXPECT_EQ(testsupport::FindComponent<engine::Text>(engine, "Keys")->GetText(), "3");
  money->SetValue(2500000);
  // No frame is stepped after SetValue, so the text must change within the call itself.
  EXPECT_EQ(MoneyText(), "2.5M");
  keys->SetValue(12);
  EXPECT_EQ(testsupport::FindComponent<engine::Text>(engine, "Keys")->GetText(), "12");
}

TEST_F(CurrencyViewTest, CountsUpOverOneSecondOfRealTime) {
  Build(true);
  engine::Time::SetTimeScale(0);  // a paused game still counts
  money->SetValue(1600);
  EXPECT_EQ(MoneyText(), "1.5k");  // the count starts on the next frame
  Run(0.5f);
  EXPECT_GT(View().LastValue(), 1500);
  EXPECT_LT(View().LastValue(), 1600);
  // Together with the first half second this makes 1.1 s, just past the end of the one-second
  // count.
  Run(0.6f);
  EXPECT_EQ(View().LastValue(), 1600);
  EXPECT_EQ(MoneyText(), "1.6k");
}

TEST_F(CurrencyViewTest, AQuickSecondChangeCountsOnFromTheShownValue) {
  Build(true);
  money->SetValue(2500);
  Run(0.3f);
  int shown = View().LastValue();
  ASSERT_GT(shown, 1500);
  ASSERT_LT(shown, 2500);
  money->SetValue(500);  // spent before the first count ended
  engine.Step(kFrame);
  // At an even pace 0.3 s brings the count to about 1800, which is 300 from 1500 and 700 from
  // 2500, so a tolerance of 150 allows one frame of counting but catches a jump to either.
  EXPECT_NEAR(View().LastValue(), shown, 150);  // no jump back to 2500 or 1500
  Run(1.2f);
  EXPECT_EQ(View().LastValue(), 500);
  EXPECT_EQ(MoneyText(), "500");
}

TEST_F(CurrencyViewTest, TheLargestBalanceLeavesAnAnimatedCounterAlone) {
  Build(true);
  money->SetValue(std::numeric_limits<int>::max());
  // 72 frames is longer than a whole count, so a value still at 1500 means no count ran, not that
  // one is unfinished.
  Run(1.2f);
  EXPECT_EQ(View().LastValue(), 1500);
  EXPECT_EQ(MoneyText(), "1.5k");
}

TEST_F(CurrencyViewTest, ADestroyedViewStopsListening) {
  Build(true);
  // Compared as a difference, so other listeners on the same event do not matter.
  std::size_t before = money->OnValueChanged.Count();
  engine.Destroy(testsupport::FindObject(engine, "Money"));
  engine.Step(kFrame);
  EXPECT_EQ(money->OnValueChanged.Count(), before - 1);
  money->SetValue(10);  // must not reach the destroyed view
  // Nothing is asserted after this: the test passes if the change and the next frame run through
  // without touching the destroyed view.
  engine.Step(kFrame);
}
