/*
 * Checks a list of progress names through one chain of edits, where each expected list depends on
 * the steps before it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Scriptables/ProgressListSO.h"
#include "tests/engine/Support/LoadFields.h"

using namespace game;

namespace {

std::vector<std::string> Names(const ProgressListSO& list) {
  std::vector<std::string> out;
  for (const ProgressItem& i : list.Items) out.push_back(i.ProgressName);
  return out;
}

}  // namespace

TEST(ProgressListSO, EditsAndLooksUpByExactName) {
  auto made = std::make_unique<ProgressListSO>();
  ProgressListSO& list = *made;
  ASSERT_EQ(
      testsupport::LoadFields(
          list,
          R"({"Items": [{"ProgressName": "desk"}, {"ProgressName": "Window"}, {"ProgressName": "Desk"}, {"ProgressName": "Window"}]})"),
      "");

  // Compares addresses, so a copy or the later Window would fail. It runs before the edits because
  // they move the items.
  EXPECT_EQ(list.GetInfo("Window"), &list.Items[1]);  // the first match
  EXPECT_EQ(list.GetInfo("Desk"), &list.Items[2]);
  EXPECT_EQ(list.GetInfo("Gate"), nullptr);

  // Only the first Window goes, leaving desk, Desk, Window. Replace then renames desk in place,
  // the unknown name changes nothing, and Add appends at the end.
  list.Remove("Window");
  list.Replace("desk", "Board");
  list.Replace("Nothing", "X");
  list.Add("Attic");
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Board", "Desk", "Window", "Attic"}));
  list.Sort();
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Attic", "Board", "Desk", "Window"}));

  ProgressItem a{"A"};
  EXPECT_EQ(a.CompareTo(&a), 0);
  EXPECT_GT(a.CompareTo(nullptr), 0);
}
