#include "game/Level/LevelListSO.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/Log.h"
#include "game/Save/SaveFile.h"
#include "game/Utils/Extensions/IntExtensions.h"

namespace game {

void LevelListSO::Level::Load(engine::FieldReader& r) { r.Field("name", name); }

void LevelListSO::Load(engine::FieldReader& r) { r.Field("_levels", _levels); }

LevelListSO::Level LevelListSO::GetLevel() const {
  SaveFile& save = SaveFile::Instance();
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
  return static_cast<int>(_levels.size()) == IntExtensions::SaturatingAdd(SaveFile::Instance().level, 1);
}

int LevelListSO::GetLastIndex() const { return static_cast<int>(_levels.size()) - 1; }

}  // namespace game
