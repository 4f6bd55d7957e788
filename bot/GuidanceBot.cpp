#include "bot/GuidanceBot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <vector>

#include <glm/geometric.hpp>

#include "bot/BotPlayer.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Time.h"
#include "engine/Ui/UiRaycaster.h"
#include "game/UI/ScreenReadout.h"

namespace bot {

namespace {

using Readout = game::ScreenReadout;
using Kind = Readout::MarkerKind;

constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr double kClickEvery = 0.25;     // seconds between two presses of window buttons
constexpr double kStuckWindow = 1.0;     // seconds over which a pushed stick must move the player…
constexpr float kStuckDistance = 0.25f;  // …this many metres, or the bot sidesteps
constexpr double kSidestepFor = 0.6;     // seconds of a sidestep
constexpr float kSamePlate = 0.8f;       // metres: a plate seen again within this is the one remembered
constexpr float kStepOff = 2.4f;         // metres a bot on a plate steps away before stepping back on
constexpr float kOnSpot = 0.4f;          // metres from a plate's centre that count as on it
constexpr double kSettle = 1.5;          // seconds without a change of followers that end a stand
constexpr double kRetryAfter = 8.0;      // seconds before a plate that gave nothing is tried again
constexpr double kStillFor = 0.5;        // seconds over which a wish bubble that stands…
constexpr float kStill = 0.1f;           // …moves at most this many metres
constexpr float kNearTrailEnd = 3.0f;    // metres from the trail's end where the plate it leads to is plain to see
constexpr float kPaysWithin = 4.0f;      // metres from a plate within which a new heap of coins is its doing
constexpr float kNoticeWithin = 2.5f;
constexpr float kHeapWalk = 5.0f;       // metres of walk a heap's worth is weighed with (a near one is not free either)
constexpr double kLearnHeapFor = 20.0;  // seconds a heap must have gathered for before its pay per second is learnt
constexpr float kAtHeap = 1.6f;         // metres from a heap's middle within which walking in picks it up
constexpr float kSignBelow = 1.2f;      // metres drawn over its floor point below which a picture is a plate's sign
constexpr float kTreadEvery = 1.0f;     // metres between two remembered spots of ground walked
constexpr float kLinkWithin = 2.0f;     // metres: a step from one spot to the next at most this long links them
constexpr float kTryNear = 6.0f;        // metres: a plate never stood on this close is worth a try
constexpr float kSignFrom = 1.5f;       // metres from its plate a plate's sign stands at most
constexpr int kCheapNextToQuest = 4;    // a side purchase at most a quarter of the quest's price is bought at once
constexpr float kInTow = 2.5f;          // metres: wish bubbles this close to the player are its followers'
constexpr double kLookFor = 10.0;       // seconds of walking toward a new quest's target to see it
constexpr double kGiveUpFor = 60.0;     // seconds a student out of reach is left alone
constexpr float kGatherWithin = 6.0f;   // metres: a waiting student this close joins the trip under way
constexpr double kNoCloserFor = 3.0;    // seconds without getting nearer before a detour
// Seconds before a shop that sold nothing is tried again: its rows may be locked until the player
// levels up, and a locked row shows no button to read.
constexpr double kShopAgainAfter = 300.0;
constexpr float kDetourWithin = 8.0f;  // metres from the spot of a plate reached before, to pass by  // metres:
                                       // students who join or leave here are the nearest plate's doing

// The HUD's "followers/capacity"; {-1, -1} when not drawn.
std::pair<int, int> ParseFollowers(const std::string& text) {
  const auto slash = text.find('/');
  if (slash == std::string::npos) return {-1, -1};
  const long long a = Readout::ParseAmount(text.substr(0, slash)), b = Readout::ParseAmount(text.substr(slash + 1));
  return {static_cast<int>(a), static_cast<int>(b)};
}

// The price a label or a button shows: its first text that reads as an amount; 0 for "Free";
// -1 without one.
long long PriceIn(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) {
    if (t == "Free") return 0;
    if (const long long v = Readout::ParseAmount(t); v >= 0) return v;
  }
  return -1;
}

// A wish as its bubble draws it: the pictures, in order.
std::string WishOf(const game::ScreenReadout::Widget& w) {
  std::string key;
  for (const std::string& s : w.sprites) key += s + "|";
  return key;
}

bool Says(const std::vector<std::string>& texts, const std::string& word) {
  return std::any_of(texts.begin(), texts.end(),
                     [&](const std::string& t) { return t.find(word) != std::string::npos; });
}

}  // namespace

std::optional<BotKind> ParseBotKind(std::string_view name) {
  if (name == "full") return BotKind::Full;
  if (name == "guidance") return BotKind::Guidance;
  return std::nullopt;
}

std::unique_ptr<Bot> MakeBot(BotKind kind) {
  if (kind == BotKind::Guidance) return std::make_unique<GuidanceBot>();
  return std::make_unique<BotPlayer>();
}

