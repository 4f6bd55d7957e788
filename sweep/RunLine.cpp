/*
 * Carries one simulator run through a line of JSON and back. MakeRunLine sorts the run's ending
 * and report into a status and writes both with the job's identity; ParseRunLine reads such a line
 * into a RunLine, strict about the identity and lenient about the report. Ledger::Holds then
 * checks the sums of the money that was read.
 */
#include "sweep/RunLine.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Content/JsonNesting.h"
#include "sweep/SimRun.h"
#include "sweep/SweepPlan.h"

namespace sweep {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kExitStalled = 3;  // the simulator's status for a bot that made no progress

// 12.3456 becomes 1234.56, rounds to 1235 and gives 12.35.
double Hundredths(double s) { return std::round(s * 100.0) / 100.0; }

// The report's text as JSON, or null (and why) when it is missing or not a report.
Json ReportOf(const SimRunResult& r, std::string& why) {
  if (!r.report || r.report->empty()) {
    why = "the run wrote no report";
    return nullptr;
  }
  // Tested on the raw text, before the parser builds a tree from it.
  if (std::string deep = engine::JsonNestingError(*r.report); !deep.empty()) {
    why = "the report: " + deep;
    return nullptr;
  }
  // The false turns exceptions off: broken text comes back as a discarded value, tested next.
  Json report = Json::parse(*r.report, nullptr, false);
  if (report.is_discarded() || !report.is_object() || !report.contains("finished")) {
    why = "the report is not a simulator's report";
    return nullptr;
  }
  return report;
}

// Leaves out untouched when the field is missing or of the wrong type, so optional fields keep
// their defaults and callers may ignore the result.
template <class T>
bool Get(const Json& j, const char* name, T& out) {
  auto it = j.find(name);
  if (it == j.end()) return false;
  try {
    out = it->get<T>();
    return true;
  } catch (const Json::exception&) {
    return false;
  }
}

}  // namespace

// Two balances: the wallet and the piles. With start 100, collected 50, spent 30 and 20 lost to a
// kill the balance must be 100; with 8 left in piles and 2 lost there, 60 must have been paid in.
// Rewards enter neither sum.
bool RunLine::Ledger::Holds() const {
  return start + collected - spent - lostToKill == balance && paidIntoPiles == collected + inPiles + lostToKillInPiles;
}

std::string MakeRunLine(const SweepPlan& plan, const Job& job, const SimRunResult& r) {
  std::string why;
  Json report = ReportOf(r, why);
  std::string status;
  switch (r.ending) {
    case SimRunResult::Ending::Exited:
      // The exit code alone is not enough: 0 or 3 without a readable report counts as failed, as
      // does any other code.
      if (r.exitCode == 0 && !report.is_null())
        status = report.value("finished", false) ? "finished" : "unfinished";
      else if (r.exitCode == kExitStalled && !report.is_null())
        status = "stalled";
      else
        status = "failed";
      break;
    case SimRunResult::Ending::Signaled:
      status = "crashed";
      break;
    case SimRunResult::Ending::TimedOut:
      status = "timeout";
      break;
    case SimRunResult::Ending::Stopped:
    case SimRunResult::Ending::NotStarted:
      status = "failed";
      break;
  }
  // Fields are written in the order they are set here, since the JSON type keeps insertion order.
  Json line;
  line["plan"] = plan.fingerprint;
  line["job"] = job.index;
  line["jobs"] = plan.JobCount();
  const Variant& variant = plan.variants[static_cast<std::size_t>(job.variant)];
  line["variant"] = variant.name;
  line["seed"] = job.seed;
  line["sets"] = variant.sets;
  line["status"] = status;
  line["exit_code"] = r.ending == SimRunResult::Ending::Exited ? Json(r.exitCode) : Json(nullptr);
  line["signal"] = r.ending == SimRunResult::Ending::Signaled ? Json(r.signal) : Json(nullptr);
  line["wall_seconds"] = Hundredths(r.wallSeconds);
  std::string error;
  if (status == "failed" || status == "crashed" || status == "timeout") {
    error = r.stderrTail;
    if (status == "timeout") error = "stopped after " + std::to_string(std::lround(r.wallSeconds)) + " s of wall time";
    // A run that exited with 0 did not fail by its own account, so the reason is what was wrong
    // with its report.
    if (status == "failed" && r.ending == SimRunResult::Ending::Exited && r.exitCode == 0) error = why;
  }
  line["error"] = error.empty() ? Json(nullptr) : Json(error);
  line["report"] = report;
  // Without an indent the dump is a single line; line breaks inside the error text are escaped.
  return line.dump();
}

bool ParseRunLine(const std::string& text, RunLine& line, std::string& error) {
  // Clears a reused RunLine, so nothing of an earlier line survives. The text is kept even if
  // parsing fails.
  line = RunLine{};
  line.text = text;
  if (std::string deep = engine::JsonNestingError(text); !deep.empty()) {
    error = deep;
    return false;
  }
  const Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  if (!Get(j, "plan", line.plan) || !Get(j, "job", line.job) || !Get(j, "jobs", line.jobs) ||
      !Get(j, "variant", line.variant) || !Get(j, "seed", line.seed) || !Get(j, "status", line.status) ||
      line.job < 0 || line.job >= line.jobs) {
    error = "not a sweep's line (plan, job, jobs, variant, seed and status are needed)";
    return false;
  }
  auto report = j.find("report");
  // A line without a report is still valid; hasReport stays false and the report's fields keep
  // their defaults.
  if (report == j.end() || !report->is_object()) return true;
  const Json& r = *report;
  line.hasReport = true;
  Get(r, "game_seconds", line.gameSeconds);
  // Goes through a local, so a missing or null time leaves the field as it was reset.
  if (double at = 0; Get(r, "finished_at_seconds", at)) line.finishedAtSeconds = at;
  if (auto p = r.find("purchases"); p != r.end() && p->is_array()) line.purchases = static_cast<int>(p->size());
  Get(r, "restarts", line.restarts);
  if (auto l = r.find("money_ledger"); l != r.end() && l->is_object()) {
    RunLine::Ledger& d = line.ledger;
    Get(*l, "start", d.start);
    Get(*l, "paid_into_piles", d.paidIntoPiles);
    Get(*l, "collected", d.collected);
    Get(*l, "spent", d.spent);
    Get(*l, "in_piles", d.inPiles);
    Get(*l, "balance", d.balance);
    Get(*l, "rewards", d.rewards);
    Get(*l, "lost_to_kill", d.lostToKill);
    Get(*l, "lost_to_kill_in_piles", d.lostToKillInPiles);
  }
  // Keeps the first two entries, game seconds and money; a sample of another shape is skipped.
  if (auto s = r.find("samples"); s != r.end() && s->is_array())
    for (const Json& sample : *s)
      if (sample.is_array() && sample.size() >= 2 && sample[0].is_number() && sample[1].is_number())
        line.money.emplace_back(sample[0].get<double>(), sample[1].get<long long>());
  return true;
}

}  // namespace sweep
