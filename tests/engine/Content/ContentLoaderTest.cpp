/*
 * Loads JSON scenes, templates, data assets and build lists through the engine and checks either
 * the objects that come out or the error lines that are logged. The component and asset types
 * defined first name their fields in Load, and the tests write matching JSON into a temp folder or
 * hand it over as text. TestProbe's Awake appends to the global g_awake, from which the tests tell
 * what was already set at wake time and whether broken content woke anything. The fixture
 * registers the types, clears that list and connects its engine to the temp folder; tests with an
 * engine of their own connect it themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Content/AssetDatabase.h"
#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Content/DataAsset.h"
#include "engine/Content/FieldReader.h"
#include "engine/Content/Template.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/RegisterEngineTypes.h"
#include "engine/Scenes/SceneManager.h"
#include "engine/Services/AnimationCurve.h"

using namespace engine;

namespace {

// Content may give a mood by name or by number, and the number is the enumerator's position, so
// reordering these changes what "_mood": 1 means.
enum class Mood { Calm, Angry, Sleepy };
// The unnamed parameter serves just to select this overload by type. The names must stand in
// enumerator order: index 2 is "Sleepy", as Mood::Sleepy is 2. The array is static because the
// returned span points into it after the call has ended.
std::span<const std::string_view> EnumNames(Mood) {
  static constexpr std::string_view names[] = {"Calm", "Angry", "Sleepy"};
  return names;
}

// A plain record with no engine base class; having a Load is what lets it be read as an element of
// a list. A key left out leaves the member at its initial value, so {"_name": "hall"} gives a wait
// of 1.
struct Stop {
  std::string name;
  float wait = 1;
  void Load(FieldReader& r) {
    r.Field("_name", name);
    r.Field("_wait", wait);
  }
};

// An asset that can point to another of its own type, so that two files can name each other in a
// cycle. The last two members come from OnLoaded and not from content.
class TestPriceListSO : public DataAsset {
 public:
  int _base = 0;
  TestPriceListSO* _next = nullptr;
  int loadedCalls = 0;
  bool nextSetWhenLoaded = false;
  void Load(FieldReader& r) override {
    r.Field("_base", _base);
    r.Field("_next", _next);
  }
  // The count shows whether the asset was loaded more than once. The flag is overwritten at each
  // call and tells whether the reference to the other asset was already filled in at that moment.
  void OnLoaded() override {
    ++loadedCalls;
    nextSetWhenLoaded = _next != nullptr;
  }
};

// A second registered asset type with no fields, used to ask for an existing asset under the wrong
// type.
class TestOtherSO : public DataAsset {};

// What each probe saw when it woke, in wake order.
struct AwakeRecord {
  std::string object;
  int count;
  int buddyCount;  // -1: no buddy
};
// Shared by the whole process, so SetUp empties it, and tests clear it again where earlier wakes
// would spoil their counts.
std::vector<AwakeRecord> g_awake;

// Carries one field for each way of reading that the scene tests need: numbers, vectors, enum,
// colour, references, records, assets and templates. The defaults are visible values such as 7,
// 1.5 and "none", so a field that content left out can be told from one that was set.
class TestProbe : public Component {
 public:
  int _count = 7;
  float _speed = 1.5f;
  glm::vec3 _offset{0.0f};
  std::string _label = "none";
  Mood _mood = Mood::Calm;
  Color _tint;
  // The three references are written in content as ids from the same file. One id can serve all
  // three, since the type of the field decides whether it means the object, its transform or its
  // component.
  Ref<Transform> _target;
  Ref<TestProbe> _buddy;
  Ref<GameObject> _object;
  std::vector<Stop> _stops;
  // Points to an asset that outlives the scene: after a scene change a new probe finds the same
  // address here.
  TestPriceListSO* _prices = nullptr;
  const Template* _spawn = nullptr;
  float _share = 0.5f;          // 0..1
  glm::vec3 _extent{1.0f};      // >= 0
  std::vector<int> _steps;      // each > 0
  // Stop cannot be made from an int, so {1} is a size here: one default Stop, which already meets
  // the minimum when content leaves the field out.
  std::vector<Stop> _route{1};  // 1 to 3 stops

  // The strings are the JSON keys. A key in content that matches none of them is an error, so
  // "_sped" is refused with a hint at "_speed", and renaming a string here means changing the JSON
  // in the tests as well.
  void Load(FieldReader& r) override {
    // Both ends belong to the range: 0 and 1 load, 1.5 is refused.
    r.Field("_share", _share, Limit::Range(0, 1));
    r.Field("_extent", _extent, Limit::AtLeast(0));
    // A Limit on a list judges its elements and not its length, so [] passes while [3, 0] fails at
    // element 1.
    r.Field("_steps", _steps, Limit::Above(0));
    // A Length judges the number of elements: [] is refused, one to three stops load.
    r.Field("_route", _route, Length::Range(1, 3));
    r.Field("_count", _count);
    r.Field("_speed", _speed);
    r.Field("_offset", _offset);
    r.Field("_label", _label);
    r.Field("_mood", _mood);
    r.Field("_tint", _tint);
    r.Field("_target", _target);
    r.Field("_buddy", _buddy);
    r.Field("_object", _object);
    r.Field("_stops", _stops);
    r.Field("_prices", _prices);
    r.Field("_spawn", _spawn);
  }

 protected:
  // Reads the buddy's count through the reference, so the record is right only if the reference is
  // resolved and the other probe's fields are read before the first wake. Without a buddy the
  // reference is false and is not followed.
  void Awake() override { g_awake.push_back({GetGameObject().GetName(), _count, _buddy ? _buddy->_count : -1}); }
};

// Has no fields. It stands ahead of the probes on one object, and is the type that a template's
// root lacks in another test.
class TestMover : public Component {};

// A record whose two ends take one limit, as a designer's min..max range does.
struct Span {
  float min = 1, max = 2;
  // Used when the field is read without a limit.
  void Load(FieldReader& r) {
    r.Field("_min", min);
    r.Field("_max", max);
  }
  // Chosen when the field is read with a limit. Passing the limit on to each end makes the error
  // name the end at fault: a "_min" of 0.5 under a limit of 1 is reported at /_span/_min.
  void Load(FieldReader& r, const Limit& limit) {
    r.Field("_min", min, limit);
    r.Field("_max", max, limit);
  }
};

// One field for each kind of limit a read can carry.
class TestLimits : public Component {
 public:
  float _atLeast = 0;                                  // >= 0
  // Starts at 1 because 0 would break its own limit.
  int _above = 1;                                      // > 0
  float _atMost = 0;                                   // <= 10
  float _below = 0;                                    // < 1
  double _range = 0;                                   // 0 to 1
  glm::vec2 _size{1.0f};                               // each >= 0
  Color _color;                                        // each channel 0..1
  std::vector<long long> _steps;                       // each > 0
  Span _span;                                          // both ends >= 1
  std::vector<Stop> _rows{1};                          // at least one row
  std::vector<int> _tags;                              // at most 2
  // With int elements {1} is a list holding the value 1, not a size as for the rows above. Either
  // way there is one element, enough for the minimum.
  std::vector<int> _route{1};                          // 1 to 3
  std::vector<float> _pair{0.0f, 0.0f};                // exactly 2, each >= 0
  // Starts empty, below its own minimum, so content that leaves it out is refused. Every
  // TestLimits in a scene that should load therefore has to write it.
  std::vector<int> _required;                          // at least 1: must be written
  // Three keys by default, which just meets the minimum, so leaving the curve out is no error.
  AnimationCurve _curve{{{0, 0}, {0.5f, 1}, {1, 0}}};  // at least 3 keys

  void Load(FieldReader& r) override {
    r.Field("_atLeast", _atLeast, Limit::AtLeast(0));
    // Strict, unlike AtLeast: 0 is refused and 1 is the smallest integer that loads.
    r.Field("_above", _above, Limit::Above(0));
    r.Field("_atMost", _atMost, Limit::AtMost(10));
    // Strict as well: 0.999 loads and 1 is refused, whereas AtMost(10) above accepts 10 itself.
    r.Field("_below", _below, Limit::Below(1));
    r.Field("_range", _range, Limit::Range(0, 1));
    r.Field("_size", _size, Limit::AtLeast(0));
    // A colour can also be written as an array, and the limit then holds for each channel: [1,
    // 0.5, 0, 2] fails at element 3.
    r.Field("_color", _color, Limit::Range(0, 1));
    r.Field("_steps", _steps, Limit::Above(0));
    // The limit reaches the record through its two-argument Load.
    r.Field("_span", _span, Limit::AtLeast(1));
    r.Field("_rows", _rows, Length::AtLeast(1));
    r.Field("_tags", _tags, Length::AtMost(2));
    r.Field("_route", _route, Length::Range(1, 3));
    // Two independent rules: [1] fails by its length, [1, -2] has the right length and fails at
    // element 1.
    r.Field("_pair", _pair, Length::Exactly(2), Limit::AtLeast(0));
    r.Field("_required", _required, Length::AtLeast(1));
    // The curve keeps its keys in a list of its own, so a breach is reported one step deeper, at
    // /_curve/keys.
    r.Field("_curve", _curve, Length::AtLeast(3));
  }
};

// The registry is a single instance for the process, so these names also hold for the engines that
// some tests create themselves. SetUp calls this before each test, which means the same names are
// registered again and again.
void RegisterTestTypes() {
  auto& r = ComponentRegistry::Instance();
  r.RegisterComponent<TestProbe>("TestProbe");
  r.RegisterComponent<TestMover>("TestMover");
  r.RegisterComponent<TestLimits>("TestLimits");
  r.RegisterAsset<TestPriceListSO>("TestPriceListSO");
  r.RegisterAsset<TestOtherSO>("TestOtherSO");
  // Needed for the broken scene that uses Rigidbody and its "_mass" limit.
  RegisterEngineTypes(r);
}

// A content root of its own in the temp folder, removed afterwards.
struct TempContent {
  std::filesystem::path root;
  // Must run while a test is running, because the test's name goes into the path and outside a
  // test there is no current info. The path depends on nothing but process and test, so a second
  // instance in the same test takes over the same folder and starts by emptying it.
  TempContent() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // Keeps the name a single folder name, since a slash in it would start a subfolder. The cast
    // is needed because isalnum is undefined for negative char values.
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '-';
    // The process id keeps test runs that go on at the same time out of each other's folders.
    root = std::filesystem::temp_directory_path() / ("magicschool-" + std::to_string(getpid()) + "-" + name);
    // Clears what an earlier process with the same id may have left behind; a folder that does not
    // exist is no error.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
  ~TempContent() {
    // The overload with an error code does not report a failed removal by throwing, which would
    // end the program if it happened in a destructor.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  // Creates the folders in between, as "assets/Shop/Extra.json" needs, and replaces a file that is
  // already there.
  void Write(const std::string& relative, std::string_view text) const {
    auto path = root / relative;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // next line can load it.
    std::ofstream(path) << text;
  }
};

struct ContentTest : ::testing::Test {
  // Declared before the engine and so destroyed after it: the folder is still there while the
  // engine shuts down.
  TempContent content;
  Engine engine;
  // Has to come before any load, since component types, asset root and scene source are all looked
  // up while a scene is read.
  void SetUp() override {
    RegisterTestTypes();
    g_awake.clear();
    AssetDatabase::Of(engine).SetRoot(content.root);
    // Makes a scene name stand for scenes/<name>.json under the root. Tests that parse a string
    // put a source of their own in its place.
    engine.Scenes().SetSceneSource(&ContentLoader::LoadScene);
  }
  // Passes a null object on as a null probe, so a failed lookup can be given to it directly.
  static TestProbe* ProbeOf(GameObject* go) { return go ? go->GetComponent<TestProbe>() : nullptr; }
  // Looks at root objects only and returns the first of that name, or null; children have to be
  // reached through their parent's transform.
  GameObject* Root(Scene* s, const std::string& name) const {
    for (GameObject* g : s->RootObjects())
      if (g->GetName() == name) return g;
    return nullptr;
  }
};

}  // namespace

// ---- scenes ---------------------------------------------------------------------------------

TEST_F(ContentTest, SceneReadsEveryFieldKindAndForwardReferences) {
  content.Write("assets/Prices.json", R"({"type": "TestPriceListSO", "fields": {"_base": 3}})");
  // The comment line inside the text is part of the test, as the reader has to accept it. Beta
  // carries two probes, the second with an id of its own, so that a reference to the object and
  // one to a component can be told apart.
  content.Write("scenes/Yard.json", R"json({
    // "a" names "b" before "b" exists in the file.
    "objects": [
      {"id": "a", "name": "Alpha", "components": [{"type": "TestProbe", "fields": {
        "_count": 12, "_speed": 2.5, "_offset": [1, 2, 3], "_label": "hello", "_mood": "Sleepy",
        "_tint": "#FF000080", "_target": "b", "_buddy": "b", "_object": "b",
        "_stops": [{"_name": "gate", "_wait": 0.5}, {"_name": "hall"}],
        "_prices": "Prices"}}]},
      {"id": "b", "name": "Beta", "components": [
        {"type": "TestMover"},
        {"type": "TestProbe", "fields": {"_count": 40, "_mood": 1, "_buddy": "second", "_target": null}},
        {"type": "TestProbe", "id": "second", "fields": {"_count": 41}}]}
    ]})json");

  Scene* scene = engine.Scenes().LoadSceneImmediate("Yard");
  ASSERT_NE(scene, nullptr);
  GameObject* a = Root(scene, "Alpha");
  GameObject* b = Root(scene, "Beta");
  ASSERT_TRUE(a && b);
  TestProbe* pa = ProbeOf(a);
  // In file order: index 0 is the probe with count 40, index 1 the one with the id "second".
  auto bProbes = b->GetComponents<TestProbe>();
  ASSERT_EQ(bProbes.size(), 2u);

  EXPECT_EQ(pa->_count, 12);
  EXPECT_FLOAT_EQ(pa->_speed, 2.5f);
  EXPECT_EQ(pa->_offset, glm::vec3(1, 2, 3));
  EXPECT_EQ(pa->_label, "hello");
  EXPECT_EQ(pa->_mood, Mood::Sleepy);
  // "#FF000080" is red, green, blue and alpha in pairs of hex digits: FF is 1, 00 is 0, and 80 is
  // 128 of 255, about 0.502.
  EXPECT_FLOAT_EQ(pa->_tint.r, 1.0f);
  EXPECT_FLOAT_EQ(pa->_tint.g, 0.0f);
  EXPECT_NEAR(pa->_tint.a, 128 / 255.0f, 1e-6);
  ASSERT_EQ(pa->_stops.size(), 2u);
  EXPECT_EQ(pa->_stops[0].name, "gate");
  EXPECT_FLOAT_EQ(pa->_stops[0].wait, 0.5f);
  EXPECT_FLOAT_EQ(pa->_stops[1].wait, 1.0f);  // absent: the record's default
  ASSERT_NE(pa->_prices, nullptr);
  EXPECT_EQ(pa->_prices->_base, 3);

  // An object id resolves to the object, its transform, or its first component of the type.
  EXPECT_EQ(pa->_object.Get(), b);
  EXPECT_EQ(pa->_target.Get(), &b->GetTransform());
  // The mover listed first on Beta is passed over; the first component of the right type counts,
  // not the first of all.
  EXPECT_EQ(pa->_buddy.Get(), bProbes[0]);
  // A component id names that very component; null is an explicit empty reference.
  EXPECT_EQ(bProbes[0]->_buddy.Get(), bProbes[1]);
  EXPECT_FALSE(bProbes[0]->_target);
  // Written as the number 1 in the file, the position of "Angry".
  EXPECT_EQ(bProbes[0]->_mood, Mood::Angry);
  // Fields absent from content keep the code defaults.
  EXPECT_FLOAT_EQ(bProbes[1]->_speed, 1.5f);
  EXPECT_EQ(bProbes[1]->_label, "none");

  // Every field of the scene was set before the first Awake: Alpha, first to wake, already saw
  // Beta's count from content.
  ASSERT_EQ(g_awake.size(), 3u);
  EXPECT_EQ(g_awake[0].object, "Alpha");
  EXPECT_EQ(g_awake[0].count, 12);
  EXPECT_EQ(g_awake[0].buddyCount, 40);
}

// Attic is an inactive object and Side an active one whose probe is disabled, so the two switches
// can be compared by who wakes.
TEST_F(ContentTest, NestedChildrenTransformsAndActiveFlags) {
  content.Write("scenes/Tower.json", R"json({"objects": [
    {"name": "Base", "position": [1, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2], "children": [
      {"name": "Floor", "position": [0, 0, 1], "children": [
        {"name": "Attic", "active": false, "components": [{"type": "TestProbe"}]}]},
      {"name": "Side", "components": [{"type": "TestProbe", "enabled": false}]}]},
    {"id": "lone"}
  ]})json");

  Scene* scene = engine.Scenes().LoadSceneImmediate("Tower");
  ASSERT_NE(scene, nullptr);
  ASSERT_EQ(scene->RootObjects().size(), 2u);
  EXPECT_EQ(scene->RootObjects()[1]->GetName(), "lone");  // no name: the id names it
  GameObject* base = Root(scene, "Base");
  ASSERT_NE(base, nullptr);
  Transform* floor = base->GetTransform().Find("Floor");
  // Find takes a path of names relative to the transform it is called on, so Base itself is not
  // part of it.
  Transform* attic = base->GetTransform().Find("Floor/Attic");
  ASSERT_TRUE(floor && attic);
  EXPECT_EQ(base->GetTransform().GetChild(1)->GetGameObject().GetName(), "Side");

  // Local (0,0,1) under scale 2 and a 90° turn about y lands at (1,0,0) + (2,0,0).
  glm::vec3 p = floor->Position();
  EXPECT_NEAR(p.x, 3.0f, 1e-5);
  EXPECT_NEAR(p.y, 0.0f, 1e-5);
  EXPECT_NEAR(p.z, 0.0f, 1e-5);
  // Attic and Floor set no scale, so the 2 comes down from Base through both levels.
  EXPECT_NEAR(attic->LossyScale().x, 2.0f, 1e-5);

  EXPECT_FALSE(attic->GetGameObject().ActiveSelf());
  TestProbe* side = base->GetTransform().GetChild(1)->GetGameObject().GetComponent<TestProbe>();
  EXPECT_FALSE(side->IsEnabled());
  // The inactive object's probe never woke; the disabled one did (Awake runs while disabled).
  ASSERT_EQ(g_awake.size(), 1u);
  EXPECT_EQ(g_awake[0].object, "Side");
}

// ---- templates ------------------------------------------------------------------------------

TEST_F(ContentTest, TemplateCopiesOwnTheirReferencesAndWakeAfterAllFields) {
  // Two kinds of name are in play: "cart" and "wheel" are ids inside the file, while "Cart" in
  // "_spawn" is the template's file name.
  content.Write("templates/Cart.json", R"json({
    "id": "cart", "position": [0, 5, 0],
    "components": [{"type": "TestProbe", "fields": {"_count": 1, "_target": "wheel", "_buddy": "wheel",
                                                    "_object": "cart", "_spawn": "Cart"}}],
    "children": [{"id": "wheel", "name": "Wheel", "position": [0, 0, 2],
                  "components": [{"type": "TestProbe", "fields": {"_count": 2}}]}]
  })json");
  content.Write("scenes/Depot.json",
                R"({"objects": [{"components": [{"type": "TestProbe", "fields": {"_spawn": "Cart"}}]}]})");

  Scene* scene = engine.Scenes().LoadSceneImmediate("Depot");
  ASSERT_NE(scene, nullptr);
  const Template* cart = Template::Find("Cart");
  ASSERT_NE(cart, nullptr);
  EXPECT_EQ(ProbeOf(scene->RootObjects()[0])->_spawn, cart);
  // The probe in Depot has woken by now; dropping its record leaves just those of the copies made
  // below.
  g_awake.clear();

  GameObject& holder = engine.CreateGameObject("Holder");
  holder.GetTransform().SetPosition({10, 0, 0});
  GameObject& first = Instantiate(*cart, &holder.GetTransform());
  // The given pose replaces the template's own, so its height of 5 plays no part. The wheel's
  // (0,0,2) turned by 180° becomes (0,0,-2), and with the root at (0,0,-4) it lands at z = -6.
  TestProbe* second = Instantiate<TestProbe>(*cart, glm::vec3(0, 0, -4), quat::Euler({0, 180, 0}));
  ASSERT_NE(second, nullptr);

  EXPECT_EQ(first.GetName(), "cart");  // no "name": the id names it
  EXPECT_EQ(first.GetTransform().Parent(), &holder.GetTransform());
  EXPECT_NEAR(first.GetTransform().Position().y, 5.0f, 1e-5);  // the template's own local pose
  glm::vec3 wheel2 = second->_target->Position();              // (0,0,-4) + turned (0,0,2)
  EXPECT_NEAR(wheel2.z, -6.0f, 1e-5);

  TestProbe* firstProbe = first.GetComponent<TestProbe>();
  Transform* firstWheel = first.GetTransform().Find("Wheel");
  ASSERT_NE(firstWheel, nullptr);
  EXPECT_EQ(firstProbe->_target.Get(), firstWheel);
  EXPECT_EQ(firstProbe->_buddy.Get(), firstWheel->GetGameObject().GetComponent<TestProbe>());
  EXPECT_EQ(firstProbe->_object.Get(), &first);
  EXPECT_EQ(second->_object.Get(), &second->GetGameObject());
  EXPECT_NE(second->_target.Get(), firstWheel);  // two copies share nothing
  EXPECT_EQ(firstProbe->_spawn, cart);           // a template may name itself

  // Each copy woke after all of its fields: the root saw its wheel's content count.
  ASSERT_EQ(g_awake.size(), 4u);
  EXPECT_EQ(g_awake[0].count, 1);
  EXPECT_EQ(g_awake[0].buddyCount, 2);
}

// The typed Instantiate returns the root's component, so a root without one is refused with an
// error and a null result.
TEST_F(ContentTest, InstantiateOfMissingRootComponentBuildsNothing) {
  content.Write("templates/Crate.json",
                R"({"name": "Crate", "components": [{"type": "TestProbe"}], "children": [{}]})");
  const Template* crate = Template::Find("Crate");
  ASSERT_NE(crate, nullptr);
  // Counted after the template has been found, so the comparison further down measures Instantiate
  // alone.
  std::size_t before = engine.ObjectCount();
  LogCapture log;
  EXPECT_EQ(Instantiate<TestMover>(*crate), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "has no TestMover"));
  EXPECT_EQ(engine.ObjectCount(), before);
  EXPECT_TRUE(g_awake.empty());
}

// ---- data assets ----------------------------------------------------------------------------

TEST_F(ContentTest, DataAssetLoadedOnceSharedAndOutlivesScenes) {
  // Two assets naming each other: both exist before either's fields are read.
  content.Write("assets/Prices.json", R"({"type": "TestPriceListSO", "fields": {"_base": 5, "_next": "Shop/Extra"}})");
  // The name "Shop/Extra" is a path below assets. "Prices" in this file is also counted from
  // assets and not from the Shop folder.
  content.Write("assets/Shop/Extra.json", R"({"type": "TestPriceListSO", "fields": {"_base": 6, "_next": "Prices"}})");
  content.Write("scenes/Market.json", R"({"objects": [
    {"name": "x", "components": [{"type": "TestProbe", "fields": {"_prices": "Prices"}}]},
    {"name": "y", "components": [{"type": "TestProbe", "fields": {"_prices": "Prices"}}]}]})");
  // Something to switch to, so that Market is unloaded while the assets should stay.
  content.Write("scenes/Empty.json", R"({"objects": []})");

  Scene* market = engine.Scenes().LoadSceneImmediate("Market");
  ASSERT_NE(market, nullptr);
  TestPriceListSO* prices = ProbeOf(market->RootObjects()[0])->_prices;
  ASSERT_NE(prices, nullptr);
  EXPECT_EQ(ProbeOf(market->RootObjects()[1])->_prices, prices);
  ASSERT_NE(prices->_next, nullptr);
  EXPECT_EQ(prices->_next->_base, 6);
  EXPECT_EQ(prices->_next->_next, prices);
  // Two probes and the other asset name it, yet it was loaded once.
  EXPECT_EQ(prices->loadedCalls, 1);
  // In a cycle one of the two has to be told first, and even that one finds its pointer already
  // set.
  EXPECT_TRUE(prices->nextSetWhenLoaded);
  EXPECT_TRUE(prices->_next->nextSetWhenLoaded);

  engine.Scenes().LoadSceneImmediate("Empty", LoadSceneMode::Single);
  EXPECT_EQ(engine.Scenes().GetSceneByName("Market"), nullptr);
  EXPECT_EQ(AssetDatabase::Get().Get<TestPriceListSO>("Prices"), prices);
  market = engine.Scenes().LoadSceneImmediate("Market");
  ASSERT_NE(market, nullptr);
  EXPECT_EQ(ProbeOf(market->RootObjects()[0])->_prices, prices);
  EXPECT_EQ(prices->loadedCalls, 1);

  LogCapture log;
  // The name exists but under another type, which gives null and an error instead of a pointer of
  // the wrong type.
  EXPECT_EQ(AssetDatabase::Get().Get<TestOtherSO>("Prices"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "is a TestPriceListSO, not a TestOtherSO"));
  // The name is taken by a loaded asset, so Add refuses and the earlier one stays.
  EXPECT_FALSE(AssetDatabase::Get().Add("Prices", std::make_unique<TestPriceListSO>()));
  auto made = std::make_unique<TestPriceListSO>();
  // Taken before the move, after which the unique_ptr is empty.
  TestPriceListSO* raw = made.get();
  EXPECT_TRUE(AssetDatabase::Get().Add("Made", std::move(made)));
  EXPECT_EQ(AssetDatabase::Get().Find("Made"), raw);
  // An asset added from code gets its OnLoaded call just as one read from a file does.
  EXPECT_EQ(raw->loadedCalls, 1);
}

// Good has no mistake of its own but names Bad, whose "_base" is a string. Good must fail too, or
// it would be left pointing to an asset that was dropped.
TEST_F(ContentTest, BrokenAssetFailsOnceAndItsCycleIsDropped) {
  content.Write("assets/Good.json", R"({"type": "TestPriceListSO", "fields": {"_next": "Bad"}})");
  content.Write("assets/Bad.json", R"({"type": "TestPriceListSO", "fields": {"_next": "Good", "_base": "x"}})");
  LogCapture log;
  EXPECT_EQ(AssetDatabase::Get().Find("Good"), nullptr);
  EXPECT_EQ(AssetDatabase::Get().Find("Bad"), nullptr);
  EXPECT_FALSE(AssetDatabase::Get().Contains("Good"));
  int badMessages = 0;
  for (auto& e : log.Entries())
    if (e.message.find("Bad.json: at /fields/_base: expected an integer") != std::string::npos) ++badMessages;
  EXPECT_EQ(badMessages, 1);  // asked twice, reported once
}

// ---- errors ---------------------------------------------------------------------------------

struct BrokenCase {
  const char* label;
  // Path below the content root, then the text of the file. Empty for the case where the scene
  // file itself is absent.
  std::map<std::string, std::string> files;
  // The name to load, without folder or extension.
  const char* scene;
  std::vector<std::string> expected;  // all in one error line, besides the file path
};

// Each case is loaded in an engine of its own and has to give one error line with the file and all
// expected parts, no scene, no object and no wake.
TEST_F(ContentTest, BrokenSceneReportsFileLocationAndExpectationAndLeavesNothing) {
  // A valid object placed ahead of the broken one. It puts the mistake at /objects/1 and gives the
  // load something to undo; its child "kid" serves the cases for duplicate ids and for a reference
  // of the wrong kind.
  const std::string ok = R"({"id": "a", "children": [{"id": "kid"}], "components": [{"type": "TestProbe"}]})";
  auto scene = [&](const std::string& second) { return R"({"objects": [)" + ok + ", " + second + "]}"; };
  // Columns count from 1: in the second line of the bad JSON, the first comma after "a" is column
  // 15 and the surplus one is column 16. In the template case the error has to name the template's
  // file, not the scene that led to it.
  const std::vector<BrokenCase> cases = {
      {"bad JSON",
       {{"scenes/S.json", "{\"objects\": [\n  {\"name\": \"a\",,}\n]}"}},
       "S",
       {"bad JSON at line 2, column 16"}},
      {"unknown type",
       {{"scenes/S.json", scene(R"({"components": [{"type": "TestProbee"}]})")}},
       "S",
       {"/objects/1/components/0/type", "unknown component type 'TestProbee'", "did you mean 'TestProbe'"}},
      {"transform as a component",
       {{"scenes/S.json", scene(R"({"components": [{"type": "Transform"}]})")}},
       "S",
       {"/objects/1/components/0/type", "set \"position\""}},
      {"unknown field",
       {{"scenes/S.json", scene(R"({"components": [{"type": "TestProbe", "fields": {"_sped": 1}}]})")}},
       "S",
       {"/objects/1/components/0/fields/_sped", "unknown field '_sped'", "did you mean '_speed'"}},
      {"unknown object key",
       {{"scenes/S.json", scene(R"({"positon": [0, 0, 0]})")}},
       "S",
       {"/objects/1/positon", "did you mean 'position'"}},
      {"wrong type",
       {{"scenes/S.json", scene(R"({"components": [{"type": "TestProbe", "fields": {"_speed": "fast"}}]})")}},
       "S",
       {"/objects/1/components/0/fields/_speed", "expected a number, got a string (\"fast\")"}},
      {"wrong vector size",
       {{"scenes/S.json", scene(R"({"position": [1, 2]})")}},
       "S",
       {"/objects/1/position", "expected an array of 3 numbers, got an array of 2"}},
      {"typo inside a record list",
       {{"scenes/S.json",
         scene(R"({"components": [{"type": "TestProbe", "fields": {"_stops": [{}, {"_wiat": 2}]}}]})")}},
       "S",
       {"/objects/1/components/0/fields/_stops/1/_wiat", "did you mean '_wait'"}},
      {"unknown enum name",
       {{"scenes/S.json", scene(R"({"components": [{"type": "TestProbe", "fields": {"_mood": "Calmm"}}]})")}},
       "S",
       {"/fields/_mood", "expected one of Calm, Angry, Sleepy"}},
      {"dangling reference",
       {{"scenes/S.json", scene(R"({"components": [{"type": "TestProbe", "fields": {"_target": "nobody"}}]})")}},
       "S",
       {"/objects/1/components/0/fields/_target", "no object or component in this file has the id 'nobody'"}},
      {"reference of the wrong kind",
       {{"scenes/S.json", scene(R"({"components": [{"type": "TestProbe", "fields": {"_buddy": "kid"}}]})")}},
       "S",
       {"/objects/1/components/0/fields/_buddy", "expected a reference to a TestProbe", "'kid' has no TestProbe"}},
      {"duplicate id",
       {{"scenes/S.json", scene(R"({"id": "kid"})")}},
       "S",
       {"/objects/1/id", "duplicate id 'kid'", "/objects/0/children/0/id"}},
      {"number outside its limit",
       {{"scenes/S.json", scene(R"({"components": [{"type": "TestProbe", "fields": {"_share": 1.5}}]})")}},
       "S",
       {"/objects/1/components/0/fields/_share", "expected a number in the range 0 to 1, got 1.5"}},
      {"vector element outside its limit",
       {{"scenes/S.json", scene(R"({"components": [{"type": "TestProbe", "fields": {"_extent": [1, -0.5, 1]}}]})")}},
       "S",
       {"/objects/1/components/0/fields/_extent/1", "expected every element >= 0, element 1 is -0.5"}},
      {"array element outside its limit",
       {{"scenes/S.json", scene(R"({"components": [{"type": "TestProbe", "fields": {"_steps": [3, 0]}}]})")}},
       "S",
       {"/fields/_steps/1", "expected every element > 0, element 1 is 0"}},
      {"array too short",
       {{"scenes/S.json", scene(R"({"components": [{"type": "TestProbe", "fields": {"_route": []}}]})")}},
       "S",
       {"/objects/1/components/0/fields/_route", "expected an array of 1 to 3 elements, got 0"}},
      {"limit of an engine component",
       {{"scenes/S.json", scene(R"({"components": [{"type": "Rigidbody", "fields": {"_mass": 0}}]})")}},
       "S",
       {"/objects/1/components/0/fields/_mass", "expected a number > 0, got 0"}},
      {"missing scene file", {}, "Nowhere", {"scenes/Nowhere.json", "file not found"}},
      {"missing asset",
       {{"scenes/S.json", scene(R"({"components": [{"type": "TestProbe", "fields": {"_prices": "Gone"}}]})")}},
       "S",
       {"/objects/1/components/0/fields/_prices", "data asset 'Gone' could not be loaded"}},
      {"broken template named by the scene",
       {{"scenes/S.json", scene(R"({"components": [{"type": "TestProbe", "fields": {"_spawn": "Bad"}}]})")},
        {"templates/Bad.json",
         R"({"children": [{"components": [{"type": "TestProbe", "fields": {"_count": 1.5}}]}]})"}},
       "S",
       {"templates/Bad.json", "/children/0/components/0/fields/_count", "expected an integer, got a number (1.5)"}},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Has the same path as the fixture's content, which this test does not use. Being made anew
    // each round, it leaves no file of the previous case for the next one to find.
    TempContent files;
    for (auto& [path, text] : c.files) files.Write(path, text);
    // A fresh engine holds no asset or object from the case before.
    Engine local;
    AssetDatabase::Of(local).SetRoot(files.root);
    local.Scenes().SetSceneSource(&ContentLoader::LoadScene);
    g_awake.clear();
    LogCapture log;

    EXPECT_EQ(local.Scenes().LoadSceneImmediate(c.scene), nullptr);
    EXPECT_EQ(local.ObjectCount(), 0u);  // nothing of the broken scene (or template check) stays
    EXPECT_TRUE(g_awake.empty());        // and nothing of it ever woke
    int matching = 0;
    for (const LogEntry& e : log.Entries()) {
      // Keeps just the errors that name a file under this root, so other lines logged about the
      // failed load do not count.
      if (e.level != LogLevel::Error || e.message.find(files.root.string()) == std::string::npos) continue;
      bool all = true;
      for (const std::string& part : c.expected) all = all && e.message.find(part) != std::string::npos;
      // Adds 1 if the line holds every expected part and 0 otherwise.
      matching += all;
    }
    // One match exactly: zero means the message is missing or worded differently, two that it was
    // reported twice. The lambda runs only on failure and lists what was logged instead.
    EXPECT_EQ(matching, 1) << [&] {
      std::string lines;
      for (const LogEntry& e : log.Entries()) lines += "\n  " + e.message;
      return lines;
    }();
  }
}

// Goes through ParseSceneText with no file behind it, so that text of any shape can be tried, down
// to an empty string.
TEST_F(ContentTest, HostileSceneTextNeverCrashes) {
  std::string deep = R"({"objects": [)";
  // Each round opens an object and an array, so 100 rounds go far past the limit of 64 levels. The
  // brackets are closed again below, which leaves the depth as the one thing wrong.
  for (int i = 0; i < 100; ++i) deep += R"({"children": [)";
  deep += "{}";
  for (int i = 0; i < 100; ++i) deep += "]}";
  deep += "]}";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "bad JSON at line 1, column 1"},
      {"[]", "expected a scene object"},
      {R"({"objects": 5})", "expected an array, got a number (5)"},
      {R"({"objects": [[]]})", "/objects/0: expected an object"},
      {R"({"objects": [{"components": [{"fields": {}}]}]})", "expected a \"type\""},
      {R"({"objects": [{"components": [{"type": "TestProbe", "fields": {"_count": 99999999999}}]}]})",
       "fits in 32 bits"},
      {"{\"objects\": [\n  {\"name\": \"1e999 /* 2e999\", // 3e999\n   \"position\": [0, -2e400, 0]}]}",
       "bad JSON at line 3, column 20: the number -2e400 is too large"},
      {R"({"objects": [{"components": [{"type": "TestProbe", "fields": {"_stops": [1]}}]}]})",
       "/fields/_stops/0: expected an object, got a number (1)"},
      {deep, "nested more than 64 levels"},
  };
  for (auto& [text, expected] : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    // The text is captured by reference, so this source may run only within the current round; the
    // next round sets a new one. It ignores the scene's name, and "fuzz.json" is merely what
    // errors call the text.
    engine.Scenes().SetSceneSource(
        [&text](Engine& e, Scene& s) { return ContentLoader::ParseSceneText(e, s, text, "fuzz.json"); });
    LogCapture log;
    EXPECT_EQ(engine.Scenes().LoadSceneImmediate("Fuzz"), nullptr);
    EXPECT_EQ(engine.ObjectCount(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "fuzz.json: ")) << text;
    EXPECT_TRUE(log.Contains(LogLevel::Error, expected)) << (log.Entries().empty() ? "" : log.Entries()[0].message);
  }
}

// Low takes the smallest values allowed and High the largest. For "_steps" that is [1], the
// smallest integer above 0, and for High an empty list, since its limit concerns elements alone.
TEST_F(ContentTest, NumbersOnTheEdgesOfTheirLimitsLoad) {
  content.Write("scenes/Edges.json", R"({"objects": [
    {"name": "Low", "components": [{"type": "TestProbe", "fields": {"_share": 0, "_extent": [0, 0, 0], "_steps": [1], "_route": [{}]}}]},
    {"name": "High", "components": [{"type": "TestProbe", "fields": {"_share": 1, "_steps": [], "_route": [{}, {}, {}]}}]}
  ]})");
  Scene* scene = engine.Scenes().LoadSceneImmediate("Edges");
  ASSERT_NE(scene, nullptr);
  EXPECT_FLOAT_EQ(ProbeOf(Root(scene, "Low"))->_share, 0.0f);
  EXPECT_FLOAT_EQ(ProbeOf(Root(scene, "High"))->_share, 1.0f);
  EXPECT_EQ(ProbeOf(Root(scene, "High"))->_route.size(), 3u);
}

TEST_F(ContentTest, EveryKindOfLimitNamesItsFieldAndRange) {
  struct Case {
    const char* label;
    // The inside of the "fields" object, without its braces.
    std::string fields;  // besides "_required": [1], unless `required` is false
    // What follows the path of the component's fields in the error line, starting with the slash
    // of the field's own path.
    std::string expected;
    bool required = true;
  };
  const std::vector<Case> cases = {
      {"at least", R"("_atLeast": -1)", "/_atLeast: expected a number >= 0, got -1"},
      {"above", R"("_above": 0)", "/_above: expected a number > 0, got 0"},
      {"at most", R"("_atMost": 10.5)", "/_atMost: expected a number <= 10, got 10.5"},
      {"below", R"("_below": 1)", "/_below: expected a number < 1, got 1"},
      {"range", R"("_range": -0.25)", "/_range: expected a number in the range 0 to 1, got -0.25"},
      {"vector element", R"("_size": [2, -0.5])", "/_size/1: expected every element >= 0, element 1 is -0.5"},
      {"colour channel", R"("_color": [1, 0.5, 0, 2])",
       "/_color/3: expected every element in the range 0 to 1, element 3 is 2"},
      {"array element", R"("_steps": [3, 0])", "/_steps/1: expected every element > 0, element 1 is 0"},
      {"record's end", R"("_span": {"_min": 0.5})", "/_span/_min: expected a number >= 1, got 0.5"},
      {"array too short", R"("_rows": [])", "/_rows: expected an array of at least 1 element, got 0"},
      {"array too long", R"("_tags": [1, 2, 3])", "/_tags: expected an array of at most 2 elements, got 3"},
      {"array outside a range of lengths", R"("_route": [1, 2, 3, 4])",
       "/_route: expected an array of 1 to 3 elements, got 4"},
      {"array not of its exact length", R"("_pair": [1])", "/_pair: expected an array of 2 elements, got 1"},
      {"element of an array of fixed length", R"("_pair": [1, -2])",
       "/_pair/1: expected every element >= 0, element 1 is -2"},
      {"required array absent", "", "/_required: expected an array of at least 1 element, got none", false},
      {"record's list", R"("_curve": {"keys": [{"time": 0}, {"time": 1}]})",
       "/_curve/keys: expected an array of at least 3 elements, got 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Without this entry each case would break the rule for "_required" as well, and the error
    // checked might not be the intended one.
    std::string fields = c.required ? R"("_required": [1])" : "";
    // Puts a comma between the two parts only if both exist, as in "_required": [1], "_above": 0.
    // For the case without the required array both are empty and the object becomes {}.
    if (!c.fields.empty()) fields += (fields.empty() ? "" : ", ") + c.fields;
    const std::string text =
        R"({"objects": [{"name": "L", "components": [{"type": "TestLimits", "fields": {)" + fields + "}}]}]}";
    engine.Scenes().SetSceneSource(
        [&text](Engine& e, Scene& s) { return ContentLoader::ParseSceneText(e, s, text, "limits.json"); });
    LogCapture log;
    EXPECT_EQ(engine.Scenes().LoadSceneImmediate("Limits"), nullptr);
    std::vector<std::string> errors;  // the file's error line, apart from the scene manager's own
    for (const LogEntry& e : log.Entries())
      if (e.level == LogLevel::Error && e.message.starts_with("limits.json")) errors.push_back(e.message);
    EXPECT_EQ(errors.size(), 1u);
    // EXPECT_EQ does not stop the test, and errors[0] must not be read from an empty list.
    if (errors.empty()) continue;
    // Compares the whole line, so wording, path and the value found are all fixed by this test.
    EXPECT_EQ(errors[0], "limits.json: at /objects/0/components/0/fields" + c.expected);
  }
}

// The counterpart of the test above: values right on an inclusive limit, or just inside a strict
// one, load together in one component.
TEST_F(ContentTest, EveryKindOfLimitTakesItsEdges) {
  content.Write("scenes/Edges.json", R"({"objects": [{"name": "L", "components": [{"type": "TestLimits", "fields": {
    "_atLeast": 0, "_above": 1, "_atMost": 10, "_below": 0.999, "_range": 1, "_size": [0, 0], "_color": [0, 1, 0, 1],
    "_steps": [1], "_span": {"_min": 1, "_max": 1}, "_rows": [{}], "_tags": [1, 2], "_route": [1, 2, 3],
    "_pair": [0, 0], "_required": [0], "_curve": {"keys": [{"time": 0}, {"time": 0.5}, {"time": 1}]}}}]}]})");
  Scene* scene = engine.Scenes().LoadSceneImmediate("Edges");
  ASSERT_NE(scene, nullptr);
  const auto* limits = Root(scene, "L")->GetComponent<TestLimits>();
  // The default is 2, so 1 shows that the record was really read.
  EXPECT_EQ(limits->_span.max, 1.0f);
  EXPECT_EQ(limits->_curve.Length(), 3);
}

// ---- build list and shipped content ---------------------------------------------------------

TEST_F(ContentTest, BuildListNamesExistingScenesInOrder) {
  // An empty object is enough here, because the build list asks for the scene's file to exist.
  content.Write("scenes/Startup.json", "{}");
  content.Write("scenes/Boot.json", R"({"objects": [{"name": "Boot"}]})");
  content.Write("build.json", R"({"scenes": ["Startup", "Boot"]})");
  // InstallContent is to do the wiring here that SetUp does by hand for the fixture's engine.
  Engine local;
  ASSERT_TRUE(InstallContent(local, content.root));
  EXPECT_EQ(local.Scenes().BuildList(), (std::vector<std::string>{"Startup", "Boot"}));
  // An index into the build list, counted from 0, so 1 is Boot. The test runs one frame before it
  // asks for the active scene.
  local.Scenes().LoadScene(1);
  local.Step(1 / 60.0f);
  ASSERT_NE(local.Scenes().GetActiveScene(), nullptr);
  EXPECT_EQ(local.Scenes().GetActiveScene()->Name(), "Boot");

  // Every list here is wrong in one way: a scene without a file, a name given twice, a string in
  // place of the array, and a misspelt key.
  const std::vector<std::pair<std::string, std::string>> broken = {
      {R"({"scenes": ["Startup", "Missing"]})", "/scenes/1: expected the scene file"},
      {R"({"scenes": ["Startup", "Startup"]})", "/scenes/1: scene 'Startup' is listed twice"},
      {R"({"scenes": "Startup"})", "/scenes: expected an array"},
      {R"({"scene": ["Startup"]})", "unknown field 'scene'"},
  };
  for (auto& [text, expected] : broken) {
    SCOPED_TRACE(text);
    // Replaces the valid list from above. Startup still has its file, so the entry at index 1 is
    // what fails in the first two cases.
    content.Write("build.json", text);
    LogCapture log;
    EXPECT_FALSE(ContentLoader::LoadBuildList(content.root).has_value());
    EXPECT_TRUE(log.Contains(LogLevel::Error, (content.root / "build.json").string() + ": at /"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, expected));
  }
}

// Runs on the content at DefaultRoot instead of a temp folder, so an edit to that content can make
// this test fail.
TEST_F(ContentTest, ShippedContentHasABuildListAndAnEmptyStartup) {
  Engine local;
  ASSERT_TRUE(InstallContent(local, ContentLoader::DefaultRoot()));
  const auto& list = local.Scenes().BuildList();
  // Stops the test if the list is too short, before its first entry is read.
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[0], "Startup");
  Scene* startup = local.Scenes().LoadSceneImmediate("Startup");
  ASSERT_NE(startup, nullptr);
  EXPECT_TRUE(startup->RootObjects().empty());
}
