/*
 * Checks the configured level names against the engine's build list at load time, and later turns
 * the save's `level` into one of those entries. The lookup without an argument repairs the saved
 * number, then goes through the indexed one, so both share its range check and its nameless result
 * on failure.
 */
#include "game/Level/LevelListSO.h"

#include <algorithm>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Scenes/SceneManager.h"
#include "game/Save/SaveFile.h"
#include "game/Utils/Extensions/IntExtensions.h"

namespace game {

void LevelListSO::Level::Load(engine::FieldReader& r) { r.Field("name", name); }

void LevelListSO::Load(engine::FieldReader& r) {
  r.Field("_levels", _levels, engine::Length::AtLeast(1));
  // Entry 0 of the build list is the empty first scene and entry 1 the boot scene, which holds the
  // loader: loaded as a level, it would load itself again, without end. Levels come after them.
  engine::Engine* engine = engine::Engine::TryCurrent();
  const std::vector<std::string> build = engine ? engine->Scenes().BuildList() : std::vector<std::string>{};
  if (build.size() < 2) return;  // no build list installed (tools, tests): nothing to check against
  std::string levels;
  for (std::size_t i = 2; i < build.size(); ++i) levels += (levels.empty() ? "" : ", ") + build[i];
  for (std::size_t i = 0; i < _levels.size(); ++i) {
    const std::string& name = _levels[i].name;
    const auto at = std::find(build.begin(), build.end(), name);
    // The place in the build list decides: with {empty, boot, A, B} only A and B pass. Entry 0 is
    // refused with the same message as an unknown name.
    if (at == build.begin() + 1)
      r.FailField("_levels",
                  "the boot scene '" + name +
                      "' cannot be a level: it holds the loader, which would load it "
                      "again, without end",
                  static_cast<int>(i));
    else if (at == build.end() || at == build.begin())
      r.FailField(
          "_levels",
          "expected a level scene of the build list (" + (levels.empty() ? "none" : levels) + "), got '" + name + "'",
          static_cast<int>(i));
  }
}

LevelListSO::Level LevelListSO::GetLevel() const {
  SaveFile& save = SaveFile::Instance(World());
  // The repair is written into the save object: with three levels, a saved 3 or -1 becomes 0. An
  // empty list also gives 0, which the call below then rejects.
  if (save.level >= static_cast<int>(_levels.size()) || save.level < 0) save.level = 0;
  return GetLevel(save.level);
}

LevelListSO::Level LevelListSO::GetLevel(int index) const {
  if (index < 0 || index >= static_cast<int>(_levels.size())) {
    engine::Log::Error("Level list " + GetName() + " has no level " + std::to_string(index) + " (it holds " +
                       std::to_string(_levels.size()) + ")");
    return {};
  }
  return _levels[static_cast<std::size_t>(index)];
}

bool LevelListSO::IsLast() const {
  // The saved level counts from 0, so with three levels only 2 matches (2 + 1 = 3). Nothing is
  // wrapped here: a saved 3 gives false.
  return static_cast<int>(_levels.size()) == IntExtensions::SaturatingAdd(SaveFile::Instance(World()).level, 1);
}

int LevelListSO::GetLastIndex() const { return static_cast<int>(_levels.size()) - 1; }

}  // namespace game
