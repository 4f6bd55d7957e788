#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/Content/JsonNesting.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Services/Base64.h"
#include "engine/Services/Files.h"
#include "engine/Services/MemoryFileSystem.h"
#include "game/Save/SaveFile.h"

using namespace game;

namespace {

// Each test runs on an in-memory disk with a persistent folder of its own.
struct SaveFileTest : ::testing::Test {
  engine::Engine engine;
  std::shared_ptr<engine::MemoryFileSystem> disk = std::make_shared<engine::MemoryFileSystem>();
  engine::LogCapture log;
  const std::string folder = "/save";

  void SetUp() override {
    std::string error;
    disk->CreateDirectories(folder, error);
    engine::Files::Get().SetFileSystem(disk);
    engine::Files::Get().SetPersistentDataPath(folder);
  }

  std::optional<std::string> DataText() {
    std::string error;
    auto raw = disk->Read(folder + "/settings.data", error);
    if (!raw) return std::nullopt;
    return engine::Base64::Decode(*raw);
  }
  std::optional<std::string> FileText(const std::string& name) {
    std::string error;
    return disk->Read(folder + "/" + name, error);
  }
  void WriteFile(const std::string& name, const std::string& text) {
    std::string error;
    ASSERT_TRUE(disk->Write(folder + "/" + name, text, error));
  }
  // Reload from disk as a new run would.
  SaveFile& Reload() {
    SaveFile::DestroyInstance();
    return SaveFile::Instance();
  }
};

}  // namespace

TEST_F(SaveFileTest, FirstRunWritesDefaultsWithNullAdsData) {
  SaveFile& save = SaveFile::Instance();
  auto text = DataText();
  ASSERT_TRUE(text);
  EXPECT_EQ(*text,
            "{\n  \"level\": 0,\n  \"adsData\": null,\n  \"playMinutes\": 0,\n  \"playTimer\": 0.0,\n"
            "  \"checkPoint\": 0,\n  \"levelData\": []\n}");
  EXPECT_TRUE(save.adsData.has_value());  // fresh in memory after the load
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(SaveFileTest, RoundTripKeepsEveryMemberAndOrder) {
  SaveFile& save = SaveFile::Instance();
  save.CreateCachedLevelData();
  save.money() = 125;
  save.stars() = 3;
  save.playTimer = 0.1f;
  save.quest() = "OpenGates";
  save.AddProgress("EnterTable");
  save.AddProgress("EnterTable");
  save.AddToWarehouse("pile0");
  save.students().push_back({FacultyType::Red, {StudentActivityType::Cooking, StudentActivityType::Flying}});
  save.selectedFaculties().push_back(FacultyType::Orange);
  save.playerLevelItems().push_back({"ClassRoom0", 1});
  save.sentQuestsEvents().push_back({"Main", std::nullopt, true});
  ASSERT_TRUE(save.SaveToDefaultPath());
  std::string written = *DataText();
  EXPECT_NE(written.find("\"playTimer\": 0.1,"), std::string::npos);  // floats print short
  EXPECT_NE(written.find("\"Faculty\": 3"), std::string::npos);       // enums as integers

  SaveFile& again = Reload();
  again.CreateCachedLevelData();
  EXPECT_EQ(again.money(), 125);
  EXPECT_EQ(again.stars(), 3);
  EXPECT_EQ(again.GetProgress("EnterTable"), 2);
  EXPECT_EQ(again.warehouses().Get("pile0"), 1);
  ASSERT_EQ(again.students().size(), 1u);
  EXPECT_EQ(again.students()[0].VisitedActivities.back(), StudentActivityType::Flying);
  EXPECT_FALSE(again.sentQuestsEvents()[0].SubName.has_value());
  EXPECT_EQ(again.ToJsonText(), written);
}

TEST_F(SaveFileTest, JsonFileIsMigratedAndWinsOverBase64) {
  WriteFile("settings.data", engine::Base64::Encode("{\"level\": 0, \"playMinutes\": 99}"));
  WriteFile("settings.json", "{\"playMinutes\": 7, \"levelData\": [{\"Money\": 40, \"Extra\": 1}], \"future\": true}");
  SaveFile& save = SaveFile::Instance();
  EXPECT_EQ(save.playMinutes, 7);
  save.CreateCachedLevelData();
  EXPECT_EQ(save.money(), 40);
  EXPECT_FALSE(disk->Exists(folder + "/settings.json"));
  EXPECT_NE(DataText()->find("\"playMinutes\": 7"), std::string::npos);
  EXPECT_EQ(DataText()->find("future"), std::string::npos);  // unknown members are not written back
}

// The JSON did load: it is kept for the next run, and the log says the write failed, not the load.
TEST_F(SaveFileTest, MigrationKeepsJsonWhenTheBase64CopyCannotBeWritten) {
  WriteFile("settings.json", "{\"playMinutes\": 7}");
  disk->SetFailure(engine::FileOp::Write, true);
  SaveFile& save = SaveFile::Instance();
  EXPECT_EQ(save.playMinutes, 7);  // the game goes on with what it read
  EXPECT_TRUE(disk->Exists(folder + "/settings.json"));
  EXPECT_FALSE(disk->Exists(folder + "/settings.data"));
  EXPECT_FALSE(log.Contains(SaveFile::kLoadFailed));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "could not be written to /save/settings.data"));
}

