#pragma once
// What the fuzz targets share: stopping on a wrong outcome (so both libFuzzer and the suite's
// driver keep the input), and splitting an input into a header line and the rest.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

/// A wrong outcome for the input being run: says what and aborts, which both drivers report as a
/// crash with the input kept.
[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "fuzz: wrong outcome: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

inline void Expect(bool ok, const std::string& what) {
  if (!ok) Fail(what);
}

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// The first line of `input` (the case it picks) and the rest after its newline; with no newline
/// the whole input is the header and the rest is empty.
struct Headed {
  std::string_view header, body;
};
inline Headed SplitHeader(std::string_view input) {
  const std::size_t nl = input.find('\n');
  if (nl == std::string_view::npos) return {input, {}};
  return {input.substr(0, nl), input.substr(nl + 1)};
}

}  // namespace fuzz
