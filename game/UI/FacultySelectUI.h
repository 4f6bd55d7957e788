#pragma once
// The faculty choice window: when one of `_progresses` first reaches level 1 it offers the first
// two faculties of `_types` that are not selected yet; pressing one of `_buttons` selects it and
// has the students manager give it rooms. Holds the reveal queue while shown. Needs a
// CanvasGroup, the two preview images, names and buttons; listens to `_progressEvent`.

#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Connection.h"
#include "engine/Core/Object.h"
#include "engine/Tween/Tween.h"
#include "game/Utils/GameTypes.h"

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace engine

namespace game {

class ProgressEvent;
class StudentsManagerRefSO;

class FacultySelectUI : public engine::Component {
 public:
  /// How one faculty is offered.
  struct FacultyItems {
    FacultyType Type = FacultyType::Blue;
    std::string Preview;  ///< Sprite shown in the choice slot.
    std::string Name;     ///< Text under it.
    void Load(engine::FieldReader& r);
  };

  void Load(engine::FieldReader& r) override;

  /// Selects offer `index` (0 or 1), re-assigns the faculty rooms and closes the window.
  void OnClick(int index);

  bool IsShown() const { return _shown; }
  /// The choice buttons: [i] selects offer i.
  const std::vector<engine::Ref<engine::Button>>& Buttons() const { return _buttons; }
  /// The faculties on offer while the window is open (empty once a choice is made).
  const std::vector<FacultyType>& Offer() const { return _currentVariants; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void OnProgress(const std::string& name);
  void Show();
  void Hide();
  const FacultyItems* FindItem(FacultyType type) const;

  std::vector<FacultyType> _types;                      ///< The order in which faculties are offered.
  std::vector<std::string> _progresses;                 ///< Progresses whose first level opens the window.
  ProgressEvent* _progressEvent = nullptr;              ///< The progress broadcast (required to ever open).
  engine::Ref<engine::CanvasGroup> _canvasGroup;        ///< Fades and locks the window (required).
  std::vector<FacultyItems> _facultyItems;              ///< Preview and name of each faculty.
  std::vector<engine::Ref<engine::Image>> _images;      ///< The two preview slots.
  std::vector<engine::Ref<engine::Text>> _names;        ///< The two name slots.
  std::vector<engine::Ref<engine::Button>> _buttons;    ///< The two choice buttons: OnClick(0), OnClick(1).
  StudentsManagerRefSO* _studentsManagerRef = nullptr;  ///< Reaches the students manager after a choice.
  float _delayToShow = 0.5f;                            ///< Seconds before the fade-in starts, default 0.5 (>= 0).

  engine::Tween _showTween;
  std::vector<FacultyType> _currentVariants;
  bool _shown = false;
  engine::ScopedConnection _progressConnection;
  std::vector<engine::ScopedConnection> _buttonConnections;
};

}  // namespace game
