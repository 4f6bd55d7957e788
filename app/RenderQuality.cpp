/*
 * Holds a ladder of nine drawing-cost steps and the governor that walks down it. Start() resets
 * the governor and picks the first step, going down one at a time through Lower(), which logs each
 * step; OnFrame() then collects frame times and lowers again when their median is over budget.
 * Costs() turns the current step into what is drawn, clamped to the driver's samples, and
 * Description() words that result for the log and the settings page. The step table is shared by
 * all of this and is indexed directly by the enum's value.
 */
#include "app/RenderQuality.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/Core/Log.h"

namespace app {

namespace {

struct StepInfo {
  std::string_view name;
  std::string_view saving;  // what this step gives up against the one before it
  RenderCosts costs;
};

// The rows must stay in the order of RenderQuality, because Info() and ParseRenderQuality() treat
// the row number as the enum value. Each row repeats the costs of the one above with its own
// saving applied.
const std::array<StepInfo, kRenderQualitySteps> kSteps = {{
    {"full", "", {4, 4, 2048, true, 1.0f, 16, false}},
    {"no-multisampling", "multisampling off", {0, 4, 2048, true, 1.0f, 16, false}},
    {"one-shadow-tap", "1 shadow tap", {0, 1, 2048, true, 1.0f, 16, false}},
    {"small-shadow-map", "1024\xC2\xB2 shadow map", {0, 1, 1024, true, 1.0f, 16, false}},
    {"plain-ground", "plain ground", {0, 1, 1024, false, 1.0f, 16, false}},
    {"low-resolution", "3D picture at 3/4 resolution", {0, 1, 1024, false, 0.75f, 16, false}},
    // A software renderer's setup and binning pay per triangle, on the thread that also shades
    // the vertices: the shadow pass and the round shapes' many small triangles were most of a
    // late campus's frame there.
    {"fewer-sides", "8-sided round shapes", {0, 1, 1024, false, 0.75f, 8, false}},
    {"no-shadows", "no shadows", {0, 0, 1024, false, 0.75f, 8, false}},
    {"half-resolution", "3D picture at 1/2 resolution with no present pass", {0, 0, 1024, false, 0.5f, 8, true}},
}};

// A software renderer starts here: every step a profile of such a driver showed worth its
// picture (multisampling is about half of its frame, the four shadow taps a third of the rest).
constexpr RenderQuality kSoftwareStep = RenderQuality::SmallShadowMap;

constexpr int kShapeSidesFull = RenderCosts{}.shapeSides;

const StepInfo& Info(RenderQuality step) { return kSteps[static_cast<std::size_t>(step)]; }

std::string LowerCase(std::string_view text) {
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

const char* ReasonText(QualityReason reason) {
  switch (reason) {
    case QualityReason::SoftwareRenderer:
      return "for a software renderer";
    case QualityReason::SlowFrames:
      return "for slow frames";
    case QualityReason::Forced:
      return "by MAGICSCHOOL_RENDER_QUALITY";
    case QualityReason::Default:
      break;
  }
  return "";
}

}  // namespace

RenderCosts CostsOf(RenderQuality step) { return Info(step).costs; }
std::string_view StepSaving(RenderQuality step) { return Info(step).saving; }
std::string_view StepName(RenderQuality step) { return Info(step).name; }

// The whole text must match, in any letter case: "3" and "Small-Shadow-Map" both give
// SmallShadowMap, while "03" gives nothing.
std::optional<RenderQuality> ParseRenderQuality(std::string_view text) {
  const std::string lower = LowerCase(text);
  for (int i = 0; i < kRenderQualitySteps; ++i)
    if (lower == kSteps[static_cast<std::size_t>(i)].name || lower == std::to_string(i))
      return static_cast<RenderQuality>(i);
  return std::nullopt;
}

bool IsSoftwareRenderer(std::string_view glRenderer) {
  const std::string lower = LowerCase(glRenderer);
  for (const char* word : {"llvmpipe", "softpipe", "swrast", "software"})
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

void RenderQualityGovernor::Start(std::string_view glRenderer, std::optional<RenderQuality> forced, bool watchFrames,
                                  int maxSamples) {
  _step = RenderQuality::Full;
  _reason = QualityReason::Default;
  _maxSamples = std::max(maxSamples, 0);
  // A forced step turns watching off, so OnFrame() never moves away from it.
  _watching = watchFrames && !forced;
  _settleLeftMs = kSettleMs;
  _window.clear();
  _windowSumMs = 0;
  if (forced) {
    while (_step < *forced) Lower(QualityReason::Forced, "");
    // Forcing Full runs the loop zero times, so Lower() never records the reason and it is set
    // here.
    if (_step == RenderQuality::Full) _reason = QualityReason::Forced;
  } else if (watchFrames && IsSoftwareRenderer(glRenderer)) {
    while (_step < kSoftwareStep) Lower(QualityReason::SoftwareRenderer, " (" + std::string(glRenderer) + ")");
  }
  engine::Log::Info("renderer: " + Description());
}

bool RenderQualityGovernor::OnFrame(float ms) {
  // Written as a negated comparison so that NaN is rejected along with negative times; either
  // would spoil the sum.
  if (!_watching || _step == RenderQuality::HalfResolution || !(ms >= 0)) return false;
  if (_settleLeftMs > 0) {
    _settleLeftMs -= ms;
    return false;
  }
  _window.push_back(ms);
  _windowSumMs += ms;
  // The window is filled by time, not by frame count: at 50 ms a frame it takes 60 frames.
  if (_windowSumMs < kWindowMs) return false;
  const auto middle = _window.begin() + static_cast<std::ptrdiff_t>(_window.size() / 2);
  // This reorders the window, which is harmless because it is cleared right after. With an even
  // count the upper of the two middle values is taken, index 30 of 60.
  std::nth_element(_window.begin(), middle, _window.end());
  const float median = *middle;
  _window.clear();
  _windowSumMs = 0;
  if (median <= kOverBudgetMs) return false;
  char why[96];
  std::snprintf(why, sizeof why, " (frames took %.0f ms for %.0f s, over the %.0f ms budget)", median,
                kWindowMs / 1000.0f, kBudgetMs);
  Lower(QualityReason::SlowFrames, why);
  // Settling again keeps frames from around the change out of the next verdict. At a steady 50 ms,
  // 40 frames are ignored and 60 judged, so steps come about five seconds apart.
  _settleLeftMs = kSettleMs;
  return true;
}

// Must not be called at HalfResolution, since the next value would index past the step table.
// OnFrame() returns early there, and the loops in Start() stop at their target.
void RenderQualityGovernor::Lower(QualityReason reason, const std::string& why) {
  _step = static_cast<RenderQuality>(static_cast<int>(_step) + 1);
  _reason = reason;
  engine::Log::Info("renderer: graphics lowered " + std::string(ReasonText(reason)) + why + ": " +
                    std::string(StepSaving(_step)));
}

RenderCosts RenderQualityGovernor::Costs() const {
  RenderCosts costs = CostsOf(_step);
  costs.samples = std::min(costs.samples, _maxSamples);
  // One sample is no multisampling, so a driver limit of 1 gives 0 and a limit of 2 stays 2.
  if (costs.samples < 2) costs.samples = 0;
  return costs;
}

std::string RenderQualityGovernor::Description() const {
  // Uses the clamped costs, so Full on a driver without multisampling reads "Graphics: full
  // (multisampling off, 4 shadow taps, ...".
  const RenderCosts c = Costs();
  std::string parts = c.samples ? std::to_string(c.samples) + "\xC3\x97 multisampling" : "multisampling off";
  if (c.shadowTaps == 0) {
    parts += ", no shadows";
  } else {
    parts += ", " + std::to_string(c.shadowTaps) + (c.shadowTaps == 1 ? " shadow tap, " : " shadow taps, ");
    parts += std::to_string(c.shadowMapSize) + "\xC2\xB2 shadow map";
  }
  if (!c.groundDetail) parts += ", plain ground";
  if (c.resolutionScale < 1.0f)
    parts += ", 3D picture at " + std::to_string(static_cast<int>(std::lround(c.resolutionScale * 100))) + "%";
  if (c.shapeSides < kShapeSidesFull) parts += ", " + std::to_string(c.shapeSides) + "-sided round shapes";
  if (c.encodedPicture) parts += ", no present pass";
  if (_step == RenderQuality::Full) return "Graphics: full (" + parts + ")";
  return "Graphics: reduced " + std::string(ReasonText(_reason)) + " (" + parts + ")";
}

}  // namespace app
