#pragma once
// One step of a quest: the progress counter and level that complete it, and the switches that
// tell the guidance (arrows, bubble, quest camera) what to show. `Target` is filled at run time
// by the scene components that own the counter.

#include <string>

#include "engine/Core/Object.h"
#include "engine/Core/Transform.h"

namespace engine {
class FieldReader;
}

namespace game {

struct QuestData {
  std::string Name;                              ///< The step's name (look-ups take the first match).
  std::string BubbleText = "New Quest";          ///< Text of the quest bubble.
  std::string Condition;                         ///< Progress that completes the step.
  int Level = 1;                                 ///< Counter of Condition that completes it.
  bool IsEarn = false;                           ///< The goal is buying Condition's upgrade plate (its arrow shows).
  std::string EarnCondition;                     ///< Written by the quest generators; not read in play.
  int EarnLevel = 1;                             ///< Written by the quest generators; not read in play.
  bool IsCounter = false;                        ///< Each broadcast of Condition re-announces the quest.
  bool ShouldWaitCondition = false;              ///< Hold the step back until WaitingCondition reaches WaitingLevel.
  bool ShowQuestUIWhileWaiting = true;           ///< While held back, announce the quest (else an empty announcement).
  std::string WaitingCondition;                  ///< Progress the step waits for.
  int WaitingLevel = 1;                          ///< Level of WaitingCondition it waits for.
  bool ShowHeroArrow = true;                     ///< Arrows at the player point at the target.
  bool ShowTopDownArrow = true;                  ///< Arrow above the target.
  bool ShowBubble = true;                        ///< Quest bubble at the target.
  bool ShowBubbleOnlyIfCurrentQuestData = true;  ///< The bubble only while this step is current.
  bool ShowCam = true;    ///< The quest camera flies to the target when the step becomes current.
  float BeforeDelay = 0;  ///< Seconds before the camera and arrows start for this step.

  /// Run time only: the scene object the step points at (empty until registered, and again
  /// once that object is destroyed).
  engine::Ref<engine::Transform> Target;

  void Load(engine::FieldReader& r);

  /// The saved level of Condition is at least Level (a counter never stored counts as 0).
  bool HasCondition() const;
  /// True without ShouldWaitCondition; else the saved level of WaitingCondition is at least
  /// WaitingLevel.
  bool HasWaitingCondition() const;
  /// Editor: renames the step; a null or empty name is ignored.
  void SetName(const std::string& name);
};

}  // namespace game
