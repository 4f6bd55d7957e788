/*
 * Logs each content error and appends it to a record kept per engine as a service, with a factory
 * that makes the record for an engine that has none yet.
 */
#include "engine/Content/ContentErrors.h"

#include <memory>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"

namespace engine {

ContentErrors& ContentErrors::Get() { return Of(Engine::Current()); }

ContentErrors& ContentErrors::Of(Engine& engine) {
  return engine.Services().GetOr<ContentErrors>([] { return std::make_shared<ContentErrors>(); });
}

void ContentErrors::Report(std::string_view message) {
  Log::Error(message);
  _messages.emplace_back(message);
}

void ReportContentError(Engine& engine, std::string_view message) { ContentErrors::Of(engine).Report(message); }

}  // namespace engine
