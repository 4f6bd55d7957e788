#pragma once
// A check over a content folder: does a restart give back what was bought? It plays the level's
// purchases one after another in a world of its own (each upgrade module whose next level is
// offered, as its plate would buy it; then the counters only progress switches watch, raised and
// broadcast as a progress caller would), lets each settle, and after every raise starts a fresh
// world on the save the first one writes. The objects active in the two must be the same.
//
// Compared are the objects the content authors (every scene file's objects and the template
// copies placed in them), by path; not copies the game makes while it runs (students, coins,
// effects), not the screen's canvases (windows and popups open and close with play, not with
// progress) and not the quest guidance at the stations (it follows the quest line, which the save
// holds). A mismatch is reported once, at the raise after which it first shows.

#include <filesystem>
#include <string>
#include <vector>

namespace game {

struct RestoreCheckOptions {
  std::filesystem::path contentRoot;  ///< The content checked; empty: the build's own content/.
  float settleSeconds = 1.0f;  ///< Quiet game seconds (no reveal running, no window) that count as settled. Default 1.
  float maxSettleSeconds = 30.0f;  ///< Game seconds after which a world counts as settled anyway. Default 30.
  int maxRaises = 1000;            ///< Raises at most (a guard against content that never ends). Default 1000.
};

struct RestoreMismatch {
  std::string raise;                      ///< The raise after which it shows: "ClassRoom0Seats to 2".
  std::vector<std::string> onlyLive;      ///< Active after reaching it live, inactive after the restart.
  std::vector<std::string> onlyRestored;  ///< Active after the restart only.
};

struct RestoreCheckResult {
  std::string error;                ///< Why the check could not run (content did not load, …); empty if it ran.
  std::vector<std::string> raises;  ///< Every raise made, in order.
  std::vector<RestoreMismatch> mismatches;

  bool Passed() const { return error.empty() && mismatches.empty(); }
  /// A report for a designer: the error, or each mismatch with its objects.
  std::string Describe() const;
};

RestoreCheckResult CheckRestore(const RestoreCheckOptions& options = {});

}  // namespace game
