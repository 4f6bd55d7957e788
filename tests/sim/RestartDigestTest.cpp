// A world rebuilt from its save equals the world that wrote it. The bot plays the shipped campus;
// at frames drawn from the seed, and at the awkward moments (coins flying onto a plate or out of
// a pile, a payment's coins on their way, a student's take bar filling, the faculty or level-up
// window open, a worker leading students), the running game saves, a second game starts in the
// same process on a copy of that save, and the digest of the restored world (game::WorldDigest)
// must equal the digest the first world had when it saved. Then the first game plays on.
// One difference is the game's rule: restored students sit in their classroom, also those
// admitted and still on their way there, so the tutorial's count of students come into class
// rises to them (and the quest line may move on with it).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include "bot/BotPlayer.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Core/Object.h"
#include "engine/Scenes/Scene.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Services/Input.h"
#include "engine/Services/ScriptedInput.h"
#include "game/Backpack/DropZones/MoneyStack.h"
#include "game/GameSession.h"
#include "game/Level/UpgradePlate.h"
#include "game/Save/SaveFile.h"
#include "game/Save/WorldDigest.h"
#include "game/UI/FacultySelectUI.h"
#include "game/UI/LevelUpUI.h"
#include "game/Units/Students/Student.h"
#include "game/Units/Students/StudentTakeController.h"
#include "game/Units/Students/StudentsManager.h"
#include "game/Units/Workers/BaseWorker.h"
#include "tests/Support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr float kFrameStep = 1.0f / 60.0f;
constexpr int kFramesPerMinute = 60 * 60;
constexpr int kMaxBootFrames = 60 * 60;
// A restored level settles once its students are seated and its switches have run: the digest
// is read when it has not changed for this many frames, at least this long after the level is up.
constexpr int kSettleMinFrames = 30;
constexpr int kSettleStableFrames = 15;
constexpr int kSettleMaxFrames = 600;

struct TempFolder : tests::TempFolder {
  TempFolder() : tests::TempFolder("restart") {}
};

bool LevelIsUp(game::GameSession& session) {
  engine::Scene* active = session.World().Scenes().GetActiveScene();
  return active && active->BuildIndex() > 1;
}

