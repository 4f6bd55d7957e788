#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "engine/Services/Files.h"
#include "engine/Services/OutputFile.h"
#include "tests/Support/ReadFile.h"
#include "tests/Support/TempFolder.h"

namespace fs = std::filesystem;
using engine::Files;

namespace {

using tests::ReadAll;

enum class Planted { Nothing, RegularFile, LinkOut, LinkToNull, Fifo, Folder };

// Puts `what` at `at`; a link out points at `outside`.
void Plant(Planted what, const fs::path& at, const fs::path& outside) {
  switch (what) {
    case Planted::Nothing:
      break;
    case Planted::RegularFile:
      std::ofstream(at) << "leftover";
      break;
    case Planted::LinkOut:
      fs::create_symlink(outside, at);
      break;
    case Planted::LinkToNull:
      fs::create_symlink("/dev/null", at);
      break;
    case Planted::Fifo:
      ::mkfifo(at.c_str(), 0644);
      break;
    case Planted::Folder:
      fs::create_directory(at);
      break;
  }
}

}  // namespace

// Whatever holds a file's temporary, a whole-file write replaces the file and nothing else: a
// link is not written through, a FIFO is not waited on; only a regular leftover is reused.
TEST(FilesOnDisk, AWholeFileWriteGoesAroundWhateverHoldsItsTemporary) {
  for (Planted tmp : {Planted::Nothing, Planted::RegularFile, Planted::LinkOut, Planted::LinkToNull, Planted::Fifo,
                      Planted::Folder}) {
    SCOPED_TRACE(static_cast<int>(tmp));
    tests::TempFolder folder("files-tmp");
    const fs::path file = folder.root / "settings.data", outside = folder.root / "outside.txt";
    std::ofstream(outside) << "kept";
    Plant(tmp, folder.root / "settings.data.tmp", outside);
    Files files;
    std::string error;
    ASSERT_TRUE(files.WriteAllText(file, "new", &error)) << error;
    EXPECT_EQ(ReadAll(file), "new");
    EXPECT_EQ(ReadAll(outside), "kept");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
  }
}

// Appends and reads take regular files only, and say what is there instead, at once.
TEST(FilesOnDisk, AppendsAndReadsRefuseWhatIsNotARegularFile) {
  struct Case {
    Planted what;
    const char* says;
  } cases[] = {
      {Planted::LinkOut, "it is a symbolic link, not a regular file"},
      {Planted::LinkToNull, "it is a symbolic link, not a regular file"},
      {Planted::Fifo, "it is a FIFO, not a regular file"},
      {Planted::Folder, "it is a folder, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    tests::TempFolder folder("files-append");
    const fs::path log = folder.root / "analytics.jsonl", outside = folder.root / "outside.txt";
    std::ofstream(outside) << "kept";
    Plant(c.what, log, outside);
    Files files;
    std::string error;
    EXPECT_FALSE(files.AppendAllText(log, "line\n", &error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(ReadAll(outside), "kept");
    if (c.what == Planted::Fifo || c.what == Planted::Folder) {
      EXPECT_FALSE(files.ReadAllText(log, &error)) << "not waited on";
      EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }
  }
  Files files;
  std::string error;
  EXPECT_FALSE(files.ReadAllText("/dev/zero", &error)) << "a device is not read whole";
}

// A host's output is opened before the run: a device or a file of the data folder (by any name)
// is refused then, and a file the check made goes again.
TEST(OutputFile, RefusesDevicesAndTheDataFoldersFilesByAnyName) {
  tests::TempFolder folder("output-file");
  const fs::path data = folder.root / "data";
  fs::create_directories(data);
  std::ofstream(data / "settings.data") << "save";
  fs::create_hard_link(data / "settings.data", folder.root / "hard");
  fs::create_symlink(data, folder.root / "datalink");
  struct Case {
    fs::path path;
    const char* says;  // empty: accepted
  } cases[] = {
      {folder.root / "report.json", ""},
      {"/dev/full", "it is a device"},
      {data / "settings.data", "inside the data folder"},
      {data / "new.json", "inside the data folder"},
      {folder.root / "datalink" / "new.json", "inside the data folder"},
      {folder.root / "data" / ".." / "data" / "x", "inside the data folder"},
      {folder.root / "hard", "the data folder's 'settings.data' under another name"},
      {folder.root / "data-not" / "x", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    engine::OutputFile out;
    std::string reason;
    if (out.Open(c.path, reason)) reason = engine::OutsideFolderCheck(out, data);
    EXPECT_NE(reason.find(c.says), std::string::npos) << reason;
    EXPECT_EQ(reason.empty(), std::string(c.says).empty()) << reason;
    if (reason.empty()) {
      ASSERT_TRUE(out.Replace("report", reason)) << reason;
      EXPECT_EQ(ReadAll(c.path), "report");
    } else {
      out.Discard();
    }
  }
  EXPECT_EQ(ReadAll(data / "settings.data"), "save");
  EXPECT_FALSE(fs::exists(data / "new.json"));
}
