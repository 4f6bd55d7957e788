#include "game/Level/UpgradeModule.h"

#include "engine/Content/FieldReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Services/Input.h"
#include "engine/Services/VirtualCamera.h"
#include "game/Level/UpgradePlate.h"
#include "game/Quests/QuestListSO.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/Events/ProgressEvent.h"
#include "game/Scriptables/UnlockListSO.h"
#include "game/Utils/Extensions/TweenExtensions.h"
#include "game/Utils/Extensions/VectorExtensions.h"
#include "game/Utils/UpgradeWatcher.h"
#include "game/Visuals/RevealEffects.h"

namespace game {

namespace {
constexpr float kSkipDelayWithin = 5.0f;  // seconds: a reveal this soon after the last one skips its wait
constexpr float kPopDuration = 0.3f;
constexpr float kPopPercent = 1.1f;

void SetAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool active) {
  for (const auto& o : objects)
    if (engine::GameObject* go = o.Get()) go->SetActive(active);
}

void SetShot(const engine::Ref<engine::VirtualCamera>& cam, bool active) {
  if (engine::VirtualCamera* c = cam.Get()) c->GetGameObject().SetActive(active);
}

constexpr float kStickPushed = 0.3f;  // stick length that counts as the player walking on

// A camera shot ends early when the player walks on: the stick pushed after it rested at some
// frame of the shot. A stick still held from walking onto the plate does not count, or every
// shot of a player who buys in passing would end before it began.
struct ShotSkip {
  bool rested = false;
  bool skipped = false;

  bool Check() {
    if (!skipped) {
      const glm::vec2 stick = engine::Input::Joystick();
      if (stick.x * stick.x + stick.y * stick.y <= kStickPushed * kStickPushed)
        rested = true;
      else if (rested)
        skipped = true;
    }
    return skipped;
  }
};
}  // namespace

void UpgradeModule::Load(engine::FieldReader& r) {
  r.Field("_questList", _questList);
  r.Field("_onProgressUpdated", _onProgressUpdated);
  r.Field("_unlockList", _unlockList);
  r.Field("_progress", _progress);
  r.Field("_conditionCam", _conditionCam);
  r.Field("_buyCam", _buyCam);
  r.Field("_showConditionDuration", _showConditionDuration, engine::Limit::AtLeast(0));
  r.Field("_delayBeforeCondition", _delayBeforeCondition, engine::Limit::AtLeast(0));
  r.Field("_levelToDelay", _levelToDelay);
  r.Field("_canSkipDelay", _canSkipDelay);
  r.Field("_showBuyDuration", _showBuyDuration, engine::Limit::AtLeast(0));
  r.Field("_showBuyDelay", _showBuyDelay, engine::Limit::AtLeast(0));
  r.Field("_showOnCondition", _showOnCondition);
  r.Field("_hideOnCondition", _hideOnCondition);
  r.Field("_hideOnUnlock", _hideOnUnlock);
  r.Field("_showOnUnlock", _showOnUnlock);
  r.Field("_upgradePlate", _upgradePlate);
  r.Field("_pop", _pop);
  r.Field("_showConditionOnStart", _showConditionOnStart);
  r.Field("_delayToStartShowCondition", _delayToStartShowCondition, engine::Limit::AtLeast(0));
}

int UpgradeModule::GetProgress() const { return SaveFile::Of(*this).GetProgress(_progress); }

bool UpgradeModule::HasCondition() const { return _unlockList && _unlockList->HasCondition(_progress, false); }

// Asks the plate, which initialises itself if needed, so this works in Awake whichever object
// wakes first. With three costs in the price row, level 2 still has a next level and level 3 has
// none.
bool UpgradeModule::HasNextLevel() const {
  UpgradePlate* plate = _upgradePlate.Get();
  return plate && plate->HaveUpgrades();
}

// ---- lifecycle ----

