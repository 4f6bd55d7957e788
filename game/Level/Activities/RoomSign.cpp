#include "game/Level/Activities/RoomSign.h"

#include "engine/Content/FieldReader.h"
#include "engine/Ui/Image.h"
#include "game/Level/Activities/StudentRoom.h"

namespace game {

void RoomSign::Load(engine::FieldReader& r) {
  r.Field("_room", _room);
  r.Field("_icon", _icon);
  r.Field("_background", _background);
  r.Field("_backgrounds", _backgrounds);
}

void RoomSign::Awake() {
  if (engine::Image* icon = _icon.Get()) icon->SetEnabled(false);
  if (engine::Image* background = _background.Get()) background->SetEnabled(false);
  _shown.reset();
  Refresh();
}

// A faculty is assigned after the room is created (at a purchase, or when a save is restored),
// so the sign looks every frame; it changes only when the faculty does.
void RoomSign::Update() { Refresh(); }

void RoomSign::Refresh() {
  const StudentRoom* room = _room.Get();
  std::optional<FacultyType> faculty;
  if (room && room->HasInit()) faculty = room->Faculty();
  if (faculty == _shown) return;
  _shown = faculty;
  const std::string* sprite = nullptr;
  if (faculty)
    for (const IconByFaculty& item : _backgrounds)
      if (item.Type == *faculty) {
        sprite = &item.Icon;
        break;
      }
  const bool visible = sprite != nullptr;
  if (engine::Image* background = _background.Get()) {
    if (visible) background->SetSprite(*sprite);
    background->SetEnabled(visible);
  }
  if (engine::Image* icon = _icon.Get()) icon->SetEnabled(visible);
}

}  // namespace game