// A plate it has seen, and what standing on it did.
struct Remembered {
  glm::vec2 place{0.0f};
  std::vector<std::string> label;
  bool guided = false;  // the quest guidance pointed at it once
  bool gone = false;    // its spot was in plain sight last time, without it (bought, or closed)
  int joined = 0;       // followers gained there, all visits
  int left = 0;         // followers handed over there, all visits
  int paid = 0;         // heaps of coins that turned up nearby while the player stood there
  double triedAt = -kNever;
  bool gaveLastTime = false;
  long long refusedAt = -1;
  long long failedPrice = -1;  // the price it stood there for without a purchase, and when
  double failedAt = -kNever;
  bool shop = false;               // standing there opens a shop window
  long long cheapestRow = -1;      // the cheapest row that window offered last time
  std::vector<std::string> takes;  // the wishes (bubble pictures) of the students handed over there  // the count of
                                   // follower changes when standing there last did nothing
};

// A heap of coins it has seen: a station's pile, which fills again after it is picked up.
struct Heap {
  glm::vec2 place{0.0f};
  bool full = false;             // coins lay there when it was last in sight
  double firstAt = 0;            // when it was first seen
  double collectedAt = -kNever;  // when the player last picked it up
  double emptyAt = -kNever;      // when it was last known empty (picked up, or seen bare)
  double perSecond = -1;         // what it gathers a second, on average; -1 not known yet
  /// What it holds by now, as far as one can tell: what it gathers in the time since it was empty,
  /// or (not known yet) nothing or plenty as it last looked.
  double Expected(double now) const {
    if (perSecond >= 0) return perSecond * (now - emptyAt);
    return full ? std::numeric_limits<double>::max() : 0;
  }
};

struct GuidanceBot::Impl {
  Readout screen;
  glm::vec2 stick{0.0f};
  std::string doing = "waiting for the level";
  double lastClick = -kNever;
  std::vector<Remembered> plates;

  // The errand: a floor spot to reach and what to do there.
  enum class Why { None, Guided, Buy, Join, Leave, Admit, Explore, Coins, Way, Take };
  struct Errand {
    Why why = Why::None;
    glm::vec2 place{0.0f};
    float radius = kOnSpot;
    double started = 0, arrivedAt = -1, maxStand = 3, timeout = 30;
    double lastChange = 0;
    int followersAtStart = 0;
    long long changesAtStart = 0;
    long long moneyAtStart = 0;
    float closest = std::numeric_limits<float>::max();  // metres: the nearest it got to the spot
    double closerAt = 0;                                // when it last got nearer
    int detoured = 0;
    std::vector<glm::vec2> route;  // ground walked before, to pass in order before the spot
    std::optional<glm::vec2> via;
    std::size_t plate = std::numeric_limits<std::size_t>::max();  // into `plates`
  } errand;
  // The stuck watch.
  double watchAt = 0, sidestepUntil = -kNever;
  glm::vec2 watchFrom{0.0f}, sidestep{0.0f};
  bool sideLeft = false;
  int lastFollowers = -1;
  long long lastMoney = 0;
  long long changes = 0;  // times the followers changed, or students were admitted
  std::string lookedFor;  // the quest whose target it went to have a look at
  double lookingSince = -1;
  std::vector<glm::vec2> lastBubbles;     // wish bubbles of the last look kept
  std::vector<glm::vec2> earlierBubbles;  // and of the one kept before it
  double bubblesAt = -kNever;             // when the last was kept
  std::vector<glm::vec2> waiting;         // of those, the ones that stood still since
  std::vector<glm::vec2> lastCoins;       // heaps of coins of the last look
  std::vector<Heap> heaps;
  std::vector<std::string> wishesInTow, lastWishesInTow;  // the followers' wishes, now and at the last look
  std::vector<std::pair<glm::vec2, double>> unreachable;  // students it could not get to, and when
  std::string questSeen;                                  // the quest whose plate's price it read
  long long questPrice = -1;                              // that price; -1 while not seen

  void Update();
  bool HandleWindow(double now, long long money);
  void Remember(double now);
  Remembered* PlateAt(glm::vec2 place);
  Remembered* NearestPlate(float within);
  Remembered* NearestTo(glm::vec2 place, float within);
  void Start(Why why, glm::vec2 place, double now, const std::string& what, double maxStand = 3);
  bool ChooseGuided(double now, long long money, int followers);
  bool ChooseEarning(double now, int followers, int capacity, long long money);
  bool MayBuyBeside(long long price, long long money) const;
  long long WantedPrice() const;
  void Walk(double now);

  // The ground it has walked: spots a step apart, linked where it walked from one to the next. A
  // person finds the way back round a wall by the way they came.
  struct Spot {
    glm::vec2 at;
    std::vector<int> links;
  };
  std::vector<Spot> walked;
  int lastSpot = -1;
  void Tread();
  int SpotNear(glm::vec2 place, float within) const;
  std::vector<glm::vec2> WayTo(glm::vec2 goal) const;
  // Well inside the picture, away from its edges (where the HUD's panels cover it).
  bool InPlainSight(glm::vec2 at) const {
    return at.x > screen.screen.x * 0.15f && at.x < screen.screen.x * 0.85f && at.y > screen.screen.y * 0.15f &&
           at.y < screen.screen.y * 0.85f;
  }
  void Push(glm::vec2 onScreen) { stick = glm::length(onScreen) > 1e-4f ? glm::normalize(onScreen) : glm::vec2(0.0f); }
};

GuidanceBot::GuidanceBot() : _impl(std::make_unique<Impl>()) {}
GuidanceBot::~GuidanceBot() = default;
void GuidanceBot::Update() { _impl->Update(); }
void GuidanceBot::Forget() { _impl = std::make_unique<Impl>(); }
glm::vec2 GuidanceBot::Stick() const { return _impl->stick; }
const std::string& GuidanceBot::Doing() const { return _impl->doing; }

