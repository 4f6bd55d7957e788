// A data asset's file read again while the game runs: into the live object, or not at all.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Content/AssetDatabase.h"
#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/DataAsset.h"
#include "engine/Content/FieldReader.h"
#include "engine/Core/Engine.h"
#include "tests/Support/TempFolder.h"

using namespace engine;

namespace {

class ReloadedSO : public DataAsset {
 public:
  int fee = 15;  // >= 0
  std::vector<int> costs;
  std::string label = "plain";
  void Load(FieldReader& r) override {
    r.Field("Fee", fee, Limit::AtLeast(0));
    r.Field("Costs", costs, Limit::AtLeast(0));
    r.Field("Label", label);
  }
};

class OtherSO : public DataAsset {};

struct Reloading : ::testing::Test {
  tests::TempFolder folder{"reload"};
  Engine world;
  ReloadedSO* asset = nullptr;
  int told = 0;
  ScopedConnection connection;

  void SetUp() override {
    ComponentRegistry::Instance().RegisterAsset<ReloadedSO>("ReloadedSO");
    ComponentRegistry::Instance().RegisterAsset<OtherSO>("OtherSO");
    std::filesystem::create_directories(folder.root / "assets");
    Write(R"({"type": "ReloadedSO", "fields": {"Fee": 20, "Costs": [1, 2], "Label": "first"}})");
    AssetDatabase::Of(world).SetRoot(folder.root);
    asset = AssetDatabase::Of(world).Get<ReloadedSO>("Tuning");
    ASSERT_TRUE(asset);
    connection = asset->OnReloaded.Subscribe(this, [this] { ++told; });
  }
  void Write(const std::string& text) const { std::ofstream(folder.root / "assets" / "Tuning.json") << text; }
  AssetReload Reload() { return AssetDatabase::Of(world).Reload("Tuning"); }
};

TEST_F(Reloading, TheLiveObjectTakesTheNewValuesAndItsUsersAreTold) {
  Write(R"({"type": "ReloadedSO", "fields": {"Fee": 30, "Costs": [5, 6, 7], "Label": "second"}})");
  EXPECT_EQ(Reload().outcome, AssetReload::Outcome::Reloaded);
  EXPECT_EQ(AssetDatabase::Of(world).Get<ReloadedSO>("Tuning"), asset) << "the same object";
  EXPECT_EQ(asset->fee, 30);
  EXPECT_EQ(asset->costs, (std::vector<int>{5, 6, 7}));
  EXPECT_EQ(asset->label, "second");
  EXPECT_EQ(told, 1);
  // A layout or comment edit reads as no change.
  Write(
      "// the same\n"
      R"({"type": "ReloadedSO", "fields": {"Fee": 30, "Costs": [5, 6, 7], "Label": "second"}})");
  EXPECT_EQ(Reload().outcome, AssetReload::Outcome::Unchanged);
  EXPECT_EQ(told, 1);
}

// Whatever is wrong with the file, the live object keeps every value it had and nobody is told.
TEST_F(Reloading, ABrokenFileOrAnEditThatCannotGoInPlaceChangesNothing) {
  struct Case {
    const char* label;
    const char* text;
    AssetReload::Outcome outcome;
    const char* where;
  };
  const Case cases[] = {
      {"bad JSON", R"({"type": "ReloadedSO", "fields": {"Fee": 30)", AssetReload::Outcome::Failed, "bad JSON"},
      // The first field goes in before the second fails: nothing of it may reach the live object.
      {"a value past its limit", R"({"type": "ReloadedSO", "fields": {"Fee": 30, "Costs": [5, -1]}})",
       AssetReload::Outcome::Failed, "/fields/Costs"},
      {"an unknown field", R"({"type": "ReloadedSO", "fields": {"Fee": 30, "Cost": [5]}})",
       AssetReload::Outcome::Failed, "/fields/Cost"},
      {"another type", R"({"type": "OtherSO", "fields": {}})", AssetReload::Outcome::NeedsRestart, "OtherSO"},
      // Left out, the label would keep "first" where a fresh read gives "plain".
      {"a field removed", R"({"type": "ReloadedSO", "fields": {"Fee": 30, "Costs": [1, 2]}})",
       AssetReload::Outcome::NeedsRestart, "/fields/Label"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Write(c.text);
    const AssetReload result = Reload();
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_NE(result.error.find("Tuning.json"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(c.where), std::string::npos) << result.error;
    EXPECT_EQ(asset->fee, 20);
    EXPECT_EQ(asset->costs, (std::vector<int>{1, 2}));
    EXPECT_EQ(asset->label, "first");
    EXPECT_EQ(told, 0);
  }
}

TEST_F(Reloading, AnAssetNobodyAskedForIsLeftToItsFirstRequest) {
  EXPECT_EQ(AssetDatabase::Of(world).Reload("Untouched").outcome, AssetReload::Outcome::NotLoaded);
}

}  // namespace