// Steps a started session until its level scene is the active one.
::testing::AssertionResult BootToLevel(game::GameSession& session) {
  for (int f = 0; f < kMaxBootFrames; ++f) {
    if (!session.Step(kFrameStep)) return ::testing::AssertionFailure() << session.Error();
    if (LevelIsUp(session)) return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "no level scene became active in " << kMaxBootFrames << " frames";
}

// The digest's lines as key -> value.
std::map<std::string, std::string> DigestLines(const std::string& digest) {
  std::map<std::string, std::string> lines;
  std::istringstream in(digest);
  for (std::string line; std::getline(in, line);)
    if (const auto eq = line.find('='); eq != std::string::npos) lines[line.substr(0, eq)] = line.substr(eq + 1);
  return lines;
}

// The restored world is the saved one, but for the tutorial's count of students come into class
// having risen (restored students sit in class) and the quest line's place, which may follow it.
bool SameButTheTutorialClassCount(const std::string& saved, const std::string& restored) {
  const std::string kCount = "progress.TutorialStudentsInClass";
  const std::set<std::string> follow = {kCount, "quest.current", "quest.index", "quest.saved", "quest.step"};
  const auto before = DigestLines(saved);
  const auto after = DigestLines(restored);
  std::set<std::string> keys;
  for (const auto& [k, v] : before) keys.insert(k);
  for (const auto& [k, v] : after) keys.insert(k);
  bool countRose = false;
  for (const std::string& k : keys) {
    const auto b = before.find(k);
    const auto a = after.find(k);
    const std::string vb = b == before.end() ? "" : b->second;
    const std::string va = a == after.end() ? "" : a->second;
    if (vb == va) continue;
    if (!follow.contains(k)) return false;
    if (k == kCount) countRose = std::atoi(va.c_str()) > std::atoi(vb.c_str());
  }
  return countRose;
}

struct Restored {
  std::string digest;
  std::string failure;              // empty when the game started and settled
  std::vector<std::string> errors;  // error lines the restored game logged
  int settleFrames = 0;
};

// Starts a second game on a copy of `save` (a settings.data) in `folder`, steps it until its
// level is up and settled, and reads its digest. The caller's current engine is given back.
Restored Restore(const fs::path& save, const fs::path& folder, const fs::path& content, std::uint32_t seed) {
  Restored out;
  engine::Engine* caller = engine::Engine::TryCurrent();
  {
    fs::create_directories(folder);
    fs::copy_file(save, folder / "settings.data", fs::copy_options::overwrite_existing);
    engine::LogCapture capture;
    game::GameSession session({folder, content, seed});
    session.World().MakeCurrent();
    if (!session.Start()) {
      out.failure = "the restored game did not start: " + session.Error();
    } else if (auto booted = BootToLevel(session); !booted) {
      out.failure = std::string("the restored game did not reach its level: ") + booted.message();
    } else {
      std::string last = game::WorldDigest(session.World());
      int stable = 0;
      for (int f = 1; f <= kSettleMaxFrames; ++f) {
        if (!session.Step(kFrameStep)) {
          out.failure = "the restored game stopped: " + session.Error();
          break;
        }
        std::string now = game::WorldDigest(session.World());
        stable = now == last ? stable + 1 : 0;
        last = std::move(now);
        out.settleFrames = f;
        if (f >= kSettleMinFrames && stable >= kSettleStableFrames) break;
      }
      if (out.failure.empty() && stable < kSettleStableFrames)
        out.failure = "the restored game did not settle in " + std::to_string(kSettleMaxFrames) + " frames";
      out.digest = last;
    }
    for (const engine::LogEntry& e : capture.Entries())
      if (e.level == engine::LogLevel::Error) out.errors.push_back(e.message);
  }
  if (caller) caller->MakeCurrent();
  return out;
}

// The awkward moments the running game is saved in, read from its live components.
class Moments {
 public:
  enum Kind { PlateCoins, PileGiving, PaymentCoins, Taking, FacultyWindow, LevelUpWindow, WorkerLeading, kKinds };
  static const char* Name(int kind) {
    static const char* names[] = {"coins flying onto a plate",      "coins flying out of a pile",
                                  "a payment's coins on their way", "a take bar filling",
                                  "the faculty window open",        "the level-up window open",
                                  "a worker leading students"};
    return names[kind];
  }

  void Find(const engine::Engine& world) {
    _plates.clear();
    _piles.clear();
    _workers.clear();
    for (auto* p : world.FindObjectsOfType<game::UpgradePlate>(true)) _plates.emplace_back(p);
    for (auto* p : world.FindObjectsOfType<game::MoneyStack>(true)) _piles.emplace_back(p);
    for (auto* w : world.FindObjectsOfType<game::BaseWorker>(true)) _workers.emplace_back(w);
    _manager = engine::Ref<game::StudentsManager>(world.FindObjectOfType<game::StudentsManager>(true));
    _faculty = engine::Ref<game::FacultySelectUI>(world.FindObjectOfType<game::FacultySelectUI>(true));
    _levelUp = engine::Ref<game::LevelUpUI>(world.FindObjectOfType<game::LevelUpUI>(true));
  }

  /// Which moments hold in this frame.
  std::vector<bool> Now() {
    std::vector<bool> now(kKinds, false);
    for (auto& p : _plates)
      if (p && p->IsUpgrading()) now[PlateCoins] = true;
    long long inPiles = 0;
    for (auto& p : _piles)
      if (p) {
        if (p->IsGiving()) now[PileGiving] = true;
        inPiles += p->SavedStack();
      }
    // A payment's coins fly for a while after the amount went into the pile.
    _sincePayment = inPiles > _lastInPiles ? 0 : _sincePayment + 1;
    _lastInPiles = inPiles;
    now[PaymentCoins] = _sincePayment < 20;
    if (auto* manager = _manager.Get())
      for (game::Student* s : manager->GetStudents()) {
        game::StudentTakeController& take = s->TakeController();
        if (take.Leader() && !take.IsFollowing()) now[Taking] = true;
      }
    now[FacultyWindow] = _faculty && _faculty->IsShown();
    now[LevelUpWindow] = _levelUp && _levelUp->IsShown();
    for (auto& w : _workers)
      if (w && w->GetGameObject().ActiveInHierarchy() && w->GetFollowersAmount() > 0) now[WorkerLeading] = true;
    return now;
  }

 private:
  std::vector<engine::Ref<game::UpgradePlate>> _plates;
  std::vector<engine::Ref<game::MoneyStack>> _piles;
  std::vector<engine::Ref<game::BaseWorker>> _workers;
  engine::Ref<game::StudentsManager> _manager;
  engine::Ref<game::FacultySelectUI> _faculty;
  engine::Ref<game::LevelUpUI> _levelUp;
  long long _lastInPiles = 0;
  int _sincePayment = 1000;
};

std::string Clock(long long frame) {
  const long long s = frame / 60;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", s / 60, s % 60);
  return text;
}

struct Mismatch {
  long long frame;
  std::string why, diff;
  std::vector<std::string> errors;
};

// The first world's play, with the restarts it is checked by.
struct RestartRun {
  std::uint32_t seed = 1;
  fs::path content;  // empty: the shipped campus
  int minutes = 10;
  int randomRestarts = 10;
  int restartsPerMoment = 3;
  int momentGapFrames = 60 * 60;  // at least this far apart within one kind
  /// Also restarts at the first frame this holds (asked every frame), and then stops playing.
  std::function<bool(engine::Engine&)> lastMoment;
  std::string lastName;

  int restarts = 0;
  std::map<std::string, int> restartsByWhy;
  double restoreSeconds = 0;  // wall time of all restarts
  std::vector<Mismatch> mismatches;
  bool lastSeen = false;
  std::string lastSavedDigest;  // the first world's digest at its last restart
};

void Play(RestartRun& run) {
  TempFolder folder;
  const fs::path data = folder.root / "play";
  auto input = std::make_shared<engine::ScriptedInput>();
  game::GameSession session({data, run.content, run.seed});
  engine::Engine& world = session.World();
  world.MakeCurrent();
  engine::Input::Set(input);
  ASSERT_TRUE(session.Start()) << session.Error();
  ASSERT_TRUE(BootToLevel(session));

  const long long frames = static_cast<long long>(run.minutes) * kFramesPerMinute;
  std::mt19937 rng(run.seed);
  std::set<long long> randomFrames;
  std::uniform_int_distribution<long long> anyFrame(60, frames);
  while (static_cast<int>(randomFrames.size()) < run.randomRestarts) randomFrames.insert(anyFrame(rng));

  Moments moments;
  moments.Find(world);
  std::vector<bool> before(Moments::kKinds, false);
  std::vector<long long> enteredAt(Moments::kKinds, -1), wantAt(Moments::kKinds, -1);
  std::vector<long long> lastRestart(Moments::kKinds, -1000000);
  std::vector<int> taken(Moments::kKinds, 0);
  std::uniform_int_distribution<int> into(0, 30);

  bot::BotPlayer bot;
  for (long long f = 1; f <= frames; ++f) {
    world.MakeCurrent();
    bot.Update();
    input->SetJoystick(bot.Stick());
    ASSERT_TRUE(session.Step(kFrameStep)) << session.Error();
    if (f % 3600 == 0) moments.Find(world);

    std::string why;
    if (randomFrames.count(f)) why = "a frame drawn from the seed";
    const std::vector<bool> now = moments.Now();
    for (int k = 0; k < Moments::kKinds; ++k) {
      if (now[k] && !before[k]) {
        enteredAt[k] = f;
        wantAt[k] = f + into(rng);
      }
      if (now[k] && f == wantAt[k] && taken[k] < run.restartsPerMoment && f - lastRestart[k] >= run.momentGapFrames) {
        if (why.empty()) why = Moments::Name(k);
        ++taken[k];
        lastRestart[k] = f;
      }
    }
    before = now;
    if (run.lastMoment && run.lastMoment(world)) {
      run.lastSeen = true;
      why = run.lastName;
    }
    if (why.empty()) continue;

    // Save as the game would on losing focus, and compare the world with its restart.
    world.MakeCurrent();
    ASSERT_TRUE(game::SaveFile::Instance().SaveToDefaultPath()) << "frame " << f;
    const std::string digest = game::WorldDigest(world);
    run.lastSavedDigest = digest;
    const auto restoreStart = std::chrono::steady_clock::now();
    const Restored restored = Restore(data / "settings.data", folder.root / ("restart" + std::to_string(run.restarts)),
                                      run.content, run.seed);
    world.MakeCurrent();
    ++run.restarts;
    ++run.restartsByWhy[why];
    run.restoreSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - restoreStart).count();
    if (!restored.failure.empty() ||
        (restored.digest != digest && !SameButTheTutorialClassCount(digest, restored.digest)))
      run.mismatches.push_back({f, why,
                                restored.failure.empty() ? game::DigestDiff(digest, restored.digest) : restored.failure,
                                restored.errors});
    if (run.lastSeen) return;
  }
}

