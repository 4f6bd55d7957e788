#pragma once
// The whole of a file as bytes; empty when it cannot be read (the caller's expectation on the
// text then says what was missing).

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tests {

inline std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace tests
