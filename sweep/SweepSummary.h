#pragma once
// What a sweep's lines say, per variant: a table (runs, how they ended, the finish time's 10th
// percentile, median and 90th percentile, purchases per minute, the money ledger's medians) and an
// SVG chart (the finish times of every run per variant; money over game time as the median and
// the band from the 10th to the 90th percentile). Both are made from the lines alone, in the
// plan's order of jobs, whatever order the lines come in: the shards of a sweep joined give the
// same text as the whole sweep, byte for byte. Wall times are left out (they differ every run).

#include <string>
#include <vector>

#include "sweep/RunLine.h"

namespace sweep {

/// Joins the lines of one sweep (or of its shards): sorted by job. False with `error` when lines
/// of two sweeps are mixed (another plan) or a job is there twice. `missing` gets the number of
/// the plan's jobs no line holds.
bool JoinLines(std::vector<RunLine>& lines, int& missing, std::string& error);

/// The text table, for lines JoinLines sorted.
std::string SummaryTable(const std::vector<RunLine>& lines);
/// The chart, for lines JoinLines sorted.
std::string SummaryChart(const std::vector<RunLine>& lines);

/// The value below which `fraction` (0 to 1) of `sorted` lies, between the two nearest ranks.
double Percentile(const std::vector<double>& sorted, double fraction);

}  // namespace sweep
