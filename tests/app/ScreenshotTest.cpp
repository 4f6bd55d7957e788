#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <unistd.h>

#include "tests/app/Support/Picture.h"

namespace fs = std::filesystem;

namespace {

const char* kApp = MAGICSCHOOL_APP_BINARY;
const std::string kContent = MAGICSCHOOL_SOURCE_DIR "/tests/app/content";

struct AppRun {
  int exitCode = -1;
  std::string errors;  // what the app wrote to stderr
};

// Runs the app through the shell with `prefix` (launcher and environment) in front of it. In a
// sanitizer build the leak check is off for the app: Mesa's drivers leave a few bytes behind in
// libraries they unload, which the checker cannot even name.
AppRun RunApp(const std::string& prefix, const std::string& args, const fs::path& dir) {
  const fs::path err = dir / "stderr.txt";
  const std::string command = prefix + " env LSAN_OPTIONS=detect_leaks=0 '" + kApp + "' " + args + " > '" +
                              (dir / "stdout.txt").string() + "' 2> '" + err.string() + "'";
  const int status = std::system(command.c_str());
  AppRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(err);
  std::stringstream text;
  text << in.rdbuf();
  run.errors = text.str();
  return run;
}

fs::path FreshDir(const std::string& name) {
  // The process id keeps two checkouts' runs of the suite on one machine apart.
  const fs::path dir = fs::path(testing::TempDir()) / ("magicschool-app-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

using apptest::LoadPicture;
using apptest::Picture;

// What the yard of tests/app/content must show after a second: a lit campus under a loading bar
// that is half full (its fill is pure green, the empty part near black).
void ExpectYardPicture(const fs::path& png) {
  const Picture p = LoadPicture(png);
  ASSERT_EQ(p.width, 1280);
  ASSERT_EQ(p.height, 720);

  std::set<unsigned> colours;
  std::size_t grass = 0, sky = 0;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const unsigned char* c = p.At(x, y);
      colours.insert(c[0] << 16 | c[1] << 8 | c[2]);
      if (c[1] > c[0] + 40 && c[1] > c[2] + 40) ++grass;
      if (c[0] == 140 && c[1] == 194 && c[2] == 237) ++sky;  // the clear colour: nothing drawn there
    }
  }
  const std::size_t pixels = static_cast<std::size_t>(p.width) * p.height;
  EXPECT_GT(colours.size(), 200u) << "a lit 3D picture has many shades";
  EXPECT_GT(grass, pixels / 4) << "the lit ground plane covers much of the view";
  EXPECT_LT(sky, pixels / 10) << "the camera looks down on the campus, not into the sky";

  // The bar: 600×28 canvas units centred 60 up from the bottom edge on a 1280×720 canvas.
  const unsigned char* filled = p.At(490, 720 - 60);
  const unsigned char* empty = p.At(790, 720 - 60);
  EXPECT_EQ(filled[0], 0);
  EXPECT_EQ(filled[1], 255);
  EXPECT_EQ(filled[2], 0);
  EXPECT_LT(empty[0] + empty[1] + empty[2], 100) << "the bar's right half is unfilled";
}

}  // namespace

