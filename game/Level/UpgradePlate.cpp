#include "game/Level/UpgradePlate.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Content/Template.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "engine/Core/Transform.h"
#include "engine/Services/Haptics.h"
#include "engine/Services/ParticleSystem.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/Text.h"
#include "game/Backpack/MoneyItem.h"
#include "game/Level/ActivationPlate.h"
#include "game/Level/UpgradeModule.h"
#include "game/Scriptables/MoneySO.h"
#include "game/Scriptables/PriceListSO.h"
#include "game/Scriptables/References/PlayerRefSO.h"
#include "game/Scriptables/UnlockListSO.h"
#include "game/Sound/Sounds.h"
#include "game/Units/ILeader.h"
#include "game/Units/Player.h"
#include "game/Utils/Analytics.h"
#include "game/Utils/Extensions/StringExtensions.h"
#include "game/Utils/Extensions/TweenExtensions.h"
#include "game/Utils/MoneyLedger.h"

namespace game {

namespace {
constexpr float kPopDownDuration = 0.3f;  // seconds of the plate's removal after the last level
constexpr float kPopDownPercent = 1.1f;
constexpr float kDropHeight = 1.0f;      // coins start this far above the player (m)
constexpr float kDropRateFactor = 0.9f;  // the interval shrinks by this after coins 0, 5, 10…
constexpr int kDropRateEvery = 5;
constexpr float kPitchStep = 1.0f / 20;  // the drop sound rises by this per coin
const std::string kNoProgress;

using CoinList = std::shared_ptr<std::vector<engine::Ref<MoneyItem>>>;

// The coins land after the drop routine has ended, so each landing callback shares the list.
void DropCoin(MoneyItem& coin, const glm::vec3& at, const CoinList& inFlight) {
  engine::Ref<MoneyItem> ref(&coin);
  inFlight->push_back(ref);
  coin.DropTo(
      at, [inFlight, ref](MoneyItem&) { std::erase(*inFlight, ref); }, true);
}
}  // namespace

void UpgradePlate::Load(engine::FieldReader& r) {
  r.Field("_activationPlate", _activationPlate);
  r.Field("_priceList", _priceList);
  r.Field("_cost", _cost);
  r.Field("_money", _money);
  r.Field("_dropMoneyAmount", _dropMoneyAmount, engine::Limit::AtLeast(0));
  r.Field("_dropRate", _dropRate, engine::Limit::AtLeast(0));
  r.Field("_moneyItem", _moneyItem);
  r.Field("_playerRef", _playerRef);
  r.Field("_moneyIcon", _moneyIcon);
  r.Field("_moneyIconActive", _moneyIconActive);
  r.Field("_moneyIconInactive", _moneyIconInactive);
  r.Field("_canvas", _canvas);
  r.Field("_upgradeModule", _upgradeModule);
  r.Field("_buyEffect", _buyEffect);
  r.Field("_plateNames", _plateNames);
  r.Field("_name", _name);
  r.Field("_shakePlus", _shakePlus);
  r.Field("_shakeFadeMod", _shakeFadeMod);
  r.Field("_shakeDuration", _shakeDuration, engine::Limit::Above(0));
}

void UpgradePlate::Awake() { Initialize(); }

void UpgradePlate::Initialize() {
  if (_isInit) return;
  if (_name && _plateNames) _name->SetText(_plateNames->GetName(Progress()));
  _priceItem = _priceList ? _priceList->GetItem(Progress()) : nullptr;
  if (!_priceItem) engine::Log::Error(GetGameObject().GetName() + " no price item for " + Progress());
  if (_priceItem) _knownCosts = _priceItem->Costs;
  if (_canvas) _initialPos = _canvas->Position();
  if (ActivationPlate* plate = _activationPlate.Get()) {
    _activatedConnection = plate->OnActivated.Subscribe(this, &UpgradePlate::OnTryUpgrade);
    _activationStartedConnection = plate->OnActivationStarted.Subscribe(this, &UpgradePlate::OnActivationStarted);
    _enteredConnection = plate->OnEntered.Subscribe(this, &UpgradePlate::OnEntered);
  }
  if (_money) _balanceConnection = _money->OnValueChanged.Subscribe(this, &UpgradePlate::OnBalanceChanged);
  if (_priceList)
    _priceListReloadedConnection = _priceList->OnReloaded.Subscribe(this, &UpgradePlate::OnPriceListReloaded);
  _isInit = true;
  if (UpgradeModule* module = _upgradeModule.Get())
    _moduleUpgradedConnection = module->OnUpgraded.Subscribe(this, [this] { OnUpgraded.Invoke(); });
}

// ---- queries ----

const std::string& UpgradePlate::Progress() const {
  UpgradeModule* module = _upgradeModule.Get();
  return module ? module->Progress() : kNoProgress;
}

int UpgradePlate::Level() const {
  UpgradeModule* module = _upgradeModule.Get();
  return module ? module->GetProgress() : 0;
}

bool UpgradePlate::HasLevelLeft() const {
  // A plate without its price row shows no cost and never sells (docs/decisions.md).
  return _priceItem && Level() < static_cast<int>(_priceItem->Costs.size());
}

int UpgradePlate::NextCost() const {
  if (!HasLevelLeft()) return 0;
  return _priceItem->Costs[static_cast<std::size_t>(std::max(0, Level()))];
}

bool UpgradePlate::CanAfford() const { return HasLevelLeft() && _money && _money->Value() >= NextCost(); }

bool UpgradePlate::HaveUpgrades() {
  Initialize();
  return HasLevelLeft();
}

bool UpgradePlate::IsFree() const { return _priceItem && !_priceItem->Costs.empty() && _priceItem->Costs[0] == 0; }

bool UpgradePlate::HasUnlocked() const { return Level() > 0; }

bool UpgradePlate::HasCondition() const {
  UpgradeModule* module = _upgradeModule.Get();
  return module && module->HasCondition();
}

// ---- showing the state ----

void UpgradePlate::Init(bool instant) {
  Initialize();
  if (HasLevelLeft()) {
    if (_cost) _cost->SetText(StringExtensions::PrettifyNumber(NextCost()));
    OnBalanceChanged();
    return;
  }
  if (!_priceItem) {
    if (ActivationPlate* plate = _activationPlate.Get()) plate->CanActivate = false;
    return;
  }
  ActivationPlate* plate = _activationPlate.Get();
  if (!plate) return;
  if (instant) {
    plate->GetGameObject().SetActive(false);
    return;
  }
  engine::Ref<engine::GameObject> go(&plate->GetGameObject());
  TweenExtensions::DoPopDown(plate->GetTransform(), {.duration = kPopDownDuration, .percent = kPopDownPercent})
      .OnComplete([go] {
        if (engine::GameObject* g = go.Get()) g->SetActive(false);
      });
}

void UpgradePlate::OnBalanceChanged() {
  if (!HasLevelLeft() || !_money) return;
  const bool isShort = _money->Value() < NextCost();
  if (ActivationPlate* plate = _activationPlate.Get()) plate->CanActivate = !isShort;
  if (_moneyIcon) _moneyIcon->SetSprite(isShort ? _moneyIconInactive : _moneyIconActive);
}

// The price list was edited while the game runs: its rows were read anew, so the row is looked
// up again and the label, the money icon and whether the plate still sells follow it. A purchase
// already flying keeps the cost it started with.
void UpgradePlate::OnPriceListReloaded() {
  _priceItem = _priceList ? _priceList->GetItem(Progress()) : nullptr;
  std::vector<int> costs = _priceItem ? _priceItem->Costs : std::vector<int>{};
  if (costs == _knownCosts) return;
  _knownCosts = std::move(costs);
  Init(true);
  if (HasLevelLeft())
    engine::Log::Info(GetGameObject().GetName() + ": " + Progress() + " level " + std::to_string(Level() + 1) +
                      " now costs " + std::to_string(NextCost()));
}

void UpgradePlate::OnEntered(ILeader& /*leader*/) {
  if (!HasLevelLeft() || !_money) return;
  ActivationPlate* plate = _activationPlate.Get();
  if (!plate) return;
  const int balance = _money->Value();
  const int cost = NextCost();
  plate->SetCustomFill(balance < cost ? static_cast<float>(balance) / static_cast<float>(cost) : 0.0f);
}

void UpgradePlate::OnActivationStarted() {
  if (!HasLevelLeft() || !_money || _money->Value() >= NextCost()) return;
  if (_shakeRoutine.IsRunning()) StopCoroutine(_shakeRoutine);
  _shakeRoutine = StartCoroutine(ShakeRoutine());
}

engine::Routine UpgradePlate::ShakeRoutine() {
  engine::Ref<engine::Transform> canvas = _canvas;
  if (!canvas) co_return;
  const float leg = _shakeDuration / 3;
  const glm::vec3 offset{_shakePlus.x, 0, _shakePlus.y};
  canvas->SetPosition(_initialPos);
  const glm::vec3 start = _initialPos;
  co_await ShakeLeg(start, start + offset, leg);
  if (!canvas) co_return;
  co_await ShakeLeg(canvas->Position(), start - _shakeFadeMod * offset, leg);
  if (!canvas) co_return;
  co_await ShakeLeg(canvas->Position(), _initialPos, leg);
  if (canvas) canvas->SetPosition(_initialPos);
  _shakeRoutine = {};
}

// One leg: t runs from 0 by frame time / leg per frame; each frame sets the point at t (clamped)
// and waits a frame, so the leg's last set point is the one of the frame before t reached 1.
engine::Routine UpgradePlate::ShakeLeg(glm::vec3 from, glm::vec3 to, float legDuration) {
  engine::Ref<engine::Transform> canvas = _canvas;
  for (float t = 0; t < 1; t += engine::Time::DeltaTime() / legDuration) {
    if (!canvas) co_return;
    canvas->SetPosition(glm::mix(from, to, std::clamp(t, 0.0f, 1.0f)));
    co_await engine::NextFrame();
  }
}

// ---- buying ----

void UpgradePlate::OnTryUpgrade(ILeader& /*leader*/) { TryUpgrade(); }

void UpgradePlate::TryUpgrade() {
  if (_isUpgrading) return;
  if (!HasLevelLeft()) return;
  const int level = Level();
  const int cost = NextCost();
  if (!_money || _money->Value() < cost) return;
  Player* player = _playerRef ? _playerRef->Instance() : nullptr;
  if (!player || !player->GetGameObject().ActiveInHierarchy()) {
    engine::Log::Error(GetGameObject().GetName() + ": no player to pay the upgrade from");
    return;
  }
  _isUpgrading = true;
  // On the player: the flight goes on even if this plate's object is hidden meanwhile.
  player->StartCoroutine(DropRoutine(level, cost));
}

engine::Routine UpgradePlate::DropRoutine(int level, int cost) {
  // This routine belongs to the player; the plate may be destroyed while it waits, so nothing of
  // it is read after a wait before `self` is checked (the loop keeps its own copies).
  engine::Ref<UpgradePlate> self(this);
  engine::Ref<Player> player(_playerRef->Instance());
  float interval = _dropRate;
  const int amount = _dropMoneyAmount;
  const engine::Template* coinTemplate = _moneyItem;
  CoinList inFlight = std::make_shared<std::vector<engine::Ref<MoneyItem>>>();
  for (int i = 0; i < amount; ++i) {
    if (!self || !player) co_return;
    if (coinTemplate) {
      const glm::vec3 at = player->GetTransform().Position() + glm::vec3(0, kDropHeight, 0);
      if (MoneyItem* coin = engine::Instantiate<MoneyItem>(*coinTemplate, at, glm::quat(1, 0, 0, 0)))
        DropCoin(*coin, self->GetTransform().Position(), inFlight);
    }
    Sounds::Play(*self, SoundType::Drop, 1 + static_cast<float>(i) * kPitchStep);
    co_await engine::WaitSeconds(interval);
    if (i % kDropRateEvery == 0) interval *= kDropRateFactor;
  }
  // A coin destroyed on the way (its scene unloading) never lands: it is not waited for.
  // The wait captures a plain pointer: GCC 12 destroys a lambda written inside a co_await
  // expression twice, so a captured shared_ptr would lose a reference (and the list with it).
  std::vector<engine::Ref<MoneyItem>>* flying = inFlight.get();
  co_await engine::WaitUntil([flying] {
    std::erase_if(*flying, [](const engine::Ref<MoneyItem>& c) { return !c.IsAlive(); });
    return flying->size() < 2;
  });
  if (!self) co_return;
  // Money spent elsewhere during the flight: the purchase ends with nothing taken (see
  // docs/decisions.md, "Plates and modules").
  if (!_money || _money->Value() < cost) {
    _isUpgrading = false;
    OnBalanceChanged();
    co_return;
  }
  // The cost and the level it buys change here together, the money first: the level's broadcast
  // may write the save (a level-up), and then it holds both.
  UpgradeModule* module = _upgradeModule.Get();
  if (!module) {
    engine::Log::Error(GetGameObject().GetName() + ": no upgrade module to raise; nothing is sold");
    _isUpgrading = false;
    co_return;
  }
  Sounds::Play(*this, SoundType::Buy, 1);
  _money->SetValue(_money->Value() - cost);
  MoneyLedger::Of(*this).Spent(Progress(), level + 1, cost);
  module->Unlock();
  if (!self) co_return;
  Init(false);
  _isUpgrading = false;
  engine::Haptics::Play(engine::HapticType::LightImpact);
  if (engine::ParticleSystem* effect = _buyEffect.Get()) effect->Play();
  Analytics::Design("Buy", Progress(), std::to_string(level + 1), true, true);
  // One line per purchase: the simulator prints it, designers read the run from it.
  engine::Log::Info("Purchase: " + Progress() + " level " + std::to_string(level + 1) + " for " + std::to_string(cost));
}

}  // namespace game
