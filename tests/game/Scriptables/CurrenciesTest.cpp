#include <gtest/gtest.h>

#include <vector>

#include "game/Scriptables/KeysSO.h"
#include "game/Scriptables/MoneySO.h"
#include "tests/game/Scriptables/StateFixture.h"

using namespace game;

namespace {

struct CurrenciesTest : testsupport::StateFixture {
  MoneySO* money = nullptr;
  KeysSO* keys = nullptr;
  void SetUp() override {
    StateFixture::SetUp();
    money = &AddAsset<MoneySO>("Money");
    keys = &AddAsset<KeysSO>("Keys");
  }
};

}  // namespace

TEST_F(CurrenciesTest, SetTellsListersBeforeTheSaveRecordFollows) {
  // What a listener sees during the call: (Value, save Money) for money, (Value, save Stars) for keys.
  std::vector<std::pair<int, int>> seenMoney, seenKeys;
  money->OnValueChanged.Subscribe(money, [&] { seenMoney.push_back({money->Value(), Save().money()}); });
  keys->OnValueChanged.Subscribe(keys, [&] { seenKeys.push_back({keys->Value(), Save().stars()}); });

  money->SetValue(30);
  money->SetValue(money->Value() - 5);
  money->SetValue(25);  // the same value still tells and rewrites
  keys->SetValue(2);

  EXPECT_EQ(seenMoney, (std::vector<std::pair<int, int>>{{30, 0}, {25, 30}, {25, 25}}));
  EXPECT_EQ(seenKeys, (std::vector<std::pair<int, int>>{{2, 0}}));
  EXPECT_EQ(Save().money(), 25);
  EXPECT_EQ(Save().stars(), 2);
  EXPECT_EQ(Save().levelData.size(), 1u);
}

TEST_F(CurrenciesTest, AddSilentAndLoadChangeTheBalanceWithoutTellingAnyone) {
  int told = 0;
  money->OnValueChanged.Subscribe(money, [&] { ++told; });
  money->SetValue(10);
  money->AddSilent(15);
  EXPECT_EQ(money->Value(), 25);
  EXPECT_EQ(Save().money(), 25);
  EXPECT_EQ(told, 1);  // a view keeps showing 10 until the next update
  money->TriggerValueUpdate();
  EXPECT_EQ(told, 2);
  EXPECT_EQ(money->Value(), 25);

  // A cleared save refilled with the start money, then re-read.
  Save().Clear();
  Save().CreateCachedLevelData();
  Save().money() = 10;
  Save().stars() = 4;
  money->Load();
  keys->Load();
  EXPECT_EQ(money->Value(), 10);
  EXPECT_EQ(keys->Value(), 4);
  EXPECT_EQ(told, 2);
}

TEST_F(CurrenciesTest, NoBoundIsEnforced) {
  money->SetValue(3);
  money->SetValue(money->Value() - 10);
  EXPECT_EQ(money->Value(), -7);
  EXPECT_EQ(Save().money(), -7);
}
