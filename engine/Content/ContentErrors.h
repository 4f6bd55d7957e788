#pragma once
// The engine's record of content errors: every failure to load designer content (a scene file
// that does not parse, a component field the loader refuses, a data asset or template that does
// not load, a template copy that fails) is logged with its file and place and also noted here.
// Loading goes on as before (a failed scene is left out, a failed asset reads as none); the hosts
// read the record after each frame and stop with the first message, so a broken content file
// never runs as an empty world.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

class ContentErrors {
 public:
  /// The record of the current engine (or of `engine`).
  static ContentErrors& Get();
  static ContentErrors& Of(Engine& engine);

  /// Logs `message` as an error and notes it.
  void Report(std::string_view message);
  /// Every message reported so far, oldest first.
  const std::vector<std::string>& Messages() const { return _messages; }
  std::size_t Count() const { return _messages.size(); }

  /// While one lives, reports on its record are kept by it instead: neither logged nor noted, so
  /// content tried while the game runs (a live edit) never stops the host. Nests.
  class Diversion {
   public:
    explicit Diversion(ContentErrors& errors);
    ~Diversion();
    Diversion(const Diversion&) = delete;
    Diversion& operator=(const Diversion&) = delete;
    const std::vector<std::string>& Messages() const { return _messages; }

   private:
    ContentErrors& _errors;
    std::vector<std::string>* _previous;
    std::vector<std::string> _messages;
  };

 private:
  std::vector<std::string> _messages;
  std::vector<std::string>* _diverted = nullptr;
};

/// ContentErrors::Of(engine).Report(message): the one call every content load failure makes.
void ReportContentError(Engine& engine, std::string_view message);

}  // namespace engine
