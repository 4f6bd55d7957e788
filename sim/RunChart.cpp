// The chart of a run (RunRecord.h): money on the left axis, the player level on the right one,
// the purchases as marks on the money line with their names along the top, over game minutes.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "sim/RunRecord.h"

namespace sim {

namespace {

constexpr double kWidth = 1100, kHeight = 560;
constexpr double kLeft = 80, kRight = 70, kTop = 150, kBottom = 60;  // margins: room for labels
// The plot is what the margins leave: 1100 - 80 - 70 = 950 units wide and 560 - 150 - 60 = 350
// high.
constexpr double kPlotW = kWidth - kLeft - kRight, kPlotH = kHeight - kTop - kBottom;

// One decimal is a tenth of a drawing unit, enough for coordinates. The number is cut at 63
// characters, since snprintf stops at the buffer's end.
std::string Num(double v, int decimals = 1) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// Names from the game end up as SVG text, where a bare & or < would break the XML. Each input
// character is replaced once, so the & of an inserted entity is not escaped again.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

// A step of 1, 2 or 5 times a power of ten that cuts `range` into about `parts` pieces.
double NiceStep(double range, int parts) {
  // The logarithm below needs a positive number, and the callers' grid loops need a step above
  // zero to come to an end.
  if (range <= 0) return 1;
  const double raw = range / parts;
  // Example: range 137 in 8 parts gives raw 17.125 and power 10; 1 * 10 is too small, so 2 * 10 =
  // 20 is returned. Taking the first step not below raw keeps the number of pieces from exceeding
  // `parts`.
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (raw <= m * power) return m * power;
  // In exact arithmetic raw is below 10 * power, so for a finite range only rounding in log10 or
  // pow can lead here.
  return 10 * power;
}

}  // namespace

// The scales come first, because every element is placed through them. SVG paints in document
// order, so the order of the appends is also the stacking: grid, frame, curves, then purchases and
// legend.
std::string ChartSvg(const RunRecord& r) {
  // A run shorter than a minute still gets a one-minute axis, which also keeps x() from dividing
  // by zero.
  const double minutes = std::max(1.0, r.gameSeconds / 60.0);
  // Starting at 1 keeps both scales above zero when there are no samples or the player had no
  // money.
  int maxMoney = 1, maxLevel = 1;
  for (const auto& s : r.samples) {
    maxMoney = std::max(maxMoney, s.money);
    maxLevel = std::max(maxLevel, s.playerLevel);
  }
  const double minuteStep = NiceStep(minutes, 12);
  const double moneyStep = NiceStep(maxMoney, 8);
  // The axis ends on a whole step at or above the highest balance: 1234 gives step 200 and top
  // 1400, seven steps.
  const double moneyTop = std::ceil(maxMoney / moneyStep) * moneyStep;
  // One spare level keeps the level line off the plot's upper edge.
  const int levelTop = maxLevel + 1;
  auto x = [&](double seconds) { return kLeft + kPlotW * (seconds / 60.0) / minutes; };
  // SVG's y grows downward, so the value is turned over: no money lies at 150 + 350 = 500,
  // moneyTop at 150.
  auto yMoney = [&](double m) { return kTop + kPlotH * (1.0 - m / moneyTop); };
  auto yLevel = [&](double l) { return kTop + kPlotH * (1.0 - l / levelTop); };

  std::string svg;
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(kWidth, 0) + "\" height=\"" + Num(kHeight, 0) +
         "\" viewBox=\"0 0 " + Num(kWidth, 0) + " " + Num(kHeight, 0) +
         "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  std::string title = "Magic School bot run, seed " + std::to_string(r.seed) + ": ";
  // finishedAtSeconds may be read only in the finished case; the recorder sets the flag and the
  // time together.
  title += r.finished ? "finished at " + Num(*r.finishedAtSeconds / 60.0) + " game minutes"
                      : "not finished after " + Num(r.gameSeconds / 60.0) + " game minutes";
  svg +=
      "<text x=\"" + Num(kLeft, 0) + "\" y=\"22\" font-size=\"16\" font-weight=\"bold\">" + Escape(title) + "</text>\n";

  // Grid and axes.
  for (double m = 0; m <= moneyTop + 1e-9; m += moneyStep) {
    const std::string y = Num(yMoney(m));
    svg += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + y + "\" x2=\"" + Num(kLeft + kPlotW) + "\" y2=\"" + y +
           "\" stroke=\"#e4e4e4\"/>\n";
    // An SVG text's y is its baseline, so dy moves the label down until its middle is about level
    // with the grid line.
    svg += "<text x=\"" + Num(kLeft - 6) + "\" y=\"" + y + "\" dy=\"4\" text-anchor=\"end\" fill=\"#1f5fa8\">" +
           Thousands(std::llround(m)) + "</text>\n";
  }
  // Levels get labels but no lines of their own: the horizontal grid belongs to the money scale.
  for (int l = 0; l <= levelTop; ++l) {
    svg += "<text x=\"" + Num(kLeft + kPlotW + 6) + "\" y=\"" + Num(yLevel(l)) + "\" dy=\"4\" fill=\"#c0620e\">" +
           std::to_string(l) + "</text>\n";
  }
  // Adding a fractional step again and again can drift a little past the end; the 1e-9 keeps the
  // last line from being lost to that.
  for (double t = 0; t <= minutes + 1e-9; t += minuteStep) {
    const std::string xs = Num(x(t * 60));
    svg += "<line x1=\"" + xs + "\" y1=\"" + Num(kTop) + "\" x2=\"" + xs + "\" y2=\"" + Num(kTop + kPlotH) +
           "\" stroke=\"#f0f0f0\"/>\n";
    svg += "<text x=\"" + xs + "\" y=\"" + Num(kTop + kPlotH + 18) + "\" text-anchor=\"middle\">" + Num(t, 0) +
           "</text>\n";
  }
  svg += "<rect x=\"" + Num(kLeft) + "\" y=\"" + Num(kTop) + "\" width=\"" + Num(kPlotW) + "\" height=\"" +
         Num(kPlotH) + "\" fill=\"none\" stroke=\"#888\"/>\n";
  svg += "<text x=\"" + Num(kLeft + kPlotW / 2) + "\" y=\"" + Num(kHeight - 18) +
         "\" text-anchor=\"middle\">game minutes</text>\n";
  // The origin is moved first and the text turned about it, so the label rotates in place instead
  // of swinging round the picture's corner.
  svg += "<text transform=\"translate(20 " + Num(kTop + kPlotH / 2) +
         ") rotate(-90)\" text-anchor=\"middle\" fill=\"#1f5fa8\">money (balance)</text>\n";
  svg += "<text transform=\"translate(" + Num(kWidth - 18) + " " + Num(kTop + kPlotH / 2) +
         ") rotate(90)\" text-anchor=\"middle\" fill=\"#c0620e\">player level</text>\n";

  // The money line and the level steps.
  std::string money, level;
  // -1 means that no sample has been drawn yet, so the first one adds no step.
  int lastLevel = -1;
  for (const auto& s : r.samples) {
    money += Num(x(s.atSeconds)) + "," + Num(yMoney(s.money)) + " ";
    // A change of level first repeats the old level at the new time. Level 1 at 10 s and 2 at 20 s
    // give the points (10,1), (20,1), (20,2): a flat line and an upright step, where two points
    // alone would draw a slope.
    if (lastLevel >= 0 && s.playerLevel != lastLevel) level += Num(x(s.atSeconds)) + "," + Num(yLevel(lastLevel)) + " ";
    level += Num(x(s.atSeconds)) + "," + Num(yLevel(s.playerLevel)) + " ";
    lastLevel = s.playerLevel;
  }
  svg += "<polyline points=\"" + money + "\" fill=\"none\" stroke=\"#1f5fa8\" stroke-width=\"1.5\"/>\n";
  svg += "<polyline points=\"" + level + "\" fill=\"none\" stroke=\"#c0620e\" stroke-width=\"2\"/>\n";

  // Purchases: a line across the plot (its tooltip says what, for how much, when); the first level
  // of each counter is named along the top band (the further levels would crowd it).
  for (const auto& p : r.purchases) {
    const std::string xs = Num(x(p.atSeconds));
    const std::string what = p.progress + (p.level > 1 ? " " + std::to_string(p.level) : "");
    svg += "<line x1=\"" + xs + "\" y1=\"" + Num(kTop) + "\" x2=\"" + xs + "\" y2=\"" + Num(kTop + kPlotH) +
           "\" stroke=\"#3c9a4a\" stroke-opacity=\"0.35\"><title>" + Escape(what) + " for " + Thousands(p.cost) +
           " at " + Num(p.atSeconds / 60.0) + " min</title></line>\n";
    // Each name starts just above the plot and climbs to the right at 60 degrees, into the room
    // kTop leaves for it.
    if (p.level == 1)
      svg += "<text transform=\"translate(" + xs + " " + Num(kTop - 4) +
             ") rotate(-60)\" font-size=\"9\" fill=\"#2d7a38\">" + Escape(p.progress) + "</text>\n";
  }

  // Legend.
  const double ly = 44;
  // Legend entries start 0, 100 and 230 units from the plot's left edge; a longer label needs the
  // later offsets moved.
  svg += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(ly) + "\" x2=\"" + Num(kLeft + 24) + "\" y2=\"" + Num(ly) +
         "\" stroke=\"#1f5fa8\" stroke-width=\"2\"/><text x=\"" + Num(kLeft + 30) + "\" y=\"" + Num(ly + 4) +
         "\">money</text>\n";
  svg += "<line x1=\"" + Num(kLeft + 100) + "\" y1=\"" + Num(ly) + "\" x2=\"" + Num(kLeft + 124) + "\" y2=\"" +
         Num(ly) + "\" stroke=\"#c0620e\" stroke-width=\"2\"/><text x=\"" + Num(kLeft + 130) + "\" y=\"" + Num(ly + 4) +
         "\">player level</text>\n";
  svg += "<line x1=\"" + Num(kLeft + 230) + "\" y1=\"" + Num(ly - 8) + "\" x2=\"" + Num(kLeft + 230) + "\" y2=\"" +
         Num(ly + 8) + "\" stroke=\"#3c9a4a\" stroke-width=\"2\"/><text x=\"" + Num(kLeft + 238) + "\" y=\"" +
         Num(ly + 4) + "\">purchase (first levels named above the plot)</text>\n";
  svg += "</svg>\n";
  return svg;
}

}  // namespace sim