// Whatever makes settings.data (or an older settings.json) fail to load, and wherever in the
// document it fails, the message names the fault, the file is set aside as it was (the newest
// failure kept) and a new game takes its place: nothing of the failed file is applied, so the save
// written is a never-saved install's.
TEST_F(SaveFileTest, BrokenSavesAreSetAsideAndReplaced) {
  struct Case {
    const char* name;
    std::string data;
    std::string says;
    const char* file = "settings.data";  // settings.json holds the JSON text itself
  };
  const std::string tooDeep = "nest deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels";
  const std::string deep = std::string(300000, '[') + std::string(300000, ']');
  const Case cases[] = {
      {"not base64", "%%%not-base64%%%", "Invalid Base64 character at offset 0"},
      {"not json", engine::Base64::Encode(R"({"level": )"), "parse error"},
      {"not an object", engine::Base64::Encode("[1, 2]"), "not a JSON object"},
      {"wrong member type", engine::Base64::Encode(R"({"playMinutes": "ten"})"), "'playMinutes': expected an integer"},
      {"invalid utf-8", engine::Base64::Encode("{\"levelData\": [{\"Quest\": \"\xff\xfe\"}]}"), "invalid string"},
      // Numbers that do not fit are refused rather than wrapped or truncated.
      {"balance above 32 bits", engine::Base64::Encode(R"({"levelData": [{"Money": 3000000000}]})"),
       "'levelData[0].Money': 3000000000 is out of the 32-bit integer range"},
      {"balance below 32 bits", engine::Base64::Encode(R"({"levelData": [{"Money": -2147483649}]})"),
       "out of the 32-bit"},
      {"integer past 64 bits", engine::Base64::Encode(R"({"levelData": [{"Stars": 1e22}]})"), "out of the 32-bit"},
      {"beyond every integer", engine::Base64::Encode(R"({"level": 18446744073709551616})"), "'level': 1.8"},
      {"fraction for an integer", engine::Base64::Encode(R"({"checkPoint": 1.5})"),
       "'checkPoint': expected an integer, got 1.5"},
      {"float beyond 32 bits", engine::Base64::Encode(R"({"playTimer": 1e39})"),
       "'playTimer': 1e+39 does not fit a 32-bit float"},
      {"nested float", engine::Base64::Encode(R"({"adsData": {"BannerStartDelay": -4e38}})"),
       "'adsData.BannerStartDelay'"},
      // Failing late: every member read before the error would otherwise stay.
      {"inside the level record, after the checkpoint",
       engine::Base64::Encode(
           R"({"playMinutes": 30, "checkPoint": 4, "levelData": [{"Money": 900, "Progress": {"Gates": 1}, "Stars": "x"}]})"),
       "'levelData[0].Stars': expected an integer"},
      {"in a counter",
       engine::Base64::Encode(R"({"checkPoint": 4, "levelData": [{"Progress": {"Gates": 2, "Rooms": 1.5}}]})"),
       "'levelData[0].Progress.Rooms': expected an integer, got 1.5"},
      {"in a student's activities",
       engine::Base64::Encode(
           R"({"checkPoint": 4, "levelData": [{"Money": 5, "Students": [{"Faculty": 1, "VisitedActivities": [1, "x"]}]}]})"),
       "'levelData[0].Students[0].VisitedActivities[1]'"},
      {"in the second level record", engine::Base64::Encode(R"({"levelData": [{"Money": 5}, {"Money": 1e12}]})"),
       "'levelData[1].Money'"},
      {"in the last member, after the records",
       engine::Base64::Encode(R"({"levelData": [{"Money": 5}], "adsData": {"RvIndex": 2}, "checkPoint": "x"})"),
       "'checkPoint': expected an integer"},
      {"nested past the limit",
       engine::Base64::Encode(R"({"checkPoint": 4, "levelData": [{"Money": 5, "Extra": )" + deep + "}]}"), tooDeep},
      {"nested past the limit in settings.json",
       R"({"checkPoint": 4, "levelData": [{"Money": 5}], "Extra": )" + deep + "}", tooDeep, "settings.json"},
      {"inside the level record of settings.json", R"({"checkPoint": 4, "levelData": [{"Money": 5, "Stars": "x"}]})",
       "'levelData[0].Stars'", "settings.json"},
  };
  const std::string newSave =
      "{\n  \"level\": 0,\n  \"adsData\": null,\n  \"playMinutes\": 0,\n  \"playTimer\": 0.0,\n"
      "  \"checkPoint\": 0,\n  \"levelData\": []\n}";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    std::string error;
    disk->Remove(folder + "/settings.data", error);
    WriteFile(c.file, c.data);
    SaveFile& save = Reload();
    const bool data = std::string(c.file) == "settings.data";  // its message names the file
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string(SaveFile::kLoadFailed) + (data ? "/save/" : "")));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.says));
    EXPECT_EQ(FileText(std::string(c.file) + ".broken"), c.data);
    EXPECT_EQ(DataText(), newSave);  // replaced by a new game's save
    EXPECT_EQ(save.checkPoint, 0);
    EXPECT_TRUE(save.levelData.empty());
    save.CreateCachedLevelData();
    EXPECT_TRUE(save.IsNewSave());
  }
}

