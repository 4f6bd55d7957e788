#pragma once
// One row of the sound table: which clip a sound type plays, and how loud.

#include <string>

#include "game/Sound/SoundType.h"

namespace engine {
class FieldReader;
}

namespace game {

struct SoundsData {
  SoundType Type = SoundType::None;  ///< The sound type this row answers.
  std::string Clip;                  ///< Clip name (content/audio/<Clip>.wav); empty plays nothing.
  float Volume = 1.0f;               ///< 0..1, default 1.

  void Load(engine::FieldReader& r);
};

}  // namespace game