void UpgradeModule::Awake() {
  // Left empty in the plate template; every copy names its counter.
  if (_progress.empty()) engine::Log::Error(GetGameObject().GetName() + ": UpgradeModule has no _progress to govern");
  if (_questList) _questList->SetTargetTransformByCondition(&GetTransform(), _progress, 1, true);
  if (_onProgressUpdated)
    _progressConnection = _onProgressUpdated->Subscribe(this, &UpgradeModule::OnProgressUpdated);
  else
    engine::Log::Error(GetGameObject().GetName() + ": UpgradeModule '" + _progress +
                       "' has no _onProgressUpdated channel");
  UpdateState(HasCondition(), GetProgress() > 0);
  // A level bought on the plate was bought while its condition held, which hid these objects for
  // good; a restart gives that back even when the next level's condition is not met yet (or there
  // is none), where UpdateState leaves them untouched.
  if (GetProgress() > 0 && _upgradePlate) SetAll(_hideOnCondition, false);
  // A condition already met at load is not revealed again.
  if (HasCondition())
    _hasConditionShowed = true;
  else
    _wasNoCondition = true;
  if (GetProgress() > 0 && !HasNextLevel()) _unlockedShowed = true;
  if (UpgradePlate* plate = _upgradePlate.Get()) plate->Init(true);
}

void UpgradeModule::Start() {
  if (_showConditionOnStart) StartCoroutine(ShowConditionOnStartRoutine());
}

engine::Routine UpgradeModule::ShowConditionOnStartRoutine() {
  co_await engine::WaitSeconds(_delayToStartShowCondition);
  // Awake has latched a condition that held at load, so the shot is requested directly, past the
  // checks of OnProgressUpdated. Both tests run after the wait, so a purchase made meanwhile
  // cancels the shot.
  if (HasCondition() && GetProgress() <= 0) ShowConditionCam();
}

// ---- the visible state ----

void UpgradeModule::UpdateState(bool hasCondition, bool unlocked) {
  if (unlocked) {
    if (_unlockedShowed) return;
    if (!HasNextLevel()) {
      SetAll(_hideOnUnlock, false);
      SetAll(_showOnCondition, false);
      SetAll(_showOnUnlock, true);
      _hasConditionShowed = true;
      _unlockedShowed = true;
      _isConditionShown = false;
      // Released from inside the broadcast being handled; the others still get it.
      _progressConnection.Release();
      return;
    }
  }
  SetAll(_showOnUnlock, GetProgress() > 0);
  if (!hasCondition) {
    SetAll(_showOnCondition, false);
    _isConditionShown = false;
    return;
  }
  for (const auto& o : _showOnCondition) {
    engine::GameObject* go = o.Get();
    if (!go || go->ActiveSelf()) continue;  // already shown: neither popped nor rescaled again
    go->SetActive(true);
    engine::Transform& tr = go->GetTransform();
    const glm::vec3 scale = VectorExtensions::GetSetInitialScale(tr);
    if (_pop)
      TweenExtensions::DoPopUp(
          tr, {.duration = kPopDuration, .percent = kPopPercent, .targetScale = scale, .fromZero = true});
    else
      tr.SetLocalScale(scale);
  }
  SetAll(_hideOnCondition, false);
  _isConditionShown = true;
  OnCondition.Invoke();
}

// The broadcast name is ignored, so a change to another counter also rechecks this module's
// condition. At level 0 the objects are left to ShowConditionCam, which reveals them with the
// shot.
void UpgradeModule::OnProgressUpdated(const std::string& /*progress*/) {
  const bool hc = HasCondition();
  const bool armed = hc && _wasNoCondition;
  if (GetProgress() > 0) {
    // What the purchase brings into view is drawn popping in (the picture only: it is whole
    // and working at once). At scene start the bought school is simply there.
    std::vector<engine::Ref<engine::GameObject>> hidden;
    // Collected before UpdateState, because afterwards newly shown objects could not be told from
    // those that were already active.
    if (_pop)
      for (const auto& o : _showOnUnlock)
        if (o && !o->ActiveSelf()) hidden.push_back(o);
    UpdateState(hc, true);
    for (const auto& o : hidden)
      if (o && o->ActiveSelf()) RevealEffects::Play(o->GetTransform());
  }
  if (armed && !_hasConditionShowed) ShowConditionCam();
}