// A save the game cannot even read (permissions, a folder in its place) is set aside just the
// same. The folder case runs on the real disk.
TEST_F(SaveFileTest, SavesThatCannotBeReadAreSetAside) {
  WriteFile("settings.data", engine::Base64::Encode(R"({"playMinutes": 40})"));
  disk->SetFailure(engine::FileOp::Read, true);
  SaveFile::Instance();
  disk->SetFailure(engine::FileOp::Read, false);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string(SaveFile::kLoadFailed) + "injected failure"));
  EXPECT_EQ(FileText("settings.data.broken"), engine::Base64::Encode(R"({"playMinutes": 40})"));
  EXPECT_TRUE(DataText());

  SaveFile::DestroyInstance();
  engine::Files& files = engine::Files::Get();
  files.SetFileSystem(nullptr);  // the real disk
  files.SetPersistentDataPath(std::filesystem::path());
  const std::filesystem::path data = files.PersistentDataPath() / "settings.data";
  std::filesystem::create_directories(data / "photos");
  log.Clear();
  SaveFile::Instance();
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, std::string(SaveFile::kLoadFailed) + data.string() + " is not a file"));
  EXPECT_TRUE(std::filesystem::is_directory(data.string() + ".broken/photos"));
  EXPECT_TRUE(std::filesystem::is_regular_file(data));
  EXPECT_TRUE(engine::Base64::Decode(*files.ReadAllText(data)));
}

// A broken settings.json no longer costs the Base64 save beside it: it is set aside and the
// Base64 file loads as usual, without anything the broken file applied before its error.
TEST_F(SaveFileTest, BrokenJsonBesideAValidBase64FileIsSetAsideAndTheBase64Loads) {
  const std::string data = engine::Base64::Encode(R"({"playMinutes": 99, "levelData": [{"Money": 500}]})");
  WriteFile("settings.data", data);
  WriteFile("settings.json", R"({"checkPoint": 4, "playMinutes": "oops"})");
  SaveFile& save = SaveFile::Instance();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string(SaveFile::kLoadFailed) + "'playMinutes'"));
  EXPECT_EQ(save.playMinutes, 99);
  EXPECT_EQ(save.checkPoint, 0);
  save.CreateCachedLevelData();
  EXPECT_EQ(save.money(), 500);
  EXPECT_FALSE(disk->Exists(folder + "/settings.json"));
  EXPECT_EQ(FileText("settings.json.broken"), R"({"checkPoint": 4, "playMinutes": "oops"})");
  EXPECT_EQ(FileText("settings.data"), data);  // read, not rewritten
}

