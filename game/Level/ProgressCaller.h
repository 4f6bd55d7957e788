#pragma once
// Raises a named progress counter for its scene object: Call adds one to the counter in the
// save and broadcasts the name on `_onProgressUpdated`, optionally only while other progresses
// have reached given levels. Needs the ProgressEvent channel; registers its object (or a custom
// transform) as the quest guidance target of its progress in `_questList`. Tells OnCalled.

#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Object.h"

namespace engine {
class FieldReader;
class Transform;
}  // namespace engine

namespace game {

class ProgressEvent;
class QuestListSO;

/// A condition of a caller: the counter of `Condition` is at least `Level`.
struct ConditionLevel {
  std::string Condition;  ///< A progress name.
  int Level = 1;
  void Load(engine::FieldReader& r);
};

class ProgressCaller : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

  /// When the conditions hold: counter + 1 in the save (not written to disk), broadcast, then
  /// OnCalled. Every listener has run when it returns.
  void Call();
  bool HasConditionToCall() const;
  bool HasCondition() const { return HasConditionToCall(); }
  int GetProgress() const;
  const std::string& GetProgressName() const { return _progress; }
  ProgressEvent* GetChannel() const { return _onProgressUpdated; }
  /// The conditions `Call` checks (only when CallsOnlyIfHasCondition).
  bool CallsOnlyIfHasCondition() const { return _callOnlyIfHasCondition; }
  const std::string& Condition() const { return _condition; }
  int ConditionLevelNeeded() const { return _conditionLevel; }
  const std::vector<ConditionLevel>& AdditionalConditions() const { return _additionalConditions; }
  /// Registers the custom target (else this object) for the quest steps of `_progress`: at
  /// `level`, or at every level with `_setIndependentlyProgressLevel`.
  void SetTargetTransform(int level);
  /// As SetTargetTransform, with `customTr` as the target.
  void SetCustomTransform(engine::Transform* customTr, int level);

  /// Told after each raise.
  engine::Event<> OnCalled;

 protected:
  void Awake() override;

 private:
  std::string _progress;                              ///< The progress this caller raises (empty still counts).
  ProgressEvent* _onProgressUpdated = nullptr;        ///< Channel each raise is broadcast on (required).
  bool _setTargetTransformOnAwake = false;            ///< On creation, register as guidance target for level 1.
  QuestListSO* _questList = nullptr;                  ///< Quest catalogue for target registration.
  bool _callOnlyIfHasCondition = false;               ///< Call raises only while the conditions below hold.
  std::string _condition;                             ///< Main condition progress (ignored when empty).
  int _conditionLevel = 1;                            ///< Level `_condition` must reach.
  std::vector<ConditionLevel> _additionalConditions;  ///< Further conditions, all required.
  engine::Ref<engine::Transform> _customTargetCameraTransform;  ///< Guidance target instead of this object.
  bool _setIndependentlyProgressLevel = true;                   ///< Register for every level of `_progress`.
};

}  // namespace game
