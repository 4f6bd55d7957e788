#pragma once
// What one simulator run leaves for designers: the record of the run (times, quests, purchases,
// the money's road, samples of money and player level) and its two renderings, the report (JSON)
// and the chart (SVG). RunRecorder fills the record from the world while the run goes on.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Engine;
}

namespace sim {

struct RunRecord {
  struct QuestDone {
    std::string name;
    double atSeconds = 0;
  };
  struct Purchase {
    std::string progress;
    int level = 0;
    int cost = 0;
    double atSeconds = 0;
  };
  /// The money's road. Two identities hold when nothing is made or lost:
  /// start + collected − spent = balance, and paidIntoPiles = collected + inPiles.
  struct Ledger {
    long long start = 0;          ///< The balance when play began.
    long long paidIntoPiles = 0;  ///< Fees, tips and exit rewards paid into piles, plus the rewards (below) and what
                                  ///< lay in piles when play began.
    long long collected = 0;      ///< Credited to the balance: from piles, plus the rewards.
    long long spent = 0;          ///< Taken by purchases (plates and panel rows).
    long long inPiles = 0;        ///< Waiting in piles at the end.
    long long balance = 0;        ///< The balance at the end.
    long long rewards =
        0;  ///< Level-up and quest rewards, paid straight into the balance (paid and collected at once).
  };
  struct Sample {
    double atSeconds = 0;
    int money = 0;
    int playerLevel = 1;
  };

  std::uint32_t seed = 1;
  long long frames = 0;    ///< Frames of play (the boot not counted).
  double gameSeconds = 0;  ///< Game time of play.
  double wallSeconds = 0;  ///< Wall time of play; the only figure that differs between equal runs.
  bool finished = false;   ///< The finishing plate was bought.
  std::optional<double> finishedAtSeconds;
  std::vector<QuestDone> quests;  ///< In completion order.
  int playerLevel = 1;            ///< As the player counts it (the "PlayerLevel" counter + 1).
  int money = 0;
  int keys = 0;
  std::vector<std::pair<std::string, int>> progress;  ///< Every counter, in the save's order.
  int studentsAdmitted = 0;
  int studentsGraduated = 0;
  std::vector<Purchase> purchases;  ///< In purchase order.
  Ledger ledger;
  std::vector<Sample> samples;  ///< Money and player level every few game seconds, and at the end.
};

/// The report: two-space indented JSON, the same text for the same record.
std::string ReportJson(const RunRecord& record);
/// The chart: money (left axis), player level (right axis) and purchases (marks) over game time.
std::string ChartSvg(const RunRecord& record);
/// `v` with commas between groups of three digits ("-12,345").
std::string Thousands(long long v);

/// Watches the current engine's world during a run and fills a RunRecord. Begin once the level
/// is up, AfterFrame after every frame of play, Finish at the end.
class RunRecorder {
 public:
  explicit RunRecorder(std::uint32_t seed);
  ~RunRecorder();
  RunRecorder(const RunRecorder&) = delete;
  RunRecorder& operator=(const RunRecorder&) = delete;

  /// Play begins now: the start balance, the finishing plates, the baselines.
  void Begin();
  void AfterFrame();
  /// The record at the end of play (the world still standing).
  const RunRecord& Finish(double wallSeconds);

  /// The finishing plate has been bought.
  bool Finished() const { return _record.finished; }
  /// Game seconds since play began.
  double PlaySeconds() const;
  /// Game seconds since a progress counter last rose (or play began).
  double SecondsWithoutProgress() const;
  /// For the progress line.
  int Money() const;
  int PlayerLevel() const;
  std::string QuestText() const;

 private:
  void OnLogLine(const std::string& line);
  void Sample();
  bool ProgressRose();

  RunRecord _record;
  double _startTime = 0;
  double _lastProgressAt = 0;
  double _nextSampleAt = 0;
  long long _ledgerPaidAtStart = 0, _ledgerCollectedAtStart = 0, _ledgerRewardsAtStart = 0, _ledgerSpentAtStart = 0;
  std::size_t _purchasesAtStart = 0;
  long long _inPilesAtStart = 0;
  std::vector<std::string> _finishProgresses;
  std::vector<std::pair<std::string, int>> _lastProgress;
  int _logSink = -1;
  bool _begun = false;
};

}  // namespace sim