Remembered* GuidanceBot::Impl::PlateAt(glm::vec2 place) {
  Remembered* best = nullptr;
  float nearest = kSamePlate;
  for (Remembered& r : plates)
    if (const float d = glm::length(r.place - place); d < nearest) {
      nearest = d;
      best = &r;
    }
  return best;
}

Remembered* GuidanceBot::Impl::NearestPlate(float within) { return NearestTo(screen.playerPlace, within); }

Remembered* GuidanceBot::Impl::NearestTo(glm::vec2 place, float within) {
  Remembered* best = nullptr;
  for (Remembered& r : plates)
    if (const float d = glm::length(r.place - place); d < within) {
      within = d;
      best = &r;
    }
  return best;
}

void GuidanceBot::Impl::Remember(double now) {
  std::vector<bool> seen(plates.size(), false);
  for (const Readout::Plate& p : screen.plates) {
    Remembered* r = PlateAt(p.place);
    if (!r) {
      plates.push_back({});
      seen.push_back(false);
      r = &plates.back();
      r->place = p.place;
    }
    // A label is hidden where it would sit under the HUD's panels: near the picture's edges a
    // plate drawn without one keeps the label it showed before.
    if (!p.label.empty() || InPlainSight(p.at)) r->label = p.label;
    r->gone = false;
    seen[static_cast<std::size_t>(r - plates.data())] = true;
  }
  // A plate whose spot is well inside the picture and not drawn there is gone.
  for (std::size_t i = 0; i < plates.size(); ++i) {
    glm::vec2 at;
    if (!seen[i] && screen.ScreenOf(plates[i].place, at) && InPlainSight(at)) plates[i].gone = true;
  }
  // A plate the guidance marks, or where its trail ends, is one the quest line sent the player to.
  const Readout::Marker* trailEnd = nullptr;
  for (const Readout::Marker& m : screen.markers) {
    if (m.kind == Kind::Path) trailEnd = &m;
    if (m.direction == glm::vec2(0.0f))
      if (Remembered* r = PlateAt(m.place)) r->guided = true;
  }
  if (trailEnd)
    if (Remembered* r = NearestTo(trailEnd->place, kNoticeWithin)) r->guided = true;
  // Wish bubbles that stand still: students waiting to be led (the ones walking move, and so do
  // the ones following the player whenever it does).
  std::vector<glm::vec2> bubbles;
  waiting.clear();
  wishesInTow.clear();
  if (now - bubblesAt >= kStillFor) {
    earlierBubbles = std::move(lastBubbles);
    bubblesAt = now;
  }
  for (const Readout::Widget& w : screen.widgets) {
    // A wish is an icon on its background; a single picture (a student's badge, a bar) is none.
    if (w.sprites.size() < 2 || !w.texts.empty() || w.sprites.front().rfind("emoji", 0) == 0) continue;
    // An icon on its background drawn low beside a plate is the plate's sign (a student's bubble
    // floats well over its head): no student waits there.
    if (screen.pixelsPerMetre > 0 && glm::length(w.at - w.floor) < kSignBelow * screen.pixelsPerMetre) {
      // It shows the wish of the students the plate takes.
      if (Remembered* r = NearestTo(w.place, kSignFrom))
        if (std::find(r->takes.begin(), r->takes.end(), WishOf(w)) == r->takes.end()) r->takes.push_back(WishOf(w));
      continue;
    }
    bubbles.push_back(w.place);
    // The bubbles close behind the player are the followers' wishes.
    const bool inTow = glm::length(w.place - screen.playerPlace) < kInTow;
    if (inTow) wishesInTow.push_back(WishOf(w));
    if (inTow && lastFollowers > 0) continue;
    for (glm::vec2 before : earlierBubbles)
      if (glm::length(before - w.place) < kStill) {
        waiting.push_back(w.place);
        break;
      }
  }
  if (bubblesAt == now) lastBubbles = std::move(bubbles);
  // A heap of coins that turns up near the plate the player stands on: that plate makes money
  // (the gates, where students pay to come in).
  if (errand.arrivedAt >= 0 && errand.plate < plates.size())
    for (const Readout::Coins& c : screen.coins) {
      const bool before = std::any_of(lastCoins.begin(), lastCoins.end(),
                                      [&](glm::vec2 p) { return glm::length(p - c.place) < kSamePlate; });
      if (!before && glm::length(c.place - plates[errand.plate].place) < kPaysWithin) ++plates[errand.plate].paid;
    }
  lastCoins.clear();
  for (const Readout::Coins& c : screen.coins) lastCoins.push_back(c.place);
  // The heaps it knows: full where coins are drawn, empty where their spot is in plain sight
  // without any.
  for (Heap& h : heaps) {
    glm::vec2 at;
    const bool drawn = std::any_of(screen.coins.begin(), screen.coins.end(), [&](const Readout::Coins& c) {
      return glm::length(h.place - c.place) < kSamePlate;
    });
    if (drawn) {
      h.full = true;
    } else if (screen.ScreenOf(h.place, at) && InPlainSight(at)) {
      h.full = false;
      h.emptyAt = now;
    }
  }
  for (const Readout::Coins& c : screen.coins)
    if (std::none_of(heaps.begin(), heaps.end(),
                     [&](const Heap& k) { return glm::length(k.place - c.place) < kSamePlate; })) {
      Heap h;
      h.place = c.place;
      h.firstAt = now;
      h.full = true;
      heaps.push_back(h);
    }
  // The price of the plate the quest marks: what to save for.
  const std::string quest = screen.quest.empty() ? std::string() : screen.quest.front();
  // (A quest panel hidden for a moment, behind a window or a camera shot, is the same quest.)
  if (!quest.empty() && quest != questSeen) {
    questSeen = quest;
    questPrice = -1;
  }
  for (const Readout::Marker& m : screen.markers)
    if (m.direction == glm::vec2(0.0f))
      if (const Remembered* r = PlateAt(m.place); r && PriceIn(r->label) >= 0) questPrice = PriceIn(r->label);
}

