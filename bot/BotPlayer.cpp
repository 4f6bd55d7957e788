#include "bot/BotPlayer.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Navigation/NavMesh.h"
#include "engine/Services/Camera.h"
#include "engine/Ui/Button.h"
#include "engine/Ui/RectTransform.h"
#include "engine/Ui/UiRaycaster.h"
#include "game/Backpack/DropZones/MoneyStack.h"
#include "game/Level/ActivationPlate.h"
#include "game/Level/Activities/BaseStudentActivity.h"
#include "game/Level/Activities/StudentRoom.h"
#include "game/Level/EnterTable.h"
#include "game/Level/ExitTable.h"
#include "game/Level/QueuePoints.h"
#include "game/Level/StudentsHolder.h"
#include "game/Level/UpgradePlate.h"
#include "game/Quests/QuestData.h"
#include "game/Quests/QuestsController.h"
#include "game/Save/SaveFile.h"
#include "game/UI/FacultySelectUI.h"
#include "game/UI/LevelUpUI.h"
#include "game/UI/Upgrades/UpgradesActivator.h"
#include "game/UI/Upgrades/UpgradesItem.h"
#include "game/UI/Upgrades/UpgradesPanel.h"
#include "game/Units/Leader.h"
#include "game/Units/Player.h"
#include "game/Units/Students/Student.h"
#include "game/Units/Students/StudentTakeController.h"
#include "game/Units/Students/StudentsManager.h"

namespace bot {

namespace {

using game::StudentActivityType;

constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr double kReviewEvery = 0.5;       // seconds between checks for a purchase that interrupts an errand
constexpr double kReplanEvery = 1.0;       // seconds between fresh paths to the same goal
constexpr float kCornerReached = 0.45f;    // metres: the next path corner counts as passed
constexpr float kGoalMoved = 0.5f;         // metres: a goal that moved this far gets a fresh path
constexpr double kStuckWindow = 1.0;       // seconds over which a pushed stick must move the player…
constexpr float kStuckDistance = 0.25f;    // …this far, or the bot sidesteps
constexpr double kSidestepFor = 0.6;       // seconds of a sidestep
constexpr double kClickEvery = 0.25;       // seconds between two presses of window buttons
constexpr double kSeekWindowsEvery = 1.0;  // seconds between searches for a window not found yet
constexpr double kPanelSettle = 0.5;       // seconds after the panel opens before its rows are pressed
constexpr float kPlateRadius = 0.35f;      // metres from a plate's centre that count as on it
constexpr float kStudentReach = 1.0f;      // metres from a seated student that bring it into the take zone
constexpr float kOnPlate = 1.4f;           // metres from a plate's centre within which the player may be on it
constexpr float kStepOff = 2.4f;           // metres a bot on a plate steps away before stepping back on
constexpr int kCheapNextToQuest = 4;       // a side purchase at most a quarter of the quest's price is bought at once

bool Active(const engine::Component* c) { return c && c->GetGameObject().ActiveInHierarchy(); }

// The level's stations, found once when the bot meets the level's player: they are all in the
// scene from its start (purchases only switch them on), so searching the whole world for them
// every frame would find the same ones again at many times the cost of the frame itself.
template <class T>
class Found {
 public:
  void Find(const engine::Engine& world) {
    _all.clear();
    for (T* t : world.FindObjectsOfType<T>(true)) _all.emplace_back(t);
  }
  /// The live ones in creation order; only those active in the hierarchy unless `inactiveToo`.
  std::vector<T*> Get(bool inactiveToo = false) const {
    std::vector<T*> out;
    for (const auto& ref : _all)
      if (T* t = ref.Get(); t && !t->IsDestroyRequested() && (inactiveToo || Active(t))) out.push_back(t);
    return out;
  }
  /// The first live one active in the hierarchy, or null.
  T* First() const {
    for (const auto& ref : _all)
      if (T* t = ref.Get(); t && !t->IsDestroyRequested() && Active(t)) return t;
    return nullptr;
  }

 private:
  std::vector<engine::Ref<T>> _all;
};

struct Level {
  Found<game::UpgradePlate> plates;
  Found<game::UpgradesActivator> panelPlates;
  Found<game::UpgradesItem> panelRows;
  Found<game::UpgradesPanel> panels;
  Found<game::MoneyStack> piles;
  Found<game::ExitTable> exitTables;
  Found<game::StudentsHolder> holders;
  Found<game::EnterTable> enterTables;
  Found<game::StudentsManager> managers;
  Found<game::QuestsController> quests;

