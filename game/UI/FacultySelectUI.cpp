/*
 * Offers the player up to two unselected faculties when a watched progress reaches level 1, and
 * records the choice in the save. A progress event leads through OnProgress to Show, which builds
 * the offer, blocks the reveal queue and fades the window in; a button press leads through OnClick
 * to Hide, which releases the queue. _shown tells whether the queue is held, and _currentVariants
 * whether a choice is still owed. OnDestroy settles whichever of the two is still open.
 */
#include "game/UI/FacultySelectUI.h"

#include <algorithm>

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Tween/TweenShortcuts.h"
#include "engine/Ui/Button.h"
#include "engine/Ui/CanvasGroup.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/Text.h"
#include "engine/Ui/UiTweens.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Scriptables/References/StudentsManagerRefSO.h"
#include "game/UI/WindowFade.h"
#include "game/Units/Students/StudentsManager.h"
#include "game/Utils/Extensions/ArrayExtensions.h"
#include "game/Utils/UpgradeWatcher.h"

namespace game {

namespace {
constexpr std::size_t kSlots = 2;  // faculties offered at once
}  // namespace

void FacultySelectUI::FacultyItems::Load(engine::FieldReader& r) {
  r.Field("Type", Type);
  r.Field("Preview", Preview);
  r.Field("Name", Name);
}

void FacultySelectUI::Load(engine::FieldReader& r) {
  r.Field("_types", _types);
  r.Field("_progresses", _progresses);
  r.Field("_progressEvent", _progressEvent);
  r.Field("_canvasGroup", _canvasGroup);
  r.Field("_facultyItems", _facultyItems);
  r.Field("_images", _images);
  r.Field("_names", _names);
  r.Field("_buttons", _buttons);
  r.Field("_studentsManagerRef", _studentsManagerRef);
  r.Field("_delayToShow", _delayToShow, engine::Limit::AtLeast(0));
}

void FacultySelectUI::Awake() {
  if (auto* group = _canvasGroup.Get()) {
    WindowFade::HideAtOnce(*group);
  } else {
    engine::Log::Error(GetGameObject().GetName() + ": FacultySelectUI has no _canvasGroup");
  }
  for (std::size_t i = 0; i < _buttons.size(); ++i)
    if (auto* button = _buttons[i].Get()) {
      // The lambda keeps its own copy of the index, so each button reports its position in
      // _buttons, which is also the position in the offer. An unset entry is skipped without
      // shifting the later ones.
      const int index = static_cast<int>(i);
      _buttonConnections.emplace_back(button->OnClick.Subscribe(this, [this, index] { OnClick(index); }));
    }
  // With three faculties chosen every room has its faculty: nothing is left to offer.
  if (SaveFile::Of(*this).selectedFaculties().size() < 3 && _progressEvent)
    _progressConnection = _progressEvent->Subscribe(this, &FacultySelectUI::OnProgress);
}

void FacultySelectUI::OnDestroy() {
  _showTween.Kill();
  // Pairs with the BlockQueue in Show. After Hide the flag is already false, so the queue is not
  // released twice.
  if (_shown) UpgradeWatcher::UnblockQueue(this);
  // Leaving with a choice open (the game quits or the level unloads): the player's faculty is
  // drawn from the offer, so the school is never left without the faculty it was promised.
  if (_currentVariants.empty() || !SaveFile::HasInstance()) return;
  SaveFile& save = SaveFile::Of(*this);
  // The offer is known not to be empty at this point, so there is something to draw from.
  save.selectedFaculties().push_back(ArrayExtensions::GetRandom(_currentVariants));
  _currentVariants.clear();
  save.SaveToDefaultPath();
}

void FacultySelectUI::OnProgress(const std::string& name) {
  if (std::find(_progresses.begin(), _progresses.end(), name) == _progresses.end()) return;
  // Exactly 1, not at least 1: a progress going on to level 2 does not open the window again.
  if (SaveFile::Of(*this).GetProgress(name) != 1) return;
  Show();
}

// Returns a pointer into _facultyItems, or null when the faculty has no row.
const FacultySelectUI::FacultyItems* FacultySelectUI::FindItem(FacultyType type) const {
  auto it = std::find_if(_facultyItems.begin(), _facultyItems.end(),
                         [type](const FacultyItems& i) { return i.Type == type; });
  return it == _facultyItems.end() ? nullptr : &*it;
}

// Takes faculties in the order of _types, passing over those already selected. With four types
// listed and the first one selected, the second and third are offered. With nothing left it
// returns before any state changes, so the queue stays free.
void FacultySelectUI::Show() {
  // A second progress reaching level 1 while the window is open must not replace the offer or
  // block the queue again.
  if (_shown) return;
  const auto& selected = SaveFile::Of(*this).selectedFaculties();
  std::vector<FacultyType> offer;
  for (FacultyType type : _types) {
    if (offer.size() == kSlots) break;
    if (std::find(selected.begin(), selected.end(), type) == selected.end()) offer.push_back(type);
  }
  if (offer.empty()) {
    engine::Log::Warning(GetGameObject().GetName() + ": FacultySelectUI has no faculty left to offer");
    return;
  }
  _shown = true;
  _currentVariants = std::move(offer);
  UpgradeWatcher::BlockQueue(this);
  for (std::size_t i = 0; i < _currentVariants.size(); ++i) {
    const FacultyItems* item = FindItem(_currentVariants[i]);
    // A faculty without a row stays on offer and can be chosen; its slot merely keeps the picture
    // and text it had.
    if (!item) continue;
    if (i < _images.size() && _images[i]) _images[i]->SetSprite(item->Preview);
    if (i < _names.size() && _names[i]) _names[i]->SetText(item->Name);
  }
  engine::CanvasGroup* group = _canvasGroup.Get();
  if (!group) return;
  WindowFade::Show(*group, _showTween, _delayToShow);
}

void FacultySelectUI::OnClick(int index) {
  if (index < 0 || index >= static_cast<int>(_currentVariants.size())) return;  // a slot with nothing on offer
  SaveFile& save = SaveFile::Of(*this);
  save.selectedFaculties().push_back(_currentVariants[static_cast<std::size_t>(index)]);
  // Emptying the offer marks the choice as made: another press during the fade-out fails the range
  // check above, and OnDestroy does not draw a second faculty.
  _currentVariants.clear();
  // The choice is already in the save's list when the manager is asked to update the rooms.
  // Without a manager the choice is still saved below.
  if (StudentsManager* manager = _studentsManagerRef ? _studentsManagerRef->Instance() : nullptr)
    manager->UpdateRoomsByFaculty();
  else
    engine::Log::Error(GetGameObject().GetName() +
                       ": FacultySelectUI finds no students manager; the rooms get the faculty at the next start");
  save.SaveToDefaultPath();
  Hide();
}

// Clears the flag and releases the queue before looking for the canvas group, so a window without
// one still lets the queue go on.
void FacultySelectUI::Hide() {
  _shown = false;
  UpgradeWatcher::UnblockQueue(this);
  engine::CanvasGroup* group = _canvasGroup.Get();
  if (!group) return;
  WindowFade::Hide(*group, _showTween);
}

}  // namespace game
