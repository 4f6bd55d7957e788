#include "game/Level/LevelManager.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "engine/Content/DataAsset.h"
#include "engine/Content/FieldReader.h"
#include "engine/Core/Log.h"
#include "engine/Core/Time.h"
#include "game/Save/SaveFile.h"
#include "game/Scriptables/PriceListSO.h"
#include "game/Utils/Analytics.h"
#include "game/Utils/Extensions/IntExtensions.h"
#include "game/Utils/Extensions/TweenExtensions.h"
#include "game/Utils/Extensions/VectorExtensions.h"
#include "game/Utils/Interfaces/ILoadable.h"

namespace game {

namespace {
constexpr float kSecondsPerMinute = 60;
constexpr float kSecondsBetweenFpsShots = 1;
constexpr int kTargetFrameRate = 60;
}  // namespace

void LevelManager::Load(engine::FieldReader& r) {
  std::vector<engine::DataAsset*> assets;
  if (r.Field("_loadables", assets)) {
    _loadables.clear();
    for (engine::DataAsset* asset : assets) {
      if (!asset) continue;
      auto* loadable = dynamic_cast<ILoadable*>(asset);
      if (!loadable) {
        r.Fail("_loadables: asset '" + asset->GetName() + "' cannot be re-read from the save (not a currency)");
        return;
      }
      _loadables.push_back(loadable);
    }
  }
  r.Field("_priceList", _priceList);
}

void LevelManager::Awake() {
  SaveFile& save = SaveFile::Of(*this);
  save.CreateCachedLevelData();
  if (save.IsNewSave()) {
    if (_priceList)
      save.money() = _priceList->StartMoney;
    else
      engine::Log::Error("LevelManager: no price list (_priceList) is set; a new save starts without money");
  }
  ClearPopAndScaleCaches();
  LoadLoadables();
  engine::Application::SetKeepScreenAwake(true);
  engine::Application::SetTargetFrameRate(kTargetFrameRate);
}

void LevelManager::OnDestroy() {
  ClearPopAndScaleCaches();
  LoadLoadables();
}

// The pop helpers remember running pops and initial scales by transform; a level starts and
// ends with them empty.
void LevelManager::ClearPopAndScaleCaches() {
  TweenExtensions::Clear();
  VectorExtensions::Clear();
}

void LevelManager::LoadLoadables() {
  for (ILoadable* loadable : _loadables) loadable->Load();
}

void LevelManager::Update() {
  SaveFile& save = SaveFile::Of(*this);
  // Play time is real time; the samples follow game time, so a faster game samples more often.
  // The sum is kept in double: summed in float, 3600 steps of 1/60 s come to 59.9993 s, so every
  // minute took a frame more and a long run lost a minute an hour. The save keeps the float; when
  // someone else changed it (a cleared save), the sum starts again from the save's value.
  if (static_cast<float>(_playTimer) != save.playTimer) _playTimer = save.playTimer;
  // The timer counts up from 0 to the next minute. Below 0 (an edited save) it would take as many
  // seconds to climb back as it is below, for ever at a large value, and no minute (nor its save)
  // would come: it starts the minute again from 0.
  if (!(_playTimer >= 0)) _playTimer = 0;
  _playTimer += engine::Time::UnscaledDeltaTime();
  save.playTimer = static_cast<float>(_playTimer);
  const double now = engine::Time::GameTime();
  if (now > _nextFpsShotTime) {
    _nextFpsShotTime = static_cast<float>(now) + kSecondsBetweenFpsShots;
    const float smooth = engine::Time::SmoothDeltaTime();
    if (smooth > 0) _fpsShots.push_back(1.0f / smooth);
  }
  if (_playTimer < kSecondsPerMinute) return;
  // One minute per crossing, however long the frame was: the excess is dropped.
  _playTimer = 0;
  save.playTimer = 0;
  save.playMinutes = IntExtensions::SaturatingAdd(save.playMinutes, 1);
  save.SaveToDefaultPath();
  ReportPlaytime();
}

void LevelManager::ReportPlaytime() {
  Analytics::Dictionary dic{{"Time", std::to_string(SaveFile::Of(*this).playMinutes)}};
  if (!_fpsShots.empty()) {
    auto [minIt, maxIt] = std::minmax_element(_fpsShots.begin(), _fpsShots.end());
    const float average =
        std::accumulate(_fpsShots.begin(), _fpsShots.end(), 0.0f) / static_cast<float>(_fpsShots.size());
    // Each figure is truncated toward zero.
    dic.emplace_back("CurrentFPS", std::to_string(static_cast<int>(_fpsShots.back())));
    dic.emplace_back("MinFPS", std::to_string(static_cast<int>(*minIt)));
    dic.emplace_back("AverageFPS", std::to_string(static_cast<int>(average)));
    dic.emplace_back("MaxFPS", std::to_string(static_cast<int>(*maxIt)));
    _fpsShots.clear();
  }
  Analytics::Design("PlaytimeReached", dic, false, false, false);
}

}  // namespace game
