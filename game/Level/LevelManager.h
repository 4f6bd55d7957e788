#pragma once
// First component of every level scene. On creation: resolves the save's level record, gives a
// new save the price list's start money, has the loadables (the currencies) re-read the save,
// keeps the screen awake and asks for 60 frames per second. Every frame it counts real play
// time; each full minute it writes the save and reports "PlaytimeReached" with frame-rate
// figures sampled once per game second.

#include <vector>

#include "game/Utils/Velk/VelkBehaviour.h"

namespace engine {
class DataAsset;
}

namespace game {

class ILoadable;
class PriceListSO;

class LevelManager final : public VelkSerializedBehaviour {
 public:
  void Load(engine::FieldReader& r) override;

  PriceListSO* GetPriceList() const { return _priceList; }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ClearPopAndScaleCaches();
  void LoadLoadables();
  void ReportPlaytime();

  std::vector<ILoadable*> _loadables;  ///< Data assets re-read from the save at level start and end, in this order.
  PriceListSO* _priceList = nullptr;   ///< Gives StartMoney to a new save.
  std::vector<float> _fpsShots;        // frame-rate samples of the current minute
  float _nextFpsShotTime = 0;          // game time of the next sample, seconds
  double _playTimer = -1;              // the save's playTimer, summed in double; -1: take the save's
};

}  // namespace game