// When the broken file cannot even be moved aside, nothing in this run writes over it.
TEST_F(SaveFileTest, ABrokenSaveThatCannotBeSetAsideIsNotWrittenOver) {
  WriteFile("settings.data", "%%%");
  disk->SetFailure(engine::FileOp::Rename, true);
  SaveFile& save = SaveFile::Instance();
  disk->SetFailure(engine::FileOp::Rename, false);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot be set aside"));
  EXPECT_FALSE(save.SaveToDefaultPath());
  EXPECT_EQ(FileText("settings.data"), "%%%");
  EXPECT_FALSE(disk->Exists(folder + "/settings.data.broken"));
}

// What the platform's reader accepts loads as the same save: whitespace in the Base64 text
// (a final newline, CRLF endings, lines wrapped at 76 columns), whole numbers written as floats,
// and any number at all in a member the format does not know.
TEST_F(SaveFileTest, SavesThePlatformReadsLoadAsTheSameSave) {
  const std::string json =
      R"({"level": 0, "playMinutes": 12, "levelData": [{"Money": 2147483647, "Stars": -2147483648}]})";
  const std::string base64 = engine::Base64::Encode(json);
  auto wrapped = [&](const std::string& eol) {
    std::string out;
    for (std::size_t i = 0; i < base64.size(); i += 76) out += base64.substr(i, 76) + eol;
    return out;
  };
  struct Case {
    const char* name;
    std::string data;
  };
  const Case cases[] = {
      {"final newline", base64 + "\n"},
      {"wrapped at 76, CRLF", wrapped("\r\n")},
      {"wrapped at 76, LF", wrapped("\n")},
      {"whole floats and exponents",
       engine::Base64::Encode(
           R"({"playMinutes": 1.2e1, "levelData": [{"Money": 2147483647.0, "Stars": -2147483648}]})")},
      {"huge numbers in unknown members",
       engine::Base64::Encode(R"({"level": 0, "future": 1e300, "playMinutes": 12, "levelData": [{"Money": 2147483647, )"
                              R"("Extra": [123456789012345678901234567890, -1e39], "Stars": -2147483648}]})")},
      // The document, the list and the record take three of the levels the limit allows.
      {"an unknown member nested to the limit",
       engine::Base64::Encode(R"({"level": 0, "playMinutes": 12, "levelData": [{"Money": 2147483647, "Extra": )" +
                              std::string(engine::kMaxJsonDepth - 3, '[') +
                              std::string(engine::kMaxJsonDepth - 3, ']') + R"(, "Stars": -2147483648}]})")},
  };
  ASSERT_GT(base64.size(), 76u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    WriteFile("settings.data", c.data);
    SaveFile& save = Reload();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_EQ(save.playMinutes, 12);
    save.CreateCachedLevelData();
    EXPECT_EQ(save.money(), 2147483647);
    EXPECT_EQ(save.stars(), -2147483648);
    EXPECT_EQ(FileText("settings.data"), c.data);  // loaded, so left alone
  }
}

