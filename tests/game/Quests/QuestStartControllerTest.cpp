#include <gtest/gtest.h>

#include <string>

#include "tests/game/Quests/QuestLineFixture.h"

namespace {

// The line's scene plus the starting gift: 10 coins once "Students" reaches 3, armed only in a
// run that began with "Tutorial" at 0.
struct QuestStartControllerTest : testsupport::QuestLineFixture {
  void BuildWithGift() {
    Build("", R"({"id": "tutorial", "name": "Tutorial", "components": [{"type": "ProgressCaller", "fields": {
        "_progress": "Tutorial", "_onProgressUpdated": "Progress"}}]},
      {"id": "students", "name": "Students", "components": [{"type": "ProgressCaller", "fields": {
        "_progress": "Students", "_onProgressUpdated": "Progress"}}]},
      {"name": "Gift", "components": [{"type": "QuestStartController", "fields": {"_startProgress": "tutorial",
        "_moneyReward": 10, "_moneySo": "Money", "_rewardCaller": "students", "_rewardMinLevel": 3,
        "_progressEvent": "Progress"}}]})");
  }
};

}  // namespace

TEST_F(QuestStartControllerTest, TheGiftIsPaidOnceWhenItsCounterIsReachedInARunThatBeganAtTheStart) {
  Catalogue(R"([{"QuestData": {"Name": "Gate", "Condition": "Gate"}}])");
  BuildWithGift();
  Raise("Students", 2);
  EXPECT_EQ(money->Value(), 0);
  Raise("Students");
  EXPECT_EQ(money->Value(), 10);
  Raise("Students");
  Raise("Tutorial");
  EXPECT_EQ(money->Value(), 10) << "given once";

  // A run that begins past the start is given nothing.
  BuildWithGift();
  Raise("Students");
  EXPECT_EQ(money->Value(), 10);
}
