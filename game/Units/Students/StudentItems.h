#pragma once
// The designer rows a student reads: wish icons, faculty looks and the tutorial progress callers
// per wish and per selected faculty.

#include <string>
#include <vector>

#include "engine/Core/Object.h"
#include "game/Utils/GameTypes.h"

namespace engine {
class FieldReader;
}

namespace engine {
class Material;
}

namespace game {

class ProgressCaller;

/// The wish icon's background for one faculty.
struct IconByFaculty {
  FacultyType Type = FacultyType::Blue;  ///< The faculty.
  std::string Icon;                      ///< Sprite name.
  void Load(engine::FieldReader& r);
};

/// How one wish shows in the bubble.
struct ActivityIcon {
  StudentActivityType Type = StudentActivityType::Room;  ///< The wish.
  std::string Sprite;                                    ///< Icon sprite name.
  std::string SpriteBg;                                  ///< Background sprite name (not used for Room).
  std::vector<IconByFaculty> IconsByFaculty;             ///< Room backgrounds by faculty.
  /// The Icon of the first entry of `faculty`, or null.
  const std::string* GetFor(FacultyType faculty) const;
  void Load(engine::FieldReader& r);
};

/// A faculty's look on one body variant.
struct FacultyItems {
  FacultyType Type = FacultyType::Blue;  ///< The faculty.
  std::string Prefix;                    ///< The body variant it fits (GroupRandomObjectsEnabler prefix).
  engine::Material* Material = nullptr;  ///< The faculty look of the body parts (an asset by name).
  engine::Material* CoatMat = nullptr;   ///< The coat's material (an asset by name).
  std::string Symbol;                    ///< Sprite of the faculty's symbol on the badge (empty: no badge).
  void Load(engine::FieldReader& r);
};

/// Tutorial steps raised by one wish: when first wished for and when first taken with it.
struct ActivityProgressItem {
  StudentActivityType Type = StudentActivityType::Room;  ///< The wish.
  engine::Ref<ProgressCaller> WantsProgress;             ///< Raised the first time a student gets the wish.
  engine::Ref<ProgressCaller> TakeProgress;              ///< Raised the first time such a student is taken.
  void Load(engine::FieldReader& r);
};

/// Tutorial steps of one selected faculty (by its position in the selection).
struct FacultyProgresses {
  engine::Ref<ProgressCaller> FinishedActivityCounter;  ///< Raised when a student first finishes an activity.
  engine::Ref<ProgressCaller> FinishedActivityTake;     ///< Raised when that student is next taken.
  void Load(engine::FieldReader& r);
};

}  // namespace game