TEST_F(SaveFileTest, NullListsReadAsEmptyAndMissingMembersKeepDefaults) {
  WriteFile("settings.data",
            engine::Base64::Encode(
                "{\"levelData\": [{\"Students\": null, \"Progress\": null, \"Quest\": null}], \"adsData\": null}"));
  SaveFile& save = SaveFile::Instance();
  save.CreateCachedLevelData();
  EXPECT_TRUE(save.students().empty());
  EXPECT_TRUE(save.progress().Empty());
  EXPECT_FALSE(save.quest().has_value());
  EXPECT_EQ(save.level, 0);
  EXPECT_TRUE(save.adsData.has_value());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(SaveFileTest, CountersWarehousesAndNewSaveRules) {
  SaveFile& save = SaveFile::Instance();
  save.CreateCachedLevelData();
  EXPECT_TRUE(save.IsNewSave());
  EXPECT_EQ(save.GetProgress("Never"), 0);
  save.AddProgress("A");
  EXPECT_EQ(save.GetProgress("A"), 1);
  EXPECT_FALSE(save.IsNewSave());

  save.AddToWarehouse("w");
  save.RemoveFromWarehouse("w");
  EXPECT_FALSE(save.warehouses().Contains("w"));
  save.RemoveFromWarehouse("absent");
  EXPECT_TRUE(save.warehouses().Empty());

  save.progress()["Long"] = 2147483647;  // counters stop at their limit rather than wrap
  save.AddProgress("Long");
  EXPECT_EQ(save.GetProgress("Long"), 2147483647);
  save.warehouses()["full"] = 2147483647;
  save.AddToWarehouse("full");
  EXPECT_EQ(save.warehouses().Get("full"), 2147483647);
  save.warehouses()["low"] = -2147483648;  // an edited save: taking one away must not wrap it
  save.RemoveFromWarehouse("low");
  EXPECT_FALSE(save.warehouses().Contains("low"));
}

// A checkpoint alone makes an old save, as long as the save holds the current level's record; a
// level it holds no record of is a new game there, whatever the checkpoints.
TEST_F(SaveFileTest, NewSaveRulesOfALoadedSave) {
  struct Case {
    const char* json;
    bool isNew;
  };
  const Case cases[] = {
      {R"({"checkPoint": 1, "levelData": [{}]})", false},
      {R"({"checkPoint": 0, "levelData": [{}]})", true},
      {R"({"checkPoint": 1, "levelData": []})", true},
      {R"({"checkPoint": 1, "levelData": null})", true},
      {R"({"checkPoint": 1})", true},
      {R"({"level": 2, "checkPoint": 1, "levelData": [{"Money": 5}, {"Money": 5}]})", true},
      {R"({"level": 1, "checkPoint": 1, "levelData": [{"Money": 5}, {}]})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    WriteFile("settings.data", engine::Base64::Encode(c.json));
    SaveFile& save = Reload();
    save.CreateCachedLevelData();
    EXPECT_EQ(save.IsNewSave(), c.isNew);
  }
  SaveFile& save = SaveFile::Instance();
  save.Clear();
  save.CreateCachedLevelData();
  EXPECT_TRUE(save.IsNewSave());
  save.checkPoint = 1;
  EXPECT_TRUE(save.IsNewSave());  // a record made in this run, as after a clear
}

// The counter and pile tables keep the order names were added in (the file's order) through
// removals, re-adds and copies, and find any of tens of thousands of names.
TEST_F(SaveFileTest, NameTablesKeepTheirOrderAndFindEveryName) {
  OrderedIntMap m;
  for (int i = 0; i < 50000; ++i) m["p" + std::to_string(i)] = i;
  EXPECT_EQ(m.Get("p49999"), 49999);
  EXPECT_EQ(m.Get("p50000", -1), -1);
  EXPECT_TRUE(m.Remove("p0"));
  EXPECT_FALSE(m.Remove("p0"));
  m["p0"] = 7;  // back, at the end
  OrderedIntMap copy = m;
  EXPECT_TRUE(copy.Remove("p1"));
  EXPECT_TRUE(m.Contains("p1"));  // the copy is its own
  copy["p1"] += 1;
  EXPECT_EQ(copy.Get("p1"), 1);
  EXPECT_EQ(copy.begin()->first, "p2");
  EXPECT_EQ(std::prev(copy.end())->first, "p1");
  OrderedIntMap moved = std::move(copy);
  EXPECT_EQ(moved.Get("p0"), 7);
  moved["p0"] = 8;  // the moved table still finds its names in place
  EXPECT_EQ(std::prev(moved.end(), 2)->second, 8);
  EXPECT_EQ(moved.Size(), 50000u);
  m.Clear();
  EXPECT_FALSE(m.Contains("p5"));
  m["p5"] = 1;
  EXPECT_EQ(m.Size(), 1u);
}

TEST_F(SaveFileTest, LevelRecordResolution) {
  SaveFile& save = SaveFile::Instance();
  save.level = 2;
  save.CreateCachedLevelData();
  EXPECT_EQ(save.levelData.size(), 3u);
  save.money() = 5;
  EXPECT_EQ(save.levelData[2].Money, 5);

  save.Clear();
  save.CreateCachedLevelData();
  EXPECT_EQ(save.levelData.size(), 1u);

  save.Clear();
  EXPECT_EQ(save.money(), 0);  // unresolved: logged and resolved on the spot
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Cached level data is null for some reason"));
  EXPECT_EQ(save.levelData.size(), 1u);
}

constexpr std::string_view kGolden = R"json({
  "level": 1,
  "adsData": {
    "RvIndex": 4,
    "InterIndex": -5,
    "InterStartDelay": 0.25,
    "BannerStartDelay": 1e-07,
    "ShownPlacements": [
      "banner",
      "",
      "réward \"x\"\n"
    ]
  },
  "playMinutes": 2147483647,
  "playTimer": 59.99,
  "checkPoint": -3,
  "levelData": [
    {
      "Money": 0,
      "Quest": "Completed",
      "QuestIndex": 0,
      "QuestPendingRewards": [],
      "CompletedQuests": [],
      "FailedQuests": [],
      "Warehouses": {},
      "Progress": {},
      "SentQuestsEvents": [
        {
          "MainName": null,
          "SubName": "Sub",
          "IsCompleteSent": false
        }
      ],
      "PlayerLevelItems": [],
      "Stars": 0,
      "Students": [],
      "SelectedFaculties": []
    },
    {
      "Money": -2147483648,
      "Quest": null,
      "QuestIndex": 12,
      "QuestPendingRewards": [
        7,
        0,
        -1
      ],
      "CompletedQuests": [
        "A",
        "B\\C"
      ],
      "FailedQuests": [
        "F"
      ],
      "Warehouses": {
        "pile0": 30,
        "grid/1": 0
      },
      "Progress": {
        "Zeta": 2,
        "Alpha": 1
      },
      "SentQuestsEvents": [
        {
          "MainName": "Main",
          "SubName": null,
          "IsCompleteSent": true
        },
        {
          "MainName": "M2",
          "SubName": "S2",
          "IsCompleteSent": false
        }
      ],
      "PlayerLevelItems": [
        {
          "Progress": "ClassRoom0",
          "Level": 1
        },
        {
          "Progress": null,
          "Level": 3
        }
      ],
      "Stars": 9,
      "Students": [
        {
          "Faculty": 3,
          "VisitedActivities": [
            1,
            5
          ]
        },
        {
          "Faculty": 0,
          "VisitedActivities": []
        }
      ],
      "SelectedFaculties": [
        2,
        1
      ]
    }
  ]
})json";

