/*
 * Gives each seated student a dish and keeps the student-dish pairs in `_studentChicken`. Activity
 * adds the pair, waits for the dish to land and then hands over to the base routine;
 * OnActivityEnds takes the pair out, waits for the student to stop eating and lets the base
 * finish. Both are coroutines, so the student is checked again after a wait before it is used.
 */
#include "game/Level/Activities/EatingRoom.h"

#include <algorithm>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Content/Template.h"
#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Random.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/TweenShortcuts.h"
#include "game/Units/Students/IStudent.h"
#include "game/Units/Students/StudentAnimations.h"
#include "game/Utils/Extensions/TweenExtensions.h"

namespace game {

void EatingRoom::Load(engine::FieldReader& r) {
  BaseStudentActivity::Load(r);
  r.Field("_chickenPrefab", _chickenPrefab);
  r.Field("_chickenTargets", _chickenTargets);
  r.Field("_spawnPoint", _spawnPoint);
  r.Field("_jumpDuration", _jumpDuration);
  r.Field("_jumpHeight", _jumpHeight);
  r.Field("_jumpEase", _jumpEase);
}

engine::GameObject* EatingRoom::DishOf(const IStudent& student) const {
  for (const auto& [s, dish] : _studentChicken)
    if (s.Get() == &student) return dish.Get();
  return nullptr;
}

engine::Routine EatingRoom::Activity(engine::Ref<IStudent> student) {
  if (!student) co_return;
  // The spot's index picks the landing place. With no spot (-1), an index past the list or an
  // empty entry there is no dish, and the student starts eating at once.
  const int index = SpotIndexOf(*student);
  engine::Transform* target = index >= 0 && index < static_cast<int>(_chickenTargets.size())
                                  ? _chickenTargets[static_cast<std::size_t>(index)].Get()
                                  : nullptr;
  if (target && _chickenPrefab) {
    engine::GameObject& dish = engine::Instantiate(*_chickenPrefab, _spawnPoint.Get());
    engine::Transform& tr = dish.GetTransform();
    if (engine::Transform* spawn = _spawnPoint.Get()) tr.SetPosition(spawn->Position());
    // A random turn about the vertical axis at the start; the tween below unwinds it to no
    // rotation in the same time as the jump, so every dish lands facing the same way.
    tr.SetRotation(engine::quat::Euler({0.0f, static_cast<float>(engine::Random::Of(*this).Range(0, 360)), 0.0f}));
    _studentChicken.emplace_back(student, engine::Ref<engine::GameObject>(&dish));
    engine::DoRotateQuaternion(tr, glm::quat(1, 0, 0, 0), _jumpDuration);
    engine::Tween jump = engine::DoJump(tr, target->Position(), _jumpHeight, 1, _jumpDuration).SetEase(_jumpEase);
    co_await engine::WaitForCompletion(jump);
    if (!student) co_return;
  }
  // Set after the landing, so the student doesn't eat from a dish still in the air.
  student->Animations().SetEating(true);
  co_await BaseStudentActivity::Activity(student);
}

engine::Routine EatingRoom::OnActivityEnds(engine::Ref<IStudent> student) {
  auto it =
      std::find_if(_studentChicken.begin(), _studentChicken.end(), [&](const auto& p) { return p.first == student; });
  if (it != _studentChicken.end()) {
    if (engine::GameObject* dish = it->second.Get()) {
      const engine::Ref<engine::GameObject> ref(dish);
      // The pop-down ends later, so the callback holds a Ref and does nothing if the dish has gone
      // by then.
      TweenExtensions::DoPopDown(dish->GetTransform()).OnComplete([ref] {
        if (engine::GameObject* go = ref.Get()) go->World().Destroy(go);
      });
    }
    // Dropped at once: DishOf returns null while the dish is still shrinking.
    _studentChicken.erase(it);
  }
  if (IStudent* s = student.Get()) {
    // The flag is shared with the callback, which can then still write to it after this routine
    // has ended. The wait also ends when the student is destroyed, as the callback may then never
    // come.
    auto done = std::make_shared<bool>(false);
    s->Animations().SetEating(false, [done] { *done = true; });
    co_await engine::WaitUntil([&done, &student] { return *done || !student; });
  }
  co_await BaseStudentActivity::OnActivityEnds(student);
}

}  // namespace game