// ---- camera shots ----

void UpgradeModule::ShowConditionCam() {
  // Both latches flip before anything is queued, so further broadcasts while the shot waits its
  // turn do not queue it again.
  _wasNoCondition = false;
  _hasConditionShowed = true;
  if (!_conditionCam) {
    UpdateState(true, GetProgress() > 0);
    return;
  }
  engine::Ref<UpgradeModule> self(this);
  UpgradeWatcher::Enqueue([self] {
    UpgradeModule* module = self.Get();
    if (!module) {
      UpgradeWatcher::UnblockQueue();  // nothing will show: the queue must not wait for it
      return;
    }
    // Decided when the entry runs, not when it was queued: 3 seconds since the dequeue skips the
    // wait, 5 or more does not.
    const bool skip = module->_canSkipDelay && UpgradeWatcher::TimeSinceDequeue() < kSkipDelayWithin;
    UpgradeWatcher::RunRoutine(module->ConditionCamRoutine(skip));
  });
}

// Runs on the reveal queue's watcher (docs/decisions.md): a module hidden or destroyed during its
// shot still returns the view and frees the queue.
engine::Routine UpgradeModule::ConditionCamRoutine(bool skip) {
  engine::Ref<UpgradeModule> self(this);
  engine::Ref<engine::VirtualCamera> cam = _conditionCam;
  const float half = _showConditionDuration * 0.5f;
  if (!skip && _delayBeforeCondition > 0 && GetProgress() == _levelToDelay)
    co_await engine::WaitSeconds(_delayBeforeCondition);
  ShotSkip walkOn;
  double until = 0;
  if (self) {
    SetShot(cam, true);
    until = engine::Time::GameTime() + half;
    co_await engine::WaitUntil([&] { return engine::Time::GameTime() >= until || walkOn.Check(); });
  }
  if (self) {
    UpdateState(true, GetProgress() > 0);  // the condition counts as met whatever it is now
    until = engine::Time::GameTime() + half;
    co_await engine::WaitUntil([&] { return engine::Time::GameTime() >= until || walkOn.Check(); });
  }
  SetShot(cam, false);
  UpgradeWatcher::UnblockQueue();
}

void UpgradeModule::Unlock() {
  if (!_buyCam) {
    AfterBuy();
  } else {
    engine::Ref<UpgradeModule> self(this);
    UpgradeWatcher::Enqueue([self] {
      if (UpgradeModule* module = self.Get())
        UpgradeWatcher::RunRoutine(module->BuyCamRoutine());
      else
        UpgradeWatcher::UnblockQueue();
    });
  }
  if (_questList) _questList->SetTargetTransformByCondition(&GetTransform(), _progress, 1, true);
  SaveFile::Of(*this).AddProgress(_progress);
  OnUpgraded.Invoke();
  if (_onProgressUpdated) _onProgressUpdated->Invoke(_progress);
}

engine::Routine UpgradeModule::BuyCamRoutine() {
  engine::Ref<UpgradeModule> self(this);
  engine::Ref<engine::VirtualCamera> cam = _buyCam;
  if (_showBuyDelay > 0) co_await engine::WaitSeconds(_showBuyDelay);
  if (self) {
    SetShot(cam, true);
    ShotSkip walkOn;
    const double until = engine::Time::GameTime() + _showBuyDuration;
    co_await engine::WaitUntil([&] { return engine::Time::GameTime() >= until || walkOn.Check(); });
  }
  if (self) AfterBuy();
  SetShot(cam, false);
  UpgradeWatcher::UnblockQueue();
}

void UpgradeModule::AfterBuy() {
  if (UpgradePlate* plate = _upgradePlate.Get()) plate->Init(true);
  // Arms the condition shot of the next level.
  _hasConditionShowed = false;
  // Set without testing the condition, so a next level whose condition already holds still gets
  // its reveal on a following broadcast.
  _wasNoCondition = true;
}

}  // namespace game
