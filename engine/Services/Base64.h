#pragma once
// Standard Base64 (RFC 4648 alphabet, '=' padding, no line breaks). Bytes in, text out; UTF-8
// text is just bytes here. Decoding skips whitespace (space, tab, CR, LF) anywhere and is
// strict about the rest: characters outside the alphabet, a length that is not a multiple of 4,
// misplaced padding or non-zero bits in the last character before the padding are rejected, so
// Encode(Decode(s)) is s without its whitespace for every accepted s.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Base64 {
 public:
  static std::string Encode(std::string_view bytes);
  /// The decoded bytes; nothing (with the reason in `error`) for text that is not Base64.
  static std::optional<std::string> Decode(std::string_view text, std::string* error = nullptr);
};

}  // namespace engine
