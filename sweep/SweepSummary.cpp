/*
 * Turns a sweep's parsed lines into a text table and an SVG chart, grouped by variant. JoinLines
 * goes first: it sorts the lines by job and refuses mixed or doubled ones, and both builders rely
 * on that order, because ByVariant lists the variants as they first appear. The groups it makes
 * point into the caller's vector, so the lines must stay put while a summary is built. A figure
 * with no runs behind it travels as NaN from Percentile or MedianOf to the formatters, which print
 * a dash.
 */
#include "sweep/SweepSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>

#include "sweep/SweepPlan.h"

namespace sweep {

namespace {

// NaN compares unequal even to itself, so a check for this value needs std::isnan; a test with ==
// would never match.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Money in the band of the money chart only while at least this share of a variant's runs still
// plays: past it, the few slow runs left would draw a band of their own.
constexpr double kBandShare = 0.5;

// `format` must take exactly one double. snprintf cuts the text at 63 characters rather than
// writing past the buffer.
std::string Format(const char* format, double v) {
  if (std::isnan(v)) return "-";
  char text[64];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// Rounds to a whole number and puts a comma before each group of three counted from the right:
// 1234567 has seven digits, so commas go in before i = 1 and i = 4, giving "1,234,567". The NaN
// test has to come before llround, which has no defined result for NaN. The sign is added last so
// that it is not counted as a digit.
std::string Thousands(double value) {
  if (std::isnan(value)) return "-";
  const long long v = std::llround(value);
  std::string digits = std::to_string(v < 0 ? -v : v), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return v < 0 ? "-" + out : out;
}

// Fills on the left, which lines numbers up at their right edge, unless `left` is set. Text that
// is already as wide as the column comes back uncut, so a large number can push its row out but
// loses no digits.
std::string Pad(const std::string& s, std::size_t width, bool left = false) {
  if (s.size() >= width) return s;
  const std::string fill(width - s.size(), ' ');
  return left ? s + fill : fill + s;
}

// Works on its own copy, since the sort would otherwise reorder the caller's values. With an even
// count it gives the middle of the two central values: 10 and 20 give 15.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return Percentile(values, 0.5);
}

// One variant's runs, in the plan's order.
struct VariantRuns {
  std::string name;
  std::vector<const RunLine*> runs;

