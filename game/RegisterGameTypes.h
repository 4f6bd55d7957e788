#pragma once
// Every game component and data asset that content may name: one list per subsystem, each in
// its own folder (`game/Level/RegisterLevelTypes.cpp`), so adding a component is one line in
// its subsystem's list and work on two subsystems never meets in one file.

namespace engine {
class ComponentRegistry;
}

namespace game {

/// All the lists below, in this order.
void RegisterGameTypes(engine::ComponentRegistry& registry);
/// The engine's types and then the game's into the process registry, the first time it is called
/// in the process (std::call_once: safe from engines starting on several threads). Factories are
/// the same for every world, so registering once per process shares no world's state.
void EnsureGameTypesRegistered();

void RegisterScriptablesTypes(engine::ComponentRegistry& registry);  ///< currencies, tables, channels, references
void RegisterLevelTypes(engine::ComponentRegistry& registry);        ///< boot, level, train, queues, plates
void RegisterActivitiesTypes(engine::ComponentRegistry& registry);   ///< student rooms, activity rooms
void RegisterBackpackTypes(engine::ComponentRegistry& registry);     ///< backpack, stores, zones, money
void RegisterUnitsTypes(engine::ComponentRegistry& registry);        ///< leaders and the player
void RegisterStudentsTypes(engine::ComponentRegistry& registry);     ///< students and their manager
void RegisterWorkersTypes(engine::ComponentRegistry& registry);      ///< hired workers
void RegisterQuestsTypes(engine::ComponentRegistry& registry);       ///< quest line and guidance
void RegisterUITypes(engine::ComponentRegistry& registry);           ///< HUD widgets and windows
void RegisterUpgradesUITypes(engine::ComponentRegistry& registry);   ///< the upgrades panel
void RegisterSoundTypes(engine::ComponentRegistry& registry);        ///< sounds, music, haptics
void RegisterUtilsTypes(engine::ComponentRegistry& registry);        ///< reveal queue, pops
void RegisterVisualsTypes(engine::ComponentRegistry& registry);      ///< scenery and effects

}  // namespace game
