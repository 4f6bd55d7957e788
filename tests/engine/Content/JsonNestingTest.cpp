#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/Content/ContentLoader.h"
#include "engine/Content/JsonNesting.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Scenes/SceneManager.h"
#include "tests/Support/TempFolder.h"

using namespace engine;

namespace {

// `depth` arrays, one inside the other, around `inside`.
std::string Nested(int depth, const std::string& inside = "") {
  return std::string(static_cast<std::size_t>(depth), '[') + inside + std::string(static_cast<std::size_t>(depth), ']');
}

const std::string kTooDeep = "arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels";

}  // namespace

// The limit counts arrays and objects together, outside strings and comments, and names the
// first bracket past it. A document hundreds of thousands deep is one pass, not a recursion.
TEST(JsonNesting, RefusesOnlyNestingPastTheLimit) {
  std::string mixed;  // objects and arrays in turn: {"a": [{"a": [ …
  for (int i = 0; i < kMaxJsonDepth + 1; ++i) mixed += i % 2 ? "[" : "{\"a\": ";
  std::string wide = "[";
  for (int i = 0; i < 1000; ++i) wide += "[[]],";
  wide += "[]]";
  struct Case {
    const char* label;
    std::string text;
    std::string says;  // empty: within the limit
  };
  const Case cases[] = {
      {"arrays at the limit", Nested(kMaxJsonDepth), ""},
      {"arrays one past it", Nested(kMaxJsonDepth + 1), "bad JSON at line 1, column 257: " + kTooDeep},
      {"objects and arrays in turn", mixed, kTooDeep},
      {"hundreds of thousands deep", Nested(300000), "line 1, column 257: "},
      {"siblings do not add up", wide, ""},
      {"closers before any opener count for nothing", "]]]]" + Nested(kMaxJsonDepth), ""},
      {"the place on a later line", "{\n  \"a\": " + Nested(kMaxJsonDepth), "line 2, column 263: "},
      {"brackets in a string", "[\"" + std::string(1000, '[') + "\"]", ""},
      {"an escaped quote keeps the string open", "[\"\\\"" + std::string(1000, '{') + "\"]", ""},
      {"a string does not hide what follows it", "[\"[\\\\\"," + Nested(kMaxJsonDepth) + "]", kTooDeep},
      {"brackets in comments", "// " + std::string(1000, '[') + "\n/* " + std::string(1000, '{') + " */ []", ""},
      {"an open string runs to the end", "[\"" + std::string(1000, '['), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string error = JsonNestingError(c.text);
    if (c.says.empty())
      EXPECT_EQ(error, "");
    else
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// Every content reader refuses a document past the limit with its usual message, naming the file,
// instead of overflowing the stack while it builds or copies what it read.
TEST(JsonNesting, ContentReadersRefuseItWithTheirUsualMessage) {
  const std::string deep = "{\"objects\": " + Nested(300000) + "}";
  Engine engine;

  engine.Scenes().SetSceneSource(
      [&deep](Engine& e, Scene& s) { return ContentLoader::ParseSceneText(e, s, deep, "deep.json"); });
  {
    LogCapture log;
    EXPECT_EQ(engine.Scenes().LoadSceneImmediate("Deep"), nullptr);
    EXPECT_EQ(engine.ObjectCount(), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "deep.json: bad JSON at line 1, column 268: " + kTooDeep));
  }

  std::string error;
  EXPECT_FALSE(ContentLoader::LoadFieldsFromText(
      "{\"_list\": " + Nested(300000) + "}", [](FieldReader&) {}, &error));
  EXPECT_NE(error.find(kTooDeep), std::string::npos) << error;
  // At the limit the document is read, and its mistake (here an unknown field) told as usual.
  error.clear();
  EXPECT_FALSE(ContentLoader::LoadFieldsFromText(
      "{\"_list\": " + Nested(kMaxJsonDepth - 1) + "}", [](FieldReader&) {}, &error));
  EXPECT_EQ(error.find(kTooDeep), std::string::npos) << error;
  EXPECT_NE(error.find("_list"), std::string::npos) << error;

  tests::TempFolder content("json-nesting");
  std::ofstream(content.root / "build.json") << "{\"scenes\": " << Nested(300000) << "}";
  std::string why;
  EXPECT_FALSE(ContentLoader::LoadBuildList(content.root, &why).has_value());
  EXPECT_NE(why.find("build.json"), std::string::npos) << why;
  EXPECT_NE(why.find(kTooDeep), std::string::npos) << why;
}
