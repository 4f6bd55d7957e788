#pragma once
// Internal helpers shared by the content loaders: the JSON type, reading and parsing a content
// file with a designer-readable error, JSON pointers and the wording of messages. Only .cpp files
// of engine/Content include this header (it pulls in nlohmann/json).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::detail {

using Json = nlohmann::ordered_json;

/// Parses `text`; on failure returns nothing and sets `error` to "bad JSON at line L, column C: …".
/// Comments (// and /* */) are allowed, as designers like to annotate their files. Nesting past
/// kMaxJsonDepth (engine/Content/JsonNesting.h) is refused before parsing.
std::optional<Json> ParseJsonText(std::string_view text, std::string& error);

/// Reads and parses a whole file; `error` says "file not found", "cannot read" or the parse error.
std::optional<Json> ReadJsonFile(const std::filesystem::path& path, std::string& error);

/// One step of a JSON pointer (RFC 6901: '~' becomes "~0", '/' becomes "~1").
std::string PointerStep(std::string_view key);
std::string PointerStep(std::size_t index);

/// "a number", "a string (\"fast\")", "null", "an array of 2", … for "expected X, got Y".
std::string Describe(const Json& value);

/// A readable name for a C++ type: its registered content name when it has one, else the
/// demangled name without namespaces.
std::string TypeDisplayName(const char* mangledName);
std::string TypeDisplayName(const std::type_info& type);

/// The candidate closest to `word` when it looks like a typo of it (small edit distance), or "".
std::string ClosestMatch(std::string_view word, const std::vector<std::string>& candidates);

/// Whether `name` is safe as a content name (relative, no "..", no backslash); sub-folders allowed.
bool IsValidContentName(std::string_view name);

/// "<file>: at <pointer>: <message>" (the pointer is "/" for the document itself).
std::string FormatError(const std::string& file, const std::string& pointer, const std::string& message);

}  // namespace engine::detail