  int Count(const char* status) const {
    return static_cast<int>(
        std::count_if(runs.begin(), runs.end(), [&](const RunLine* r) { return r->status == status; }));
  }
  // What counts as a failure is left to RunLine::IsFailure, while Count matches one status text
  // exactly.
  int Failures() const {
    return static_cast<int>(std::count_if(runs.begin(), runs.end(), [](const RunLine* r) { return r->IsFailure(); }));
  }
  // A run needs both the status and a finishing time to be in here, so the list can be shorter
  // than Count("finished"). Percentile reads by rank and needs the sorting.
  std::vector<double> FinishMinutes() const {  // sorted
    std::vector<double> v;
    for (const RunLine* r : runs)
      if (r->status == "finished" && r->finishedAtSeconds) v.push_back(*r->finishedAtSeconds / 60);
    std::sort(v.begin(), v.end());
    return v;
  }
  // `value` maps a run to an optional double; an empty one leaves that run out of the median
  // instead of counting it as zero. Runs without a report are passed over before `value` is
  // called, so it may read report fields freely.
  template <class F>
  double MedianOf(F value) const {
    std::vector<double> v;
    for (const RunLine* r : runs)
      if (r->hasReport)
        if (std::optional<double> x = value(*r)) v.push_back(*x);
    return v.empty() ? kNone : Median(v);
  }
};

std::vector<VariantRuns> ByVariant(const std::vector<RunLine>& lines) {
  std::vector<VariantRuns> variants;
  for (const RunLine& line : lines) {
    auto it =
        std::find_if(variants.begin(), variants.end(), [&](const VariantRuns& v) { return v.name == line.variant; });
    // insert may move the vector's elements, so the iterator is taken anew from its result before
    // it is used below.
    if (it == variants.end()) it = variants.insert(variants.end(), VariantRuns{line.variant, {}});
    it->runs.push_back(&line);
  }
  return variants;
}

// ---- the chart ----

constexpr const char* kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#ff7f0e",
                                    "#9467bd", "#8c564b", "#e377c2", "#17becf"};
// Starts over after the last colour, so the ninth variant looks like the first. Both halves of the
// chart pass the variant's index, which gives a variant the same colour in each.
const char* Colour(std::size_t i) { return kColours[i % (sizeof kColours / sizeof *kColours)]; }

// A step of 1, 2 or 5 times a power of ten that cuts `span` into about `parts`.
double NiceStep(double span, int parts) {
  // The logarithm below needs a positive number. For a span of 300 in 8 parts, raw is 37.5 and
  // power is 10; 10 and 20 are too small, so the step is 50. Rounding up this way gives no more
  // steps than asked for, though often fewer.
  if (span <= 0) return 1;
  const double raw = span / parts;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (raw <= m * power) return m * power;
  return 10 * power;
}

// A linear map from values to pixels. `from` may be larger than `to`, which is how the money axis
// grows upwards although SVG counts y downwards. An axis without width puts every value at `from`
// instead of dividing by zero.
struct Axis {
  double lo = 0, hi = 1;    // values
  double from = 0, to = 1;  // pixels
  double At(double v) const { return hi > lo ? from + (v - lo) / (hi - lo) * (to - from) : from; }
};

std::string Num(double v) { return Format("%.1f", v); }

void XTicks(std::string& svg, const Axis& x, double top, double bottom, const std::string& label) {
  const double step = NiceStep(x.hi - x.lo, 8);
  // Starts at the first multiple of the step inside the axis: from 7 to 31 the step is 5 and the
  // ticks are 10, 15, 20, 25 and 30. The small allowance keeps a last tick that repeated adding
  // has carried just past the end.
  for (double v = std::ceil(x.lo / step) * step; v <= x.hi + 1e-9; v += step) {
    svg += "<line x1=\"" + Num(x.At(v)) + "\" y1=\"" + Num(top) + "\" x2=\"" + Num(x.At(v)) + "\" y2=\"" + Num(bottom) +
           "\" stroke=\"#e5e5e5\"/>\n";
    svg += "<text x=\"" + Num(x.At(v)) + "\" y=\"" + Num(bottom + 16) + "\" text-anchor=\"middle\">" + Format("%g", v) +
           "</text>\n";
  }
  svg += "<text x=\"" + Num((x.from + x.to) / 2) + "\" y=\"" + Num(bottom + 34) + "\" text-anchor=\"middle\">" + label +
         "</text>\n";
}

// Each run's balance at `seconds` (its last sample at or before it), for runs still playing then.
std::vector<double> MoneyAt(const VariantRuns& v, double seconds) {
  std::vector<double> money;
  for (const RunLine* r : v.runs) {
    // A run that has ended drops out here; its last balance is not carried on into later minutes.
    if (!r->hasReport || r->money.empty() || r->gameSeconds < seconds) continue;
    // Finds the first sample later than `seconds`, so the one before it is the balance then: with
    // samples at 0, 60 and 120, asking for 90 takes the one at 60. The search needs the samples in
    // order of time. A run whose first sample is still to come adds nothing.
    auto after = std::upper_bound(r->money.begin(), r->money.end(), seconds,
                                  [](double s, const std::pair<double, long long>& m) { return s < m.first; });
    if (after != r->money.begin()) money.push_back(static_cast<double>(std::prev(after)->second));
  }
  std::sort(money.begin(), money.end());
  return money;
}

}  // namespace