std::set<std::string> DiffKeys(const std::string& diff) {
  std::set<std::string> keys;
  std::istringstream lines(diff);
  for (std::string line; std::getline(lines, line);)
    if (line.size() > 2) keys.insert(line.substr(2, line.find('=') - 2));
  return keys;
}

// Tells which facts differ and at which frames: how often each line's key differed, then the
// first mismatches in full, and the first one of every key not shown yet.
std::string Report(const RestartRun& run) {
  std::ostringstream out;
  out << run.mismatches.size() << " of " << run.restarts << " restarts differ (seed " << run.seed << ", " << run.minutes
      << " game minutes).\n";
  std::map<std::string, int> byKey;
  for (const Mismatch& m : run.mismatches)
    for (const std::string& k : DiffKeys(m.diff)) ++byKey[k];
  out << "Keys that differed (in how many restarts):\n";
  for (const auto& [key, n] : byKey) out << "  " << key << ": " << n << "\n";
  constexpr int kFirst = 6, kMost = 24;
  std::set<std::string> shownKeys;
  int shown = 0;
  for (const Mismatch& m : run.mismatches) {
    const std::set<std::string> keys = DiffKeys(m.diff);
    const bool news = std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return !shownKeys.count(k); });
    if (shown >= kFirst && !news) continue;
    if (shown == kMost) break;
    ++shown;
    shownKeys.insert(keys.begin(), keys.end());
    out << "frame " << m.frame << " (" << Clock(m.frame) << ", " << m.why << "): - saved world, + restored world\n"
        << m.diff;
    for (std::size_t e = 0; e < m.errors.size() && e < 5; ++e) out << "  restored game logged: " << m.errors[e] << "\n";
  }
  if (shown < static_cast<int>(run.mismatches.size()))
    out << "(" << run.mismatches.size() - shown << " more not shown)\n";
  return out.str();
}

