/*
 * Each engine has its own error record, kept among its services. A report goes to the log and the
 * record, or to the latest Diversion alone while one lives.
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
  if (_diverted) {
    _diverted->emplace_back(message);
    return;
  }
  Log::Error(message);
  _messages.emplace_back(message);
}

ContentErrors::Diversion::Diversion(ContentErrors& errors) : _errors(errors), _previous(errors._diverted) {
  errors._diverted = &_messages;
}

// Puts back the target found at construction, so nested diversions must end in reverse order.
ContentErrors::Diversion::~Diversion() { _errors._diverted = _previous; }

void ReportContentError(Engine& engine, std::string_view message) { ContentErrors::Of(engine).Report(message); }

}  // namespace engine
