/*
 * Checks how long a subscription lives when its connection is released, destroyed, moved or
 * replaced, or when the event itself goes first, including changes made in the middle of a
 * dispatch. Listeners append their names to a log, and the tests compare it with the exact order
 * of calls. Count then tells how many subscriptions the event still holds. The last test covers
 * what happens to exceptions thrown by listeners.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Core/Connection.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Event.h"

using namespace engine;

namespace {

// Holds its subscription the way components do; writes its name when called.
struct Holder {
  std::vector<std::string>* log;
  std::string name;
  ScopedConnection connection;
  void On() { log->push_back(name); }
  // The subscription is bound to this object's address, so the tests put a Holder in its final
  // place before they call Listen.
  void Listen(Event<>& e) { connection = e.Subscribe(this, &Holder::On); }
};

// Subscribes in Awake, so source and log must be set before the component wakes.
class Listening : public Component {
 public:
  Event<>* source = nullptr;
  std::vector<std::string>* log = nullptr;
  void Awake() override {
    _connection = source->Subscribe(this, [this] { log->push_back(GetGameObject().GetName()); });
  }

 private:
  ScopedConnection _connection;
};

}  // namespace

// The releaser subscribes first, so both releases happen before the others have had their turn.
// Count drops to 1, yet the running dispatch still calls both.
TEST(CoreConnection, ReleaseDuringADispatchStillCallsItThenNeverAgain) {
  std::vector<std::string> log;
  Event<> e;
  Holder victim{&log, "victim", {}};
  Connection plain;
  e.Subscribe(&log, [&] {
    log.push_back("releaser");
    victim.connection.Release();
    plain.Release();
  });
  victim.Listen(e);
  plain = e.Subscribe(&e, [&] { log.push_back("plain"); });
  e.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"releaser", "victim", "plain"}));
  EXPECT_FALSE(victim.connection.IsConnected());
  EXPECT_FALSE(plain.IsConnected());
  EXPECT_EQ(e.Count(), 1u);
  log.clear();
  e.Invoke();
  e.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"releaser", "releaser"}));
}

// Release alone still allows one last call in the running dispatch, but destruction must prevent
// it, since the call would land in freed memory. The second case makes sure that an earlier
// Release does not lose this protection.
TEST(CoreConnection, AHolderDestroyedDuringADispatchIsNotCalledByIt) {
  // Each holder is on the heap so that ASan sees any call after its destruction.
  struct Case {
    const char* name;
    bool releaseFirst;  // released (in OnDisable, say) before it goes
  };
  for (const Case& c : {Case{"destroyed", false}, Case{"released, then destroyed", true}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    Event<> e;
    auto doomed = std::make_unique<Holder>(Holder{&log, "doomed", {}});
    e.Subscribe(&log, [&] {
      log.push_back("killer");
      if (c.releaseFirst) doomed->connection.Release();
      doomed.reset();
    });
    doomed->Listen(e);
    Holder after{&log, "after", {}};
    after.Listen(e);
    e.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"killer", "after"}));
    EXPECT_EQ(e.Count(), 2u);
  }
}

TEST(CoreConnection, ScopedConnectionGoesWithItsComponent) {
  Engine engine;
  std::vector<std::string> log;
  Event<> e;
  auto make = [&](const char* name) {
    GameObject& go = engine.CreateGameObject(name);
    // Holds Awake back until the lambda returns, by which time source and log are set.
    Engine::WakeBatch batch(engine);
    auto& l = go.AddComponent<Listening>();
    l.source = &e;
    l.log = &log;
    return &go;
  };
  GameObject* gone = make("gone");
  make("stays");
  e.Invoke();
  engine.Destroy(gone);
  // Destroy takes effect at the end of a frame, so the step has to come before the second Invoke.
  engine.Step(1 / 60.f);
  e.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"gone", "stays", "stays"}));
  EXPECT_EQ(e.Count(), 1u);
}

TEST(CoreConnection, AnEventDestroyedFirstLeavesItsConnectionsEmpty) {
  std::vector<std::string> log;
  Holder holder{&log, "h", {}};
  Connection copy;
  {
    auto e = std::make_unique<Event<>>();
    holder.Listen(*e);
    // A second subscription of the same function, held by a plain Connection, so both kinds are
    // checked after the event has gone.
    copy = e->Subscribe(&holder, &Holder::On);
    EXPECT_TRUE(copy.IsConnected());
  }
  EXPECT_FALSE(holder.connection.IsConnected());
  EXPECT_FALSE(copy.IsConnected());
  holder.connection.Release();  // on a gone event: nothing
  copy.Release();
}

TEST(CoreConnection, MovingAndReassigningKeepExactlyOneSubscription) {
  std::vector<std::string> log;
  Event<> e;
  Holder a{&log, "a", {}}, b{&log, "b", {}};

  ScopedConnection first = e.Subscribe(&a, &Holder::On);
  ScopedConnection moved(std::move(first));  // the moved-from one releases nothing
  { ScopedConnection dying(std::move(first)); }
  EXPECT_TRUE(moved.IsConnected());
  e.Invoke();

  moved = e.Subscribe(&b, &Holder::On);  // replacing releases the old subscription
  e.Invoke();

  ScopedConnection other = e.Subscribe(&a, &Holder::On);
  other = std::move(moved);  // "a" is released, "b" is now held by `other`
  auto& self = other;
  other = std::move(self);  // self-move keeps it
  e.Invoke();
  // One entry per Invoke: "a" through moved, "b" after the replacement, and "b" again through
  // other. Three subscriptions were made and two released, which leaves a Count of 1.
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "b"}));
  EXPECT_EQ(e.Count(), 1u);

  Event<> target;
  target.Subscribe(&a, &Holder::On);
  target = std::move(e);  // the target's own subscriptions go; the moved ones stay connected
  EXPECT_TRUE(other.IsConnected());
  log.clear();
  target.Invoke();
  // Only "b" arrives: target's own "a" was dropped, and other's subscription now belongs to
  // target.
  EXPECT_EQ(log, std::vector<std::string>{"b"});
}

TEST(CoreConnection, GuardedDispatchHandsEachErrorOverAndGoesOn) {
  std::vector<std::string> log;
  Event<int> e;
  int owner = 0;
  e.Subscribe(&owner, [](int) { throw std::runtime_error("first"); });
  e.Subscribe(&log, [&](int v) { log.push_back("ran " + std::to_string(v)); });
  // Throws something that is not a std::exception, to show that the handler receives any type.
  e.Subscribe(&e, [](int) { throw 7; });
  // The error handler comes first, then the event's arguments. Errors reach it in between the
  // calls, so "error first" is logged before "ran 3".
  e.InvokeGuarded(
      [&](std::exception_ptr ex) {
        try {
          std::rethrow_exception(ex);
        } catch (const std::runtime_error& err) {
          log.push_back(std::string("error ") + err.what());
        } catch (int v) {
          log.push_back("error " + std::to_string(v));
        }
      },
      3);
  EXPECT_EQ(log, (std::vector<std::string>{"error first", "ran 3", "error 7"}));
  EXPECT_THROW(e.Invoke(1), std::runtime_error);  // unguarded: the raiser sees it
}