// Keeps the bot game's own log lines off the console: warnings and errors still show.
struct QuietLog {
  QuietLog() { engine::Log::SetConsoleLevel(engine::LogLevel::Warning); }
  ~QuietLog() { engine::Log::SetConsoleLevel(engine::LogLevel::Info); }
};

}  // namespace

TEST(RestartDigest, TheBotsGameRestartedAtAwkwardFramesComesBackAsItWas) {
  QuietLog quiet;
  RestartRun run;
  run.seed = 2;
  run.minutes = kSanitized ? 20 : 45;
  run.randomRestarts = kSanitized ? 24 : 160;
  run.restartsPerMoment = kSanitized ? 3 : 8;
  Play(run);
  if (HasFatalFailure()) return;
  for (const auto& [why, n] : run.restartsByWhy) std::printf("restarts at %s: %d\n", why.c_str(), n);
  std::printf("%d restarts took %.1f s of wall time\n", run.restarts, run.restoreSeconds);
  EXPECT_GE(run.restarts, run.randomRestarts) << "every drawn frame was restarted";
  EXPECT_TRUE(run.mismatches.empty()) << Report(run);
}

namespace {

// Authors every target of the file's EnableTargetsOnProgress switches hidden ("active": false):
// the state in which a switch must show them itself when its level was reached before the scene
// started. Returns how many objects were hidden.
int HideSwitchTargets(const fs::path& file) {
  std::ifstream in(file);
  nlohmann::ordered_json doc = nlohmann::ordered_json::parse(in, nullptr, false, true);
  if (doc.is_discarded()) return 0;
  std::set<std::string> targets;
  std::function<void(const nlohmann::ordered_json&)> collect = [&](const nlohmann::ordered_json& node) {
    if (node.contains("components"))
      for (const auto& c : node["components"])
        if (c.value("type", "") == "EnableTargetsOnProgress" && c.contains("fields") &&
            c["fields"].contains("_targets"))
          for (const auto& t : c["fields"]["_targets"]) targets.insert(t.get<std::string>());
    if (node.contains("children"))
      for (const auto& child : node["children"]) collect(child);
  };
  collect(doc);
  int hidden = 0;
  std::function<void(nlohmann::ordered_json&)> hide = [&](nlohmann::ordered_json& node) {
    if (node.contains("id") && targets.count(node["id"].get<std::string>())) {
      node["active"] = false;
      ++hidden;
    }
    if (node.contains("children"))
      for (auto& child : node["children"]) hide(child);
  };
  hide(doc);
  std::ofstream(file) << doc.dump(2);
  return hidden;
}

bool IsSeatsPlate(const game::UpgradePlate& plate) {
  const std::string& progress = plate.Progress();
  return progress.size() > 5 && progress.compare(progress.size() - 5, 5, "Seats") == 0;
}

// The largest seat count of a faculty room in a digest.
int MostSeats(const std::string& digest) {
  int most = 0;
  std::istringstream lines(digest);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("seats.FacultyRoom", 0) == 0) most = std::max(most, std::stoi(line.substr(line.find('=') + 1)));
  return most;
}

}  // namespace

