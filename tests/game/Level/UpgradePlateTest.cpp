#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/Transform.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/Text.h"
#include "game/Level/ActivationPlate.h"
#include "game/Level/UpgradePlate.h"
#include "tests/game/Level/UpgradeFixture.h"

using upgradetest::kFrame;

namespace {

struct UpgradePlateTest : upgradetest::UpgradeFixture {
  game::UpgradePlate* plate = nullptr;
  game::ActivationPlate* activation = nullptr;
  int upgraded = 0;

  // One copy of the template, "room", selling "Room" at `costs`, at the origin; `balance` money.
  void BuildRoom(int balance, const std::string& costs, const std::string& plateFields = "",
                 const std::string& moduleFields = "") {
    Prices(R"({"_items": [{"Progress": "Room", "Costs": )" + costs + "}]}");
    Unlocks(R"({"List": [{"Progress": "Room"}]})");
    Names(R"({"_items": [{"Name": "Great Hall", "Progress": "Room"}]})");
    Money().SetValue(balance);
    ASSERT_TRUE(Build(PlateCopy("room", "Room", 0, moduleFields, plateFields)));
    plate = Plate("room");
    activation = Part("room", "Plate")->GetComponent<game::ActivationPlate>();
    ASSERT_TRUE(plate && activation);
    plate->OnUpgraded.Subscribe(plate, [this] { ++upgraded; });
  }
  std::string Label(const std::string& name) {
    return Part("room", "Plate/Label/" + name)->GetComponent<engine::Text>()->GetText();
  }
  engine::Image& Icon() { return *Part("room", "Plate/Label/MoneyIcon")->GetComponent<engine::Image>(); }
  engine::Image& Bar() { return *Part("room", "Plate/BarHolder/Bar")->GetComponent<engine::Image>(); }
  int Level() { return Save().GetProgress("Room"); }
};

}  // namespace

TEST_F(UpgradePlateTest, APurchaseFliesTenCoinsTakesTheCostWhenTheyLandBroadcastsAndShowsTheNextCost) {
  BuildRoom(100, "[30, 50]");
  EXPECT_EQ(Label("Name"), "Great Hall");
  EXPECT_EQ(Label("Cost"), "30");
  EXPECT_EQ(Icon().Sprite(), "MoneyIcon");
  EXPECT_TRUE(activation->CanActivate);

  StepOn("room");
  Run(0.7f);
  EXPECT_FALSE(plate->IsUpgrading());  // the bar is still filling
  Run(0.15f);
  ASSERT_TRUE(plate->IsUpgrading());
  plate->TryUpgrade();  // a second activation during the purchase is ignored

  // Frame by frame until the money moves: every coin has been thrown, at most one still flies.
  int frames = 0;
  while (Money().Value() == 100 && frames++ < 300) engine.Step(kFrame);
  EXPECT_EQ(Money().Value(), 70);
  EXPECT_EQ(PitchesOf("drop"), (std::vector<float>{1.0f, 1.05f, 1.1f, 1.15f, 1.2f, 1.25f, 1.3f, 1.35f, 1.4f, 1.45f}));
  EXPECT_LE(CoinCount(), 1);
  EXPECT_GT(frames, 50);  // ten intervals of about 0.09 s and the flight of the last coins
  EXPECT_EQ(PitchesOf("buy"), (std::vector<float>{1.0f}));
  EXPECT_EQ(Level(), 1);
  EXPECT_EQ(broadcasts, (std::vector<std::string>{"Room"}));
  EXPECT_EQ(upgraded, 1);
  EXPECT_EQ(Label("Cost"), "50");
  EXPECT_FALSE(plate->IsUpgrading());
  EXPECT_EQ(Pulses(), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Purchase: Room level 1 for 30"));

  Run(1.0f);  // standing on, the plate does not sell again: the player must step off and on
  EXPECT_EQ(Money().Value(), 70);
  EXPECT_EQ(CoinCount(), 0);
  StepOff();
  Run(0.1f);
  StepOn("room");
  Run(2.5f);
  EXPECT_EQ(Money().Value(), 20);
  EXPECT_EQ(Level(), 2);
  EXPECT_EQ(Errors(), 0);
}

TEST_F(UpgradePlateTest, PurchasesAreWholeOrNothingByTheBalanceAtTheStart) {
  Prices(R"({"_items": [{"Progress": "Free", "Costs": [0]}, {"Progress": "Equal", "Costs": [30]},
                        {"Progress": "Short", "Costs": [30]}]})");
  Unlocks(R"({"List": [{"Progress": "Free"}, {"Progress": "Equal"}, {"Progress": "Short"}]})");
  Names(R"({"_items": []})");
  ASSERT_TRUE(Build(PlateCopy("free", "Free", 0) + ", " + PlateCopy("equal", "Equal", 20) + ", " +
                    PlateCopy("short", "Short", 40)));
  struct Case {
    const char* plate;
    const char* progress;
    int balance;
    bool buys;
  };
  for (const Case& c :
       {Case{"free", "Free", 0, true}, Case{"equal", "Equal", 30, true}, Case{"short", "Short", 29, false}}) {
    SCOPED_TRACE(c.plate);
    Money().SetValue(c.balance);
    audio.Clear();
    EXPECT_EQ(Part(c.plate, "Plate")->GetComponent<game::ActivationPlate>()->CanActivate, c.buys);
    StepOn(c.plate);
    Run(3.0f);
    EXPECT_EQ(Save().GetProgress(c.progress), c.buys ? 1 : 0);
    EXPECT_EQ(Money().Value(), c.buys ? 0 : c.balance);
    EXPECT_EQ(PitchesOf("drop").size(), c.buys ? 10u : 0u);  // a free level still flies every coin
    StepOff();
    Run(0.1f);
  }
}