double Percentile(const std::vector<double>& sorted, double fraction) {
  if (sorted.empty()) return kNone;
  // A rank between 0 and size - 1, usually not whole, which is then blended from its two
  // neighbours. For 10, 20, 30, 40, 50 and a fraction of 0.9 it is 3.6, giving 40 + 0.6 * 10 = 46.
  // `fraction` must stay within 0 to 1, or the indexes leave the vector.
  const double at = fraction * static_cast<double>(sorted.size() - 1);
  const std::size_t lo = static_cast<std::size_t>(std::floor(at)), hi = static_cast<std::size_t>(std::ceil(at));
  return sorted[lo] + (sorted[hi] - sorted[lo]) * (at - static_cast<double>(lo));
}

// Reorders the caller's lines even when it then returns false. An empty list is accepted, with
// nothing missing, as there is no line to tell how many jobs the plan has.
bool JoinLines(std::vector<RunLine>& lines, int& missing, std::string& error) {
  missing = 0;
  if (lines.empty()) return true;
  std::sort(lines.begin(), lines.end(), [](const RunLine& a, const RunLine& b) { return a.job < b.job; });
  const RunLine& first = lines.front();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const RunLine& l = lines[i];
    if (l.plan != first.plan || l.jobs != first.jobs) {
      error = "lines of two different sweeps (plan " + first.plan + " and plan " + l.plan +
              "): join only the shards of one command line";
      return false;
    }
    // Equal jobs are neighbours after the sort, so looking one line back finds every double.
    if (i > 0 && lines[i - 1].job == l.job) {
      error = "the run of job " + std::to_string(l.job) + " (" + l.variant + ", seed " + std::to_string(l.seed) +
              ") is there twice";
      return false;
    }
  }
  // Jobs are known to be distinct by now, so the count alone tells what is missing: 7 lines of a
  // plan of 10 jobs leave 3.
  missing = first.jobs - static_cast<int>(lines.size());
  return true;
}

