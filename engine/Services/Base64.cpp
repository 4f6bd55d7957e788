#include "engine/Services/Base64.h"

#include <array>

namespace engine {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<signed char, 256> MakeDecodeTable() {
  std::array<signed char, 256> table{};
  for (auto& v : table) v = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
  return table;
}
constexpr auto kDecode = MakeDecodeTable();

// Skipped anywhere in the text, as the platform's decoder does: editors and sync tools add a
// final newline or CRLF endings, mail-style tools wrap at 76 columns.
constexpr bool IsWhitespace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::optional<std::string> Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return std::nullopt;
}

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  auto byte = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[k])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    unsigned n = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    out += kAlphabet[n >> 18 & 63];
    out += kAlphabet[n >> 12 & 63];
    out += kAlphabet[n >> 6 & 63];
    out += kAlphabet[n & 63];
  }
  std::size_t rest = bytes.size() - i;
  if (rest == 1) {
    unsigned n = byte(i) << 16;
    out += kAlphabet[n >> 18 & 63];
    out += kAlphabet[n >> 12 & 63];
    out += "==";
  } else if (rest == 2) {
    unsigned n = byte(i) << 16 | byte(i + 1) << 8;
    out += kAlphabet[n >> 18 & 63];
    out += kAlphabet[n >> 12 & 63];
    out += kAlphabet[n >> 6 & 63];
    out += '=';
  }
  return out;
}

std::optional<std::string> Base64::Decode(std::string_view text, std::string* error) {
  // First pass: how many digits (and padding characters) there are once whitespace is skipped,
  // and how many of the last two are padding.
  std::size_t significant = 0;
  char last = 0, beforeLast = 0;
  for (char c : text) {
    if (IsWhitespace(c)) continue;
    ++significant;
    beforeLast = last;
    last = c;
  }
  if (significant % 4 != 0)
    return Fail(error,
                "Base64 text length " + std::to_string(significant) + " (without whitespace) is not a multiple of 4");
  const std::size_t padding = last == '=' ? (beforeLast == '=' ? 2 : 1) : 0;

  std::string out;
  out.reserve(significant / 4 * 3);
  std::size_t seen = 0;  // significant characters before this one
  unsigned n = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsWhitespace(c)) continue;
    const std::size_t k = seen % 4;
    const bool lastGroup = seen - k + 4 == significant;
    const std::size_t digits = lastGroup ? 4 - padding : 4;
    ++seen;
    if (k < digits) {
      int v = kDecode[static_cast<unsigned char>(c)];
      if (v < 0) {
        if (c == '=') return Fail(error, "Base64 padding '=' before the end, at offset " + std::to_string(i));
        return Fail(error, "Invalid Base64 character at offset " + std::to_string(i));
      }
      n |= static_cast<unsigned>(v) << (18 - 6 * k);
    }
    if (k != 3) continue;
    // Padding leaves bits of the last digit unused; a canonical encoder writes them as zero.
    if ((digits == 2 && (n & 0xFFFF)) || (digits == 3 && (n & 0xFF)))
      return Fail(error, "Base64 text has non-zero bits before its padding");
    out += static_cast<char>(n >> 16 & 0xFF);
    if (digits > 2) out += static_cast<char>(n >> 8 & 0xFF);
    if (digits > 3) out += static_cast<char>(n & 0xFF);
    n = 0;
  }
  return out;
}

}  // namespace engine
