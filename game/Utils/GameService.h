#pragma once
// The home of the game's per-world state: an object of type T kept in an engine's services (game
// layer), made on first use and destroyed with its engine, before the engine's own services (see
// engine/Core/Service.h). Component code passes its own world (`GameService<T>(World())`); the
// forms with no engine, and the game's static fronts with no argument (`SaveFile::Instance()`,
// `Analytics::EventsQueue()`, `Sounds::Instance()`…), reach the current engine, for hosts and
// tests. Two engines in one process, on one thread or on two, never share any of it.

#include <memory>

#include "engine/Core/Engine.h"

namespace game {

/// The current engine's T (or `engine`'s), made with `T()` on first use.
template <class T>
T& GameService(engine::Engine& engine = engine::Engine::Current()) {
  return engine.Services().GetOr<T>([] { return std::make_shared<T>(); }, engine::ServiceLayer::Game);
}

/// `engine`'s T if it was made, else null.
template <class T>
T* FindGameService(engine::Engine& engine) {
  return engine.Services().Find<T>();
}
/// The current engine's T if it was made; null when there is none (or no engine at all).
template <class T>
T* FindGameService() {
  engine::Engine* engine = engine::Engine::TryCurrent();
  return engine ? engine->Services().Find<T>() : nullptr;
}

}  // namespace game
