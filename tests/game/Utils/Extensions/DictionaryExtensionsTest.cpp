/*
 * Checks the helpers that fill maps and sets: lookup with a lazy factory, adding that refuses
 * duplicates, copying that overwrites, and range insertion into sets. Add and Copy differ on an
 * existing key: Add stops and returns false, Copy replaces the value. Copy also clones values
 * whose type implements ICloneable and passes other pointers through as they are.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "game/Utils/Extensions/DictionaryExtensions.h"
#include "game/Utils/Extensions/HashSetExtensions.h"

using namespace game;

namespace {
// Declared ahead because the base class of Spell takes SpellPtr as its template argument, before
// Spell is complete.
struct Spell;
using SpellPtr = std::shared_ptr<Spell>;
struct Spell : ICloneable<SpellPtr> {
  int power = 0;
  explicit Spell(int p) : power(p) {}
  // Copies the object passed in, not the one it is called on.
  SpellPtr Clone(SpellPtr obj) const override { return std::make_shared<Spell>(obj->power); }
};
struct Plain {
  virtual ~Plain() = default;
  int power = 0;
};
}  // namespace

TEST(DictionaryExtensions, GetOrAddCallsTheFactoryOnlyForAMissingKey) {
  std::map<std::string, int> d{{"a", 1}};
  int calls = 0;
  auto factory = [&] {
    ++calls;
    return 7;
  };
  EXPECT_EQ(DictionaryExtensions::GetOrAdd(d, "a", factory), 1);
  EXPECT_EQ(calls, 0);
  int& added = DictionaryExtensions::GetOrAdd(d, "b", factory);
  EXPECT_EQ(added, 7);
  added = 8;  // the stored value itself
  EXPECT_EQ(DictionaryExtensions::GetOrAdd(d, "b", factory), 8);
  EXPECT_EQ(calls, 1);
}

TEST(DictionaryExtensions, AddStopsAtTheFirstDuplicateKeepingEarlierPairs) {
  std::map<std::string, int> d{{"b", 0}};
  // std::map iterates in key order, so "a" goes in, "b" collides and ends the call. There is no
  // rollback: "a" stays although the result is false.
  const std::map<std::string, int> from{{"a", 1}, {"b", 2}, {"c", 3}};
  EXPECT_FALSE(DictionaryExtensions::Add(d, from));
  EXPECT_EQ(d, (std::map<std::string, int>{{"a", 1}, {"b", 0}}));  // "b" untouched, "c" never reached

  std::map<std::string, int> fresh;
  EXPECT_TRUE(DictionaryExtensions::Add(fresh, from));
  EXPECT_EQ(fresh, from);
}

TEST(DictionaryExtensions, CopyOverwritesAndClonesOnlyCloneableObjects) {
  // Key 1 already exists and goes from 10 to 11; key 2 is new.
  std::map<int, int> values{{1, 10}};
  DictionaryExtensions::Copy(values, std::map<int, int>{{1, 11}, {2, 20}});
  EXPECT_EQ(values, (std::map<int, int>{{1, 11}, {2, 20}}));

  auto fire = std::make_shared<Spell>(5);
  std::map<std::string, SpellPtr> spells;
  DictionaryExtensions::Copy(spells, std::map<std::string, SpellPtr>{{"fire", fire}});
  ASSERT_TRUE(spells["fire"]);
  // Compares the pointers, not the spells; the power is checked separately.
  EXPECT_NE(spells["fire"], fire);  // a deep copy
  EXPECT_EQ(spells["fire"]->power, 5);

  Plain plain;
  std::map<int, Plain*> plains;
  DictionaryExtensions::Copy(plains, std::map<int, Plain*>{{1, &plain}});
  EXPECT_EQ(plains[1], &plain);  // not cloneable: the same object
  // The cast gives the template a pointer type to deduce; a null object comes back as null.
  EXPECT_EQ(DictionaryExtensions::CloneObject(static_cast<Plain*>(nullptr)), nullptr);
}

TEST(HashSetExtensions, AddRangeIgnoresDuplicates) {
  std::unordered_set<int> set{1};
  // 1 is already in the set and 2 comes twice, so four inputs leave three elements.
  HashSetExtensions::AddRange(set, std::vector<int>{1, 2, 2, 3});
  EXPECT_EQ(set, (std::unordered_set<int>{1, 2, 3}));
  std::set<std::string> names;
  HashSetExtensions::AddRange(names, std::vector<std::string>{});
  EXPECT_TRUE(names.empty());
}
