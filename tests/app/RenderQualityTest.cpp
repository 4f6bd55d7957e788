// The render quality: lowered at once on a software GL driver, a step at a time while drawn
// frames stay over their budget, never raised again during a run; and the reduced picture, shot
// from the shipped campus, still shows the same campus as the full one.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/RenderQuality.h"
#include "engine/Core/Log.h"
#include "tests/app/Support/AppProcess.h"
#include "tests/app/Support/Picture.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using app::QualityReason;
using app::RenderQuality;
using app::RenderQualityGovernor;

namespace {

std::vector<std::string> LoweredLines(const engine::LogCapture& log) {
  std::vector<std::string> lines;
  for (const engine::LogEntry& e : log.Entries())
    if (e.message.find("graphics lowered") != std::string::npos) lines.push_back(e.message);
  return lines;
}

}  // namespace

TEST(AppRenderQuality, ASoftwareRendererStartsReducedWithALineForEachStep) {
  struct Case {
    const char* renderer;
    bool watchFrames;  // false: a screenshot run
    RenderQuality expected;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true, RenderQuality::SmallShadowMap},
      {"softpipe", true, RenderQuality::SmallShadowMap},
      {"Mesa X11 swrast", true, RenderQuality::SmallShadowMap},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", true, RenderQuality::Full},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", false, RenderQuality::Full},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.renderer) + (c.watchFrames ? "" : ", a screenshot run"));
    engine::LogCapture log;
    RenderQualityGovernor quality;
    quality.Start(c.renderer, std::nullopt, c.watchFrames, 4);
    EXPECT_EQ(quality.Step(), c.expected);
    if (c.expected == RenderQuality::Full) {
      EXPECT_TRUE(LoweredLines(log).empty());
      EXPECT_EQ(quality.Description(), "Graphics: full (4\u00d7 multisampling, 4 shadow taps, 2048\u00b2 shadow map)");
      continue;
    }
    EXPECT_EQ(quality.Reason(), QualityReason::SoftwareRenderer);
    const std::vector<std::string> lines = LoweredLines(log);
    ASSERT_EQ(lines.size(), 3u);
    const char* steps[] = {"multisampling off", "1 shadow tap", "1024\u00b2 shadow map"};
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NE(lines[i].find("for a software renderer (" + std::string(c.renderer) + ")"), std::string::npos)
          << lines[i];
      EXPECT_NE(lines[i].find(steps[i]), std::string::npos) << lines[i];
    }
    EXPECT_EQ(quality.Description(),
              "Graphics: reduced for a software renderer (multisampling off, 1 shadow tap, 1024\u00b2 shadow map)");
    EXPECT_EQ(quality.Costs().samples, 0);
    EXPECT_EQ(quality.Costs().shadowTaps, 1);
    EXPECT_EQ(quality.Costs().shadowMapSize, 1024);
  }
}