// What it saves for: the quest's price, else the cheapest price seen on a plate; -1 for nothing.
long long GuidanceBot::Impl::WantedPrice() const {
  if (questPrice >= 0) return questPrice;
  long long cheapest = -1;
  for (const Remembered& r : plates)
    if (const long long price = PriceIn(r.label); !r.gone && price > 0 && (cheapest < 0 || price < cheapest))
      cheapest = price;
  return cheapest;
}

// A purchase beside the quest's: cheap next to the quest's price, or out of what is left once that
// price is put aside; with the quest's price not seen yet, out of half the balance.
bool GuidanceBot::Impl::MayBuyBeside(long long price, long long money) const {
  if (price < 0 || price > money) return false;
  if (questPrice < 0) return price * 2 <= money;
  return price * kCheapNextToQuest <= questPrice || price <= money - questPrice;
}

void GuidanceBot::Impl::Update() {
  stick = {0, 0};
  screen.Read(engine::Engine::Current());
  if (!screen.hasPlayer) {
    doing = "waiting for the level";
    return;
  }
  const double now = engine::Time::GameTime();
  const long long money = std::max(0LL, Readout::ParseAmount(screen.money));
  const auto [followers, capacity] = ParseFollowers(screen.followers);
  Remember(now);
  Tread();
  // Money that came in with the player at a heap is what that heap held: how fast it fills.
  if (money > lastMoney) {
    Heap* at = nullptr;
    float nearest = kAtHeap;
    for (Heap& h : heaps)
      if (const float d = glm::length(h.place - screen.playerPlace); d < nearest) {
        nearest = d;
        at = &h;
      }
    if (at) {
      // What it gathered since it was last known empty, over that time: the pay of a station
      // changes as the school grows (a worker hired, a room opened), so the latest counts most.
      const double since = now - std::max(at->emptyAt, at->firstAt);
      if (since >= kLearnHeapFor) {
        const double rate = static_cast<double>(money - lastMoney) / since;
        at->perSecond = at->perSecond < 0 ? rate : (at->perSecond + rate) / 2;
      }
      at->collectedAt = at->emptyAt = now;
      at->full = false;
    }
  }
  lastMoney = money;
  if (HandleWindow(now, money)) return;

  // What a plate did: students joined or left while the player stood on or next to it.
  if (followers >= 0 && lastFollowers >= 0 && followers != lastFollowers) {
    errand.lastChange = now;
    ++changes;
    if (Remembered* r = NearestPlate(kNoticeWithin)) {
      if (followers > lastFollowers) {
        r->joined += followers - lastFollowers;
      } else {
        r->left += lastFollowers - followers;
        // The wishes that went with them are the ones this plate takes.
        for (const std::string& wish : lastWishesInTow)
          if (std::find(wishesInTow.begin(), wishesInTow.end(), wish) == wishesInTow.end() &&
              std::find(r->takes.begin(), r->takes.end(), wish) == r->takes.end())
            r->takes.push_back(wish);
      }
      r->gaveLastTime = true;
    }
  }
  lastFollowers = followers;
  lastWishesInTow = wishesInTow;

  const bool over = errand.why == Why::None || now - errand.started > errand.timeout ||
                    (errand.arrivedAt >= 0 && now - errand.arrivedAt > errand.maxStand) ||
                    (errand.arrivedAt >= 0 && (errand.why == Why::Join || errand.why == Why::Leave) &&
                     now - std::max(errand.arrivedAt, errand.lastChange) > kSettle) ||
                    (errand.why == Why::Join && followers >= capacity && capacity > 0) ||
                    (errand.why == Why::Leave && followers == 0);
  // A student that could not be reached is left alone for a while.
  if (over && ((errand.why == Why::Take && changes == errand.changesAtStart) ||
               (errand.why == Why::Coins && errand.arrivedAt < 0)))
    unreachable.push_back({errand.place, now});
  // A plate that sold nothing for the price shown is left alone for a while (a purchase under way,
  // or not for sale yet).
  if (over && errand.why == Why::Buy && errand.plate < plates.size() && money >= errand.moneyAtStart) {
    Remembered& r = plates[errand.plate];
    r.failedPrice = r.shop ? r.cheapestRow : PriceIn(r.label);
    r.failedAt = now;
  }
  // Students admitted may be waiting now: the plates that had none are worth another look.
  if (over && errand.why == Why::Admit && errand.arrivedAt >= 0) ++changes;
  // A plate that did nothing for the students in tow is not tried again until they change.
  if (over && errand.plate < plates.size() && errand.arrivedAt >= 0 && changes == errand.changesAtStart)
    plates[errand.plate].refusedAt = changes;
  // The guidance comes first: a new mark on screen ends an errand of the bot's own.
  const bool own = errand.why != Why::Guided && errand.why != Why::Buy && errand.why != Why::Way;
  if (over || own || errand.why == Why::Way) {
    const Errand was = errand;
    errand.why = Why::None;
    if (!ChooseGuided(now, money, followers)) {
      if (!over && own && was.why != Why::None)
        errand = was;  // keep earning where it was going
      else if (!ChooseEarning(now, followers, capacity, money))
        doing = "looking around";
    }
  }
  if (errand.why != Why::None) Walk(now);
}

