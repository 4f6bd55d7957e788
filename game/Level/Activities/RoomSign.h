#pragma once
// The sign over a faculty room's drop plate: the wish bubble a student of the room's faculty
// shows (the room icon on that faculty's background), so a player sees which students the plate
// takes. Hidden while the room has no faculty; follows the room's faculty however it was assigned
// (chosen in play or restored from a save). Needs the room, its two images and the backgrounds.

#include <optional>
#include <vector>

#include "engine/Core/Object.h"
#include "game/Units/Students/StudentItems.h"
#include "game/Utils/GameTypes.h"
#include "game/Utils/Velk/VelkBehaviour.h"

namespace engine {
class Image;
}

namespace game {

class StudentRoom;

class RoomSign final : public VelkBehaviour {
 public:
  void Load(engine::FieldReader& r) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  /// Shows the sign for the room's faculty, or hides it while the room has none.
  void Refresh();

  engine::Ref<StudentRoom> _room;           ///< The room whose faculty the sign shows.
  engine::Ref<engine::Image> _icon;         ///< The wish icon, drawn over the background.
  engine::Ref<engine::Image> _background;   ///< Takes the faculty's background sprite.
  std::vector<IconByFaculty> _backgrounds;  ///< Background sprites by faculty (the first counts).

  std::optional<FacultyType> _shown;  ///< The faculty drawn now; none while hidden.
};

}  // namespace game
