/*
 * Measures one stretch of play and renders the result as JSON. Play starts with baselines of the
 * clock, the money ledger, the piles and the progress counters; each frame is then compared with
 * them, while a log sink counts admissions, graduations and quests as their lines appear. The
 * closing step subtracts the baselines, so that what happened before play stays out of the totals.
 * Begin has to come before AfterFrame, and Finish last, while the world and the save still stand.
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
#include "game/Utils/FinishZone.h"
#include "game/Utils/MoneyLedger.h"

namespace sim {

namespace {

constexpr double kSampleEvery = 10.0;  // game seconds between two chart samples
// The game's own log lines the record counts (the enter table, the exit table, the quest line).
constexpr const char* kAdmitted = " admitted to ";
// The counts rest on these exact words: if the game's log wording changes, they stay at zero
// without an error.
constexpr const char* kGraduated = " left the school and paid ";
constexpr const char* kQuestCompleted = "Quest completed: ";
constexpr const char* kPlayerLevel = "PlayerLevel";

// Seconds in the report: to the hundredth, so that the text stays short and readable.
double Seconds(double s) { return std::round(s * 100.0) / 100.0; }

// Null while there is no save; the readers below then fall back to no money and level 1.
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
  // The digits are grouped without the sign, which is put in front at the end, so that it does not
  // shift the commas.
  std::string digits = std::to_string(v < 0 ? -v : v), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes where the digits still to come are a multiple of three: in 12345 that is at i =
    // 2, giving 12,345. The i > 0 test prevents a leading comma in 123456.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return v < 0 ? "-" + out : out;
}

// ordered_json keeps keys in the order they are assigned, where the plain json type sorts them, so
// the order of these statements is the report's layout.
std::string ReportJson(const RunRecord& r) {
  using Json = nlohmann::ordered_json;
  Json j;
  j["game_seconds"] = Seconds(r.gameSeconds);
  j["wall_seconds"] = Seconds(r.wallSeconds);
  j["frames"] = r.frames;
  j["seed"] = r.seed;
  j["finished"] = r.finished;
  // An unfinished run writes null and keeps the key. Both branches are wrapped in Json because ?:
  // needs a common type.
  j["finished_at_seconds"] = r.finishedAtSeconds ? Json(Seconds(*r.finishedAtSeconds)) : Json(nullptr);
  // Made an array at once, so that a run without quests writes [] and not null; the same holds for
  // the progress object and the purchases.
  Json quests = Json::array();
  for (const auto& q : r.quests) quests.push_back({{"name", q.name}, {"completed_at_seconds", Seconds(q.atSeconds)}});
  j["quests"] = quests;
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
  const RunRecord::Ledger& l = r.ledger;
  j["money_ledger"] = {{"start", l.start},         {"paid_into_piles", l.paidIntoPiles},
                       {"collected", l.collected}, {"spent", l.spent},
                       {"in_piles", l.inPiles},    {"balance", l.balance},
                       {"rewards", l.rewards}};
  return j.dump(2) + "\n";
}

// ---- the recorder ----

RunRecorder::RunRecorder(std::uint32_t seed) { _record.seed = seed; }

// The sink holds `this`, so it must be gone before the recorder is. This covers a run that ends
// early without Finish, which itself resets the id to -1.
RunRecorder::~RunRecorder() {
  if (_logSink >= 0) engine::Log::RemoveSink(_logSink);
}

void RunRecorder::Begin() {
  engine::Engine& world = engine::Engine::Current();
  _startTime = engine::Time::GameTime();
  _lastProgressAt = _startTime;
  _nextSampleAt = _startTime;
  const game::MoneyLedger& ledger = game::MoneyLedger::Get();
  _ledgerPaidAtStart = ledger.PaidIntoPiles();
  _ledgerCollectedAtStart = ledger.CollectedFromPiles();
  _ledgerRewardsAtStart = ledger.Rewards();
  _ledgerSpentAtStart = ledger.SpentTotal();
  // Purchases made before play lie below this index; AfterFrame and Finish both start reading from
  // it.
  _purchasesAtStart = ledger.Purchases().size();
  _inPilesAtStart = MoneyInPiles();
  if (game::SaveFile* save = Save()) _record.ledger.start = save->money();
  // A finish zone may have no plate. The names kept here are what AfterFrame looks for among the
  // purchases.
  for (game::FinishZone* zone : world.FindObjectsOfType<game::FinishZone>(true))
    if (game::UpgradePlate* plate = zone->GetUpgradePlate()) _finishProgresses.push_back(plate->Progress());
  // Called for its side effect: it stores the counters as they stand, so levels already in a
  // loaded save do not count as progress.
  ProgressRose();
  _logSink = engine::Log::AddSink([this](const engine::LogEntry& e) {
    if (e.level == engine::LogLevel::Info) OnLogLine(e.message);
  });
  _begun = true;
  Sample();
}

void RunRecorder::OnLogLine(const std::string& line) {
  if (line.find(kAdmitted) != std::string::npos) ++_record.studentsAdmitted;
  if (line.find(kGraduated) != std::string::npos) ++_record.studentsGraduated;
  if (line.rfind(kQuestCompleted, 0) == 0) {
    std::string name = line.substr(std::char_traits<char>::length(kQuestCompleted));
    // The last " (#" and what follows is dropped: "Quest completed: Cook soup (#4)" is recorded as
    // "Cook soup".
    if (auto cut = name.rfind(" (#"); cut != std::string::npos) name.resize(cut);
    _record.quests.push_back({name, PlaySeconds()});
  }
}

double RunRecorder::PlaySeconds() const { return _begun ? engine::Time::GameTime() - _startTime : 0.0; }

double RunRecorder::SecondsWithoutProgress() const { return engine::Time::GameTime() - _lastProgressAt; }

int RunRecorder::Money() const {
  game::SaveFile* save = Save();
  return save ? save->money() : 0;
}

int RunRecorder::PlayerLevel() const {
  game::SaveFile* save = Save();
  return save ? save->progress().Get(kPlayerLevel) + 1 : 1;
}

std::string RunRecorder::QuestText() const {
  auto* quests = engine::Engine::Current().FindObjectOfType<game::QuestsController>();
  game::Quest* quest = quests ? quests->CurrentQuest() : nullptr;
  return quest ? quest->DisplayDescription : std::string();
}

// Compares the counters with those of the previous call and then replaces them, so a rise is
// reported once and whoever calls uses it up.
bool RunRecorder::ProgressRose() {
  game::SaveFile* save = Save();
  if (!save) return false;
  bool rose = false;
  std::vector<std::pair<std::string, int>> now(save->progress().begin(), save->progress().end());
  for (const auto& [name, level] : now) {
    auto was = std::find_if(_lastProgress.begin(), _lastProgress.end(), [&](const auto& p) { return p.first == name; });
    // A counter not seen before counts only when above zero. A fall is no rise but becomes the new
    // baseline, so 3, 0, 1 over three calls reports a rise at the last.
    if (was == _lastProgress.end() ? level > 0 : level > was->second) rose = true;
  }
  _lastProgress = std::move(now);
  return rose;
}

void RunRecorder::Sample() {
  _record.samples.push_back({PlaySeconds(), Money(), PlayerLevel()});
  // Advanced from the due time, not from now, so a sample taken a frame late does not push the
  // later ones back.
  _nextSampleAt += kSampleEvery;
}

void RunRecorder::AfterFrame() {
  ++_record.frames;
  const double now = engine::Time::GameTime();
  // The finishing plate's purchase is in the ledger at the end of its frame; the restart it
  // starts fades out first, so the world still shows the finished game here.
  const auto& purchases = game::MoneyLedger::Get().Purchases();
  if (!_record.finished && purchases.size() > _purchasesAtStart)
    for (std::size_t i = _purchasesAtStart; i < purchases.size(); ++i)
      if (std::find(_finishProgresses.begin(), _finishProgresses.end(), purchases[i].progress) !=
          _finishProgresses.end()) {
        _record.finished = true;
        // The time is the purchase's own stamp, moved to the start of play, like the times in the
        // purchase list.
        _record.finishedAtSeconds = purchases[i].atGameSeconds - _startTime;
      }
  // ProgressRose copies all the counters, so it runs on every 60th frame; a rise may be noticed up
  // to 59 frames late.
  if (_record.frames % 60 == 0 && ProgressRose()) _lastProgressAt = now;
  if (now >= _nextSampleAt) Sample();
}

const RunRecord& RunRecorder::Finish(double wallSeconds) {
  RunRecord& r = _record;
  r.gameSeconds = PlaySeconds();
  r.wallSeconds = wallSeconds;
  // The closing sample lets the curves reach the end of the run, between two regular samples too.
  r.samples.push_back({r.gameSeconds, Money(), PlayerLevel()});
  r.playerLevel = PlayerLevel();
  r.money = Money();
  if (game::SaveFile* save = Save()) {
    r.keys = save->stars();
    r.progress.assign(save->progress().begin(), save->progress().end());
  }
  const game::MoneyLedger& ledger = game::MoneyLedger::Get();
  r.purchases.clear();
  for (std::size_t i = _purchasesAtStart; i < ledger.Purchases().size(); ++i) {
    const auto& p = ledger.Purchases()[i];
    r.purchases.push_back({p.progress, p.level, p.cost, p.atGameSeconds - _startTime});
  }
  RunRecord::Ledger& l = r.ledger;
  l.rewards = ledger.Rewards() - _ledgerRewardsAtStart;
  // Example: 50 in piles at the start, 200 paid in, 180 picked up and 30 in rewards give 200 + 50
  // + 30 = 280 paid and 180 + 30 = 210 collected, with 70 left in piles; 210 + 70 = 280. Rewards
  // must be on both sides for the sum to close.
  l.paidIntoPiles = ledger.PaidIntoPiles() - _ledgerPaidAtStart + _inPilesAtStart + l.rewards;
  l.collected = ledger.CollectedFromPiles() - _ledgerCollectedAtStart + l.rewards;
  l.spent = ledger.SpentTotal() - _ledgerSpentAtStart;
  l.inPiles = MoneyInPiles();
  l.balance = r.money;
  if (_logSink >= 0) engine::Log::RemoveSink(_logSink);
  _logSink = -1;
  return r;
}

}  // namespace sim