bool GuidanceBot::Impl::HandleWindow(double now, long long money) {
  if (screen.buttons.empty()) return false;
  const Readout::ButtonView* press = nullptr;
  for (const Readout::ButtonView& b : screen.buttons)
    if (b.pressable && (Says(b.texts, "Continue") || Says(b.texts, "Choose"))) {
      press = &b;
      break;
    }
  if (!press) {
    // A shop window: the cheapest row the balance covers.
    long long cheapest = std::numeric_limits<long long>::max();
    long long offered = std::numeric_limits<long long>::max();
    for (const Readout::ButtonView& b : screen.buttons)
      if (const long long price = PriceIn(b.texts); price >= 0) {
        // A row greyed although the balance covers it is not for sale now: nothing to come back for.
        if (b.pressable || price > money) offered = std::min(offered, price);
        if (b.pressable && MayBuyBeside(price, money) && price < cheapest) {
          cheapest = price;
          press = &b;
        }
      }
    // The plate it stands on opens a shop: worth coming back to with money to spare.
    if (offered != std::numeric_limits<long long>::max())
      if (Remembered* r = NearestPlate(kNoticeWithin)) {
        r->shop = true;
        r->cheapestRow = offered;
      }
  }
  if (!press) return false;  // nothing worth pressing: walk on, the window closes behind
  doing = "pressing a window button";
  if (now - lastClick >= kClickEvery) {
    lastClick = now;
    engine::UiRaycaster::ClickAt(press->at);
  }
  return true;
}

void GuidanceBot::Impl::Start(Why why, glm::vec2 place, double now, const std::string& what, double maxStand) {
  const Errand was = errand;
  errand = {};
  errand.why = why;
  errand.place = place;
  errand.started = now;
  errand.maxStand = maxStand;
  errand.lastChange = now;
  errand.followersAtStart = lastFollowers;
  errand.changesAtStart = changes;
  errand.moneyAtStart = lastMoney;
  errand.closerAt = now;
  for (std::size_t i = 0; i < plates.size(); ++i)
    if (glm::length(plates[i].place - place) < kSamePlate) errand.plate = i;
  // A plate counts its leader once per entry: already on it, step off first. The same errand
  // chosen again keeps its way.
  const bool same = was.why == why && glm::length(was.place - place) < kSamePlate;
  if (same) {
    errand.started = was.started;
    errand.arrivedAt = was.arrivedAt;
    errand.via = was.via;
    errand.lastChange = was.lastChange;
  } else if (errand.plate < plates.size() && glm::length(screen.playerPlace - place) < 1.4f) {
    glm::vec2 away = screen.playerPlace - place;
    away = glm::length(away) > 0.05f ? glm::normalize(away) : glm::vec2(0, -1);
    errand.via = place + away * kStepOff;
  }
  if (errand.plate < plates.size()) plates[errand.plate].triedAt = now;
  doing = what;
}

