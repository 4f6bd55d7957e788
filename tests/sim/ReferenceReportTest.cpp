// The bot's game of seed 1 plays exactly as its stored report says, all but the wall time. A
// change that means to alter play regenerates the stored reports (scripts/update-reference-reports,
// which also replays seeds 2 to 5 on demand with --check); one that only makes the game faster
// or tidier must leave every figure of them as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/Support/ReadFile.h"
#include "tests/Support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

using tests::ReadAll;

std::string WithoutWallTime(const std::string& report) {
  static const std::regex wall(R"("wall_seconds": [0-9.eE+-]+)");
  return std::regex_replace(report, wall, "\"wall_seconds\": 0");
}

// The first line where the two differ, with its number, for a message that shows what moved.
std::string FirstDifference(const std::string& want, const std::string& got) {
  std::istringstream a(want), b(got);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(a, la)), moreB = static_cast<bool>(std::getline(b, lb));
    if (!moreA && !moreB) return "no line differs";
    if (la != lb || moreA != moreB)
      return "line " + std::to_string(line) + ": stored `" + (moreA ? la : "<end>") + "`, played `" +
             (moreB ? lb : "<end>") + "`";
  }
}

TEST(SimBot, SeedOnePlaysAsItsStoredReport) {
  const fs::path stored = fs::path(MAGICSCHOOL_SOURCE_DIR) / "tests/sim/reference/seed-1.json";
  const std::string want = ReadAll(stored);
  ASSERT_FALSE(want.empty()) << "no stored report at " << stored << " (scripts/update-reference-reports)";

  tests::TempFolder folder("reference");
  const fs::path report = folder.root / "seed-1.json";
  const std::string command = std::string("'") + MAGICSCHOOL_SIM_BINARY + "' --data-dir '" +
                              (folder.root / "data").string() + "' --bot --until-finish --quiet --seed 1 --report '" +
                              report.string() + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string got = WithoutWallTime(ReadAll(report));
  EXPECT_EQ(got, want) << "seed 1 plays differently from " << stored << ": " << FirstDifference(want, got)
                       << "\nIf play is meant to change, regenerate the stored reports with "
                          "scripts/update-reference-reports; if not, the change altered play.";
}

}  // namespace
