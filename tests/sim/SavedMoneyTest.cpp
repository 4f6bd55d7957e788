#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/Services/Base64.h"
#include "sim/SavedMoney.h"
#include "tests/Support/TempFolder.h"

// The report's own reading of the save holds it to the same nesting limit as the game: a save the
// game would set aside is not read as money here either.
TEST(SavedMoney, ReadsTheBalanceAndPilesAndRefusesNestingPastTheLimit) {
  tests::TempFolder folder("saved-money");
  auto write = [&](const std::string& json) {
    std::ofstream(folder.root / "settings.data", std::ios::binary | std::ios::trunc) << engine::Base64::Encode(json);
  };
  write(R"({"level": 0, "levelData": [{"Money": 40, "Warehouses": {"pileA": 7, "grid": 3}}]})");
  sim::SavedMoney read = sim::ReadSavedMoney(folder.root, {"pileA", "pileB"});
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.balance, 40);
  EXPECT_EQ(read.inPiles, 7);

  write(R"({"level": 0, "levelData": [{"Money": 40, "Extra": )" + std::string(300000, '[') + std::string(300000, ']') +
        "}]}");
  read = sim::ReadSavedMoney(folder.root, {});
  EXPECT_FALSE(read.ok);
  EXPECT_NE(read.error.find("settings.data': bad JSON at line 1, column "), std::string::npos) << read.error;
  EXPECT_NE(read.error.find("nest deeper than 256 levels"), std::string::npos) << read.error;
}
