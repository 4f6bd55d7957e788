/*
 * Raises event channels and checks which subscribers run, in what order, and what reaches the log
 * when one throws. Channels are assets of the fixture's engine, and the handlers mostly append to
 * one shared vector, so its contents give the order of dispatch. Several tests raise twice,
 * because a change made inside a raise shows its full effect in the next one. Error texts are read
 * back from the log the fixture captures.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/Scriptables/Events/BaseEventSO.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "tests/engine/Support/LoadFields.h"
#include "tests/game/Scriptables/StateFixture.h"

using namespace game;

namespace {

// The number of values decides the form of the logged error, so these types add the two- and
// three-value cases to the plain channel and ProgressEvent.
class TwoValueEvent final : public BaseEventSO<const std::string&, int> {};
class ThreeValueEvent final : public BaseEventSO<int, int, int> {};

// A scene component that listens on a channel the way game components do.
class Listener : public engine::Component {
 public:
  // Must be set before a raise, since both handlers dereference it unchecked; MakeListener points
  // it at the fixture's vector.
  std::vector<std::string>* log = nullptr;
  void OnSignal() { log->push_back(GetGameObject().GetName()); }
  void OnName(const std::string& name) { log->push_back(GetGameObject().GetName() + ":" + name); }
};

struct BaseEventSOTest : testsupport::StateFixture {
  std::vector<std::string> calls;
  Listener& MakeListener(const std::string& name) {
    auto& l = engine.CreateGameObject(name).AddComponent<Listener>();
    l.log = &calls;
    return l;
  }
};

}  // namespace

TEST_F(BaseEventSOTest, SubscriptionsRunInOrderTwiceWhenSubscribedTwice) {
  auto& channel = AddAsset<BaseEventSO<>>("Signal");
  channel.Invoke();  // nobody listening: nothing happens
  Listener& a = MakeListener("A");
  Listener& b = MakeListener("B");
  channel.Subscribe(&a, &Listener::OnSignal);
  channel.Subscribe(&b, &Listener::OnSignal);
  channel.Subscribe(&a, &Listener::OnSignal);
  channel.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B", "A"}));

  calls.clear();
  channel.Unsubscribe(&a, &Listener::OnSignal);  // the last equal one goes
  channel.Invoke();
  // The remaining order shows which entry went: dropping the first A from A, B, A would have left
  // B, A.
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
  channel.Unsubscribe(&b, &Listener::OnSignal);
  channel.Unsubscribe(&b, &Listener::OnSignal);  // none left: no change
  // What remains is A's first subscription; the second Unsubscribe for B found nothing and left it
  // alone.
  EXPECT_EQ(channel.SubscriberCount(), 1u);
}

TEST_F(BaseEventSOTest, ChangesDuringADispatchCountFromTheNextRaise) {
  auto& channel = AddAsset<ProgressEvent>("Progress");
  Listener& late = MakeListener("Late");
  Listener& self = MakeListener("Self");
  // At each raise, Self's first handler removes its second one and subscribes Late.
  channel.Subscribe(&self, [&](const std::string&) {
    // This handler was subscribed first, so it runs before the one it removes, and "x" still
    // reaches that one.
    channel.Unsubscribe(&self, &Listener::OnName);
    channel.Subscribe(&late, &Listener::OnName);
  });
  channel.Subscribe(&self, &Listener::OnName);
  channel.Invoke("x");
  EXPECT_EQ(calls, (std::vector<std::string>{"Self:x"}));  // removed during the raise, still called in it
  calls.clear();
  // During "y" the removal finds nothing, and Late is subscribed a second time. One "Late:y"
  // therefore comes from the subscription made during "x".
  channel.Invoke("y");
  EXPECT_EQ(calls, (std::vector<std::string>{"Late:y"}));  // the Late added during "y" waits for the next raise
}

TEST_F(BaseEventSOTest, AThrowingSubscriberIsLoggedByFormAndTheOthersStillRun) {
  Listener& owner = MakeListener("Owner");
  // The generic parameter pack lets one lambda fit channels of any number of values.
  auto boom = [](auto&&...) { throw std::runtime_error("boom"); };

  auto& none = AddAsset<BaseEventSO<>>("None");
  none.Subscribe(&owner, boom);
  none.Subscribe(&owner, &Listener::OnSignal);
  none.Invoke();

  auto& one = AddAsset<ProgressEvent>("One");
  one.Subscribe(&owner, boom);
  one.Subscribe(&owner, &Listener::OnName);
  one.Invoke("Desk");

  auto& two = AddAsset<TwoValueEvent>("Two");
  two.Subscribe(&owner, boom);
  two.Invoke("Quest", 3);
  // The owned thrower from above is still subscribed, so the next raise logs two errors, first
  // with the owner and then without.
  two.Subscribe(nullptr, boom);
  two.Invoke("", 0);  // no owner, an empty value: empty texts

  auto& three = AddAsset<ThreeValueEvent>("Three");
  three.Subscribe(&owner, boom);
  three.Invoke(1, 2, 3);

  EXPECT_EQ(calls, (std::vector<std::string>{"Owner", "Owner:Desk"}));
  std::vector<std::string> errors;
  for (const auto& e : log.Entries())
    if (e.level == engine::LogLevel::Error) errors.push_back(e.message);
  // Six errors come from five raises. With no value or three, the text ends after the exception
  // message. With one value the owner follows but "Desk" does not appear, and with two the values
  // and owner go on a new line. An empty value or missing owner leaves its separating space in
  // place.
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "Exception in event handler: boom",
                        "Exception in event handler: boom Owner (Listener)",
                        "Exception in event handler: boom\nQuest 3 Owner (Listener)",
                        "Exception in event handler: boom\n 0 Owner (Listener)",
                        "Exception in event handler: boom\n 0 ",
                        "Exception in event handler: boom",
                    }));
}

TEST_F(BaseEventSOTest, TwoEmptyValuesReachEveryListener) {
  struct Item {};
  auto& channel = AddAsset<BaseEventSO<const Item*, const Item*>>("Updated");
  Listener& a = MakeListener("A");
  Listener& b = MakeListener("B");
  int reached = 0;
  // Adds 1 when both pointers arrive null, so a total of 2 means both listeners ran with both
  // values empty.
  channel.Subscribe(&a, [&](const Item* q, const Item* d) { reached += !q && !d; });
  channel.Subscribe(&b, [&](const Item* q, const Item* d) { reached += !q && !d; });
  channel.Invoke(nullptr, nullptr);
  EXPECT_EQ(reached, 2);
}

TEST_F(BaseEventSOTest, ASubscriberDestroyedWithoutUnsubscribingIsNotCalled) {
  auto& channel = AddAsset<BaseEventSO<>>("Signal");
  Listener& gone = MakeListener("Gone");
  Listener& stays = MakeListener("Stays");
  channel.Subscribe(&gone, &Listener::OnSignal);
  channel.Subscribe(&stays, &Listener::OnSignal);
  engine.Destroy(&gone.GetGameObject());
  // A whole frame passes between the destroy request and the raise, so this does not cover a raise
  // in the same frame as the request.
  engine.Step(1 / 60.f);
  channel.Invoke();
  EXPECT_EQ(calls, std::vector<std::string>{"Stays"});
  // The destroyed listener has left the count too, although Unsubscribe was not called for it.
  EXPECT_EQ(channel.SubscriberCount(), 1u);
}

TEST_F(BaseEventSOTest, ForceProgressRaisesEachTimeAfterItsIncrement) {
  auto& channel = AddAsset<ProgressEvent>("Progress");
  Listener& l = MakeListener("L");
  // Reads the save inside the raise. If the three increments came before the raises, this would
  // record "Desk=3" three times instead of 1, 2, 3.
  channel.Subscribe(
      &l, [&](const std::string& name) { calls.push_back(name + "=" + std::to_string(Save().GetProgress(name))); });
  channel.ForceProgress(3);  // no name chosen yet
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Choose 'Force Progress' field first"));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);

  ASSERT_EQ(testsupport::LoadFields(channel, R"({"_forceProgress": "Desk"})"), "");
  channel.ForceProgress(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"Desk=1", "Desk=2", "Desk=3"}));
}

TEST_F(BaseEventSOTest, AReleasedConnectionRunsInTheRaiseUnderWayAndADestroyedOneDoesNot) {
  auto& channel = AddAsset<ProgressEvent>("Progress");
  Listener& owner = MakeListener("Owner");
  // Both connections are declared ahead of the handler that captures them by reference, and are
  // filled in after it is subscribed. That handler has to come first in the order, so that it ends
  // the other two before their turn in raise "a".
  engine::ScopedConnection released;
  auto destroyed = std::make_unique<engine::ScopedConnection>();
  channel.Subscribe(&owner, [&](const std::string&) {
    released.Release();
    destroyed.reset();
  });
  released = channel.Subscribe(&owner, [&](const std::string& n) { calls.push_back("released:" + n); });
  *destroyed = channel.Subscribe(&owner, [&](const std::string& n) { calls.push_back("destroyed:" + n); });
  channel.Invoke("a");
  channel.Invoke("b");
  EXPECT_EQ(calls, std::vector<std::string>{"released:a"});
  // The first handler is the one left. In raise "b" it runs again on a released connection and an
  // empty pointer, which changes nothing.
  EXPECT_EQ(channel.SubscriberCount(), 1u);
}