// The member tables drive reading and writing; the file they write must stay the file the game
// always wrote. The golden text below was produced by the hand-written writer before the tables.
TEST_F(SaveFileTest, WriterMatchesTheGoldenFile) {
  SaveFile& save = SaveFile::Instance();
  save.level = 1;
  save.playMinutes = 2147483647;
  save.playTimer = 59.99f;
  save.checkPoint = -3;
  save.adsData = AdsData{4, -5, 0.25f, 1e-7f, {"banner", "", "r\xC3\xA9ward \"x\"\n"}};
  save.CreateCachedLevelData();
  save.levelData[0].Quest = "Completed";
  save.levelData[0].SentQuestsEvents.push_back({std::nullopt, "Sub", false});
  LevelData& d = save.levelData[1];
  d.Money = -2147483647 - 1;
  d.Quest = std::nullopt;
  d.QuestIndex = 12;
  d.QuestPendingRewards = {7, 0, -1};
  d.CompletedQuests = {"A", "B\\C"};
  d.FailedQuests = {"F"};
  d.Warehouses["pile0"] = 30;
  d.Warehouses["grid/1"] = 0;
  d.Progress["Zeta"] = 2;
  d.Progress["Alpha"] = 1;
  d.SentQuestsEvents = {{"Main", std::nullopt, true}, {"M2", "S2", false}};
  d.PlayerLevelItems = {{"ClassRoom0", 1}, {std::nullopt, 3}};
  d.Stars = 9;
  d.Students = {{FacultyType::Red, {StudentActivityType::Cooking, StudentActivityType::Exit}}, {FacultyType::Blue, {}}};
  d.SelectedFaculties = {FacultyType::Orange, FacultyType::Green};
  ASSERT_TRUE(save.SaveToDefaultPath());
  std::string error;
  auto raw = disk->Read(folder + "/settings.data", error);
  ASSERT_TRUE(raw);
  EXPECT_EQ(*raw, engine::Base64::Encode(kGolden));
  EXPECT_EQ(engine::Base64::Decode(*raw), kGolden);  // the readable difference, when there is one

  SaveFile& again = Reload();  // and reading it back gives the same state
  EXPECT_EQ(again.ToJsonText(), kGolden);
}
