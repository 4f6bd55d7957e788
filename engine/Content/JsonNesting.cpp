#include "engine/Content/JsonNesting.h"

namespace engine {

// One pass over the bytes, outside strings and comments, counting open brackets. The parser itself
// would cope with any depth, but a parsed document deeper than the limit is not safe to copy,
// print or walk, so it must never be built.
std::string JsonNestingError(std::string_view text) {
  const std::size_t n = text.size();
  std::size_t line = 1, lineStart = 0;
  int depth = 0;
  auto newLine = [&](std::size_t at) {
    ++line;
    lineStart = at + 1;
  };
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == '\n') {
      newLine(i);
    } else if (c == '"') {
      for (++i; i < n && text[i] != '"'; ++i) {
        if (text[i] == '\\')
          ++i;
        else if (text[i] == '\n')
          newLine(i);
      }
    } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      while (i + 1 < n && text[i + 1] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      for (i += 2; i < n && !(text[i] == '*' && i + 1 < n && text[i + 1] == '/'); ++i)
        if (text[i] == '\n') newLine(i);
      ++i;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth)
        return "bad JSON at line " + std::to_string(line) + ", column " + std::to_string(i - lineStart + 1) +
               ": arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return {};
}

}  // namespace engine