std::string SummaryTable(const std::vector<RunLine>& lines) {
  if (lines.empty()) return "sweep: no runs\n";
  const std::vector<VariantRuns> variants = ByVariant(lines);
  std::vector<std::uint32_t> seeds;
  for (const RunLine& l : lines)
    if (std::find(seeds.begin(), seeds.end(), l.seed) == seeds.end()) seeds.push_back(l.seed);
  std::sort(seeds.begin(), seeds.end());
  // Room for the heading "variant" and a space; longer names widen the column and keep two spaces
  // after them.
  std::size_t nameWidth = 8;
  for (const VariantRuns& v : variants) nameWidth = std::max(nameWidth, v.name.size() + 2);

  std::string out = "sweep " + lines.front().plan + ": " + std::to_string(lines.size()) + " of " +
                    std::to_string(lines.front().jobs) + " runs, " + std::to_string(variants.size()) +
                    (variants.size() == 1 ? " variant" : " variants") + ", seeds " + SeedListText(seeds) + "\n\n";
  out += Pad("variant", nameWidth, true) +
         "runs  finished  unfinished  stalled  failed  finish p10  median    p90  purchases/min  restarts\n";
  for (const VariantRuns& v : variants) {
    const std::vector<double> finish = v.FinishMinutes();
    // Each width is that of its heading with the spaces before it, 10 for "  finished" for
    // instance. Change a heading and its width together, or the columns drift apart.
    out += Pad(v.name, nameWidth, true) + Pad(std::to_string(v.runs.size()), 4) +
           Pad(std::to_string(v.Count("finished")), 10) + Pad(std::to_string(v.Count("unfinished")), 12) +
           Pad(std::to_string(v.Count("stalled")), 9) + Pad(std::to_string(v.Failures()), 8) +
           Pad(Format("%.1f", Percentile(finish, 0.1)), 12) + Pad(Format("%.1f", Percentile(finish, 0.5)), 8) +
           Pad(Format("%.1f", Percentile(finish, 0.9)), 7) +
           Pad(Format("%.2f", v.MedianOf([](const RunLine& r) {
                 // 90 purchases in 1800 game seconds are 3.00 a minute. A run with no game time
                 // has no rate and is left out, which also avoids the division by zero.
                 return r.gameSeconds > 0 ? std::optional<double>(r.purchases / (r.gameSeconds / 60)) : std::nullopt;
               })),
               15) +
           Pad(Format("%.0f", v.MedianOf([](const RunLine& r) { return std::optional<double>(r.restarts); })), 10) +
           "\n";
  }
  out +=
      "\nfinish: game minutes to the finishing plate, over the finished runs; purchases/min and restarts:\n"
      "the median over the runs with a report. Failed: the run failed, crashed or timed out.\n\n";

  out += "money ledger, the median over the runs with a report\n";
  out += Pad("variant", nameWidth, true) +
         "   start  paid into piles  collected     spent   rewards  in piles   balance  lost to kills  adds up\n";
  using Field = long long RunLine::Ledger::*;
  // Takes a pointer to a ledger member, so one lambda serves all the money columns. Each column's
  // median is taken by itself and may come from a different run, so a row of medians need not add
  // up; the check below is therefore made on each run's own ledger.
  auto median = [](const VariantRuns& v, Field f) {
    return v.MedianOf([f](const RunLine& r) { return std::optional<double>(static_cast<double>(r.ledger.*f)); });
  };
  for (const VariantRuns& v : variants) {
    int reports = 0, holds = 0;
    for (const RunLine* r : v.runs)
      if (r->hasReport) ++reports, holds += r->ledger.Holds() ? 1 : 0;
    out += Pad(v.name, nameWidth, true) + Pad(Thousands(median(v, &RunLine::Ledger::start)), 8) +
           Pad(Thousands(median(v, &RunLine::Ledger::paidIntoPiles)), 17) +
           Pad(Thousands(median(v, &RunLine::Ledger::collected)), 11) +
           Pad(Thousands(median(v, &RunLine::Ledger::spent)), 10) +
           Pad(Thousands(median(v, &RunLine::Ledger::rewards)), 10) +
           Pad(Thousands(median(v, &RunLine::Ledger::inPiles)), 10) +
           Pad(Thousands(median(v, &RunLine::Ledger::balance)), 10) +
           Pad(Thousands(median(v, &RunLine::Ledger::lostToKill)), 15) +
           Pad(std::to_string(holds) + "/" + std::to_string(reports), 9) + "\n";
  }
  out +=
      "\nadds up: runs whose report's money adds up (start + collected - spent - lost to kills = balance,\n"
      "and paid into piles = collected + in piles + lost in piles at kills).\n";
  return out;
}