TEST(AppScreenshot, WritesTheCampusHeadlessUnderEitherDisplay) {
  struct Launch {
    const char* name;
    std::string prefix;
  } launches[] = {
      {"offscreen", "env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null"},
      {"xvfb", "xvfb-run -a -s '-screen 0 1280x720x24' env -u SDL_VIDEODRIVER ALSOFT_DRIVERS=null"},
  };
  for (const Launch& l : launches) {
    SCOPED_TRACE(l.name);
    if (std::string(l.name) == "xvfb" && std::system("command -v xvfb-run > /dev/null") != 0) {
      std::printf("xvfb-run is not installed: the Xvfb launch is not tried\n");
      continue;
    }
    const fs::path dir = FreshDir(l.name);
    const fs::path png = dir / "shot.png";
    const AppRun run = RunApp(l.prefix,
                              "--data-dir '" + (dir / "data").string() + "' --content '" + kContent +
                                  "' --screenshot '" + png.string() + "' --seconds 1",
                              dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    ExpectYardPicture(png);
  }
}

TEST(AppScreenshot, ExitsWithTheReasonWhenItCannotRun) {
  struct Case {
    const char* name;
    std::string prefix, args;
    int exitCode;
    const char* says;
  } cases[] = {
      {"no display", "env SDL_VIDEODRIVER=nosuchdriver", "--screenshot x.png", 1, "no display"},
      {"no OpenGL 3.3", "env SDL_VIDEODRIVER=offscreen MESA_GL_VERSION_OVERRIDE=3.1", "--screenshot x.png", 1,
       "OpenGL 3.3 core is not available"},
      {"no content", "env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null", "--content /nonexistent --screenshot x.png",
       1, "cannot start"},
      {"bad flag", "env", "--sconds 3", 2, "unknown option '--sconds'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = FreshDir("fail");
    const AppRun run = RunApp(c.prefix, "--data-dir '" + (dir / "data").string() + "' " + c.args, dir);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.errors;
    EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
  }
}

// A level scene that does not load stops the window front-end too, once the boot reaches it,
// instead of showing an empty world.
TEST(AppScreenshot, ABrokenLevelSceneExitsOneWithTheFileNamed) {
  const fs::path dir = FreshDir("broken-level");
  fs::copy(fs::path(MAGICSCHOOL_SOURCE_DIR) / "content", dir / "content", fs::copy_options::recursive);
  std::ofstream(dir / "content" / "scenes" / "Campus.json") << R"({"objects": [{"name": "A", "components": [)";
  const AppRun run = RunApp("env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null",
                            "--data-dir '" + (dir / "data").string() + "' --content '" + (dir / "content").string() +
                                "' --screenshot '" + (dir / "shot.png").string() + "' --seconds 20",
                            dir);
  EXPECT_EQ(run.exitCode, 1) << run.errors;
  EXPECT_NE(run.errors.find("magicschool: the content has an error:"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find("Campus.json"), std::string::npos) << run.errors;
  EXPECT_FALSE(fs::exists(dir / "shot.png"));
}

// The shipped campus on a new game: after 20 s the loading screen is gone and the lit campus is
// there; holding the stick for 3 s walks the player away, so the followed view changes, and the
// same walk drawn one frame in 50 ends on the same picture (what the longer runs rely on).
TEST(AppScreenshot, TheShippedCampusAndThePlayerWalkingWithTheStick) {
  const std::string prefix = "env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null";
  auto shoot = [&](const std::string& name, const std::string& extra) {
    const fs::path dir = FreshDir(name);
    const fs::path png = dir / "shot.png";
    const AppRun run = RunApp(
        prefix, "--data-dir '" + (dir / "data").string() + "' --screenshot '" + png.string() + "' " + extra, dir);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return LoadPicture(png);
  };

  const Picture campus = shoot("campus", "--seconds 20 --draw-every 60");
  ASSERT_EQ(campus.width, 1280);
  std::set<unsigned> colours;
  std::size_t grass = 0, loading = 0;
  for (int y = 0; y < campus.height; ++y)
    for (int x = 0; x < campus.width; ++x) {
      const unsigned char* c = campus.At(x, y);
      colours.insert(c[0] << 16 | c[1] << 8 | c[2]);
      if (c[1] > c[0] + 40 && c[1] > c[2] + 40) ++grass;
      if (c[0] == 0x2B && c[1] == 0x1E && c[2] == 0x4A) ++loading;  // the loading screen's colour
    }
  const std::size_t pixels = static_cast<std::size_t>(campus.width) * campus.height;
  EXPECT_GT(colours.size(), 100u) << "characters and buildings in many shades";
  EXPECT_GT(grass, pixels / 4);
  // Colours a player tells apart: 16 levels a channel, each holding at least 0.1% of the frame;
  // a flat picture has a few, one of them (the lawn) most of the frame.
  std::map<unsigned, std::size_t> bins;
  for (std::size_t i = 0; i + 2 < campus.rgb.size(); i += 3)
    ++bins[(campus.rgb[i] >> 4) << 8 | (campus.rgb[i + 1] >> 4) << 4 | (campus.rgb[i + 2] >> 4)];
  std::size_t distinct = 0, largest = 0;
  for (const auto& [bin, count] : bins) {
    distinct += count * 1000 >= pixels;
    largest = std::max(largest, count);
  }
  EXPECT_GE(distinct, 30u) << "distinguishable colours";
  EXPECT_LE(largest * 10, pixels * 6) << "no single colour above 60% of the frame";
  EXPECT_EQ(loading, 0u) << "the loading screen has faded out";

  // The HUD over it, drawn from the shipped sprites: the gold coin of the money counter in the
  // top-left corner and the purple settings button in the top-right one (safe margins kept).
  auto near = [&](int cx, int cy, unsigned rgb, int tolerance, int radius = 20) {
    std::size_t hits = 0;
    for (int y = cy - radius; y <= cy + radius; ++y)
      for (int x = cx - radius; x <= cx + radius; ++x) {
        const unsigned char* c = campus.At(x, y);
        hits += std::abs(c[0] - int(rgb >> 16 & 255)) + std::abs(c[1] - int(rgb >> 8 & 255)) +
                    std::abs(c[2] - int(rgb & 255)) <=
                tolerance;
      }
    return hits;
  };
  EXPECT_GT(near(49, 49, 0xD49A1C, 40), 40u) << "the money counter's coin";
  EXPECT_GT(near(1228, 52, 0x7B4FC9, 40), 200u) << "the settings button";
  EXPECT_EQ(near(8, 8, 0xD49A1C, 40, 6) + near(1272, 8, 0x7B4FC9, 40, 6), 0u) << "nothing within the safe margin";

  const Picture still = shoot("still", "--seconds 3 --draw-every 60");
  const Picture walked = shoot("walked", "--seconds 3 --joystick 1,0");
  ASSERT_EQ(still.rgb.size(), walked.rgb.size());
  std::size_t changed = 0;
  for (std::size_t i = 0; i + 2 < still.rgb.size(); i += 3)
    changed +=
        still.rgb[i] != walked.rgb[i] || still.rgb[i + 1] != walked.rgb[i + 1] || still.rgb[i + 2] != walked.rgb[i + 2];
  EXPECT_GT(changed, pixels / 20) << "the follow camera moved with the player";
  const Picture sparse = shoot("walked-sparse", "--seconds 3 --joystick 1,0 --draw-every 50");
  EXPECT_TRUE(sparse.rgb == walked.rgb) << "the frames left undrawn change nothing in the game";
}

namespace {

// A save a screenshot run starts from: settings.json in the data folder (the game moves it into
// its own file on load). `progress` is the purchases already made, `milestones` the player-level
// milestones they counted.
std::string SaveWith(const std::string& progress, const std::string& milestones) {
  return R"({"level": 0, "levelData": [{"Money": 900, "Progress": {)" + progress +
         R"(}, "SelectedFaculties": [0], "PlayerLevelItems": [)" + milestones + "]}]}";
}

struct Box {
  int x0, y0, x1, y1;  // pixels, origin top-left, end exclusive
};

std::size_t CountNear(const Picture& p, const Box& b, unsigned rgb, int tolerance) {
  std::size_t n = 0;
  for (int y = b.y0; y < b.y1; ++y)
    for (int x = b.x0; x < b.x1; ++x) {
      const unsigned char* c = p.At(x, y);
      n += std::abs(c[0] - int(rgb >> 16 & 255)) + std::abs(c[1] - int(rgb >> 8 & 255)) +
               std::abs(c[2] - int(rgb & 255)) <=
           tolerance;
    }
  return n;
}

}  // namespace

// Each window, reached the way a player reaches it: a save with some of the school bought, and the
// stick pushed from the player's start toward the plate that opens it. The picture at the moment
// the window is fully open has many colours, its place differs from the plain campus there for
// the most part, and it shows the window's green button, which the plain campus lacks.
TEST(AppScreenshot, EachWindowOpensOverTheCampusWhenThePlayerWalksToItsPlate) {
  const std::string prefix = "env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null";
  const std::string firstRoom = R"("EnterTable": 1, "ClassRoom0": 1, "ExitTable": 1)";
  const std::string counted = R"({"Progress": "EnterTable", "Level": 1}, {"Progress": "ClassRoom0", "Level": 1},
                                 {"Progress": "ExitTable", "Level": 1})";
  struct Case {
    const char* moment;
    std::string save, stick, stickSeconds, seconds;
    Box window;  // where the window lies at 1280×720
  } cases[] = {
      {"panel",
       SaveWith(R"("EnterTable": 1)", R"({"Progress": "EnterTable", "Level": 1})"),
       "-0.6,0.8",
       "2.65",
       "12",
       {270, 490, 1010, 700}},
      {"faculty",
       SaveWith(R"("EnterTable": 1)", R"({"Progress": "EnterTable", "Level": 1})"),
       "-0.54,0.84",
       "4.15",
       "20",
       {290, 120, 990, 600}},
      {"levelup", SaveWith(firstRoom, counted), "-0.6,0.8", "5.15", "20", {250, 90, 1030, 655}},
  };
  auto shoot = [&](const std::string& name, const std::string& save, const std::string& extra, int want) {
    const fs::path dir = FreshDir(name);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "settings.json") << save;
    const fs::path png = dir / "shot.png";
    const AppRun run = RunApp(
        prefix, "--data-dir '" + (dir / "data").string() + "' --screenshot '" + png.string() + "' " + extra, dir);
    EXPECT_EQ(run.exitCode, want) << run.errors;
    return LoadPicture(png);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    const Picture plain = shoot(std::string("plain-") + c.moment, c.save, "--seconds 3 --draw-every 60", 0);
    const Picture open = shoot(c.moment, c.save,
                               std::string("--screenshot-on ") + c.moment + " --seconds " + c.seconds + " --joystick " +
                                   c.stick + " --joystick-seconds " + c.stickSeconds + " --draw-every 60",
                               0);
    ASSERT_EQ(open.width, 1280);
    ASSERT_EQ(plain.width, 1280);
    std::set<unsigned> colours;
    for (int y = 0; y < open.height; ++y)
      for (int x = 0; x < open.width; ++x) {
        const unsigned char* p = open.At(x, y);
        colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
      }
    EXPECT_GT(colours.size(), 100u) << "neither blank nor one colour";
    const Box& b = c.window;
    const std::size_t area = static_cast<std::size_t>(b.x1 - b.x0) * (b.y1 - b.y0);
    std::size_t changed = 0;
    for (int y = b.y0; y < b.y1; ++y)
      for (int x = b.x0; x < b.x1; ++x) {
        const unsigned char *p = open.At(x, y), *q = plain.At(x, y);
        changed += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30;
      }
    EXPECT_GT(changed, area / 2) << "the window covers its place";
    // The buttons' green: the lawn holds greens near it, so the window must add a button's worth.
    const unsigned green = 0x59BF66;
    EXPECT_GT(CountNear(open, b, green, 30), CountNear(plain, b, green, 30) + area / 60) << "the window's button";
  }
}

// With --bot the bot plays in the window, and a screenshot run takes its picture as usual: within
// 40 s of a new game it has walked to the gates' and the first classroom's plates to buy them,
// chosen the faculty in its window, served the enter table and led students into the classroom
// (the game's log). One frame a second is drawn: the game plays every frame all the same.
TEST(AppScreenshot, TheBotPlaysInTheWindow) {
  const fs::path dir = FreshDir("bot");
  const fs::path png = dir / "shot.png";
  const AppRun run = RunApp("env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null",
                            "--data-dir '" + (dir / "data").string() + "' --screenshot '" + png.string() +
                                "' --seconds 40 --bot --draw-every 60",
                            dir);
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(LoadPicture(png).width, 1280);
  EXPECT_NE(run.errors.find("Purchase: ClassRoom0 level 1"), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find(" admitted to "), std::string::npos) << run.errors;
  EXPECT_NE(run.errors.find(" dropped at FacultyRoom"), std::string::npos) << run.errors;
}
