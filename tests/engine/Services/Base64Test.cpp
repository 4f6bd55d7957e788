#include <gtest/gtest.h>

#include <string>

#include "engine/Services/Base64.h"

using engine::Base64;

namespace {
struct RoundTrip {
  std::string bytes;
  std::string text;
};
}  // namespace

TEST(ServicesBase64, EncodesAndDecodesKnownVectors) {
  const RoundTrip cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"\xC3\xA9t\xC3\xA9", "w6l0w6k="},                 // "été" as UTF-8
      {std::string("\xFF\x00\xFE\xFB", 4), "/wD++w=="},  // high bytes, NUL, both '+' and '/'
      {"{\n  \"level\": 1\n}", "ewogICJsZXZlbCI6IDEKfQ=="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64::Encode(c.bytes), c.text);
    EXPECT_EQ(Base64::Decode(c.text), c.bytes) << c.text;
  }
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(Base64::Decode(Base64::Encode(all)), all);
}

// Whitespace anywhere is skipped: a final newline from an editor, CRLF endings, wrapped lines.
TEST(ServicesBase64, SkipsWhitespaceAnywhere) {
  const char* cases[] = {"Zm9vYg==\n", "Zm9vYg==\r\n", "Zm9v\r\nYg==\r\n",
                         " Zm 9v\tYg = = ", "\nZ\nm\n9\nv\nY\ng\n=\n=\n"};
  for (const char* text : cases) EXPECT_EQ(Base64::Decode(text), "foob") << text;
  EXPECT_EQ(Base64::Decode(" \r\n"), "");

  std::string error;
  EXPECT_EQ(Base64::Decode("Zm9v\n*Yg=", &error), std::nullopt);
  EXPECT_NE(error.find("offset 5"), std::string::npos) << "offsets count the skipped characters: " << error;
}

TEST(ServicesBase64, RejectsTextThatIsNotBase64) {
  const char* cases[] = {
      "Zg=",         // length not a multiple of 4
      "Zm 9",        // three digits once the space is skipped
      "Zm9v\vYg==",  // a vertical tab is not skipped
      "Zm9*",        // outside the alphabet
      "Zm=v",        // padding inside the group
      "Zg==Zm9v",    // padding before the last group
      "====",       "Z===",
      "Zh==",  // non-zero bits under the padding
      "Zm9=",
  };
  for (const char* text : cases) {
    std::string error;
    EXPECT_EQ(Base64::Decode(text, &error), std::nullopt) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}