  void Find(const engine::Engine& world) {
    plates.Find(world);
    panelPlates.Find(world);
    panelRows.Find(world);
    panels.Find(world);
    piles.Find(world);
    exitTables.Find(world);
    holders.Find(world);
    enterTables.Find(world);
    managers.Find(world);
    quests.Find(world);
  }
};

float FlatDistance(const glm::vec3& a, const glm::vec3& b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// What a pushed stick means on screen: the main camera's flat forward and right, as the player's
// movement reads them; the world's axes without a camera.
glm::vec2 StickFor(const glm::vec2& worldDirection, const engine::Camera* camera) {
  glm::vec2 forward{0, 1}, right{1, 0};
  if (camera) {
    const glm::vec3 f = camera->GetTransform().Forward(), r = camera->GetTransform().Right();
    if (glm::length(glm::vec2(f.x, f.z)) > 1e-4f) forward = glm::normalize(glm::vec2(f.x, f.z));
    right = glm::vec2(r.x, r.z);
  }
  // Solve right * x + forward * y = direction.
  const float det = right.x * forward.y - forward.x * right.y;
  if (std::fabs(det) < 1e-6f) return {worldDirection.x, worldDirection.y};
  glm::vec2 stick{(worldDirection.x * forward.y - forward.x * worldDirection.y) / det,
                  (right.x * worldDirection.y - worldDirection.x * right.y) / det};
  const float length = glm::length(stick);
  return length > 1e-6f ? stick / length : glm::vec2(0.0f);
}

// Presses a button as a pointer would: at the centre of its rectangle, and only when that is
// where the UI raycaster finds it (not covered, interactable).
bool Press(engine::Button* button) {
  if (!button || !button->IsInteractable()) return false;
  auto* rect = button->GetGameObject().GetComponent<engine::RectTransform>();
  if (!rect) return false;
  const glm::vec2 at = rect->ScreenRect().Center();
  if (engine::UiRaycaster::ButtonAt(at) != button) return false;
  return engine::UiRaycaster::ClickAt(at);
}

}  // namespace

// ---- walking: path corners over the navmesh, with a sidestep when a wall holds the player ----

class Walker {
 public:
  /// The world direction (x, z) to push this frame to get from `from` to `goal`; zero once within
  /// `radius`.
  glm::vec2 Steer(const glm::vec3& from, const glm::vec3& goal, float radius, double now) {
    if (FlatDistance(from, goal) <= radius) {
      Reset(now, from);
      return {0, 0};
    }
    if (now < _sidestepUntil) return _sidestep;
    if (IsStuck(from, now)) {
      const glm::vec2 ahead = Ahead(from);
      _sideLeft = !_sideLeft;
      _sidestep = _sideLeft ? glm::vec2(-ahead.y, ahead.x) : glm::vec2(ahead.y, -ahead.x);
      _sidestepUntil = now + kSidestepFor;
      _plannedAt = -kNever;  // a fresh path after the sidestep
      return _sidestep;
    }
    if (FlatDistance(goal, _goal) > kGoalMoved || now - _plannedAt > kReplanEvery) Plan(from, goal, now);
    while (_next + 1 < _corners.size() && FlatDistance(from, _corners[_next]) < kCornerReached) ++_next;
    const glm::vec3 to = _next < _corners.size() ? _corners[_next] : goal;
    glm::vec2 d{to.x - from.x, to.z - from.z};
    if (glm::length(d) < 1e-4f) d = {goal.x - from.x, goal.z - from.z};
    return glm::length(d) > 1e-6f ? glm::normalize(d) : glm::vec2(0.0f);
  }
  /// Forgets the path (a new errand) and the stuck watch.
  void Reset(double now, const glm::vec3& at) {
    _corners.clear();
    _plannedAt = -kNever;
    _goal = glm::vec3(std::numeric_limits<float>::max());
    _watchAt = now;
    _watchFrom = at;
  }

