#pragma once
// The rules a content folder must keep to be playable that no single component's Load can check:
// rules across components, files and data assets. Registered as a scene check (see
// engine/Content/SceneCheck.h), they run on every scene the game reads from its content folder,
// in both hosts and in the content tests; a break fails the scene's load with the file and the
// place, so the host stops with a content error instead of a game that cannot be played.
//
// The rules: a queue has spots, and the entry queue holds the students the train tops it up to;
// the train, the students manager and the boot loader have what they need to run; every progress
// name a switch, caller condition, unlock rule or quest waits for is one something raises (a
// progress caller, an upgrade module, a quest that completes itself, or the player level); no two
// quests share a name; and every level an unlock rule, a quest or a switch asks of an upgrade can
// be bought, given the prices and the unlock rules (no cycle, no level past the price list).

namespace engine {
class ComponentRegistry;
class SceneCheck;
}  // namespace engine

namespace game {

/// Runs every rule over `check`'s scene.
void CheckContent(engine::SceneCheck& check);
/// Registers CheckContent as a scene check.
void RegisterContentCheck(engine::ComponentRegistry& registry);

}  // namespace game
