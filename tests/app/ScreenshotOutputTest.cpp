// Where the window game may write its screenshot, what it says when it cannot, and one game at a
// time on a data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/Support/ReadFile.h"
#include "tests/Support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

const char* kApp = MAGICSCHOOL_APP_BINARY;
const std::string kContent = MAGICSCHOOL_SOURCE_DIR "/tests/app/content";

using tests::ReadAll;

struct Shot {
  int exitCode = -1;
  std::string out, errors;
};

// A one-second screenshot run of the test content, offscreen, silent; `wrap` goes in front of
// the game (a shell that sets a limit, say).
Shot TakeShot(const fs::path& dir, const fs::path& png, const std::string& wrap = "") {
  const std::string command =
      "env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LSAN_OPTIONS=detect_leaks=0 timeout 120 " + wrap + "'" + kApp +
      "' --data-dir '" + (dir / "data").string() + "' --content '" + kContent + "' --screenshot '" + png.string() +
      "' --seconds 1 > '" + (dir / "out.txt").string() + "' 2> '" + (dir / "err.txt").string() + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(dir / "out.txt"), ReadAll(dir / "err.txt")};
}

}  // namespace

// A screenshot file that cannot be written is refused before the game starts (status 2), the save
// among them; one that fails as it is written says so and exits 6, never "wrote".
TEST(AppScreenshot, AFileItCannotWriteIsToldAndNeverReportedWritten) {
  tests::TempFolder folder("app-shot-out");
  const fs::path data = folder.root / "data";
  fs::create_directories(data);
  std::ofstream(data / "settings.data") << "a save that must survive";
  ::mkfifo((folder.root / "fifo").c_str(), 0644);
  struct Case {
    const char* name;
    fs::path png;
    std::string wrap;
    int exitCode;
    const char* says;
  } cases[] = {
      {"a full device", "/dev/full", "", 2, "it is a device"},
      {"a FIFO", folder.root / "fifo", "", 2, "it is a FIFO"},
      {"the save", data / "settings.data", "", 2, "inside the data folder"},
      {"a new folder in the data folder", data / "shots" / "x.png", "", 2, "inside the data folder"},
      {"past the file size limit", folder.root / "shot.png",
       "bash -c 'ulimit -f 16; trap \"\" XFSZ; exec \"$0\" \"$@\"' ", 6, "File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Shot shot = TakeShot(folder.root, c.png, c.wrap);
    EXPECT_EQ(shot.exitCode, c.exitCode) << shot.errors;
    EXPECT_NE(shot.errors.find(c.says), std::string::npos) << shot.errors;
    EXPECT_EQ(shot.out.find("wrote"), std::string::npos) << shot.out;
    if (c.exitCode == 2) {
      EXPECT_EQ(ReadAll(data / "settings.data"), "a save that must survive");
      EXPECT_FALSE(fs::exists(data / "shots")) << "nothing is made for a refused shot";
    }
  }
}

// Another game holding the data folder's lock: this one says so and exits 5 before it plays.
TEST(AppScreenshot, ASecondGameOnTheDataFolderExitsFive) {
  tests::TempFolder folder("app-lock");
  fs::create_directories(folder.root / "data");
  const int held = ::open((folder.root / "data" / "magicschool.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  const Shot shot = TakeShot(folder.root, folder.root / "shot.png");
  EXPECT_EQ(shot.exitCode, 5) << shot.errors;
  EXPECT_NE(shot.errors.find("is in use by another game"), std::string::npos) << shot.errors;
  EXPECT_FALSE(fs::exists(folder.root / "shot.png"));
  ::close(held);
  EXPECT_EQ(TakeShot(folder.root, folder.root / "shot.png").exitCode, 0) << "free once the other game is gone";
}
