/*
 * Turns JSON text into a parsed document or a message a designer can act on, and supplies the
 * wording other content errors are built from. ReadJsonFile loads the bytes and passes them to
 * ParseJsonText, which checks nesting first, then parses, and on failure works out the line and
 * column from the same text. The remaining functions keep no state: they write pointers, describe
 * values and types, suggest near names and check content names.
 */
#include "engine/Content/detail/ContentJson.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include <cxxabi.h>

#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/JsonNesting.h"

namespace engine::detail {

namespace {

// Line and column (1-based) of byte `offset` in `text`.
std::pair<std::size_t, std::size_t> LineColumn(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return {line, column};
}

// nlohmann's message reads "[json.exception.parse_error.101] parse error at line 1, column 5:
// syntax error while parsing value - …"; keep only the part after the location.
std::string ParseReason(const char* what) {
  std::string s(what);
  auto colon = s.find(": ");
  // A message without the prefix, or without ": " after it, is kept whole, as with the overflow
  // message, which carries no location.
  if (s.rfind("[json.exception", 0) == 0 && colon != std::string::npos) s = s.substr(colon + 2);
  return s;
}

// The first number of `text` (outside strings and comments) too large for a double, as the
// parser meets it: its offset and its text. nlohmann reports such a number without a place.
std::optional<std::pair<std::size_t, std::string>> FindOverflowingNumber(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < n && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
      // Steps over the closing quote. In an unclosed string this moves `i` past `n`, which simply
      // ends the outer loop.
      ++i;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      while (i < n && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      const std::size_t end = text.find("*/", i + 2);
      i = end == std::string_view::npos ? n : end + 2;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      const std::size_t start = i;
      while (i < n && (std::isdigit(static_cast<unsigned char>(text[i])) || std::strchr("+-.eE", text[i]))) ++i;
      // strtod needs a terminated string, which a view does not promise, hence the copy. It
      // returns infinity for "1e999", while a number too small comes back as zero or nearly so and
      // is passed over.
      const std::string token(text.substr(start, i - start));
      if (std::isinf(std::strtod(token.c_str(), nullptr))) return std::pair{start, token};
    } else {
      ++i;
    }
  }
  return std::nullopt;
}

// Edits (insert, delete, replace, swap of neighbours) between two words, ignoring case.
std::size_t EditDistance(std::string_view a, std::string_view b) {
  auto same = [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  };
  const std::size_t w = b.size() + 1;
  // A flat table of rows `w` wide: d[i * w + j] is the distance between the first i letters of `a`
  // and the first j of `b`. The first row and column are pure inserts and deletes.
  std::vector<std::size_t> d((a.size() + 1) * w);
  for (std::size_t i = 0; i <= a.size(); ++i) d[i * w] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t cost = same(a[i - 1], b[j - 1]) ? 0 : 1;
      std::size_t v = std::min({d[(i - 1) * w + j] + 1, d[i * w + j - 1] + 1, d[(i - 1) * w + j - 1] + cost});
      // Counts swapped neighbours as one edit instead of two replacements: "Paht" against "Path"
      // takes the 0 for "Pa" two rows and columns back and adds 1.
      if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
        v = std::min(v, d[(i - 2) * w + j - 2] + 1);
      d[i * w + j] = v;
    }
  return d[a.size() * w + b.size()];
}

}  // namespace

std::optional<Json> ParseJsonText(std::string_view text, std::string& error) {
  // Must come before the parse, so that a document too deep to copy or walk is never built.
  if (std::string deep = JsonNestingError(text); !deep.empty()) {
    error = std::move(deep);
    return std::nullopt;
  }
  try {
    return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
  } catch (const Json::parse_error& e) {
    // e.byte is 1-based and points just past the offending character.
    auto [line, column] = LineColumn(text, e.byte > 0 ? e.byte - 1 : 0);
    error = "bad JSON at line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
            ParseReason(e.what());
  } catch (const Json::out_of_range& e) {
    // A number past the double range ("number overflow parsing '1e999'").
    if (auto found = FindOverflowingNumber(text)) {
      auto [line, column] = LineColumn(text, found->first);
      error = "bad JSON at line " + std::to_string(line) + ", column " + std::to_string(column) + ": the number " +
              found->second + " is too large (numbers go up to about 1.8e308)";
    } else {
      error = "bad JSON: " + ParseReason(e.what());
    }
  } catch (const std::exception& e) {
    error = std::string("bad JSON: ") + e.what();
  }
  return std::nullopt;
}

