#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sim/SimOptions.h"

namespace fs = std::filesystem;

namespace {

const char* kSim = MAGICSCHOOL_SIM_BINARY;

struct SimRun {
  int exitCode = -1;
  std::string out, errors;
};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh folder with a data folder and, on request, a copy of the shipped content.
struct Folder {
  fs::path root;
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "magicschool-sim-XXXXXX").string();
    root = ::mkdtemp(pattern.data());
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  SimRun Run(const std::string& args) const {
    const std::string command = std::string("'") + kSim + "' --data-dir '" + (root / "data").string() + "' " + args +
                                " > '" + (root / "out.txt").string() + "' 2> '" + (root / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    SimRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadAll(root / "out.txt");
    run.errors = ReadAll(root / "err.txt");
    return run;
  }
};

}  // namespace

TEST(SimOptions, MinutesMustBeRunnable) {
  struct Case {
    const char* minutes;
    bool accepted;
  };
  const Case cases[] = {{"0", true},     {"0.5", true},  {"2147483647", true}, {"2147483648", false},
                        {"1e300", false}, {"inf", false}, {"nan", false},      {"-1", false}};
  for (const Case& c : cases) {
    auto parsed = sim::ParseSimOptions({"--data-dir", "d", "--minutes", c.minutes});
    EXPECT_EQ(parsed.options.has_value(), c.accepted) << c.minutes;
    if (!c.accepted) {
      EXPECT_NE(parsed.error.find("--minutes needs"), std::string::npos) << parsed.error;
    }
  }
  auto shared = sim::ParseSimOptions({"--data-dir", "d", "--seed", "7", "--sdk-delay", "1", "--content", "c", "--quiet"});
  ASSERT_TRUE(shared.options) << shared.error;
  EXPECT_EQ(shared.options->session.seed, 7u);
  EXPECT_EQ(shared.options->session.contentDir, "c");
  EXPECT_FLOAT_EQ(shared.options->session.sdkDelay, 1.0f);
  EXPECT_FALSE(sim::ParseSimOptions({"--minutes", "1"}).options) << "--data-dir is required";
}

TEST(SimHost, ARunOfMinutesSavesThoseMinutesAndExitsZero) {
  Folder folder;
  SimRun run = folder.Run("--minutes 2");
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(run.out.find("sim: save: 2 play minutes"), std::string::npos) << run.out;
}

TEST(SimHost, ATooLongRunIsRefusedWithStatusTwo) {
  Folder folder;
  SimRun run = folder.Run("--minutes 1e300");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.errors.find("--minutes needs a number of minutes from 0 to 2147483647"), std::string::npos)
      << run.errors;
}

TEST(SimHost, ABrokenLevelSceneExitsOneWithTheFileNamed) {
  Folder folder;
  fs::copy(fs::path(MAGICSCHOOL_SOURCE_DIR) / "content", folder.root / "content", fs::copy_options::recursive);
  std::ofstream(folder.root / "content" / "scenes" / "Campus.json") << R"({"objects": [{"name": "A", "components": [)";
  SimRun run = folder.Run("--quiet --minutes 1 --content '" + (folder.root / "content").string() + "'");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.errors.find("magicschool-sim: the content has an error:"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("Campus.json"), std::string::npos) << run.errors;
  EXPECT_EQ(run.out.find("game minutes in"), std::string::npos) << "it did not run an empty world";
}
