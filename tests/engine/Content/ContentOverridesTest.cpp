/*
 * Checks that override texts such as Tuning.Fee=40 reach a live data asset or are refused with a
 * useful message. The fixture writes a small Tuning.json to a temporary folder and points the
 * engine's asset database at it. A text then goes through two stages: Add judges its form, and
 * ApplyTo puts the value on the asset, where the limits and names in the asset's Load decide. The
 * last test covers applying the same overrides again after the file has changed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Content/AssetDatabase.h"
#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/ContentErrors.h"
#include "engine/Content/ContentOverrides.h"
#include "engine/Content/DataAsset.h"
#include "engine/Content/FieldReader.h"
#include "engine/Core/Engine.h"

using namespace engine;

namespace {

struct Band {
  float min = 1, max = 2;
  void Load(FieldReader& r) {
    r.Field("_min", min, Limit::AtLeast(0));
    r.Field("_max", max, Limit::AtLeast(0));
  }
};

struct Row {
  std::string progress;
  std::vector<int> costs;
  void Load(FieldReader& r) {
    r.Field("Progress", progress);
    r.Field("Costs", costs, Length::AtLeast(1), Limit::AtLeast(0));
  }
};

// The names in Load are the ones an override path can use. A field the file leaves out keeps its
// default: the fixture's file has no Duration, so it stays 10 to 15 until a test overrides one
// end.
class TuningSO : public DataAsset {
 public:
  int fee = 15;           // >= 0
  Band duration{10, 15};  // each end >= 0
  std::vector<Row> rows;
  std::string label = "plain";
  void Load(FieldReader& r) override {
    r.Field("Fee", fee, Limit::AtLeast(0));
    r.Field("Duration", duration);
    r.Field("_rows", rows);
    r.Field("Label", label);
  }
};

struct ContentOverridesTest : ::testing::Test {
  // The process id keeps test runs going on at the same time apart. Tests within one process share
  // the folder, which is why SetUp empties it first.
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("magicschool-overrides-" + std::to_string(::getpid()));
  Engine world;

  void SetUp() override {
    // The file names its type by this string, so the type has to be registered before the asset is
    // read.
    ComponentRegistry::Instance().RegisterAsset<TuningSO>("TuningSO");
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "assets");
    Write(R"({"type": "TuningSO", "fields": {"Fee": 15, "_rows": [
      {"Progress": "Cooking", "Costs": [150]}, {"Progress": "Seats", "Costs": [60, 120]}]}})");
    AssetDatabase::Of(world).SetRoot(root);
  }
  void TearDown() override { std::filesystem::remove_all(root); }
  // The stream is a temporary, closed at the end of the statement, so the whole text is on disk
  // before anything reads it.
  void Write(const std::string& text) const { std::ofstream(root / "assets" / "Tuning.json") << text; }

  TuningSO& Tuning() { return *AssetDatabase::Of(world).Get<TuningSO>("Tuning"); }
  // Applies `sets` to the world; the error, or "" when they all went on.
  std::string Apply(const std::vector<std::string>& sets) {
    // Each call starts with no overrides, but the asset in the world keeps what earlier calls
    // applied. The texts are all added before any is applied, so one that Add refuses leaves the
    // world untouched.
    ContentOverrides overrides;
    std::string error;
    for (const std::string& s : sets)
      if (!overrides.Add(s, error)) return error;
    return overrides.ApplyTo(world, error) ? "" : error;
  }
};

}  // namespace

TEST_F(ContentOverridesTest, FieldsRecordsAndListElementsTakeTheirValues) {
  ASSERT_EQ(Apply({"Tuning.Fee=40", "Tuning.Duration._min=8", "Tuning._rows.1.Costs=[70, 90, 110]", "Tuning.Label=gold",
                   "Tuning._rows.0.Progress=\"Eating\""}),
            "");
  TuningSO& t = Tuning();
  EXPECT_EQ(t.fee, 40);
  EXPECT_FLOAT_EQ(t.duration.min, 8);
  EXPECT_FLOAT_EQ(t.duration.max, 15);  // the record's other end keeps the asset's default
  ASSERT_EQ(t.rows.size(), 2u);
  // List elements count from 0, and an override of one member leaves its neighbours alone: row 0
  // gets a new Progress and keeps its Costs of 150.
  EXPECT_EQ(t.rows[0].progress, "Eating");
  EXPECT_EQ(t.rows[0].costs, std::vector<int>{150});
  EXPECT_EQ(t.rows[1].costs, (std::vector<int>{70, 90, 110}));
  EXPECT_EQ(t.label, "gold");
  EXPECT_TRUE(ContentErrors::Of(world).Messages().empty());
}

// What the asset's own read refuses is refused, naming the override and the place; nothing of a
// refused override reaches the live asset.
TEST_F(ContentOverridesTest, ValuesAndNamesTheReadRefusesAreTold) {
  struct Case {
    std::string set, message;
  } cases[] = {
      {"Tuning.Fee=-5", "--set 'Tuning.Fee=-5': at /fields/Fee: "},
      {"Tuning.Fee=cheap", "/fields/Fee: expected"},
      {"Tuning.Fe=20", "unknown field 'Fe' (did you mean 'Fee'?)"},
      {"Tuning._rows.0.Costs=[]", "/fields/_rows/0/Costs"},
      {"Tuning._rows.2.Costs=[1]", "'_rows' has 2 elements in the file; there is no element 2"},
      {"Tuning._rows.first=1", "'_rows' is a list"},
      {"Tuning.Fee.cents=1", "'Fee' is a number"},
      {"Tunin.Fee=20", "there is no data asset 'Tunin' (no file "},
  };
  for (const Case& c : cases) {
    const std::string error = Apply({c.set});
    EXPECT_NE(error.find(c.message), std::string::npos) << c.set << " told: " << error;
  }
  EXPECT_NE(Apply({"Tunin.Fee=20"}).find("did you mean 'Tuning'?"), std::string::npos);
  // The second override is refused: the first, given before it, is applied; nothing of the second.
  EXPECT_NE(Apply({"Tuning.Label=gold", "Tuning.Fee=-1"}), "");
  EXPECT_EQ(Tuning().fee, 15);
  EXPECT_TRUE(ContentErrors::Of(world).Messages().empty());
}

TEST_F(ContentOverridesTest, TextsThatAreNotOverridesAreRefusedAsTheyAreRead) {
  for (const char* text : {"Tuning.Fee", "Tuning=3", ".Fee=3", "Tuning.=3", "Tuning.Fee.=3", "../x.Fee=3",
                           "Tuning.Fee=[1,", "Tuning.Fee="}) {
    // No asset is looked up here: the refusal has to come from Add alone, before ApplyTo.
    ContentOverrides overrides;
    std::string error;
    EXPECT_FALSE(overrides.Add(text, error)) << text;
    EXPECT_NE(error.find(std::string("--set '") + text + "'"), std::string::npos) << error;
  }
}

// A live edit reads the asset's file again; the overrides go back on top of the new file (its
// other edits stay).
TEST_F(ContentOverridesTest, AnAssetReadAgainTakesItsOverridesBack) {
  ContentOverrides overrides;
  std::string error;
  ASSERT_TRUE(overrides.Add("Tuning.Fee=40", error));
  ASSERT_TRUE(overrides.ApplyTo(world, error)) << error;
  // As a reload leaves it: the file's values in the live asset.
  Write(R"({"type": "TuningSO", "fields": {"Fee": 15, "Label": "edited"}})");
  // Only the fee is put back by hand. The live label is still "plain", so finding "edited" below
  // proves that ApplyTo read the new file before putting 40 on top.
  Tuning().fee = 15;
  ASSERT_TRUE(overrides.ApplyTo(world, Tuning(), error)) << error;
  EXPECT_EQ(Tuning().fee, 40);
  EXPECT_EQ(Tuning().label, "edited");
}
