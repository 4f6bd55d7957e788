/*
 * Checks how price rows, found by progress name, are looked up, turned into a price for a level,
 * compared with a balance table, filled from a progress list and ordered. The fixture loads the
 * same four rows before each of its tests, among them a second Desk row and a Lamp row without
 * costs, so duplicates and defaults are at hand. Results are read from the rows themselves or from
 * the captured log.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "game/Scriptables/PriceListSO.h"
#include "game/Scriptables/ProgressListSO.h"
#include "tests/engine/Support/LoadFields.h"
#include "tests/game/Scriptables/StateFixture.h"

using namespace game;

namespace {

struct PriceListSOTest : testsupport::StateFixture {
  PriceListSO* prices = nullptr;
  void SetUp() override {
    StateFixture::SetUp();
    prices = &AddAsset<PriceListSO>("Prices");
    // Desk appears twice on purpose: the 999 of the later row must not turn up in a lookup, a
    // price or a log line.
    ASSERT_EQ(testsupport::LoadFields(*prices, R"({"_items": [
        {"Progress": "Desk", "Costs": [0, 50]},
        {"Progress": "Board", "Costs": [5, 15, 40]},
        {"Progress": "Desk", "Costs": [999]},
        {"Progress": "Lamp"}]})"),
              "");
  }
  // Keeps the order of logging, so a test can compare the whole list of messages of one level and
  // notice an extra one.
  std::vector<std::string> Lines(engine::LogLevel level) const {
    std::vector<std::string> out;
    for (const auto& e : log.Entries())
      if (e.level == level) out.push_back(e.message);
    return out;
  }
};

}  // namespace

TEST_F(PriceListSOTest, DefaultsAndFirstExactRowWin) {
  EXPECT_EQ(prices->StartMoney, 10);
  EXPECT_EQ(prices->GetItemsCount(), 4);
  ASSERT_NE(prices->GetItem("Desk"), nullptr);
  EXPECT_EQ(prices->GetItem("Desk")->Costs, (std::vector<int>{0, 50}));
  EXPECT_EQ(prices->GetItem("Lamp")->Costs, std::vector<int>{10});  // a new row costs 10
  EXPECT_EQ(prices->GetItem("desk"), nullptr);                      // names are case-sensitive
  EXPECT_EQ(prices->GetItem(""), nullptr);
}

TEST_F(PriceListSOTest, QuestStepPriceClampsTheLevelIntoTheCosts) {
  struct Case {
    const char* progress;
    int level;
    int price;
  };
  // Levels count from 1, so level 2 of Desk reads Costs[1], which is 50. Board has three costs:
  // levels 0 and -3 clamp to the first (5), level 9 to the last (40). A name without a row costs 0
  // instead of failing.
  const std::vector<Case> cases = {
      {"Desk", 1, 0},   {"Desk", 2, 50},  {"Board", 0, 5},   {"Board", -3, 5},
      {"Board", 3, 40}, {"Board", 9, 40}, {"Missing", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.progress << " level " << c.level);
    EXPECT_EQ(QuestStepPrice(*prices, c.progress, c.level), c.price);
  }
}

TEST_F(PriceListSOTest, BalanceTableReportsBothKindsOfMissingRowAndTestModeChangesNothing) {
  // Board has two costs here against three in the asset, and the second differs (15 against 20),
  // which gives one warning for the length and one for the value. Desk matches its first row and
  // stays silent.
  const std::map<std::string, std::vector<int>> table{{"Board", {5, 20}}, {"Desk", {0, 50}}, {"Ghost", {1}}};
  EXPECT_TRUE(prices->LoadPricesFromBalanceTable(table, true));
  EXPECT_EQ(prices->GetItem("Board")->Costs, (std::vector<int>{5, 15, 40}));
  EXPECT_EQ(Lines(engine::LogLevel::Error),
            (std::vector<std::string>{"Loading price of Ghost to Prices was failed (not found in the game)",
                                      "Loading price of Lamp to Prices was failed (not found in the csv)"}));
  EXPECT_EQ(Lines(engine::LogLevel::Warning),
            (std::vector<std::string>{"Prices prices for Board are not the same length",
                                      "Prices price for Board has changed from 15 to 20"}));

  // Without this the messages of the test-mode pass would still be counted below, giving four
  // errors instead of two.
  log.Clear();
  EXPECT_TRUE(prices->LoadPricesFromBalanceTable(table, false));
  EXPECT_EQ(prices->GetItem("Board")->Costs, (std::vector<int>{5, 20}));
  EXPECT_TRUE(Lines(engine::LogLevel::Warning).empty());  // applied silently
  EXPECT_EQ(Lines(engine::LogLevel::Error).size(), 2u);

  // Desk and Lamp are absent from this table, yet the result is false: it tells of changed prices,
  // not of missing rows.
  EXPECT_FALSE(prices->LoadPricesFromBalanceTable({{"Board", {5, 20}}}, true));  // nothing differs
}

TEST_F(PriceListSOTest, FillWithProgressesAddsRowsOnlyWhenSureAndOnlyForNewNames) {
  ProgressListSO& list = AddAsset<ProgressListSO>("Progresses");
  list.Add("Desk");
  list.Add("Window");
  // The repeated name must yield a single row, so the count goes from 4 to 5 and not to 6.
  list.Add("Window");
  prices->FillWithProgresses(list, false);
  EXPECT_EQ(prices->GetItemsCount(), 4);
  prices->FillWithProgresses(list, true);
  EXPECT_EQ(prices->GetItemsCount(), 5);
  EXPECT_EQ(prices->Items().back().Progress, "Window");
  EXPECT_EQ(prices->Items().back().Costs, std::vector<int>{10});
  EXPECT_EQ(prices->GetItem("Desk")->Costs, (std::vector<int>{0, 50}));
}

TEST(PriceItem, OrdersByProgressOrdinallyAfterAMissingRow) {
  PriceItem a{"Board", {}}, b{"Desk", {}}, upper{"Zoo", {}}, lower{"apple", {}};
  EXPECT_LT(a.CompareTo(&b), 0);
  EXPECT_GT(b.CompareTo(&a), 0);
  EXPECT_LT(upper.CompareTo(&lower), 0);  // ordinal: capitals first
  EXPECT_EQ(a.CompareTo(&a), 0);
  EXPECT_GT(a.CompareTo(nullptr), 0);
}