TEST_F(UpgradePlateTest, AShortBalanceFillsTheCoveredShareInRedAndShakesTheLabel) {
  BuildRoom(12, "[30]");
  EXPECT_FALSE(activation->CanActivate);
  EXPECT_EQ(Icon().Sprite(), "MoneyIconInactive");
  engine::Transform& label = Part("room", "Plate/Label")->GetTransform();
  const glm::vec3 rest = label.Position();

  StepOn("room");
  Run(kFrame * 3);
  EXPECT_EQ(Bar().Sprite(), "PlateFillRed");
  float farthest = 0;
  for (int i = 0; i < 12; ++i) {  // the shake: 0.15 s
    engine.Step(kFrame);
    farthest = std::max(farthest, glm::length(label.Position() - rest));
  }
  EXPECT_GT(farthest, 0.15f);
  Run(0.5f);
  EXPECT_EQ(label.Position(), rest);
  EXPECT_NEAR(Bar().FillAmount(), 12 / 30.0f, 0.01f);  // the covered share, and no further
  EXPECT_EQ(Money().Value(), 12);
  EXPECT_EQ(CoinCount(), 0);

  // Earning the rest while off the plate makes it sellable, with the active icon.
  StepOff();
  Run(0.2f);
  Money().SetValue(30);
  EXPECT_TRUE(activation->CanActivate);
  EXPECT_EQ(Icon().Sprite(), "MoneyIcon");
}