std::string SummaryChart(const std::vector<RunLine>& lines) {
  const std::vector<VariantRuns> variants = ByVariant(lines);
  constexpr double kWidth = 960, kLeft = 160, kRight = 930, kRowHeight = 30;
  // Keeps the height of one row even without variants. With three variants the rows end at 140,
  // the money chart spans 230 to 530 and the picture is 620 high; the 90 pixels below each part
  // hold tick labels, the axis title and the next heading or the legend.
  const double finishTop = 50, finishBottom = finishTop + kRowHeight * std::max<std::size_t>(1, variants.size());
  const double moneyTop = finishBottom + 90, moneyBottom = moneyTop + 300;
  const double height = moneyBottom + 90;

  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(kWidth) + "\" height=\"" + Num(height) +
                    "\" viewBox=\"0 0 " + Num(kWidth) + " " + Num(height) +
                    "\" font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"100%\" height=\"100%\" "
                    "fill=\"white\"/>\n";

  // Finish times: a row per variant, a dot per finished run, the 10th to 90th percentile as a bar
  // and the median as a stroke across it.
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const VariantRuns& v : variants)
    for (double m : v.FinishMinutes()) lo = std::min(lo, m), hi = std::max(hi, m);
  svg += "<text x=\"" + Num(kLeft) +
         "\" y=\"24\" font-size=\"15\">Finish time per variant (game minutes; bar: 10th "
         "to 90th percentile, stroke: median)</text>\n";
  // `lo` is still infinite when no variant had a finish time, and an axis could not be built from
  // that.
  if (!std::isfinite(lo)) {
    svg += "<text x=\"" + Num(kLeft) + "\" y=\"" + Num(finishTop + 20) + "\">no run finished</text>\n";
  } else {
    // At least a minute on either side, so the axis has width even when all finish times are
    // equal: a single finish at 12.3 gives an axis from 11 to 14.
    const double pad = std::max(1.0, (hi - lo) * 0.05);
    const Axis x{std::floor(lo - pad), std::ceil(hi + pad), kLeft, kRight};
    XTicks(svg, x, finishTop, finishBottom, "game minutes to the finishing plate");
    for (std::size_t i = 0; i < variants.size(); ++i) {
      const VariantRuns& v = variants[i];
      const double mid = finishTop + kRowHeight * (static_cast<double>(i) + 0.5);
      const std::vector<double> finish = v.FinishMinutes();
      svg += "<text x=\"" + Num(kLeft - 8) + "\" y=\"" + Num(mid + 4) + "\" text-anchor=\"end\">" + v.name + " (" +
             std::to_string(finish.size()) + "/" + std::to_string(v.runs.size()) + ")</text>\n";
      // The label is already written, so a variant without finishes keeps its row and shows, say,
      // "(0/20)".
      if (finish.empty()) continue;
      const double p10 = Percentile(finish, 0.1), p50 = Percentile(finish, 0.5), p90 = Percentile(finish, 0.9);
      // At least one pixel wide, as the two percentiles coincide when only one run finished.
      svg += "<rect x=\"" + Num(x.At(p10)) + "\" y=\"" + Num(mid - 9) + "\" width=\"" +
             Num(std::max(1.0, x.At(p90) - x.At(p10))) + "\" height=\"18\" fill=\"" + Colour(i) +
             "\" fill-opacity=\"0.18\"/>\n";
      svg += "<line x1=\"" + Num(x.At(p50)) + "\" y1=\"" + Num(mid - 11) + "\" x2=\"" + Num(x.At(p50)) + "\" y2=\"" +
             Num(mid + 11) + "\" stroke=\"" + Colour(i) + "\" stroke-width=\"2.5\"/>\n";
      int n = 0;
      for (const RunLine* r : v.runs)
        if (r->status == "finished" && r->finishedAtSeconds) {
          // Spreads the dots over five heights, -6 to 6 pixels around the middle, so that close
          // finishes do not hide each other. It follows the run's place in the list rather than
          // chance, so the same lines draw the same picture.
          const double jitter = static_cast<double>(n++ % 5 - 2) * 3;
          svg += "<circle cx=\"" + Num(x.At(*r->finishedAtSeconds / 60)) + "\" cy=\"" + Num(mid + jitter) +
                 "\" r=\"2.5\" fill=\"" + Colour(i) + "\"/>\n";
        }
    }
  }

  // Money over game time: per variant the median balance of the runs still playing, a minute
  // apart, in a band from the 10th to the 90th percentile.
  double lastSeconds = 0, topMoney = 0;
  for (const RunLine& l : lines)
    if (l.hasReport && !l.money.empty()) lastSeconds = std::max(lastSeconds, l.gameSeconds);
  struct Point {
    double minute, p10, p50, p90;
  };
  std::vector<std::vector<Point>> curves;
  for (const VariantRuns& v : variants) {
    std::vector<Point> curve;
    // Counted over all the variant's runs, with or without a report: of 5 runs, 3 must still be
    // playing.
    const std::size_t needed = static_cast<std::size_t>(std::ceil(kBandShare * static_cast<double>(v.runs.size())));
    for (int minute = 0; minute * 60.0 <= lastSeconds; ++minute) {
      const std::vector<double> money = MoneyAt(v, minute * 60.0);
      // Ends the curve at the first minute with too few runs, so that it is one unbroken stretch
      // from minute 0.
      if (money.empty() || money.size() < needed) break;
      curve.push_back(
          {static_cast<double>(minute), Percentile(money, 0.1), Percentile(money, 0.5), Percentile(money, 0.9)});
      topMoney = std::max(topMoney, curve.back().p90);
    }
    // Empty curves are kept too, because the index into `curves` is used for the variant's name
    // and colour below.
    curves.push_back(std::move(curve));
  }
  svg += "<text x=\"" + Num(kLeft) + "\" y=\"" + Num(moneyTop - 26) +
         "\" font-size=\"15\">Money over game time (line: median, band: 10th to 90th percentile of the runs still "
         "playing)</text>\n";
  const Axis x{0, std::max(1.0, std::ceil(lastSeconds / 60)), kLeft, kRight};
  // Pixels run from bottom to top here. The 90th percentile is the highest line drawn, so 5
  // percent above its peak leaves some air; the floor of 1 keeps the axis usable when there is no
  // money to show.
  const Axis y{0, std::max(1.0, topMoney * 1.05), moneyBottom, moneyTop};
  XTicks(svg, x, moneyTop, moneyBottom, "game minutes");
  // With a peak of 1000 the axis ends at 1050, a sixth of which is 175, so the labels stand 200
  // apart from 0 to 1,000.
  const double yStep = NiceStep(y.hi, 6);
  for (double v = 0; v <= y.hi + 1e-9; v += yStep)
    svg += "<text x=\"" + Num(kLeft - 8) + "\" y=\"" + Num(y.At(v) + 4) + "\" text-anchor=\"end\">" + Thousands(v) +
           "</text>\n";
  for (std::size_t i = 0; i < curves.size(); ++i) {
    const std::vector<Point>& c = curves[i];
    if (c.empty()) continue;
    std::string band, median;
    // The outline runs forward along the 90th percentile and back along the 10th, so the polygon
    // closes around the band without crossing itself.
    for (const Point& p : c) band += Num(x.At(p.minute)) + "," + Num(y.At(p.p90)) + " ";
    for (auto p = c.rbegin(); p != c.rend(); ++p) band += Num(x.At(p->minute)) + "," + Num(y.At(p->p10)) + " ";
    for (const Point& p : c) median += Num(x.At(p.minute)) + "," + Num(y.At(p.p50)) + " ";
    // Drops the space after the last point; the check for an empty curve above ensures there is
    // one.
    band.pop_back();
    median.pop_back();
    svg += "<polygon points=\"" + band + "\" fill=\"" + Colour(i) + "\" fill-opacity=\"0.15\" stroke=\"none\"/>\n";
    svg += "<polyline points=\"" + median + "\" fill=\"none\" stroke=\"" + Colour(i) + "\" stroke-width=\"2\"/>\n";
    const double legendY = moneyBottom + 56 + 0.0;
    const double legendX = kLeft + 150.0 * static_cast<double>(i);
    svg += "<rect x=\"" + Num(legendX) + "\" y=\"" + Num(legendY - 9) + "\" width=\"14\" height=\"10\" fill=\"" +
           Colour(i) + "\"/>\n<text x=\"" + Num(legendX + 20) + "\" y=\"" + Num(legendY) + "\">" + variants[i].name +
           "</text>\n";
  }
  // Drawn last, since SVG paints later elements over earlier ones and the bands would otherwise
  // tint the base line.
  svg += "<line x1=\"" + Num(kLeft) + "\" y1=\"" + Num(moneyBottom) + "\" x2=\"" + Num(kRight) + "\" y2=\"" +
         Num(moneyBottom) + "\" stroke=\"#888\"/>\n</svg>\n";
  return svg;
}

}  // namespace sweep
