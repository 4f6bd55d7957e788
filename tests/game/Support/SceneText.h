#pragma once
// Builds a small fixture scene from JSON text with every engine and game type registered, and
// finds its objects by name.

#include <functional>
#include <string>

#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Core/Engine.h"
#include "engine/Scenes/SceneManager.h"
#include "game/RegisterGameTypes.h"

namespace testsupport {

inline engine::Scene* LoadSceneText(engine::Engine& engine, std::string text, const std::string& name = "Fixture") {
  game::EnsureGameTypesRegistered();
  engine.Scenes().SetSceneSource([text = std::move(text), name](engine::Engine& e, engine::Scene& s) {
    return engine::ContentLoader::ParseSceneText(e, s, text, name + ".json");
  });
  return engine.Scenes().LoadSceneImmediate(name);
}

/// The first live object named `name`, depth-first in creation order; null if none.
inline engine::GameObject* FindObject(engine::Engine& engine, const std::string& name) {
  engine::GameObject* found = nullptr;
  engine.ForEachObject([&](engine::GameObject& go) {
    if (!found && go.GetName() == name && !go.IsDestroyRequested()) found = &go;
  });
  return found;
}

template <class T>
T* FindComponent(engine::Engine& engine, const std::string& name) {
  engine::GameObject* go = FindObject(engine, name);
  return go ? go->GetComponent<T>() : nullptr;
}

}  // namespace testsupport
