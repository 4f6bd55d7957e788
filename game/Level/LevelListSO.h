#pragma once
// The level scenes in play order; the save's `level` indexes it. GetLevel() wraps a `level`
// beyond the list back to the first level.

#include <string>
#include <vector>

#include "game/Utils/Velk/VelkScriptable.h"

namespace game {

class LevelListSO final : public VelkScriptable {
 public:
  struct Level {
    std::string name;  ///< Scene name of the level (a scene of the build list).
    void Load(engine::FieldReader& r);
  };

  void Load(engine::FieldReader& r) override;

  /// The save's current level; a saved `level` past the end is first set back to 0. An empty
  /// list logs an error and gives a level without a name.
  Level GetLevel() const;
  /// The level at `index`; out of range logs an error and gives a level without a name.
  Level GetLevel(int index) const;
  /// The save's `level` is the last of the list.
  bool IsLast() const;
  int GetLastIndex() const;

 private:
  std::vector<Level> _levels;  ///< The level scenes, first level first; at least one.
};

}  // namespace game
