#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "tests/app/Support/AppProcess.h"
#include "tests/app/Support/Picture.h"

namespace fs = std::filesystem;

namespace {

const char* kApp = MAGICSCHOOL_APP_BINARY;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Differ(const apptest::Picture& a, const apptest::Picture& b, int x, int y) {
  const unsigned char *p = a.At(x, y), *q = b.At(x, y);
  return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24;
}

}  // namespace

// One frame of the campus 45 minutes into the bot's game, in the window under Xvfb, drawn three
// times: whole, with the HUD but none of the world's widgets (labels, bars, bubbles), and with
// neither. Where the last two differ the HUD is drawn; where the first two differ a world widget
// is. No pixel may be both: no plate label, price or bubble shows under a HUD panel. (Only the
// drawing differs between the three runs: the game plays the same frames.)
TEST(AppScreenshot, LateGameWidgetsKeepClearOfTheHud) {
  apptest::XvfbServer x;
  if (!x.Started()) GTEST_SKIP() << "Xvfb is not installed or does not start";
  const fs::path dir = fs::path(testing::TempDir()) / ("magicschool-app-" + std::to_string(getpid()) + "-late");
  fs::remove_all(dir);
  fs::create_directories(dir);
  const char* layers[] = {"world,overlays", "overlays", "none"};
  const fs::path script = dir / "run.sh";
  {
    std::ofstream out(script);
    for (int i = 0; i < 3; ++i) {
      const fs::path run = dir / std::to_string(i);
      fs::create_directories(run);
      out << "(env -u SDL_VIDEODRIVER DISPLAY=" << x.Display()
          << " ALSOFT_DRIVERS=null LSAN_OPTIONS=detect_leaks=0 MAGICSCHOOL_UI_LAYERS=" << layers[i] << " '" << kApp
          << "' --data-dir '" << (run / "data").string() << "' --seed 1 --bot --screenshot '"
          << (run / "shot.png").string() << "' --seconds 2700 --draw-every 3600 > '" << (run / "out.txt").string()
          << "' 2> '" << (run / "err.txt").string() << "'; echo $? > '" << (run / "status").string() << "') &\n";
    }
    out << "wait\n";
  }
  ASSERT_EQ(std::system(("sh '" + script.string() + "'").c_str()), 0);
  apptest::Picture shots[3];
  for (int i = 0; i < 3; ++i) {
    const fs::path run = dir / std::to_string(i);
    ASSERT_EQ(ReadText(run / "status"), "0\n") << layers[i] << ": " << ReadText(run / "err.txt");
    shots[i] = apptest::LoadPicture(run / "shot.png");
    ASSERT_EQ(shots[i].width, 1280);
    ASSERT_EQ(shots[i].height, 720);
  }
  long hud = 0, widgets = 0, under = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < 720; ++y)
    for (int px = 0; px < 1280; ++px) {
      const bool isHud = Differ(shots[1], shots[2], px, y), isWidget = Differ(shots[0], shots[1], px, y);
      hud += isHud;
      widgets += isWidget;
      if (isHud && isWidget && under++ == 0) firstX = px, firstY = y;
    }
  ASSERT_GT(hud, 20000) << "the HUD is drawn";
  ASSERT_LT(hud, 1280 * 720 / 3) << "no window covers the campus at this moment: the test needs the HUD alone";
  ASSERT_GT(widgets, 5000) << "the campus shows its plate labels and bubbles";
  EXPECT_EQ(under, 0) << "world widgets drawn under the HUD, the first at (" << firstX << ", " << firstY
                      << ") from the top left; the pictures are in " << dir;
  if (!HasFailure()) fs::remove_all(dir);
}
