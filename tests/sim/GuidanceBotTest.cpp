#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "bot/Bot.h"
#include "game/UI/ScreenReadout.h"
#include "sim/SimOptions.h"
#include "tests/Support/TempFolder.h"

namespace {

TEST(SimOptions, TheBotFlagNamesWhichBot) {
  struct Case {
    std::vector<std::string> args;
    bool accepted;
    bot::BotKind kind;
  };
  const Case cases[] = {
      {{"--bot"}, true, bot::BotKind::Full},
      {{"--bot", "full"}, true, bot::BotKind::Full},
      {{"--bot", "guidance"}, true, bot::BotKind::Guidance},
      {{"--bot", "--quiet"}, true, bot::BotKind::Full},  // the next flag is not a kind
      {{"--bot", "sideways"}, false, bot::BotKind::Full},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--data-dir", "d"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const sim::ParseResult r = sim::ParseSimOptions(args);
    ASSERT_EQ(r.options.has_value(), c.accepted) << c.args.back();
    if (!c.accepted) {
      EXPECT_NE(r.error.find("sideways"), std::string::npos) << r.error;
      continue;
    }
    EXPECT_TRUE(r.options->bot);
    EXPECT_EQ(r.options->botKind, c.kind) << c.args.back();
  }
  EXPECT_TRUE(sim::ParseSimOptions({"--data-dir", "d", "--bot", "--quiet"}).options->quiet);
}

TEST(ScreenReadout, AmountsReadAsTheGameDrawsThem) {
  struct Case {
    const char* text;
    long long value;
  };
  const Case cases[] = {
      {"950", 950},    {"0", 0}, {"1.2k", 1200}, {"4k", 4000}, {"1.5M", 1500000}, {"2.1B", 2100000000LL},
      {"1,234", 1234}, {"", -1}, {"Free", -1},   {"12x", -1},  {"Max", -1}};
  for (const Case& c : cases) EXPECT_EQ(game::ScreenReadout::ParseAmount(c.text), c.value) << c.text;
}

// A run of the guidance bot: it sees only the screen, yet follows the tutorial to its end within
// ten game minutes, across restarts that make it forget all it saw; the report says how long
// each quest took and what the bot did longest in it.
TEST(SimBot, TheGuidanceBotFinishesTheTutorialFromTheScreenAlone) {
  tests::TempFolder folder("guidance");
  const std::filesystem::path report = folder.root / "report.json";
  const std::string command = std::string("'") + MAGICSCHOOL_SIM_BINARY + "' --data-dir '" +
                              (folder.root / "data").string() +
                              "' --bot guidance --seed 1 --minutes 3 --restart-every 1.5 --quiet --report '" +
                              report.string() + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(report);
  const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(r.is_object());
  EXPECT_GE(r["restarts"].get<int>(), 2);
  double before = 0;
  bool tutorialDone = false;
  for (const auto& q : r["quests"]) {
    const double at = q["completed_at_seconds"].get<double>();
    EXPECT_NEAR(q["took_seconds"].get<double>(), at - before, 0.02) << q.dump();
    before = at;
    if (q["name"] == "TutorialDone") {
      tutorialDone = true;
      EXPECT_LE(at, 600.0);
    } else {
      EXPECT_TRUE(q["longest_activity"].is_object()) << q.dump();
    }
  }
  EXPECT_TRUE(tutorialDone) << r["quests"].dump();
  ASSERT_TRUE(r["quest_open"].is_object()) << "the run ends inside a quest";
  EXPECT_FALSE(r["quest_open"]["name"].get<std::string>().empty());
  // A quest that opened on the run's last frame has had no time for anything yet.
  if (r["quest_open"]["for_seconds"].get<double>() > 0) {
    EXPECT_FALSE(r["quest_open"]["longest_activity"]["doing"].get<std::string>().empty());
  }
}

// The whole campus from the screen alone: the guidance bot reaches the finishing plate. It needs
// about twice what the bot that reads the world needs on the same seed; the run is held to the
// simulator's own 150 minutes. Some minutes of wall time in a release build, many more under the
// sanitizers, where it is left out (the tutorial's run above covers the same code there).
TEST(SimBot, TheGuidanceBotFinishesTheCampusFromTheScreenAlone) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "a whole campus takes too long under the sanitizers";
#endif
  constexpr int kSeed = 2;
  std::ifstream stored(std::string(MAGICSCHOOL_SOURCE_DIR) + "/tests/sim/reference/seed-" + std::to_string(kSeed) +
                       ".json");
  const nlohmann::json full = nlohmann::json::parse(stored, nullptr, false);
  ASSERT_TRUE(full.is_object());
  const double fullFinish = full["finished_at_seconds"].get<double>();
  const double limit = 150 * 60;
  tests::TempFolder folder("guidance-campus");
  const std::filesystem::path report = folder.root / "report.json";
  const std::string command = std::string("'") + MAGICSCHOOL_SIM_BINARY + "' --data-dir '" +
                              (folder.root / "data").string() + "' --bot guidance --seed " + std::to_string(kSeed) +
                              " --until-finish --minutes 150" + " --quiet --report '" + report.string() +
                              "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(report);
  const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(r.is_object());
  ASSERT_TRUE(r["finished"].get<bool>()) << r["quest_open"].dump();
  EXPECT_LE(r["finished_at_seconds"].get<double>(), limit) << "the bot that reads the world: " << fullFinish;
  RecordProperty("times_the_full_bot", std::to_string(r["finished_at_seconds"].get<double>() / fullFinish));
}

}  // namespace
