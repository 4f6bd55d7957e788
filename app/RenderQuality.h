#pragma once
// How much the 3D picture costs to draw, lowered in steps when the machine cannot keep up: at
// once on a software GL driver, or when drawn frames stay over their budget for a while. Each
// step keeps the savings of the ones before it; the quality never goes back up during a run, so
// it cannot flap. The Renderer owns one (Renderer::Quality()); the log gets one line per step.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

/// The steps, from the best picture down.
enum class RenderQuality {
  Full,             ///< Multisampling (4× when the driver offers it), 4 shadow taps, 2048² shadow map.
  NoMultisampling,  ///< Multisampling off.
  OneShadowTap,     ///< One filtered shadow tap instead of four (harder shadow edges).
  SmallShadowMap,   ///< A 1024² shadow map (the sun's view over the same ground, coarser).
  PlainGround,      ///< The ground without its speckle, patches and mowing stripes (two texture reads a pixel).
  LowResolution,    ///< The 3D picture drawn at 3/4 of the window's size and scaled up; the 2D layer stays sharp.
  FewerSides,       ///< Round shapes with 8 sides instead of 16 (a quarter of a character's triangles).
  NoShadows,        ///< No shadow pass: the sun lights every surface that faces it.
  /// The 3D picture at 1/2 of the window's size, encoded for the screen as it is drawn (see-through
  /// shapes blend in that encoding) and copied onto the window, with no present pass.
  HalfResolution,
};
inline constexpr int kRenderQualitySteps = 9;

/// Why the quality is the step it is.
enum class QualityReason {
  Default,           ///< Nothing lowered it.
  SoftwareRenderer,  ///< The GL driver draws on the CPU (llvmpipe, softpipe, swrast).
  SlowFrames,        ///< Drawn frames stayed over their budget.
  Forced,            ///< MAGICSCHOOL_RENDER_QUALITY chose it.
};

/// What the renderer draws at a step.
struct RenderCosts {
  int samples = 4;               ///< Multisampling samples asked for (0: none).
  int shadowTaps = 4;            ///< Filtered shadow-map taps per pixel: 4, 1, or 0 (no shadow pass).
  int shadowMapSize = 2048;      ///< Texels along each side of the sun's depth map.
  bool groundDetail = true;      ///< The ground's speckle, patches and stripes.
  float resolutionScale = 1.0f;  ///< The 3D picture's size against the window's, 0..1.
  int shapeSides = 16;           ///< Sides round a round shape (ShapeMeshes).
  bool encodedPicture = false;   ///< The 3D picture drawn encoded for the screen and copied onto it.
};

RenderCosts CostsOf(RenderQuality step);
/// What the step gives up, for the log: "multisampling off", "1 shadow tap", ...
std::string_view StepSaving(RenderQuality step);
/// "full", "no-multisampling", "one-shadow-tap", "small-shadow-map", "plain-ground", "low-resolution",
/// "fewer-sides", "no-shadows", "half-resolution".
std::string_view StepName(RenderQuality step);
/// A step by its name or number (0 = full); nothing for anything else.
std::optional<RenderQuality> ParseRenderQuality(std::string_view text);
/// Whether GL_RENDERER names a driver that draws on the CPU.
bool IsSoftwareRenderer(std::string_view glRenderer);

/// Chooses the step and lowers it; the Renderer feeds it every drawn frame's time.
class RenderQualityGovernor {
 public:
  static constexpr float kBudgetMs = 1000.0f / 30.0f;  ///< A drawn frame should take no longer.
  /// A median above this is over the budget: a tenth of slack, so that a 30 Hz display's vsync
  /// (frames of 33.3 ms, give or take) is not taken for slow frames.
  static constexpr float kOverBudgetMs = kBudgetMs * 1.1f;
  static constexpr float kWindowMs = 3000.0f;  ///< Frames judged together: their median against the budget.
  /// Frames ignored after the start and after each step. A hitch (a load, a window dragged) is
  /// one long frame among many: the median leaves it out.
  static constexpr float kSettleMs = 2000.0f;

  /// Picks the first step and logs a line for every step taken: `forced` when given, else the
  /// software renderer's step when `glRenderer` names one, else Full. `watchFrames` false (a
  /// screenshot run, whose picture must not depend on the machine's load) keeps the step fixed
  /// and starts at Full on a software renderer too. `maxSamples` is what the driver offers.
  void Start(std::string_view glRenderer, std::optional<RenderQuality> forced, bool watchFrames, int maxSamples);
  /// A drawn frame took `ms` of real time. True when that lowered the step.
  bool OnFrame(float ms);

  RenderQuality Step() const { return _step; }
  QualityReason Reason() const { return _reason; }
  /// What is drawn now, with the step's costs clamped to the driver's.
  RenderCosts Costs() const;
  /// One line for the settings page: "Graphics: reduced for a software renderer (multisampling
  /// off, 1 shadow tap, 1024² shadow map)", or "Graphics: full (4× multisampling, 4 shadow taps,
  /// 2048² shadow map)"; the lowest step: "... (multisampling off, no shadows, plain ground, 3D
  /// picture at 50%, 8-sided round shapes, no present pass)".
  std::string Description() const;

 private:
  void Lower(QualityReason reason, const std::string& why);

  RenderQuality _step = RenderQuality::Full;
  QualityReason _reason = QualityReason::Default;
  int _maxSamples = 4;
  bool _watching = false;
  float _settleLeftMs = kSettleMs;
  float _windowSumMs = 0;
  std::vector<float> _window;  // the frame times being judged
};

}  // namespace app