// The quest guidance on screen. The trail on the floor comes first: it leads round walls, and
// near its end the spot it leads to is in plain sight (a marked plate or student, else the plate
// the trail ends at). Without a trail, the nearest marked spot, else the arrow at the player.
bool GuidanceBot::Impl::ChooseGuided(double now, long long money, int followers) {
  // Sent with empty hands to where students are handed over (more to bring than one trip holds):
  // fetch them first, where students joined before. A pointer over a student says who to take.
  const bool studentMarked = std::any_of(screen.markers.begin(), screen.markers.end(),
                                         [](const Readout::Marker& m) { return m.kind == Kind::OverStudent; });
  if (followers == 0 && !studentMarked) {
    std::optional<glm::vec2> target;
    for (const Readout::Marker& m : screen.markers)
      if (m.kind == Kind::Path || (m.direction == glm::vec2(0.0f) && !target)) target = m.place;  // the trail's far end
    const Remembered* there = target ? NearestTo(*target, kNoticeWithin) : nullptr;
    const bool fetchFirst = std::any_of(plates.begin(), plates.end(), [](const Remembered& r) { return r.joined > 0; });
    if (there && there->left > 0 && fetchFirst) return false;
  }
  // A marked spot near `from`, worth going to: a plate only while the balance covers its price.
  auto spotNear = [&](glm::vec2 from, float within) -> const Readout::Marker* {
    const Readout::Marker* spot = nullptr;
    for (const Readout::Marker& m : screen.markers) {
      if (m.direction != glm::vec2(0.0f)) continue;
      if (const Remembered* r = PlateAt(m.place); r && PriceIn(r->label) > money) continue;
      if (const float d = glm::length(m.place - from); d < within) {
        within = d;
        spot = &m;
      }
    }
    return spot;
  };
  auto goTo = [&](const Readout::Marker& spot) {
    const Remembered* r = PlateAt(spot.place);
    const bool buy = r && PriceIn(r->label) >= 0;
    Start(buy ? Why::Buy : Why::Guided, r ? r->place : spot.place, now,
          buy ? "buying where the quest points" : "going where the quest points", buy ? 6 : 4);
    if (spot.kind == Kind::OverStudent) errand.radius = 0.8f;
  };

  const Readout::Marker* way = nullptr;
  const Readout::Marker* end = nullptr;
  int pathSeen = 0;
  for (const Readout::Marker& m : screen.markers)
    if (m.kind == Kind::Path) {
      end = &m;
      if (++pathSeen <= 3) way = &m;
    }
  if (end) {
    if (glm::length(end->place - screen.playerPlace) < kNearTrailEnd) {
      if (const Readout::Marker* spot = spotNear(end->place, kNearTrailEnd)) {
        goTo(*spot);
        return true;
      }
      if (const Remembered* r = NearestTo(end->place, kNoticeWithin); r && PriceIn(r->label) <= money) {
        Start(PriceIn(r->label) >= 0 ? Why::Buy : Why::Guided, r->place, now, "going where the quest points", 4);
        return true;
      }
    }
    Start(Why::Way, way->place, now, "following the quest arrows", 0);
    return true;
  }
  if (const Readout::Marker* spot = spotNear(screen.playerPlace, std::numeric_limits<float>::max())) {
    goTo(*spot);
    return true;
  }
  for (const Readout::Marker& m : screen.markers)
    if (m.kind == Kind::AtPlayer) {
      Push(m.direction);
      doing = "following the quest arrow";
      return true;
    }
  return false;
}