 private:
  void Plan(const glm::vec3& from, const glm::vec3& goal, double now) {
    _goal = goal;
    _plannedAt = now;
    _corners.clear();
    _next = 0;
    engine::NavMeshPath path;
    // Off the navmesh (a plate inside a carved area, the player pressed to a wall) the goal is
    // walked to in a straight line.
    if (engine::NavMesh::CalculatePath(from, goal, path) && path.Corners().size() >= 2) {
      _corners.assign(path.Corners().begin() + 1, path.Corners().end());
      _corners.back() = goal;  // a partial path still ends at the goal itself
    }
  }
  glm::vec2 Ahead(const glm::vec3& from) const {
    const glm::vec3 to = _next < _corners.size() ? _corners[_next] : _goal;
    glm::vec2 d{to.x - from.x, to.z - from.z};
    return glm::length(d) > 1e-6f ? glm::normalize(d) : glm::vec2(0, 1);
  }
  bool IsStuck(const glm::vec3& from, double now) {
    if (now - _watchAt < kStuckWindow) return false;
    const bool stuck = FlatDistance(from, _watchFrom) < kStuckDistance;
    _watchAt = now;
    _watchFrom = from;
    return stuck;
  }

  std::vector<glm::vec3> _corners;  // still to walk, the goal last
  std::size_t _next = 0;
  glm::vec3 _goal{std::numeric_limits<float>::max()};
  double _plannedAt = -kNever;
  double _watchAt = 0;
  glm::vec3 _watchFrom{0.0f};
  double _sidestepUntil = -kNever;
  glm::vec2 _sidestep{0.0f};
  bool _sideLeft = false;
};

// ---- errands: one thing to walk to and do there ----

struct Errand {
  enum class Kind { None, Buy, Panel, Deliver, Pickup, Admit, Pile, Idle };
  Kind kind = Kind::None;
  std::string label;
  std::function<std::optional<glm::vec3>()> goal;  // where to stand; none: the errand is void
  float radius = kPlateRadius;
  std::function<bool()> done;              // nothing left to do there
  std::function<void(double)> whileThere;  // each frame while standing at the goal
  double started = 0;
  double timeout = 40;       // seconds, walking included
  double maxStand = kNever;  // seconds at the goal before giving up
  double arrivedAt = -1;
  /// A point to pass first: a plate raises its activation once per entry, so a bot that is
  /// already standing on the plate it wants steps off and back on.
  std::optional<glm::vec3> via;
  bool onPlate = false;  ///< The goal is a plate (see `via`).
};

struct BotPlayer::Impl {
  engine::Ref<game::Player> player;
  Walker walker;
  Errand errand;
  glm::vec2 stick{0.0f};
  std::string doing = "waiting for the level";
  double lastReview = -kNever;
  double lastClick = -kNever;
  double panelShownAt = -1;
  engine::Ref<engine::Camera> camera;  // the main camera, found once (a search costs a frame)
  engine::Ref<game::LevelUpUI> levelUpWindow;
  engine::Ref<game::FacultySelectUI> facultyWindow;
  double windowsSoughtAt = -kNever;
  Level level;

  void Update();

  // ---- what the bot sees ----
  game::Leader* Me() const { return player ? player->GetLeader() : nullptr; }
  const engine::Camera* MainCamera() {
    if (!camera) camera = engine::Ref<engine::Camera>(engine::Camera::Main());
    return camera.Get();
  }
  glm::vec3 At() const { return player->GetTransform().Position(); }
  static int Balance() { return game::SaveFile::HasInstance() ? game::SaveFile::Instance().money() : 0; }
  game::StudentsManager* Manager() const { return level.managers.First(); }
  game::QuestData* QuestStep() const {
    auto* quests = level.quests.First();
    return quests ? quests->CurrentQuestData() : nullptr;
  }
  int Room() const {
    game::Leader* me = Me();
    return me->GetCapacity() - me->GetFollowersAmount() - me->PreTakingAmount();
  }
  std::vector<game::Student*> Followers() const {
    std::vector<game::Student*> out;
    for (game::IStudent* s : Me()->Students())
      if (auto* student = dynamic_cast<game::Student*>(s)) out.push_back(student);
    return out;
  }
  static bool Takeable(const game::Student& s) {
    auto& take = const_cast<game::Student&>(s).TakeController();
    return !s.GetLeader() && take.CanActivate && !take.IsFollowing() && !take.Leader();
  }

  // ---- the stations a wish needs ----
  struct Station {
    glm::vec3 at{0.0f};
    int free = 0;                                 // students it takes now
    engine::Ref<game::BaseStudentActivity> room;  // null for the exit table
  };
  std::vector<Station> StationsFor(StudentActivityType wish, game::FacultyType faculty) const;
  /// Free places per (wish, faculty) after the followers already led there.
  std::map<std::pair<StudentActivityType, game::FacultyType>, int> FreePlaces() const;

