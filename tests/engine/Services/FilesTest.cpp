#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include <sys/resource.h>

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

// On the real disk: a folder left where the temporary goes does not block the write (nor is it
// touched); a write that cannot be made (a folder in the file's place, a file in the way of its
// folder) reports it and leaves what was there.
TEST(ServicesFiles, DiskWritesPastAFolderInTheTemporarysPlace) {
  Files files;
  const auto folder = files.PersistentDataPath();
  const auto path = Files::Combine(folder, "settings.data");
  ASSERT_TRUE(files.WriteAllText(path, "old"));
  const std::filesystem::path leftover = path.string() + ".tmp";
  std::filesystem::create_directories(leftover / "inside");
  for (const char* text : {"new", "newer"}) {
    EXPECT_TRUE(files.WriteAllText(path, text));
    EXPECT_EQ(files.ReadAllText(path), text);
  }
  EXPECT_TRUE(std::filesystem::is_directory(leftover / "inside"));
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp1"));

  const auto blocked = Files::Combine(folder, "blocked.data");
  std::filesystem::create_directory(blocked);
  std::string error;
  EXPECT_FALSE(files.WriteAllText(blocked, "x", &error));
  EXPECT_NE(error.find("blocked.data"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::is_empty(blocked));
  EXPECT_FALSE(std::filesystem::exists(blocked.string() + ".tmp"));

  error.clear();
  EXPECT_FALSE(files.WriteAllText(Files::Combine(path, "inner.data"), "x", &error));
  EXPECT_FALSE(error.empty());
}

// A write cut short on the real disk (here by the file size limit, as a full disk would) leaves
// the file as it was, so a log of whole lines never ends in a piece of one.
TEST(ServicesFiles, DiskAppendIsWholeOrNothingWhenTheWriteIsCutShort) {
  Files files;
  const auto path = Files::Combine(files.PersistentDataPath(), "analytics.jsonl");
  ASSERT_TRUE(files.AppendAllText(path, "{\"first\":1}\n"));

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit tight = saved;
  tight.rlim_cur = std::filesystem::file_size(path) + 5;  // room for five bytes of the next line
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);         // the write then fails instead of killing us
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
  std::string error;
  const bool appended = files.AppendAllText(path, "{\"second\":2}\n", &error);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(appended);
  EXPECT_NE(error.find("analytics.jsonl"), std::string::npos) << error;
  EXPECT_EQ(files.ReadAllText(path), "{\"first\":1}\n");
  ASSERT_TRUE(files.AppendAllText(path, "{\"third\":3}\n"));
  EXPECT_EQ(files.ReadAllText(path), "{\"first\":1}\n{\"third\":3}\n");
}
