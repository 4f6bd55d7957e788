#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Core/Engine.h"
#include "engine/Services/Files.h"
#include "engine/Services/MemoryFileSystem.h"

using namespace engine;

namespace {

struct FailedWriteCase {
  const char* label;
  FileOp failing;
  const char* path;  // an existing file, or one in a folder not yet made
};

class ServicesFilesAtomicWrite : public ::testing::TestWithParam<FailedWriteCase> {};

}  // namespace

// Whatever step of the write fails, the old contents survive, no temporary file is left behind
// and the reason comes back to the caller.
TEST_P(ServicesFilesAtomicWrite, FailureKeepsOldFileAndLeavesNoTemporary) {
  auto memory = std::make_shared<MemoryFileSystem>();
  Files files(memory);
  const std::filesystem::path path = GetParam().path;
  const bool hadOld = files.WriteAllText(path, "old save");
  ASSERT_TRUE(hadOld || GetParam().failing == FileOp::CreateDirectories);

  memory->SetFailure(GetParam().failing, true);
  std::string error;
  EXPECT_FALSE(files.WriteAllText(path, "new save, much longer than the old one", &error));
  EXPECT_NE(error.find("injected failure"), std::string::npos) << error;
  memory->SetFailure(GetParam().failing, false);

  std::vector<std::string> expectedFiles;
  if (hadOld) expectedFiles.push_back(path.generic_string());
  EXPECT_EQ(memory->ListFiles(), expectedFiles);
  if (hadOld) {
    EXPECT_EQ(files.ReadAllText(path), "old save");
  }

  EXPECT_TRUE(files.WriteAllText(path, "new save"));
  EXPECT_EQ(files.ReadAllText(path), "new save");
}

INSTANTIATE_TEST_SUITE_P(ServicesFiles, ServicesFilesAtomicWrite,
                         ::testing::Values(FailedWriteCase{"TornTemporary", FileOp::Write, "/save/settings.data"},
                                           FailedWriteCase{"Rename", FileOp::Rename, "/save/settings.data"},
                                           FailedWriteCase{"Folder", FileOp::CreateDirectories, "/new/settings.data"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ServicesFiles, DiskRoundTripInDefaultFolderThatGoesWithTheEngine) {
  std::filesystem::path folder;
  {
    Engine engine;
    Files& files = Files::Get();
    folder = files.PersistentDataPath();
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(&files.PersistentDataPath(), &files.PersistentDataPath());

    // Bytes, not C strings: a NUL and UTF-8 survive; the nested folder is made by the write.
    const std::string bytes = std::string("caf\xC3\xA9\0end", 9);
    const auto path = Files::Combine(Files::Combine(folder, "saves"), "settings.data");
    EXPECT_FALSE(files.Exists(path));
    ASSERT_TRUE(files.WriteAllText(path, bytes));
    EXPECT_TRUE(files.Exists(path));
    EXPECT_FALSE(files.Exists(path.parent_path())) << "a folder is not a file";
    EXPECT_EQ(files.ReadAllText(path), bytes);
    ASSERT_TRUE(files.WriteAllText(path, "short"));
    EXPECT_EQ(files.ReadAllText(path), "short");
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));

    ASSERT_TRUE(files.AppendAllText(Files::Combine(folder, "log.txt"), "a\n"));
    ASSERT_TRUE(files.AppendAllText(Files::Combine(folder, "log.txt"), "b\n"));
    EXPECT_EQ(files.ReadAllText(Files::Combine(folder, "log.txt")), "a\nb\n");

    EXPECT_TRUE(files.Delete(path));
    EXPECT_FALSE(files.Exists(path));
    EXPECT_TRUE(files.Delete(path)) << "deleting an absent file is no error";
    std::string error;
    EXPECT_EQ(files.ReadAllText(path, &error), std::nullopt);
    EXPECT_NE(error.find("settings.data"), std::string::npos) << error;
  }
  EXPECT_FALSE(std::filesystem::exists(folder)) << "the headless default folder is removed with its service";
}

// On the real disk: a write whose temporary file cannot be created reports it and keeps the old
// file; a folder that a file stands in the way of is reported too.
TEST(ServicesFiles, DiskWriteFailureKeepsOldFile) {
  Files files;
  const auto folder = files.PersistentDataPath();
  const auto path = Files::Combine(folder, "settings.data");
  ASSERT_TRUE(files.WriteAllText(path, "old"));
  std::filesystem::create_directory(path.string() + ".tmp");  // the temporary cannot be opened

  std::string error;
  EXPECT_FALSE(files.WriteAllText(path, "new", &error));
  EXPECT_NE(error.find("settings.data.tmp"), std::string::npos) << error;
  EXPECT_EQ(files.ReadAllText(path), "old");

  error.clear();
  EXPECT_FALSE(files.WriteAllText(Files::Combine(path, "inner.data"), "x", &error));
  EXPECT_FALSE(error.empty());
}