  // ---- choosing ----
  bool HandleWindows(double now);
  void Choose(double now);
  bool ChooseBuy(double now);
  bool ChoosePiles(double now, bool onlyWhenNeeded);
  bool ChooseDeliver(double now);
  bool ChoosePickup(double now);
  bool ChooseAdmit(double now);
  void ChooseIdle(double now);
  void Start(Errand e, double now);
  std::optional<glm::vec3> BestBuy(std::string& label, Errand::Kind& kind, int& cost) const;
  /// The price of the quest line's plate on show; 0 when the current step buys nothing.
  int QuestCost() const;
  /// Whether a purchase beside the quest's fits the saving for it.
  bool MayBuyBeside(int cost, int questCost) const;
  /// A panel row the bot would press now.
  bool WantsRow(game::UpgradesItem& row) const { return row.CanBuy() && MayBuyBeside(row.NextCost(), QuestCost()); }
};

BotPlayer::BotPlayer() : _impl(std::make_unique<Impl>()) {}
BotPlayer::~BotPlayer() = default;
void BotPlayer::Update() { _impl->Update(); }
void BotPlayer::Forget() { _impl = std::make_unique<Impl>(); }
glm::vec2 BotPlayer::Stick() const { return _impl->stick; }
const std::string& BotPlayer::Doing() const { return _impl->doing; }

void BotPlayer::Impl::Update() {
  stick = {0, 0};
  if (!player) {
    player = engine::Ref<game::Player>(engine::Engine::Current().FindObjectOfType<game::Player>());
    if (!player || !Me()) return;
    level.Find(engine::Engine::Current());
    walker.Reset(engine::Time::GameTime(), At());
  }
  if (!Me()) return;
  const double now = engine::Time::GameTime();
  if (HandleWindows(now)) return;

  // A purchase that became affordable comes first, whatever the bot was doing.
  if (errand.kind != Errand::Kind::Buy && errand.kind != Errand::Kind::Panel && now - lastReview >= kReviewEvery) {
    lastReview = now;
    std::string label;
    Errand::Kind kind;
    int cost = 0;
    if (BestBuy(label, kind, cost)) errand.kind = Errand::Kind::None;
  }

  std::optional<glm::vec3> goal = errand.kind != Errand::Kind::None && errand.goal ? errand.goal() : std::nullopt;
  const bool over = errand.kind == Errand::Kind::None || !goal || (errand.done && errand.done()) ||
                    now - errand.started > errand.timeout ||
                    (errand.arrivedAt >= 0 && now - errand.arrivedAt > errand.maxStand);
  if (over) {
    Choose(now);
    goal = errand.goal ? errand.goal() : std::nullopt;
    if (!goal) return;
  }
  doing = errand.label;
  const glm::vec3 at = At();
  if (errand.via) {
    const glm::vec2 push = walker.Steer(at, *errand.via, kPlateRadius, now);
    if (push != glm::vec2(0.0f)) {
      stick = StickFor(push, MainCamera());
      return;
    }
    errand.via.reset();
  }
  const glm::vec2 push = walker.Steer(at, *goal, errand.radius, now);
  if (push == glm::vec2(0.0f)) {
    if (errand.arrivedAt < 0) errand.arrivedAt = now;
    if (errand.whileThere) errand.whileThere(now);
  } else {
    stick = StickFor(push, MainCamera());
  }
}

// ---- windows: the faculty choice and the level-up window wait for a press ----

bool BotPlayer::Impl::HandleWindows(double now) {
  // The windows are looked for again only when one is missing (a level not loaded yet, or gone
  // with a restart): a search of the world every frame would cost more than the frame itself.
  if ((!levelUpWindow || !facultyWindow) && now - windowsSoughtAt >= kSeekWindowsEvery) {
    windowsSoughtAt = now;
    engine::Engine& world = engine::Engine::Current();
    levelUpWindow = engine::Ref<game::LevelUpUI>(world.FindObjectOfType<game::LevelUpUI>());
    facultyWindow = engine::Ref<game::FacultySelectUI>(world.FindObjectOfType<game::FacultySelectUI>());
  }
  // Every window waiting for a press, with the button the bot wants there; two may be open at
  // once (a level gained while choosing a faculty), and only the one on top takes the press.
  std::vector<std::pair<const char*, engine::Button*>> waiting;
  if (game::LevelUpUI* levelUp = levelUpWindow.Get(); levelUp && levelUp->IsShown())
    waiting.emplace_back("closing the level-up window", levelUp->ContinueButton());
  if (game::FacultySelectUI* faculty = facultyWindow.Get(); faculty && faculty->IsShown())
    waiting.emplace_back("choosing a faculty", faculty->Buttons().empty() ? nullptr : faculty->Buttons().front().Get());
  if (waiting.empty()) return false;
  doing = waiting.front().first;
  // A window fades in before it takes presses; the bot keeps trying as a player would.
  if (now - lastClick >= kClickEvery) {
    lastClick = now;
    for (const auto& [what, button] : waiting)
      if (Press(button)) {
        doing = what;
        break;
      }
  }
  return true;
}

// ---- stations ----

std::vector<BotPlayer::Impl::Station> BotPlayer::Impl::StationsFor(StudentActivityType wish,
                                                                   game::FacultyType faculty) const {
  std::vector<Station> out;
  if (wish == StudentActivityType::Exit) {
    for (game::ExitTable* table : level.exitTables.Get())
      if (engine::Transform* plate = table->WorkersTarget(); plate && plate->GetGameObject().ActiveInHierarchy())
        out.push_back({plate->Position(), std::numeric_limits<int>::max() / 2, {}});
    return out;
  }
  game::StudentsManager* manager = Manager();
  if (!manager) return out;
  auto consider = [&](game::BaseStudentActivity* room) {
    if (!Active(room) || !Active(room->GetActivationPlate())) return;
    int free = 0;
    if (room->UsingQueue() && room->GetQueuePoints()) {
      free = room->GetQueuePoints()->FreePoints();
    } else {
      free = room->GetSlots() - static_cast<int>(room->UsingStudents().size());
    }
    out.push_back({room->WorkersTarget()->Position(), std::max(free, 0), engine::Ref<game::BaseStudentActivity>(room)});
  };
  if (wish == StudentActivityType::Room) {
    for (const auto& ref : manager->GetStudentRooms())
      if (game::StudentRoom* room = ref.Get(); room && room->HasInit() && room->Faculty() == faculty) consider(room);
  } else {
    for (const auto& ref : manager->GetActivities())
      if (game::BaseStudentActivity* room = ref.Get(); room && room->ActivityType() == wish) consider(room);
  }
  return out;
}

std::map<std::pair<StudentActivityType, game::FacultyType>, int> BotPlayer::Impl::FreePlaces() const {
  std::map<std::pair<StudentActivityType, game::FacultyType>, int> free;
  auto key = [](const game::Student& s) {
    // Only faculty rooms care about the faculty.
    return std::make_pair(s.ActivityType(),
                          s.ActivityType() == StudentActivityType::Room ? s.Faculty() : game::FacultyType::Blue);
  };
  auto placesFor = [&](const game::Student& s) -> int& {
    auto k = key(s);
    auto it = free.find(k);
    if (it == free.end()) {
      int total = 0;
      for (const Station& st : StationsFor(s.ActivityType(), s.Faculty())) total += st.free;
      it = free.emplace(k, total).first;
    }
    return it->second;
  };
  for (game::Student* f : Followers()) --placesFor(*f);
  // Students already walking under the player's take timer count as followers too.
  if (game::StudentsManager* manager = Manager())
    for (game::Student* s : manager->GetStudents())
      if (s->TakeController().Leader() == Me() && !s->GetLeader()) --placesFor(*s);
  // Make sure every wish a waiting student may have is in the map.
  if (game::StudentsManager* manager = Manager())
    for (game::Student* s : manager->GetStudents()) placesFor(*s);
  return free;
}

// ---- choosing the next errand ----

void BotPlayer::Impl::Start(Errand e, double now) {
  e.started = now;
  e.arrivedAt = -1;
  if (e.onPlate && e.goal)
    if (std::optional<glm::vec3> spot = e.goal(); spot && FlatDistance(At(), *spot) < kOnPlate) {
      glm::vec2 away{At().x - spot->x, At().z - spot->z};
      away = glm::length(away) > 0.05f ? glm::normalize(away) : glm::vec2(0, -1);
      e.via = *spot + glm::vec3(away.x, 0, away.y) * kStepOff;
    }
  errand = std::move(e);
  doing = errand.label;
  walker.Reset(now, At());
}

void BotPlayer::Impl::Choose(double now) {
  if (ChooseBuy(now)) return;
  if (Me()->PreTakingAmount() > 0) {
    // Students whose take timer runs for the player follow once it is full: stand still for it.
    Errand e;
    e.kind = Errand::Kind::Pickup;
    e.label = "taking students";
    const glm::vec3 here = At();
    e.goal = [here] { return std::optional<glm::vec3>(here); };
    e.radius = 1.0f;
    e.done = [this] { return Me()->PreTakingAmount() == 0; };
    e.maxStand = 1;
    Start(std::move(e), now);
    return;
  }
  if (ChoosePiles(now, true)) return;
  if (Room() <= 0 && ChooseDeliver(now)) return;
  if (Room() > 0 && ChoosePickup(now)) return;
  if (ChooseDeliver(now)) return;
  if (ChooseAdmit(now)) return;
  if (ChoosePiles(now, false)) return;
  ChooseIdle(now);
}

// The quest line's plate comes first. Anything else is bought while it is cheap next to the
// quest's price, or out of what is left over once the quest's price is put aside: a player who
// follows the quests saves for them, and still takes the small upgrades on the way.
int BotPlayer::Impl::QuestCost() const {
  game::QuestData* step = QuestStep();
  if (!step || !step->IsEarn) return 0;
  for (game::UpgradePlate* plate : level.plates.Get())
    if (step->Condition == plate->Progress() && Active(plate->GetActivationPlate()) && plate->HaveUpgrades())
      return plate->NextCost();
  return 0;
}

bool BotPlayer::Impl::MayBuyBeside(int cost, int questCost) const {
  return questCost == 0 || cost * kCheapNextToQuest <= questCost || cost <= Balance() - questCost;
}

std::optional<glm::vec3> BotPlayer::Impl::BestBuy(std::string& label, Errand::Kind& kind, int& cost) const {
  game::QuestData* step = QuestStep();
  const int questCost = QuestCost();
  auto allowed = [&](int c, bool isQuest) { return isQuest || MayBuyBeside(c, questCost); };

  std::optional<glm::vec3> best;
  int bestCost = std::numeric_limits<int>::max();
  bool bestIsQuest = false;
  for (game::UpgradePlate* plate : level.plates.Get()) {
    if (!Active(plate->GetActivationPlate()) || plate->IsUpgrading() || !plate->HaveUpgrades() || !plate->CanAfford())
      continue;
    const bool isQuest = step && step->IsEarn && step->Condition == plate->Progress();
    const int c = plate->NextCost();
    if (!allowed(c, isQuest)) continue;
    if ((isQuest && !bestIsQuest) || (isQuest == bestIsQuest && c < bestCost)) {
      best = plate->GetActivationPlate()->GetTransform().Position();
      bestCost = c;
      bestIsQuest = isQuest;
      label = "buying " + plate->Progress();
      kind = Errand::Kind::Buy;
    }
  }
  if (!bestIsQuest) {
    for (game::UpgradesActivator* panel : level.panelPlates.Get()) {
      if (!Active(panel->GetActivationPlate())) continue;
      for (game::UpgradesItem* row : level.panelRows.Get(true)) {
        if (!WantsRow(*row) || row->NextCost() >= bestCost) continue;
        best = panel->GetActivationPlate()->GetTransform().Position();
        bestCost = row->NextCost();
        label = "buying on the upgrades panel";
        kind = Errand::Kind::Panel;
      }
    }
  }
  cost = bestCost;
  return best;
}

bool BotPlayer::Impl::ChooseBuy(double now) {
  Errand e;
  int cost = 0;
  std::optional<glm::vec3> at = BestBuy(e.label, e.kind, cost);
  if (!at) return false;
  const glm::vec3 spot = *at;
  e.goal = [spot] { return std::optional<glm::vec3>(spot); };
  e.onPlate = true;
  if (e.kind == Errand::Kind::Buy) {
    // Done once that plate's purchase has gone through (or it can no longer go through).
    engine::Ref<game::UpgradePlate> plate;
    for (game::UpgradePlate* p : level.plates.Get())
      if (Active(p->GetActivationPlate()) && p->GetActivationPlate()->GetTransform().Position() == spot)
        plate = engine::Ref<game::UpgradePlate>(p);
    const int level = plate ? plate->Level() : 0;
    e.done = [plate, level] {
      return !plate || !Active(plate->GetActivationPlate()) || plate->Level() > level ||
             (!plate->IsUpgrading() && !plate->CanAfford());
    };
    e.maxStand = 8;
  } else {
    panelShownAt = -1;
    e.done = [this] {
      for (game::UpgradesItem* row : level.panelRows.Get(true))
        if (WantsRow(*row)) return false;
      return true;
    };
    e.whileThere = [this](double t) {
      auto* panel = level.panels.First();
      if (!panel || !panel->IsShown()) return;
      if (panelShownAt < 0) panelShownAt = t;
      if (t - panelShownAt < kPanelSettle || t - lastClick < kClickEvery) return;
      game::UpgradesItem* cheapest = nullptr;
      for (game::UpgradesItem* row : level.panelRows.Get(true))
        if (WantsRow(*row) && (!cheapest || row->NextCost() < cheapest->NextCost())) cheapest = row;
      if (!cheapest) return;
      lastClick = t;
      Press(cheapest->GetButton());
    };
    e.maxStand = 6;
  }
  Start(std::move(e), now);
  return true;
}

bool BotPlayer::Impl::ChoosePiles(double now, bool onlyWhenNeeded) {
  std::vector<game::MoneyStack*> piles;
  long long inPiles = 0;
  for (game::MoneyStack* pile : level.piles.Get())
    if (pile->SavedStack() > 0) {
      piles.push_back(pile);
      inPiles += pile->SavedStack();
    }
  if (piles.empty()) return false;
  if (onlyWhenNeeded) {
    // Worth the walk when the money lying about buys something on show.
    int cheapest = std::numeric_limits<int>::max();
    for (game::UpgradePlate* plate : level.plates.Get())
      if (Active(plate->GetActivationPlate()) && !plate->IsUpgrading() && plate->HaveUpgrades())
        cheapest = std::min(cheapest, plate->NextCost());
    for (game::UpgradesActivator* panel : level.panelPlates.Get())
      if (Active(panel->GetActivationPlate()))
        for (game::UpgradesItem* row : level.panelRows.Get(true))
          if (row->NextCost() >= 0 && !row->IsLocked()) cheapest = std::min(cheapest, row->NextCost());
    if (cheapest == std::numeric_limits<int>::max() || Balance() + inPiles < cheapest) return false;
  }
  const glm::vec3 at = At();
  game::MoneyStack* nearest = *std::min_element(piles.begin(), piles.end(), [&](auto* a, auto* b) {
    return FlatDistance(at, a->GetTransform().Position()) < FlatDistance(at, b->GetTransform().Position());
  });
  engine::Ref<game::MoneyStack> pile(nearest);
  Errand e;
  e.kind = Errand::Kind::Pile;
  e.label = "collecting money";
  e.goal = [pile]() -> std::optional<glm::vec3> {
    if (!Active(pile.Get())) return std::nullopt;
    return pile->GetTransform().Position();
  };
  e.radius = 0.4f;
  e.done = [pile] { return !pile || pile->SavedStack() == 0; };
  e.maxStand = 2;
  e.timeout = 30;
  Start(std::move(e), now);
  return true;
}

bool BotPlayer::Impl::ChooseDeliver(double now) {
  const glm::vec3 at = At();
  std::optional<Station> best;
  StudentActivityType bestWish = StudentActivityType::Room;
  game::FacultyType bestFaculty = game::FacultyType::Blue;
  for (game::Student* f : Followers())
    for (const Station& st : StationsFor(f->ActivityType(), f->Faculty())) {
      if (st.free <= 0) continue;
      if (!best || FlatDistance(at, st.at) < FlatDistance(at, best->at)) {
        best = st;
        bestWish = f->ActivityType();
        bestFaculty = f->Faculty();
      }
    }
  if (!best) return false;
  Errand e;
  e.kind = Errand::Kind::Deliver;
  e.label =
      std::string("leading students to ") + (best->room ? best->room->GetGameObject().GetName() : "the exit table");
  e.onPlate = true;
  const glm::vec3 spot = best->at;
  e.goal = [spot] { return std::optional<glm::vec3>(spot); };
  e.done = [this, bestWish, bestFaculty] {
    for (game::Student* f : Followers())
      if (f->ActivityType() == bestWish && (bestWish != StudentActivityType::Room || f->Faculty() == bestFaculty))
        return false;
    return true;
  };
  e.maxStand = 2;
  Start(std::move(e), now);
  return true;
}

bool BotPlayer::Impl::ChoosePickup(double now) {
  game::StudentsManager* manager = Manager();
  if (!manager) return false;
  auto free = FreePlaces();
  auto placeFor = [&](const game::Student& s) {
    auto k = std::make_pair(s.ActivityType(),
                            s.ActivityType() == StudentActivityType::Room ? s.Faculty() : game::FacultyType::Blue);
    auto it = free.find(k);
    return it == free.end() ? 0 : it->second;
  };
  const glm::vec3 at = At();
  std::optional<glm::vec3> best;
  float bestDistance = std::numeric_limits<float>::max();
  engine::Ref<game::StudentsHolder> bestHolder;
  engine::Ref<game::Student> bestStudent;
  std::set<const game::Student*> waiting;
  for (game::StudentsHolder* holder : level.holders.Get()) {
    bool any = false;
    for (game::IStudent* i : holder->Students())
      if (auto* s = dynamic_cast<game::Student*>(i)) {
        waiting.insert(s);
        if (Takeable(*s) && placeFor(*s) > 0) any = true;
      }
    if (!any || !Active(holder->GetActivationPlate())) continue;
    const glm::vec3 p = holder->GetActivationPlate()->GetTransform().Position();
    if (FlatDistance(at, p) < bestDistance) {
      bestDistance = FlatDistance(at, p);
      best = p;
      bestHolder = engine::Ref<game::StudentsHolder>(holder);
      bestStudent = {};
    }
  }
  // Students that finished studying wait on their seats, showing their next wish.
  for (game::Student* s : manager->GetStudents()) {
    if (waiting.count(s) || !Takeable(*s) || s->ActivityType() == StudentActivityType::Room || placeFor(*s) <= 0)
      continue;
    const glm::vec3 p = s->GetTransform().Position();
    if (FlatDistance(at, p) < bestDistance) {
      bestDistance = FlatDistance(at, p);
      best = p;
      bestHolder = {};
      bestStudent = engine::Ref<game::Student>(s);
    }
  }
  if (!best) return false;
  Errand e;
  e.kind = Errand::Kind::Pickup;
  if (bestHolder) {
    e.label = "collecting students at " + bestHolder->GetGameObject().GetName();
    e.onPlate = true;
    const glm::vec3 spot = *best;
    e.goal = [spot] { return std::optional<glm::vec3>(spot); };
    // Stand on the collection plate until full, or until nobody there can be led.
    e.done = [this, bestHolder] {
      if (!bestHolder || Me()->GetFollowersAmount() >= Me()->GetCapacity()) return true;
      for (game::IStudent* i : bestHolder->Students())
        if (auto* s = dynamic_cast<game::Student*>(i); s && (Takeable(*s) || s->TakeController().Leader() == Me()))
          return false;
      return true;
    };
    e.maxStand = 4;
  } else {
    e.label = "taking a student from its seat";
    e.goal = [bestStudent]() -> std::optional<glm::vec3> {
      if (!bestStudent) return std::nullopt;
      return bestStudent->GetTransform().Position();
    };
    e.radius = kStudentReach;
    // Done once it follows; a take timer running for the player is waited out.
    e.done = [this, bestStudent] {
      return !bestStudent || bestStudent->GetLeader() ||
             (Room() <= 0 && bestStudent->TakeController().Leader() != Me());
    };
    e.maxStand = 2;
    e.timeout = 25;
  }
  Start(std::move(e), now);
  return true;
}

bool BotPlayer::Impl::ChooseAdmit(double now) {
  auto* table = level.enterTables.First();
  if (!Active(table) || !Active(table->GetActivationPlate()) || table->AssistantHired() ||
      table->GetQueueAmount() <= 0 || !table->HasFreeSeat())
    return false;
  engine::Ref<game::EnterTable> ref(table);
  Errand e;
  e.kind = Errand::Kind::Admit;
  e.label = "admitting students";
  e.onPlate = true;
  const glm::vec3 spot = table->GetActivationPlate()->GetTransform().Position();
  e.goal = [spot] { return std::optional<glm::vec3>(spot); };
  e.done = [ref] { return !ref || ref->AssistantHired() || ref->GetQueueAmount() <= 0 || !ref->HasFreeSeat(); };
  e.maxStand = 8;
  Start(std::move(e), now);
  return true;
}

void BotPlayer::Impl::ChooseIdle(double now) {
  // Nothing to do: wait where the quest line points, else by the enter table.
  std::optional<glm::vec3> spot;
  if (game::QuestData* step = QuestStep(); step && step->Target) spot = step->Target->Position();
  if (!spot)
    if (auto* table = level.enterTables.First(); table && table->GetActivationPlate())
      spot = table->GetActivationPlate()->GetTransform().Position();
  if (!spot) spot = At();
  Errand e;
  e.kind = Errand::Kind::Idle;
  e.label = "waiting for something to do";
  const glm::vec3 s = *spot;
  e.goal = [s] { return std::optional<glm::vec3>(s); };
  e.radius = 1.0f;
  e.maxStand = 1;
  e.timeout = 10;
  Start(std::move(e), now);
}

}  // namespace bot
