#pragma once
// A content file as designers wrote it (comments allowed, members in file order); nothing when
// it is missing or broken.

#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "tests/Support/ReadFile.h"

namespace tests {

inline std::optional<nlohmann::ordered_json> ReadContentJson(const std::filesystem::path& path) {
  if (!std::filesystem::is_regular_file(path)) return std::nullopt;
  try {
    return nlohmann::ordered_json::parse(ReadAll(path), nullptr, true, /*ignore_comments=*/true);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace tests
