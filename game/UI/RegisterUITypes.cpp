/*
 * Registers the HUD and world-space UI component classes with the engine's component registry,
 * each under a string key.
 */
#include "engine/Content/ComponentRegistry.h"
#include "game/RegisterGameTypes.h"
#include "game/UI/EmojiController.h"
#include "game/UI/FacultySelectUI.h"
#include "game/UI/FillBar.h"
#include "game/UI/FollowersView.h"
#include "game/UI/KeysView.h"
#include "game/UI/LevelProgressView.h"
#include "game/UI/LevelUpUI.h"
#include "game/UI/MoneyTakePopup.h"
#include "game/UI/MoneyView.h"
#include "game/UI/QuestView.h"
#include "game/UI/StudentTopDownPointer.h"

namespace game {

// A key is a literal apart from the C++ class name, so renaming a class leaves its key as it was,
// and data that uses the key keeps matching. A new component of this folder needs its own line
// here and its header above.
void RegisterUITypes(engine::ComponentRegistry& registry) {
  registry.RegisterComponent<FillBar>("FillBar");
  registry.RegisterComponent<MoneyView>("MoneyView");
  registry.RegisterComponent<KeysView>("KeysView");
  registry.RegisterComponent<MoneyTakePopup>("MoneyTakePopup");
  registry.RegisterComponent<EmojiController>("EmojiController");
  registry.RegisterComponent<StudentTopDownPointer>("StudentTopDownPointer");
  registry.RegisterComponent<FollowersView>("FollowersView");
  registry.RegisterComponent<FacultySelectUI>("FacultySelectUI");
  registry.RegisterComponent<LevelUpUI>("LevelUpUI");
  registry.RegisterComponent<LevelProgressView>("LevelProgressView");
  registry.RegisterComponent<QuestView>("QuestView");
}

}  // namespace game