// Between quests: coins lying about, students to fetch and to hand over, at plates seen before.
bool GuidanceBot::Impl::ChooseEarning(double now, int followers, int capacity, long long money) {
  auto nearestOf = [&](auto&& wanted) -> Remembered* {
    Remembered* best = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (Remembered& r : plates)
      if (wanted(r))
        if (const float d = glm::length(r.place - screen.playerPlace); d < nearest) {
          nearest = d;
          best = &r;
        }
    return best;
  };
  auto given = [&](glm::vec2 w) {
    return std::any_of(unreachable.begin(), unreachable.end(), [&](const auto& u) {
      return glm::length(u.first - w) < kSamePlate && now - u.second < kGiveUpFor;
    });
  };
  // Worth another visit: it gave last time, or the students in tow changed since it refused them
  // (and, for a plate that hands out students, new ones may have come meanwhile).
  auto mayLeave = [&](const Remembered& r) { return r.gaveLastTime || r.refusedAt != changes; };
  auto mayJoin = [&](const Remembered& r) { return r.gaveLastTime || r.refusedAt != changes; };
  auto station = [](const Remembered& r) { return !r.gone && PriceIn(r.label) < 0; };  // no price: not a purchase

  // Saving for a purchase the balance does not cover yet, while the heaps about have gathered the
  // rest: pick them up, the one that pays best for the walk first.
  if (const long long wanted = WantedPrice(); wanted > money) {
    double lying = 0;
    const Heap* best = nullptr;
    double bestWorth = 0;
    for (const Heap& h : heaps) {
      const double expected = h.Expected(now);
      lying += expected;
      if (const double worth = expected / (glm::length(h.place - screen.playerPlace) + kHeapWalk);
          expected > 0 && worth > bestWorth && !given(h.place)) {
        bestWorth = worth;
        best = &h;
      }
    }
    if (best && static_cast<double>(money) + lying >= static_cast<double>(wanted)) {
      Start(Why::Coins, best->place, now, "collecting money", 1);
      errand.radius = 0.5f;
      return true;
    }
  }
  // The nearest student waiting with a wish within `within` metres (not one given up on).
  auto waitingNear = [&](float within) -> const glm::vec2* {
    const glm::vec2* student = nullptr;
    for (const glm::vec2& w : waiting)
      if (const float d = glm::length(w - screen.playerPlace); d < within && d > 0.5f && !given(w)) {
        within = d;
        student = &w;
      }
    return student;
  };
  auto take = [&](glm::vec2 student) {
    Start(Why::Take, student, now, "taking a student", 1.5);
    errand.radius = 0.7f;
    errand.timeout = 15;
  };

  // Room for more in tow: a student waiting close by comes along on this trip (one walk to the
  // rooms for several).
  if (followers > 0 && followers < capacity)
    if (const glm::vec2* student = waitingNear(kGatherWithin)) {
      take(*student);
      return true;
    }
  if (followers > 0) {
    // A room known to take one of the wishes in tow, else any that took students.
    auto takesOne = [&](const Remembered& p) {
      return std::any_of(wishesInTow.begin(), wishesInTow.end(), [&](const std::string& wish) {
        return std::find(p.takes.begin(), p.takes.end(), wish) != p.takes.end();
      });
    };
    if (Remembered* r = nearestOf([&](const Remembered& p) { return station(p) && takesOne(p) && mayLeave(p); })) {
      r->gaveLastTime = false;
      Start(Why::Leave, r->place, now, "leading students to their room", 5);
      return true;
    }
    // (Not one whose sign or past says it takes other wishes than those in tow.)
    if (Remembered* r = nearestOf([&](const Remembered& p) {
          return station(p) && p.left > 0 && mayLeave(p) && (p.takes.empty() || wishesInTow.empty());
        })) {
      r->gaveLastTime = false;
      Start(Why::Leave, r->place, now, "leading students to a room", 5);
      return true;
    }
    // Students nobody known takes (a room just opened): try the plates not yet tried with them.
    Remembered* untried = nullptr;
    for (Remembered& p : plates)
      if (station(p) && p.joined == 0 && p.left == 0 && p.refusedAt != changes &&
          (!untried || p.triedAt < untried->triedAt))
        untried = &p;
    if (untried) {
      Start(Why::Leave, untried->place, now, "looking for the students' room", 3);
      return true;
    }
  }
  // A new quest whose target was never in sight: a look where the screen's edge points, to see
  // what it asks for.
  const std::string quest = screen.quest.empty() ? std::string() : screen.quest.front();
  if (followers <= 0 && !quest.empty() && quest != lookedFor) {
    const auto edge = std::find_if(screen.markers.begin(), screen.markers.end(),
                                   [](const Readout::Marker& m) { return m.kind == Kind::ScreenEdge; });
    if (edge != screen.markers.end()) {
      if (lookingSince < 0) lookingSince = now;
      if (now - lookingSince < kLookFor) {
        Push(edge->direction);
        doing = "having a look where the quest points";
        return true;
      }
    }
    lookedFor = quest;
    lookingSince = -1;
  }
  // Plates with a price the balance covers, bought beside the quest's; a shop window seen before
  // when its cheapest row fits.
  if (Remembered* buy = nearestOf([&](const Remembered& r) {
        const long long price = r.shop ? std::max(0LL, r.cheapestRow) : PriceIn(r.label);
        return !r.gone && price >= 0 && now - r.triedAt >= kRetryAfter &&
               !(price == r.failedPrice && now - r.failedAt < (r.shop ? kShopAgainAfter : kGiveUpFor)) &&
               MayBuyBeside(price, money);
      })) {
    Start(Why::Buy, buy->place, now, buy->shop ? "buying in a shop" : "buying beside the quest", 6);
    return true;
  }
  // A plate close by never stood on: a try, to see what it does.
  if (followers <= 0)
    if (Remembered* r = nearestOf([&](const Remembered& p) {
          return station(p) && p.triedAt == -kNever && glm::length(p.place - screen.playerPlace) < kTryNear;
        })) {
      Start(Why::Explore, r->place, now, "trying a plate", 3);
      return true;
    }
  if (!screen.coins.empty() && followers <= 0) {
    const Readout::Coins* best = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (const Readout::Coins& c : screen.coins)
      if (const float d = glm::length(c.place - screen.playerPlace); d < nearest && !given(c.place)) {
        nearest = d;
        best = &c;
      }
    if (best) {
      Start(Why::Coins, best->place, now, "collecting money", 1);
      errand.radius = 0.5f;
      return true;
    }
  }
  if (capacity <= 0 || followers < capacity) {
    // A student waiting with a wish: walk into it.
    if (const glm::vec2* student = waitingNear(std::numeric_limits<float>::max())) {
      take(*student);
      return true;
    }
    if (Remembered* r = nearestOf([&](const Remembered& p) { return station(p) && p.joined > 0 && mayJoin(p); })) {
      r->gaveLastTime = false;
      Start(Why::Join, r->place, now, "fetching students", 5);
      return true;
    }
    // The plates the quest line sent the player to that neither give nor take students: the one
    // that made money first, else the one tried longest ago.
    Remembered* admit = nullptr;
    for (Remembered& p : plates)
      if (station(p) && p.guided && p.joined == 0 && p.left == 0 && now - p.triedAt > kRetryAfter &&
          (!admit || (p.paid > 0) > (admit->paid > 0) ||
           ((p.paid > 0) == (admit->paid > 0) && p.triedAt < admit->triedAt)))
        admit = &p;
    if (admit) {
      Start(Why::Admit, admit->place, now, "admitting students", 6);
      return true;
    }
  }
  // Plates that did nothing yet, the one tried longest ago first.
  Remembered* stale = nullptr;
  for (Remembered& r : plates)
    if (station(r) && r.joined == 0 && r.left == 0 && now - r.triedAt > 4 * kRetryAfter &&
        (!stale || r.triedAt < stale->triedAt))
      stale = &r;
  if (stale) {
    Start(Why::Explore, stale->place, now, "trying a plate", 3);
    return true;
  }
  // Nothing known to do: go toward the quest's target, which the screen's edge points at.
  for (const Readout::Marker& m : screen.markers)
    if (m.kind == Kind::ScreenEdge) {
      Push(m.direction);
      doing = "heading where the quest points";
      return true;
    }
  return false;
}

int GuidanceBot::Impl::SpotNear(glm::vec2 place, float within) const {
  int best = -1;
  for (std::size_t i = 0; i < walked.size(); ++i)
    if (const float d = glm::length(walked[i].at - place); d < within) {
      within = d;
      best = static_cast<int>(i);
    }
  return best;
}

