#pragma once
// A canonical text of what a save keeps of a running world, read from the world's live
// components (the balances, the piles, the plates, the stations, seats and workers on show, the
// students, the quest line, the player level), so that a world rebuilt from its save can be
// compared with the world that wrote it. One `key=value` line per fact, sorted; equal worlds give
// equal texts. What a restart restores differently on purpose is left out or read in its restored
// form: students count by faculty, visited activities and whether they have begun to leave, not
// by where they are or what they wish for.

#include <string>

namespace engine {
class Engine;
}

namespace game {

/// The digest of `world` (made current while it is read; the caller's current engine is given
/// back). Objects are named by their path from the scene root, with "#2", "#3", … after a path
/// that occurs more than once (in creation order).
std::string WorldDigest(engine::Engine& world);

/// The lines of `before` missing from `after` ("- line") and the lines new in `after`
/// ("+ line"), sorted by key; empty when the digests are equal.
std::string DigestDiff(const std::string& before, const std::string& after);

}  // namespace game