TEST_F(UpgradePlateTest, TheLastLevelPopsThePlateAwayAndACopyMadeLaterRemovesItAtOnce) {
  // The plate is not one of the module's condition objects here, so its own removal shows.
  BuildRoom(100, "[30]", "", R"("_showOnCondition": [])");
  StepOn("room");
  int frames = 0;
  while (Level() == 0 && frames++ < 300) engine.Step(kFrame);
  engine::GameObject& plateObject = *Part("room", "Plate");
  Run(0.15f);
  EXPECT_TRUE(plateObject.ActiveSelf());
  EXPECT_LT(plateObject.GetTransform().LocalScale().x, 1.0f);
  Run(0.2f);
  EXPECT_FALSE(plateObject.ActiveSelf());  // popped down over 0.3 s, then deactivated
  EXPECT_EQ(plateObject.GetTransform().LocalScale(), glm::vec3(0.0f));
  EXPECT_FALSE(plate->HaveUpgrades());

  UnloadScene();  // at the next start, a bought-out plate is removed without a pop
  ASSERT_TRUE(Build(PlateCopy("room", "Room", 0, R"("_showOnCondition": [])", "")));
  EXPECT_FALSE(Part("room", "Plate")->ActiveSelf());
  EXPECT_EQ(Part("room", "Plate")->GetTransform().LocalScale(), glm::vec3(1.0f));
}

TEST_F(UpgradePlateTest, MoneySpentDuringTheFlightEndsThePurchaseWithTheMoneyIntact) {
  BuildRoom(30, "[30]");
  StepOn("room");
  Run(0.85f);
  ASSERT_TRUE(plate->IsUpgrading());
  Money().SetValue(Money().Value() - 25);  // spent elsewhere while the coins fly
  Run(2.0f);
  EXPECT_EQ(Money().Value(), 5);
  EXPECT_EQ(Level(), 0);
  EXPECT_TRUE(broadcasts.empty());
  EXPECT_EQ(upgraded, 0);
  EXPECT_TRUE(PitchesOf("buy").empty());
  EXPECT_FALSE(plate->IsUpgrading());
  EXPECT_FALSE(activation->CanActivate);
  EXPECT_EQ(Label("Cost"), "30");
}

TEST_F(UpgradePlateTest, APlateWithoutAPriceRowLogsItAndNeverSells) {
  Prices(R"({"_items": []})");
  Unlocks(R"({"List": [{"Progress": "Room"}]})");
  Names(R"({"_items": []})");
  Money().SetValue(100);
  ASSERT_TRUE(Build(PlateCopy("room", "Room", 0)));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "room no price item for Room"));
  EXPECT_FALSE(Plate("room")->HaveUpgrades());
  StepOn("room");
  Run(2.0f);
  EXPECT_EQ(Money().Value(), 100);
  EXPECT_EQ(Save().GetProgress("Room"), 0);
}

// The cost and the level it buys change in one frame, the money first: a save taken at any frame
// of a purchase (and loaded after a restart) holds either neither or both, so a quit while the
// coins fly neither charges without the level nor gives the level for free.
TEST_F(UpgradePlateTest, ASaveAtAnyFrameOfAPurchaseHoldsTheCostWithItsLevel) {
  BuildRoom(100, "[30, 50]");
  StepOn("room");
  bool started = false;
  for (int frame = 0; frame < 300 && Level() == 0; ++frame) {
    engine.Step(kFrame);
    started = started || plate->IsUpgrading();
    const int money = Save().money(), level = Level();
    ASSERT_TRUE((money == 100 && level == 0) || (money == 70 && level == 1))
        << "frame " << frame << " saves money " << money << " with level " << level;
  }
  EXPECT_TRUE(started);
  EXPECT_EQ(Level(), 1);
  EXPECT_EQ(Save().money(), 70);
}

// The purchase runs on the player: a plate destroyed while its coins are still being thrown ends
// the purchase without reading the plate again, and sells nothing.
TEST_F(UpgradePlateTest, APlateDestroyedWhileItsCoinsFlySellsNothing) {
  BuildRoom(100, "[30, 50]");
  StepOn("room");
  for (int frame = 0; frame < 120 && !plate->IsUpgrading(); ++frame) engine.Step(kFrame);
  ASSERT_TRUE(plate->IsUpgrading());
  Run(0.15f);  // a coin or two thrown
  engine.Destroy(Find("room"));
  Run(2.0f);
  EXPECT_EQ(Money().Value(), 100);
  EXPECT_EQ(Level(), 0);
  EXPECT_EQ(CoinCount(), 0);
}
