/*
 * Records a simulated run that may span several games, since each restart brings a fresh clock and
 * money ledger. Begin opens the first game, AfterFrame follows it, EndGame folds its figures into
 * running totals, and Resume opens the next; Finish closes the last game and fills in the record
 * that ReportJson prints. Times are play seconds, which run on across restarts. Quests and
 * students are counted from the game's log lines, money from the ledger, the save and the piles.
 */
#include "sim/RunRecord.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "game/Backpack/DropZones/MoneyStack.h"
#include "game/Level/UpgradePlate.h"
#include "game/Quests/Quest.h"
#include "game/Quests/QuestsController.h"
#include "game/Save/SaveFile.h"
#include "game/Utils/Extensions/IntExtensions.h"
#include "game/Utils/FinishZone.h"
#include "game/Utils/MoneyLedger.h"
#include "sim/SavedMoney.h"

namespace sim {

namespace {

constexpr double kSampleEvery = 10.0;  // game seconds between two chart samples
// The game's own log lines the record counts (the enter table, the exit table, the quest line).
constexpr const char* kAdmitted = " admitted to ";
// These texts must match the game's log wording exactly: if a message changes there, its count
// here silently stays at zero.
constexpr const char* kGraduated = " left the school and paid ";
constexpr const char* kQuestCompleted = "Quest completed: ";
constexpr const char* kPlayerLevel = "PlayerLevel";

// Seconds in the report: to the hundredth, so that the text stays short and readable.
double Seconds(double s) { return std::round(s * 100.0) / 100.0; }

// Null when no save exists. Callers then fall back: Money to 0, PlayerLevel to 1, ProgressRose to
// false.
game::SaveFile* Save() { return game::SaveFile::HasInstance() ? &game::SaveFile::Instance() : nullptr; }

long long MoneyInPiles() {
  long long total = 0;
  for (game::MoneyStack* pile : engine::Engine::Current().FindObjectsOfType<game::MoneyStack>(true))
    total += pile->SavedStack();
  return total;
}

}  // namespace

// ---- the report ----

std::string Thousands(long long v) {
  // The sign is taken off first so that it does not count as a digit.
  std::string digits = std::to_string(v < 0 ? -v : v), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits left, itself included, are a multiple of three:
    // 1234567 gets one with 6 left and one with 3 left, giving 1,234,567. The test on i keeps 123
    // from becoming ",123".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return v < 0 ? "-" + out : out;
}

std::string ReportJson(const RunRecord& r) {
  using Json = nlohmann::ordered_json;
  // The ordered type writes keys in the order they are assigned below, so moving a line moves it
  // in the report.
  Json j;
  j["game_seconds"] = Seconds(r.gameSeconds);
  j["wall_seconds"] = Seconds(r.wallSeconds);
  j["frames"] = r.frames;
  j["seed"] = r.seed;
  // Overrides and samples are left out when not wanted, while an unknown finish time or open quest
  // is written as null.
  if (!r.overrides.empty()) j["overrides"] = r.overrides;
  j["finished"] = r.finished;
  j["finished_at_seconds"] = r.finishedAtSeconds ? Json(Seconds(*r.finishedAtSeconds)) : Json(nullptr);
  // Starting from an explicit array, and from an object for progress, makes an empty list print as
  // [] or {} instead of null.
  Json quests = Json::array();
  auto stall = [](const RunRecord::Stall& s) {
    return s.doing.empty() ? Json(nullptr) : Json({{"doing", s.doing}, {"seconds", Seconds(s.seconds)}});
  };
  for (const auto& q : r.quests)
    quests.push_back({{"name", q.name},
                      {"completed_at_seconds", Seconds(q.atSeconds)},
                      {"took_seconds", Seconds(q.tookSeconds)},
                      {"longest_activity", stall(q.stall)}});
  j["quests"] = quests;
  j["quest_open"] = r.questOpen ? Json({{"name", r.questOpen->name},
                                        {"for_seconds", Seconds(r.questOpen->forSeconds)},
                                        {"longest_activity", stall(r.questOpen->stall)}})
                                : Json(nullptr);
  j["player_level"] = r.playerLevel;
  j["money"] = r.money;
  j["keys"] = r.keys;
  Json progress = Json::object();
  for (const auto& [name, level] : r.progress) progress[name] = level;
  j["progress"] = progress;
  j["students_admitted"] = r.studentsAdmitted;
  j["students_graduated"] = r.studentsGraduated;
  Json purchases = Json::array();
  for (const auto& p : r.purchases)
    purchases.push_back(
        {{"progress", p.progress}, {"level", p.level}, {"cost", p.cost}, {"at_seconds", Seconds(p.atSeconds)}});
  j["purchases"] = purchases;
  j["restarts"] = r.restarts;
  j["kills"] = r.kills;
  const RunRecord::Ledger& l = r.ledger;
  j["money_ledger"] = {{"start", l.start},
                       {"paid_into_piles", l.paidIntoPiles},
                       {"collected", l.collected},
                       {"spent", l.spent},
                       {"in_piles", l.inPiles},
                       {"balance", l.balance},
                       {"rewards", l.rewards},
                       {"lost_to_kill", l.lostToKill},
                       {"lost_to_kill_in_piles", l.lostToKillInPiles}};
  // [game seconds, money, player level] for each sample: what a sweep draws money over time from.
  if (r.listSamples) {
    Json samples = Json::array();
    for (const auto& s : r.samples) samples.push_back({Seconds(s.atSeconds), s.money, s.playerLevel});
    j["samples"] = samples;
  }
  return j.dump(2) + "\n";
}

// ---- the recorder ----

RunRecorder::RunRecorder(std::uint32_t seed) { _record.seed = seed; }

// The sink captures this, so it must be gone before the recorder is, even if Finish was never
// called.
RunRecorder::~RunRecorder() {
  if (_logSink >= 0) engine::Log::RemoveSink(_logSink);
}

// The opening balance and piles are read once, here, because BeginGame runs again after each
// restart and must not overwrite them.
void RunRecorder::Begin() {
  if (game::SaveFile* save = Save()) _record.ledger.start = save->money();
  _inPilesAtStart = MoneyInPiles();
  _logSink = engine::Log::AddSink([this](const engine::LogEntry& e) {
    if (e.level == engine::LogLevel::Info) OnLogLine(e.message);
  });
  BeginGame();
}

// Each game has its own clock and its own MoneyLedger, both starting afresh: the record counts
// from this game's values at the start of its play.
void RunRecorder::BeginGame() {
  engine::Engine& world = engine::Engine::Current();
  _gameStart = engine::Time::GameTime();
  _inGame = true;
  // A restart also sets the time without progress back to zero.
  _lastProgressAt = PlaySeconds();
  const game::MoneyLedger& ledger = game::MoneyLedger::Get();
  _paidAtStart = ledger.PaidIntoPiles();
  _collectedAtStart = ledger.CollectedFromPiles();
  _rewardsAtStart = ledger.Rewards();
  _spentAtStart = ledger.SpentTotal();
  // Purchases already in the ledger are skipped, both by the finish check and by the list EndGame
  // copies.
  _purchasesAtStart = _purchasesSeen = ledger.Purchases().size();
  // Rebuilt for each game: AfterFrame recognises the finish by a purchase whose progress name is
  // in this list.
  _finishProgresses.clear();
  for (game::FinishZone* zone : world.FindObjectsOfType<game::FinishZone>(true))
    if (game::UpgradePlate* plate = zone->GetUpgradePlate()) _finishProgresses.push_back(plate->Progress());
  // Called only to take the current levels as the baseline; the answer does not matter here.
  ProgressRose();
  // Only the first game gets an opening sample, so a restart adds no extra point to the chart.
  if (_record.samples.empty()) Sample();
}

// Must run while the game that is ending is still the current one, since the ledger and the piles
// are read from it. A second call does nothing, so totals are not added twice.
void RunRecorder::EndGame() {
  if (!_inGame) return;
  const game::MoneyLedger& ledger = game::MoneyLedger::Get();
  // Only the growth since BeginGame is added, so the totals cover all the games played so far.
  _paid += ledger.PaidIntoPiles() - _paidAtStart;
  _collected += ledger.CollectedFromPiles() - _collectedAtStart;
  _rewards += ledger.Rewards() - _rewardsAtStart;
  _spent += ledger.SpentTotal() - _spentAtStart;
  for (std::size_t i = _purchasesAtStart; i < ledger.Purchases().size(); ++i) {
    const auto& p = ledger.Purchases()[i];
    // Moves the purchase from the game's clock to play time: with 100 s played before, a start at
    // 2 and a purchase at 32, it is recorded at 130. This relies on _playBefore not yet having
    // been advanced below.
    _record.purchases.push_back({p.progress, p.level, p.cost, _playBefore + p.atGameSeconds - _gameStart});
  }
  // Kept for Resume, which compares them with the disk after this world is gone.
  _endBalance = Money();
  _endInPiles = MoneyInPiles();
  _playBefore = PlaySeconds();
  _inGame = false;
}

// Expects EndGame to have run for the old game and the new one to be loaded.
void RunRecorder::Resume(const SavedMoney& disk, bool killed) {
  ++_record.restarts;
  if (killed) {
    ++_record.kills;
    // What the game held at its end but the disk did not is the loss: 500 held and 420 saved adds
    // 80. Several kills add up.
    _record.ledger.lostToKill += _endBalance - disk.balance;
    _record.ledger.lostToKillInPiles += _endInPiles - disk.inPiles;
  }
  // The new game must start from the disk: a difference is the game's, and the ledger shows it.
  const long long balance = Money(), inPiles = MoneyInPiles();
  if (!disk.ok)
    engine::Log::Warning("sim: after restart " + std::to_string(_record.restarts) +
                         " the save could not be read back: " + disk.error);
  else if (balance != disk.balance || inPiles != disk.inPiles)
    engine::Log::Warning("sim: after restart " + std::to_string(_record.restarts) + " the game holds " +
                         std::to_string(balance) + " and " + std::to_string(inPiles) + " in piles, the save on disk " +
                         std::to_string(disk.balance) + " and " + std::to_string(disk.inPiles));
  // Comes last, so that the new game's ledger and clock become the baseline.
  BeginGame();
}

void RunRecorder::OnLogLine(const std::string& line) {
  if (line.find(kAdmitted) != std::string::npos) ++_record.studentsAdmitted;
  if (line.find(kGraduated) != std::string::npos) ++_record.studentsGraduated;
  // The quest line must begin with this text, whereas the two above may hold theirs anywhere.
  if (line.rfind(kQuestCompleted, 0) == 0) {
    std::string name = line.substr(std::char_traits<char>::length(kQuestCompleted));
    // Cuts the number off the end: "Desk (#3)" becomes "Desk". Searching from the right leaves an
    // earlier " (#" in the name itself alone.
    if (auto cut = name.rfind(" (#"); cut != std::string::npos) name.resize(cut);
    const double now = PlaySeconds();
    _record.quests.push_back({name, now, now - _questSince, LongestDoing()});
    _questSince = now;
    // The tally is per quest, so it is emptied only after LongestDoing has read it.
    _doing.clear();
  }
}

double RunRecorder::PlaySeconds() const {
  // Once EndPlay has run the clock stands still, even if the world goes on.
  if (_playEnd >= 0) return _playEnd;
  return _inGame ? _playBefore + engine::Time::GameTime() - _gameStart : _playBefore;
}

double RunRecorder::SecondsWithoutProgress() const { return PlaySeconds() - _lastProgressAt; }

std::vector<std::string> RunRecorder::PileIds() const {
  std::vector<std::string> ids;
  // Piles that share an id are listed once, in the order found.
  for (game::MoneyStack* pile : engine::Engine::Current().FindObjectsOfType<game::MoneyStack>(true))
    if (std::find(ids.begin(), ids.end(), pile->GetId()) == ids.end()) ids.push_back(pile->GetId());
  return ids;
}

int RunRecorder::Money() const {
  game::SaveFile* save = Save();
  return save ? save->money() : 0;
}

int RunRecorder::PlayerLevel() const {
  game::SaveFile* save = Save();
  // The stored counter starts at 0 while levels are shown from 1, so a counter of 4 means level 5.
  // The saturating add avoids overflow at the top of the range.
  return save ? game::IntExtensions::SaturatingAdd(save->progress().Get(kPlayerLevel), 1) : 1;
}

std::string RunRecorder::QuestText() const {
  auto* quests = engine::Engine::Current().FindObjectOfType<game::QuestsController>();
  game::Quest* quest = quests ? quests->CurrentQuest() : nullptr;
  return quest ? quest->DisplayDescription : std::string();
}

// Compares the counters with those of the previous call and then makes them the new baseline, so a
// rise is reported once. A drop is stored too, so climbing back after a loss counts as progress
// again.
bool RunRecorder::ProgressRose() {
  game::SaveFile* save = Save();
  if (!save) return false;
  bool rose = false;
  const game::OrderedIntMap& now = save->progress();
  for (const auto& [name, level] : now) {
    auto [was, added] = _lastProgress.try_emplace(name, level);
    // A counter seen for the first time counts as a rise only if it is already above 0.
    if (added ? level > 0 : level > was->second) rose = true;
    was->second = level;
  }
  // A counter removed since (a failed quest, a reset) reads 0 again: forget what it was.
  if (_lastProgress.size() != now.Size())
    std::erase_if(_lastProgress, [&now](const auto& p) { return !now.Contains(p.first); });
  return rose;
}

void RunRecorder::Sample() {
  _record.samples.push_back({PlaySeconds(), Money(), PlayerLevel()});
  // Moves on by a fixed step and not from the current time, so late samples do not shift the later
  // ones.
  _nextSampleAt += kSampleEvery;
}

void RunRecorder::AfterFrame() {
  ++_record.frames;
  const double now = PlaySeconds();
  // The finishing plate's purchase is in the ledger at the end of its frame; the restart it
  // starts fades out first, so the world still shows the finished game here.
  const auto& purchases = game::MoneyLedger::Get().Purchases();
  for (; _purchasesSeen < purchases.size(); ++_purchasesSeen)
    if (!_record.finished && std::find(_finishProgresses.begin(), _finishProgresses.end(),
                                       purchases[_purchasesSeen].progress) != _finishProgresses.end()) {
      // The first finishing purchase wins, and its own time is used, not the frame's.
      _record.finished = true;
      _record.finishedAtSeconds = _playBefore + purchases[_purchasesSeen].atGameSeconds - _gameStart;
    }
  // Counters are compared only every 60th frame, so a rise may be noticed up to 60 frames late.
  if (_record.frames % 60 == 0 && ProgressRose()) _lastProgressAt = now;
  if (now >= _nextSampleAt) Sample();
}

// Call once a frame: each call adds 1/60 s, so 90 calls make 1.5 s. An activity that is taken up
// again adds to its old entry, which makes this a total and not an unbroken stretch.
void RunRecorder::NoteDoing(const std::string& doing) {
  constexpr double kFrame = 1.0 / 60.0;
  for (auto& [what, seconds] : _doing)
    if (what == doing) {
      seconds += kFrame;
      return;
    }
  _doing.emplace_back(doing, kFrame);
}

// On a tie the activity noted first wins.
RunRecord::Stall RunRecorder::LongestDoing() const {
  RunRecord::Stall longest;
  for (const auto& [what, seconds] : _doing)
    if (seconds > longest.seconds) longest = {what, seconds};
  return longest;
}

void RunRecorder::EndPlay() { _playEnd = PlaySeconds(); }

const RunRecord& RunRecorder::Finish(double wallSeconds, const SavedMoney& disk) {
  RunRecord& r = _record;
  // Fixes the end time first, so everything below uses the same moment.
  if (_playEnd < 0) EndPlay();
  r.gameSeconds = _playEnd;
  r.wallSeconds = wallSeconds;
  if (!r.finished)
    if (std::string open = QuestText(); !open.empty())
      r.questOpen = RunRecord::QuestOpen{open, _playEnd - _questSince, LongestDoing()};
  r.playerLevel = PlayerLevel();
  r.money = Money();
  // The closing sample is added whatever the sampling step, so the chart reaches the end of the
  // run.
  r.samples.push_back({r.gameSeconds, r.money, r.playerLevel});
  if (game::SaveFile* save = Save()) {
    r.keys = save->stars();
    r.progress.assign(save->progress().begin(), save->progress().end());
  }
  // Must come before the ledger is filled in, because it adds the last game's share to the totals.
  EndGame();
  RunRecord::Ledger& l = r.ledger;
  l.rewards = _rewards;
  // Money already lying in piles at the start counts as paid in. Rewards are added both here and
  // to collected, so they cancel in the difference: 50 at the start, 200 paid, 150 collected and
  // 30 in rewards give 280 and 180, which leaves 100 in piles.
  l.paidIntoPiles = _paid + _inPilesAtStart + _rewards;
  l.collected = _collected + _rewards;
  l.spent = _spent;
  // What the disk holds, not what the game says it holds: a save that did not write what the game
  // holds breaks the ledger's identities.
  if (!disk.ok) engine::Log::Error("sim: the save the run leaves cannot be read back: " + disk.error);
  l.inPiles = disk.inPiles;
  l.balance = disk.balance;
  if (_logSink >= 0) engine::Log::RemoveSink(_logSink);
  // Tells the destructor that the sink is already removed.
  _logSink = -1;
  return r;
}

}  // namespace sim