// The seats a seat upgrade adds are authored hidden under their switch; bought before a restart,
// they are there after it (the digest's seat lines), and the digest tells when they are not.
TEST(RestartDigest, SeatsBoughtBeforeARestartAreThereAfterIt) {
  QuietLog quiet;
  TempFolder folder;
  const fs::path content = folder.root / "content";
  fs::copy(fs::path(MAGICSCHOOL_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
  ASSERT_GE(HideSwitchTargets(content / "templates" / "Stations" / "FacultyRoom.json"), 4)
      << "the faculty room's seat switches name their seats";

  RestartRun run;
  run.seed = 2;
  run.content = content;
  run.minutes = 30;
  run.randomRestarts = 0;
  run.restartsPerMoment = 0;
  std::vector<engine::Ref<game::UpgradePlate>> seatPlates;
  long long boughtAt = -1;
  run.lastName = "a second after the first seat upgrade";
  run.lastMoment = [&](engine::Engine& world) {
    const long long frame = world.Time().frameCount;
    if (seatPlates.empty())
      for (auto* plate : world.FindObjectsOfType<game::UpgradePlate>(true))
        if (IsSeatsPlate(*plate)) seatPlates.emplace_back(plate);
    if (boughtAt < 0)
      for (auto& plate : seatPlates)
        if (plate && plate->Level() > 0) boughtAt = frame;
    return boughtAt >= 0 && frame == boughtAt + 60;
  };
  Play(run);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(run.lastSeen) << "the bot bought no seats in " << run.minutes << " game minutes";
  EXPECT_GT(MostSeats(run.lastSavedDigest), 2) << "a room had its bought seats when it saved:\n" << run.lastSavedDigest;
  EXPECT_TRUE(run.mismatches.empty()) << Report(run);
}
