#pragma once
// What one simulator run leaves for designers: the record of the run (times, quests, purchases,
// the money's road, samples of money and player level) and its two renderings, the report (JSON)
// and the chart (SVG). RunRecorder fills the record from the world while the run goes on.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class Engine;
}

namespace sim {

struct SavedMoney;

struct RunRecord {
  /// Where a bot spent the most time during one quest (what its Doing() said longest).
  struct Stall {
    std::string doing;
    double seconds = 0;
  };
  struct QuestDone {
    std::string name;
    double atSeconds = 0;
    double tookSeconds = 0;  ///< Since the quest before it was completed (or play began).
    Stall stall;             ///< With a bot: its longest activity during the quest.
  };
  /// The quest still open when the run ended, with a bot's longest activity in it.
  struct QuestOpen {
    std::string name;  ///< As the quest panel shows it.
    double forSeconds = 0;
    Stall stall;
  };
  struct Purchase {
    std::string progress;
    int level = 0;
    int cost = 0;
    double atSeconds = 0;
  };
  /// The money's road, over every game of the run (a restart starts a new one). Two identities
  /// hold when nothing is made or lost:
  ///   start + collected − spent − lostToKill = balance
  ///   paidIntoPiles = collected + inPiles + lostToKillInPiles
  /// `balance` and `inPiles` are read back from the save the run leaves on disk, so the identities
  /// also check that the game wrote what it holds.
  struct Ledger {
    long long start = 0;          ///< The balance when play began.
    long long paidIntoPiles = 0;  ///< Fees, tips and exit rewards paid into piles, plus the rewards (below) and what
                                  ///< lay in piles when play began.
    long long collected = 0;      ///< Credited to the balance: from piles, plus the rewards.
    long long spent = 0;          ///< Taken by purchases (plates and panel rows).
    long long inPiles = 0;        ///< Waiting in piles at the end (on disk).
    long long balance = 0;        ///< The balance at the end (on disk).
    long long rewards =
        0;  ///< Level-up and quest rewards, paid straight into the balance (paid and collected at once).
    /// What the kills took: at each kill, the balance the game held minus the one on disk that the
    /// next game started from (the money made since the last save; negative when a purchase since
    /// then was undone). 0 without kills: a quit writes what the game holds.
    long long lostToKill = 0;
    long long lostToKillInPiles = 0;  ///< The same for the money waiting in piles.
  };
  struct Sample {
    double atSeconds = 0;
    int money = 0;
    int playerLevel = 1;
  };

  std::uint32_t seed = 1;
  /// The run's --set overrides as given (the report lists them only when there are some).
  std::vector<std::string> overrides;
  /// The report lists `samples` too (--report-samples).
  bool listSamples = false;
  long long frames = 0;    ///< Frames of play (the boots not counted).
  double gameSeconds = 0;  ///< Game time of play, summed over the games of the run.
  double wallSeconds = 0;  ///< Wall time of play; the only figure that differs between equal runs.
  bool finished = false;   ///< The finishing plate was bought.
  std::optional<double> finishedAtSeconds;
  std::vector<QuestDone> quests;  ///< In completion order.
  std::optional<QuestOpen> questOpen;
  int playerLevel = 1;  ///< As the player counts it (the "PlayerLevel" counter + 1).
  int money = 0;
  int keys = 0;
  std::vector<std::pair<std::string, int>> progress;  ///< Every counter, in the save's order.
  int studentsAdmitted = 0;
  int studentsGraduated = 0;
  std::vector<Purchase> purchases;  ///< In purchase order (a purchase a kill undid stays listed).
  int restarts = 0;                 ///< Times the game was quit or killed and started again.
  int kills = 0;                    ///< Of those, the kills.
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
/// is up, AfterFrame after every frame of play, EndPlay after the last; a restart is EndGame while
/// the old world stands, then Resume once the new game's level is up; Finish at the end, after
/// the last save was written.
class RunRecorder {
 public:
  explicit RunRecorder(std::uint32_t seed);
  ~RunRecorder();
  RunRecorder(const RunRecorder&) = delete;
  RunRecorder& operator=(const RunRecorder&) = delete;

  /// Play begins now: the start balance, the finishing plates, the baselines.
  void Begin();
  void AfterFrame();
  /// What the bot said it was doing this frame (a frame's worth of time goes to it).
  void NoteDoing(const std::string& doing);
  /// The game is about to go (quit or killed): its part of the ledger, its purchases, the
  /// balance and piles it holds.
  void EndGame();
  /// A new game is up after a restart; `disk` is what the old one left on disk (read before the
  /// new one booted). Logs a warning when the new game does not hold what the disk held.
  void Resume(const SavedMoney& disk, bool killed);
  /// Play is over; the game time stops counting here (a settle may follow).
  void EndPlay();
  /// The record at the end (the world still standing); `disk` is the save the run leaves.
  const RunRecord& Finish(double wallSeconds, const SavedMoney& disk);

  /// The finishing plate has been bought.
  bool Finished() const { return _record.finished; }
  /// Game seconds of play since the run began (every game of it).
  double PlaySeconds() const;
  /// Game seconds of play since a progress counter last rose (or play began).
  double SecondsWithoutProgress() const;
  /// The store ids of the current world's money piles.
  std::vector<std::string> PileIds() const;
  /// For the progress line.
  int Money() const;
  int PlayerLevel() const;
  std::string QuestText() const;

 private:
  void BeginGame();
  void OnLogLine(const std::string& line);
  void Sample();
  bool ProgressRose();

  RunRecord _record;
  // The current game's clock: play seconds = _playBefore + (game time − _gameStart).
  double _gameStart = 0;
  double _playBefore = 0;
  bool _inGame = false;
  double _playEnd = -1;                           // set by EndPlay
  double _lastProgressAt = 0, _nextSampleAt = 0;  // play seconds
  // The ledger of the games that went, and the current game's baselines in its own MoneyLedger.
  long long _paid = 0, _collected = 0, _rewards = 0, _spent = 0;
  long long _paidAtStart = 0, _collectedAtStart = 0, _rewardsAtStart = 0, _spentAtStart = 0;
  std::size_t _purchasesAtStart = 0, _purchasesSeen = 0;
  long long _inPilesAtStart = 0;
  long long _endBalance = 0, _endInPiles = 0;  // what the last game that went held
  std::vector<std::string> _finishProgresses;
  std::unordered_map<std::string, int> _lastProgress;  // the counters at the last look, by name
  int _logSink = -1;
  // The bot's activities during the open quest: seconds per Doing(), and when the quest began.
  std::vector<std::pair<std::string, double>> _doing;
  double _questSince = 0;
  RunRecord::Stall LongestDoing() const;
};

}  // namespace sim