std::optional<Json> ReadJsonFile(const std::filesystem::path& path, std::string& error) {
  std::error_code ec;
  // The error_code overload reports trouble through its result instead of throwing. A folder also
  // ends here, since it is not a regular file.
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "file not found";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open the file";
    return std::nullopt;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    error = "cannot read the file";
    return std::nullopt;
  }
  // An empty file gets this far as empty text, and the parser reports it as bad JSON.
  return ParseJsonText(buffer.str(), error);
}

std::string PointerStep(std::string_view key) {
  std::string out = "/";
  // One pass over the key, so the "~" written for a slash is not escaped again: "a/b~c" becomes
  // "/a~1b~0c".
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::string PointerStep(std::size_t index) { return "/" + std::to_string(index); }

std::string Describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return v.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "a number (" + v.dump() + ")";
    case Json::value_t::string: {
      std::string s = v.get<std::string>();
      // A string of 41 bytes or more is cut to 37 plus three dots, 40 in all; one of exactly 40
      // stays whole.
      if (s.size() > 40) s = s.substr(0, 37) + "...";
      return "a string (\"" + s + "\")";
    }
    case Json::value_t::array:
      return "an array of " + std::to_string(v.size());
    case Json::value_t::object:
      return "an object";
    default:
      return "an unsupported value";
  }
}

std::string TypeDisplayName(const char* mangled) {
  // The registered name wins, as it is the one content files use; demangling is the fallback for
  // other types.
  std::string registered = ComponentRegistry::Instance().NameOf(mangled);
  if (!registered.empty()) return registered;
  int status = 0;
  // The demangler allocates its result with malloc, so it must be released with free, not delete.
  // If it fails, the mangled name is shown.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
  // Drop namespaces of a plain type name ("engine::Transform" reads "Transform").
  if (name.find('<') == std::string::npos) {
    // Names with template arguments are left alone, because the last "::" could be inside the
    // brackets: "Foo<a::B>" would shrink to "B>".
    auto colons = name.rfind("::");
    if (colons != std::string::npos) name = name.substr(colons + 2);
  }
  return name;
}

std::string TypeDisplayName(const std::type_info& type) { return TypeDisplayName(type.name()); }

std::string ClosestMatch(std::string_view word, const std::vector<std::string>& candidates) {
  std::string best;
  std::size_t bestDistance = static_cast<std::size_t>(-1);
  for (const std::string& c : candidates) {
    std::size_t d = EditDistance(word, c);
    // Strictly less, so the earliest of several equally close candidates is kept. With no
    // candidates the distance stays at its maximum and the result is empty.
    if (d < bestDistance) {
      bestDistance = d;
      best = c;
    }
  }
  // A typo: at most a third of the word wrong, and not the whole word.
  std::size_t limit = std::max<std::size_t>(1, word.size() / 3);
  // A word of 5 letters allows 1 edit, one of 10 allows 3. Distance 0, the same word apart from
  // case, gives no suggestion.
  return (bestDistance > 0 && bestDistance <= limit) ? best : std::string();
}

bool IsValidContentName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  // Checks each part between slashes. For "a/b" the parts start at 0 and 2, then `start` becomes
  // 4, past the size of 3, and the loop ends. A doubled slash shows up as an empty part, and ".."
  // is refused because it would climb out of the folder.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

std::string FormatError(const std::string& file, const std::string& pointer, const std::string& message) {
  // An empty pointer means the whole document and is shown as "/", so the message still has a
  // visible place.
  return file + ": at " + (pointer.empty() ? std::string("/") : pointer) + ": " + message;
}

}  // namespace engine::detail
