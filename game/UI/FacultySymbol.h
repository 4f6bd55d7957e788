#pragma once
// A faculty's symbol shown on an image (a student's badge, a room's floor and flag), so a faculty
// is told by a shape as well as by its colour: the image's object shows while it has a symbol and
// hides when the look has none.

#include <string>

#include "engine/Core/GameObject.h"
#include "engine/Ui/Image.h"

namespace game {

inline void ShowFacultySymbol(engine::Image* image, const std::string& symbol) {
  if (!image) return;
  image->SetSprite(symbol);
  image->GetGameObject().SetActive(!symbol.empty());
}

}  // namespace game