// Frame times fed as a window run draws them: the quality goes down a step only after frames
// have stayed over the budget for a while, ignores hitches, and never comes back up.
TEST(AppRenderQuality, SlowFramesLowerItAStepAtATimeAndItNeverFlapsBack) {
  struct Phase {
    float ms;
    float seconds;
  };
  struct Case {
    const char* name;
    std::vector<Phase> frames;
    std::optional<RenderQuality> forced;
    RenderQuality expected;
  };
  const Case cases[] = {
      {"frames within the budget", {{25, 60}}, std::nullopt, RenderQuality::Full},
      {"slow for a while, then fast again", {{40, 5.5f}, {10, 60}}, std::nullopt, RenderQuality::NoMultisampling},
      {"slow a while past the first step: the frames after it settle first",
       {{40, 8.5f}, {10, 60}},
       std::nullopt,
       RenderQuality::NoMultisampling},
      {"slow for less than the settling and judging time", {{40, 3.5f}, {10, 60}}, std::nullopt, RenderQuality::Full},
      {"slow all along: down to the last step, and no further",
       {{45, 120}},
       std::nullopt,
       RenderQuality::HalfResolution},
      {"a 30 Hz display's vsync", {{33.2f, 30}, {33.5f, 30}}, std::nullopt, RenderQuality::Full},
      {"a very slow machine", {{400, 60}}, std::nullopt, RenderQuality::HalfResolution},
      {"fast frames with a long hitch now and then",
       {{16, 1.5f}, {2000, 2}, {16, 1.5f}, {2000, 2}, {16, 30}},
       std::nullopt,
       RenderQuality::Full},
      {"a forced step stays", {{45, 60}}, RenderQuality::OneShadowTap, RenderQuality::OneShadowTap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    RenderQualityGovernor quality;
    quality.Start("NVIDIA GeForce GTX 650/PCIe/SSE2", c.forced, true, 8);
    std::vector<RenderQuality> seen{quality.Step()};
    for (const Phase& phase : c.frames) {
      for (float t = 0; t < phase.seconds * 1000; t += phase.ms) {
        const bool lowered = quality.OnFrame(phase.ms);
        EXPECT_EQ(lowered, quality.Step() != seen.back());
        if (lowered) seen.push_back(quality.Step());
      }
    }
    EXPECT_EQ(quality.Step(), c.expected);
    for (std::size_t i = 1; i < seen.size(); ++i)
      EXPECT_EQ(static_cast<int>(seen[i]), static_cast<int>(seen[i - 1]) + 1) << "one step at a time, only down";
    const std::vector<std::string> lines = LoweredLines(log);
    EXPECT_EQ(lines.size(), c.forced ? static_cast<std::size_t>(*c.forced) : seen.size() - 1);
    for (const std::string& line : lines)
      EXPECT_NE(line.find(c.forced ? "by MAGICSCHOOL_RENDER_QUALITY" : "for slow frames"), std::string::npos) << line;
    if (!c.forced && seen.size() > 1) {
      EXPECT_EQ(quality.Reason(), QualityReason::SlowFrames);
      EXPECT_NE(lines[0].find("over the 33 ms budget"), std::string::npos) << lines[0];
      EXPECT_EQ(quality.Description().rfind("Graphics: reduced for slow frames (", 0), 0u) << quality.Description();
    }
  }
}

TEST(AppRenderQuality, AStepIsChosenByItsNameOrNumber) {
  struct Case {
    const char* text;
    std::optional<RenderQuality> expected;
  };
  const Case cases[] = {
      {"full", RenderQuality::Full},
      {"0", RenderQuality::Full},
      {"Small-Shadow-Map", RenderQuality::SmallShadowMap},
      {"5", RenderQuality::LowResolution},
      {"low-resolution", RenderQuality::LowResolution},
      {"8", RenderQuality::HalfResolution},
      {"half-resolution", RenderQuality::HalfResolution},
      {"9", std::nullopt},
      {"-1", std::nullopt},
      {"", std::nullopt},
      {"fast", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(app::ParseRenderQuality(c.text), c.expected) << c.text;
}

// The settings page's line names everything the step lowered, the log a line per step with what
// that step gave up.
TEST(AppRenderQuality, EachStepSaysWhatItLowered) {
  struct Case {
    RenderQuality step;
    const char* description;
    const char* lastLine;  // the log's line for the step itself
  };
  const Case cases[] = {
      {RenderQuality::LowResolution,
       "multisampling off, 1 shadow tap, 1024\u00b2 shadow map, plain ground, 3D picture at 75%",
       "3D picture at 3/4 resolution"},
      {RenderQuality::FewerSides,
       "multisampling off, 1 shadow tap, 1024\u00b2 shadow map, plain ground, 3D picture at 75%, 8-sided round shapes",
       "8-sided round shapes"},
      {RenderQuality::NoShadows, "multisampling off, no shadows, plain ground, 3D picture at 75%, 8-sided round shapes",
       "no shadows"},
      {RenderQuality::HalfResolution,
       "multisampling off, no shadows, plain ground, 3D picture at 50%, 8-sided round shapes, no present pass",
       "3D picture at 1/2 resolution with no present pass"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(app::StepName(c.step));
    engine::LogCapture log;
    RenderQualityGovernor quality;
    quality.Start("llvmpipe (LLVM 15.0.6, 256 bits)", c.step, true, 4);
    EXPECT_EQ(quality.Description(),
              "Graphics: reduced by MAGICSCHOOL_RENDER_QUALITY (" + std::string(c.description) + ")");
    const std::vector<std::string> lines = LoweredLines(log);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(c.step));
    EXPECT_NE(lines.back().find(c.lastLine), std::string::npos) << lines.back();
  }
}

namespace {

const char* kApp = MAGICSCHOOL_APP_BINARY;

fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::path(testing::TempDir()) / ("magicschool-quality-" + std::to_string(getpid()) + "-" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The shipped campus after 8 s of a new game, headless, at `quality`; `log` gets what the game
// wrote.
apptest::Picture ShootCampus(const std::string& quality, std::string& log) {
  const fs::path dir = FreshDir("shot-" + quality);
  const fs::path png = dir / "shot.png";
  const std::string command =
      "env SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null LSAN_OPTIONS=detect_leaks=0 "
      "MAGICSCHOOL_RENDER_QUALITY=" +
      quality + " '" + kApp + "' --data-dir '" + (dir / "data").string() + "' --screenshot '" + png.string() +
      "' --seconds 8 --draw-every 60 > '" + (dir / "log.txt").string() + "' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << "see " << (dir / "log.txt");
  std::ifstream in(dir / "log.txt");
  std::stringstream text;
  text << in.rdbuf();
  log = text.str();
  return apptest::LoadPicture(png);
}

}  // namespace

// A window game under Xvfb draws through Mesa's llvmpipe: its log says the quality was lowered,
// and which steps, before the level opens.
TEST(AppPicture, TheWindowOnASoftwareRendererSaysItLoweredTheQuality) {
  apptest::XvfbServer x;
  if (!x.Started()) GTEST_SKIP() << "Xvfb is not installed or does not start";
  const fs::path dir = FreshDir("window");
  apptest::AppProcess game(kApp, {"--data-dir", (dir / "data").string()}, x.Display(), dir);
  ASSERT_TRUE(game.WaitForLog("Scene 'Campus' loaded", 60s)) << game.Log();
  game.Signal(SIGTERM);
  EXPECT_EQ(game.WaitForExit(30s), 0) << game.Log();
  const std::string log = game.Log();
  if (log.find("llvmpipe") == std::string::npos) GTEST_SKIP() << "this display is not drawn by llvmpipe";
  const std::size_t first = log.find("renderer: graphics lowered for a software renderer (llvmpipe");
  ASSERT_NE(first, std::string::npos) << log;
  std::size_t at = first;
  for (const char* step : {"multisampling off", "1 shadow tap", "1024\u00b2 shadow map"}) {
    at = log.find(step, at);
    EXPECT_NE(at, std::string::npos) << "the steps in order: " << step << "\n" << log;
  }
  EXPECT_NE(log.find("renderer: Graphics: reduced for a software renderer (multisampling off, 1 shadow tap, "
                     "1024\u00b2 shadow map)"),
            std::string::npos)
      << log;
  EXPECT_LT(first, log.find("Scene 'Campus' loaded")) << "lowered before the first frame of the level";
}

namespace {

// Block by block (20 × 20 pixels, which evens out edges, speckle and shadow softness), the blocks
// whose colour moved by more than `tolerance` of 255 from `full`.
int BlocksMoved(const apptest::Picture& full, const apptest::Picture& low, double tolerance, double& worst) {
  constexpr int kBlock = 20;
  int far = 0;
  worst = 0;
  for (int by = 0; by < full.height / kBlock; ++by) {
    for (int bx = 0; bx < full.width / kBlock; ++bx) {
      double sum[2][3] = {};
      for (int y = by * kBlock; y < (by + 1) * kBlock; ++y)
        for (int x = bx * kBlock; x < (bx + 1) * kBlock; ++x)
          for (int ch = 0; ch < 3; ++ch) {
            sum[0][ch] += full.At(x, y)[ch];
            sum[1][ch] += low.At(x, y)[ch];
          }
      double diff = 0;
      for (int ch = 0; ch < 3; ++ch) diff = std::max(diff, std::abs(sum[0][ch] - sum[1][ch]) / (kBlock * kBlock));
      worst = std::max(worst, diff);
      far += diff > tolerance;
    }
  }
  return far;
}

}  // namespace

// A screenshot run left to choose draws at the full quality, even on a software renderer. The
// lowest step that keeps shadows draws the same campus: block by block the colours stay close,
// the whole window is covered and the shadows are where they were. The lowest step of all (no
// shadows, half the pixels, encoded as drawn) still shows the same campus in the same colours,
// but for the shadows it no longer casts.
TEST(AppPicture, AScreenshotStaysFullAndTheLowestStepShowsTheSameCampus) {
  std::string log;
  const apptest::Picture full = ShootCampus("auto", log);
  EXPECT_NE(log.find("renderer: Graphics: full ("), std::string::npos) << log;
  EXPECT_EQ(log.find("graphics lowered"), std::string::npos) << log;
  ASSERT_EQ(full.width, 1280);
  ASSERT_EQ(full.height, 720);
  const int blocks = (full.width / 20) * (full.height / 20);
  auto light = [](const unsigned char* c) { return 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2]; };
  // Pixels much brighter than in the full picture: a shadow gone missing lights its ground up. A
  // picture with its shadows has few (edges move a little at a lower resolution and with fewer
  // sides); one without has several times more.
  const int fewBrighter = full.width * full.height / 500;
  auto brighter = [&](const apptest::Picture& low) {
    int count = 0;
    for (int y = 0; y < full.height; ++y)
      for (int x = 0; x < full.width; ++x) count += light(low.At(x, y)) > light(full.At(x, y)) + 40;
    return count;
  };

  const apptest::Picture shadowed = ShootCampus("fewer-sides", log);
  EXPECT_NE(log.find("renderer: Graphics: reduced by MAGICSCHOOL_RENDER_QUALITY ("), std::string::npos) << log;
  ASSERT_EQ(shadowed.width, full.width);
  ASSERT_EQ(shadowed.height, full.height);
  double worst = 0;
  EXPECT_LT(BlocksMoved(full, shadowed, 24, worst), blocks / 50)
      << "blocks whose colour moved by more than 24 of 255 (worst " << worst << ")";
  EXPECT_LT(brighter(shadowed), fewBrighter) << "pixels much brighter than in the full picture";

  const apptest::Picture lowest = ShootCampus("half-resolution", log);
  EXPECT_NE(log.find("no present pass)"), std::string::npos) << log;
  ASSERT_EQ(lowest.width, full.width);
  ASSERT_EQ(lowest.height, full.height);
  EXPECT_LT(BlocksMoved(full, lowest, 24, worst), blocks / 50)
      << "blocks whose colour moved by more than 24 of 255 (worst " << worst << ")";
  EXPECT_GT(brighter(lowest), fewBrighter) << "the shadows are gone";
}
