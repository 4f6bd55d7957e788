#pragma once
// Holds designer references to the money, the player and the students manager for the
// developers' buttons; no behaviour of its own.

#include "engine/Core/Component.h"

namespace game {

class MoneySO;
class PlayerRefSO;
class StudentsManagerRefSO;

class CreativeButtonsListener : public engine::Component {
 public:
  void Load(engine::FieldReader& r) override;

 private:
  MoneySO* _money = nullptr;                            ///< The money balance.
  PlayerRefSO* _playerRef = nullptr;                    ///< The player.
  StudentsManagerRefSO* _studentsManagerRef = nullptr;  ///< The students manager.
};

}  // namespace game
