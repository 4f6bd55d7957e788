/*
 * Pins down two rules of Event: a subscription is identified by its owner and function together,
 * and Invoke calls the subscribers present when it began, whatever they add or remove meanwhile.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/Event.h"

using engine::Event;

namespace {
struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void On(int v) { log->push_back(name + std::to_string(v)); }
  void Other(int v) { log->push_back(name + "other" + std::to_string(v)); }
};
}  // namespace

TEST(CoreEvent, SameOwnerAndFunctionIsOneIdentity) {
  std::vector<std::string> log;
  Listener a{&log, "a"}, b{&log, "b"};
  Event<int> e;
  e.Subscribe(&a, &Listener::On);
  e.Subscribe(&b, &Listener::On);
  e.Subscribe(&a, &Listener::On);  // twice: called twice
  e.Subscribe(&a, &Listener::Other);
  e.Invoke(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a1", "aother1"}));

  log.clear();
  // Of a, b, a, a-other the second a goes, so a still comes before b.
  e.Unsubscribe(&a, &Listener::On);     // removes the last equal one only
  e.Unsubscribe(&b, &Listener::Other);  // not subscribed: nothing
  e.Invoke(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a2", "b2", "aother2"}));
}

TEST(CoreEvent, DispatchUsesASnapshot) {
  std::vector<std::string> log;
  Event<> e;
  // Only its address is used, as an owner distinct from &log, so that UnsubscribeAll spares self,
  // remover and late.
  int owner = 0;
  auto late = [&] { log.push_back("late"); };
  auto self = [&] {
    log.push_back("self");
    e.Subscribe(&owner, late);  // not called in this dispatch
  };
  auto remover = [&] {
    log.push_back("remover");
    e.UnsubscribeAll(&log);  // removes "victim" below, which still runs this time
  };
  auto victim = [&] { log.push_back("victim"); };
  e.Subscribe(&owner, self);
  e.Subscribe(&owner, remover);
  e.Subscribe(&log, victim);
  e.Invoke();
  EXPECT_EQ(log, (std::vector<std::string>{"self", "remover", "victim"}));
  log.clear();
  e.Invoke();
  // One "late", not two: self subscribes another during this dispatch, which has to wait for the
  // next.
  EXPECT_EQ(log, (std::vector<std::string>{"self", "remover", "late"}));
}
