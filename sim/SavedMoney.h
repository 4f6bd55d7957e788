#pragma once
// The money a save on disk holds, read on its own: settings.data decoded (Base64, then JSON) by
// this reader, not by the game's SaveFile, so that the simulator's report checks the game's
// writing against an independent count rather than against the game's own reading of it.

#include <filesystem>
#include <string>
#include <vector>

namespace sim {

struct SavedMoney {
  bool ok = false;
  std::string error;      ///< Why the file could not be read, when not ok.
  long long balance = 0;  ///< The current level record's `Money`.
  long long inPiles = 0;  ///< The amounts saved under the given pile ids (`Warehouses`).
};

/// Reads `dataDir`/settings.data. `pileIds` are the money piles' store ids; absent ones hold 0.
SavedMoney ReadSavedMoney(const std::filesystem::path& dataDir, const std::vector<std::string>& pileIds);

}  // namespace sim