void GuidanceBot::Impl::Tread() {
  int here = SpotNear(screen.playerPlace, kTreadEvery * 0.5f);
  if (here < 0) {
    if (lastSpot >= 0 && glm::length(walked[static_cast<std::size_t>(lastSpot)].at - screen.playerPlace) < kTreadEvery)
      return;  // not a step away from the last spot yet
    walked.push_back({screen.playerPlace, {}});
    here = static_cast<int>(walked.size()) - 1;
  }
  if (lastSpot >= 0 && here != lastSpot) {
    Spot& a = walked[static_cast<std::size_t>(lastSpot)];
    Spot& b = walked[static_cast<std::size_t>(here)];
    if (glm::length(a.at - b.at) < kLinkWithin && std::find(a.links.begin(), a.links.end(), here) == a.links.end()) {
      a.links.push_back(here);
      b.links.push_back(lastSpot);
    }
  }
  lastSpot = here;
}

// The shortest way over ground walked before from the spot here to the one nearest `goal`; empty
// when none is known.
std::vector<glm::vec2> GuidanceBot::Impl::WayTo(glm::vec2 goal) const {
  const int from = SpotNear(screen.playerPlace, kLinkWithin);
  const int to = SpotNear(goal, std::numeric_limits<float>::max());
  if (from < 0 || to < 0 || from == to) return {};
  std::vector<float> dist(walked.size(), std::numeric_limits<float>::max());
  std::vector<int> back(walked.size(), -1);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  dist[static_cast<std::size_t>(from)] = 0;
  open.push({0.0f, from});
  while (!open.empty()) {
    const auto [d, i] = open.top();
    open.pop();
    if (i == to) break;
    if (d > dist[static_cast<std::size_t>(i)]) continue;
    for (int j : walked[static_cast<std::size_t>(i)].links) {
      const float e = d + glm::length(walked[static_cast<std::size_t>(i)].at - walked[static_cast<std::size_t>(j)].at);
      if (e < dist[static_cast<std::size_t>(j)]) {
        dist[static_cast<std::size_t>(j)] = e;
        back[static_cast<std::size_t>(j)] = i;
        open.push({e, j});
      }
    }
  }
  if (back[static_cast<std::size_t>(to)] < 0) return {};
  std::vector<glm::vec2> way;
  for (int i = to; i != from; i = back[static_cast<std::size_t>(i)])
    way.push_back(walked[static_cast<std::size_t>(i)].at);
  std::reverse(way.begin(), way.end());
  return way;
}

void GuidanceBot::Impl::Walk(double now) {
  // The way round walked before: pass its spots in order (the next one once near it).
  while (!errand.via && !errand.route.empty() && glm::length(screen.playerPlace - errand.route.front()) < 0.6f)
    errand.route.erase(errand.route.begin());
  const std::optional<glm::vec2> passing =
      errand.via ? errand.via : (errand.route.empty() ? std::nullopt : std::optional<glm::vec2>(errand.route.front()));
  glm::vec2 goal = passing ? *passing : errand.place;
  const float radius = passing ? kOnSpot : errand.radius;
  if (glm::length(screen.playerPlace - goal) <= radius) {
    if (errand.via) {
      errand.via.reset();
      goal = errand.place;
    } else {
      if (errand.arrivedAt < 0) errand.arrivedAt = now;
      watchAt = now;
      watchFrom = screen.playerPlace;
      return;
    }
  }
  if (now < sidestepUntil) {
    Push(sidestep);
    return;
  }
  // Held up on the way (a wall between): pass first by a plate near the spot that it stood on
  // before, a way in it knows.
  if (!errand.via && errand.route.empty()) {
    const float d = glm::length(screen.playerPlace - goal);
    if (d < errand.closest - 0.3f) {
      errand.closest = d;
      errand.closerAt = now;
    } else if (now - errand.closerAt > kNoCloserFor && errand.detoured < 2) {
      ++errand.detoured;
      errand.closerAt = now;
      errand.closest = std::numeric_limits<float>::max();
      // The way it walked before, else (the spot is new) by a plate near it that it stood on.
      if (errand.route = WayTo(goal); !errand.route.empty()) return;
      const Remembered* by = nullptr;
      float nearest = kDetourWithin;
      for (const Remembered& r : plates)
        if (const float e = glm::length(r.place - goal);
            e < nearest && r.triedAt > -kNever && glm::length(r.place - screen.playerPlace) > 1.5f) {
          nearest = e;
          by = &r;
        }
      if (by) {
        errand.via = by->place;
        goal = by->place;
      }
    }
  }
  glm::vec2 at;
  if (!screen.ScreenOf(goal, at)) return;
  const glm::vec2 ahead = at - screen.player;
  if (now - watchAt >= kStuckWindow) {
    const bool stuck = glm::length(screen.playerPlace - watchFrom) < kStuckDistance;
    watchAt = now;
    watchFrom = screen.playerPlace;
    if (stuck && glm::length(ahead) > 1e-3f) {
      const glm::vec2 a = glm::normalize(ahead);
      sideLeft = !sideLeft;
      sidestep = sideLeft ? glm::vec2(-a.y, a.x) : glm::vec2(a.y, -a.x);
      sidestepUntil = now + kSidestepFor;
      Push(sidestep);
      return;
    }
  }
  Push(ahead);
}

}  // namespace bot
