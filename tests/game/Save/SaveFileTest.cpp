#include <gtest/gtest.h>

#include <memory>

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

TEST_F(SaveFileTest, MigrationKeepsJsonWhenTheBase64CopyCannotBeWritten) {
  WriteFile("settings.json", "{\"playMinutes\": 7}");
  disk->SetFailure(engine::FileOp::Write, true);
  SaveFile& save = SaveFile::Instance();
  EXPECT_EQ(save.playMinutes, 7);  // the game goes on with what it read
  EXPECT_TRUE(disk->Exists(folder + "/settings.json"));
  EXPECT_FALSE(disk->Exists(folder + "/settings.data"));
}

TEST_F(SaveFileTest, CorruptFilesAreLoggedAndReplaced) {
  struct Case {
    const char* name;
    std::string data;
  };
  const Case cases[] = {
      {"not base64", "%%%not base64%%%"},
      {"not json", engine::Base64::Encode("{\"level\": ")},
      {"not an object", engine::Base64::Encode("[1, 2]")},
      {"wrong member type", engine::Base64::Encode("{\"playMinutes\": \"ten\"}")},
      {"invalid utf-8", engine::Base64::Encode("{\"levelData\": [{\"Quest\": \"\xff\xfe\"}]}")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.Clear();
    WriteFile("settings.data", c.data);
    SaveFile& save = Reload();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Save loading failed, creating new save. Error: "));
    EXPECT_EQ(save.playMinutes, 0);
    auto text = DataText();
    ASSERT_TRUE(text);  // replaced by a readable save
    EXPECT_NE(text->find("\"levelData\": []"), std::string::npos);
  }
}

TEST_F(SaveFileTest, NullListsReadAsEmptyAndMissingMembersKeepDefaults) {
  WriteFile("settings.data",
            engine::Base64::Encode("{\"levelData\": [{\"Students\": null, \"Progress\": null, \"Quest\": null}], \"adsData\": null}"));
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

  save.Clear();
  save.checkPoint = 1;
  EXPECT_FALSE(save.IsNewSave());  // a checkpoint alone makes it an old save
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
