#pragma once
// For the SDK stand-ins' .cpp files only (keeps nlohmann out of public headers): an ordered JSON
// whose floats print as floats (0.1f as 0.1, not 0.10000000149011612).

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::detail {

using SdkJson =
    nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t, float>;

}  // namespace engine::detail

namespace engine::detail {

/// Compact text; invalid UTF-8 in a string becomes U+FFFD instead of throwing.
inline std::string Dump(const SdkJson& j) { return j.dump(-1, ' ', false, SdkJson::error_handler_t::replace); }

}  // namespace engine::detail
