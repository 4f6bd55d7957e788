#pragma once
// The one bound every JSON reader of the game holds its input to before it parses: how deep
// arrays and objects may nest. Content files, the save (settings.data and an older settings.json),
// and any other document the game or its hosts read all check it, so a file nested a hundred
// thousand deep is a load error with the usual message instead of a stack overflow.

#include <string>
#include <string_view>

namespace engine {

/// The deepest nesting of arrays and objects (together) a JSON document may have. Far past what
/// the game writes (the save nests 5 deep) or a designer needs (the content about 13; a scene's
/// object tree, 64 objects deep at most, takes some 130), and shallow enough that the code walking
/// a document level by level (copying, printing, comparing, building object trees) stays well
/// inside a thread's stack, under the sanitizers too.
inline constexpr int kMaxJsonDepth = 256;

/// Empty when `text` nests no deeper than kMaxJsonDepth; otherwise "bad JSON at line L, column C:
/// …" naming the bracket that goes past the limit. Brackets inside strings and comments (// and
/// /* */) do not count. The text need not be valid JSON: the parser judges the rest.
std::string JsonNestingError(std::string_view text);

}  // namespace engine
