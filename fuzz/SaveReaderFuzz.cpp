// The save reader on any bytes, in either of the save's files or both. The input's first line
// picks the case, the rest is the file's bytes:
//   json          settings.json holds the rest (the older file, migrated)
//   data          settings.data holds the rest as it is (Base64 text, or not)
//   data-json     settings.data holds the Base64 of the rest (so changes reach the JSON reader)
//   both          settings.json holds the rest up to a line "--data--", settings.data the
//                 Base64 of what follows it
//   data-folder   a folder stands where settings.data should be, settings.json holds the rest
// Anything else: settings.data holds the whole input.
// The load must end in one of two ways: loaded with no error, or refused with the game's load
// error line and a new game in memory. Either way, what the game writes next must load again, in
// a second engine, to the same document with no error.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Core/Engine.h"
#include "engine/Core/Log.h"
#include "engine/Services/Base64.h"
#include "engine/Services/Files.h"
#include "engine/Services/MemoryFileSystem.h"
#include "fuzz/FuzzCheck.h"
#include "game/Save/SaveFile.h"

namespace {

constexpr const char* kFolder = "/save";

struct Outcome {
  int failures = 0;  // the game's load error lines (one for each file that failed to load)
  std::string document;
  std::string firstError;
};

// Loads the save of a fresh engine from `disk`, as a start of the game does.
Outcome Load(const std::shared_ptr<engine::MemoryFileSystem>& disk, bool writeAfter) {
  Outcome out;
  engine::Engine world;
  engine::Files::Get(world).SetFileSystem(disk);
  engine::Files::Get(world).SetPersistentDataPath(kFolder);
  engine::LogCapture log;
  game::SaveFile& save = game::SaveFile::Instance(world);
  for (const engine::LogEntry& e : log.Entries()) {
    if (e.level != engine::LogLevel::Error) continue;
    if (out.firstError.empty()) out.firstError = e.message;
    if (e.message.starts_with(game::SaveFile::kLoadFailed)) ++out.failures;
  }
  out.document = save.ToJsonText();
  if (writeAfter) save.SaveToDefaultPath();  // the game's next write (a minute of play, a focus loss)
  return out;
}

std::string NewGameDocument() {
  auto disk = std::make_shared<engine::MemoryFileSystem>();
  std::string error;
  disk->CreateDirectories(kFolder, error);
  return Load(disk, false).document;
}

// Whether the text is one JSON object as the reader takes it (numbers wide, as the reader parses).
bool IsJsonObject(std::string_view text) {
  using Wide = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t,
                                    long double>;
  Wide j = Wide::parse(text.begin(), text.end(), nullptr, false);
  return !j.is_discarded() && j.is_object();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string kNewGame = NewGameDocument();
  const std::string_view input = fuzz::Bytes(data, size);
  const auto [header, body] = fuzz::SplitHeader(input);

  auto disk = std::make_shared<engine::MemoryFileSystem>();
  std::string error;
  disk->CreateDirectories(kFolder, error);
  const std::string json = std::string(kFolder) + "/settings.json", base64 = std::string(kFolder) + "/settings.data";
  std::string jsonText, dataText;
  bool hasJson = false, hasData = false, dataFolder = false;
  if (header == "json") {
    jsonText = body, hasJson = true;
  } else if (header == "data") {
    dataText = body, hasData = true;
  } else if (header == "data-json") {
    dataText = engine::Base64::Encode(body), hasData = true;
  } else if (header == "both") {
    const std::size_t split = body.find("\n--data--\n");
    jsonText = body.substr(0, split), hasJson = true;
    dataText = split == std::string_view::npos ? std::string() : engine::Base64::Encode(body.substr(split + 10));
    hasData = true;
  } else if (header == "data-folder") {
    jsonText = body, hasJson = true;
    disk->CreateDirectories(base64, error);
    dataFolder = true;
  } else {
    dataText = input, hasData = true;
  }
  if (hasJson) disk->Write(json, jsonText, error);
  if (hasData) disk->Write(base64, dataText, error);

  const Outcome first = Load(disk, true);

  // The reason to refuse a file is told, and a file that loaded was one the reader can take.
  const int files = int{hasJson} + int{hasData || dataFolder};
  if (first.failures == 0) {
    if (hasJson) {
      fuzz::Expect(IsJsonObject(jsonText), "settings.json is no JSON object, yet it loaded with no load error");
    } else if (hasData) {
      const auto decoded = engine::Base64::Decode(dataText);
      fuzz::Expect(decoded && IsJsonObject(*decoded), "settings.data is no Base64 of a JSON object, yet it loaded");
    }
  } else if (first.failures >= files) {  // nothing loaded: nothing of the refused files is kept
    fuzz::Expect(first.document == kNewGame,
                 "a save that failed to load left more than a new game:\n" + first.document);
  }
  // Once its content is safe in settings.data the older file is gone; while it is not, it stays.
  if (hasJson && first.failures == 0)
    fuzz::Expect(disk->Exists(json) != disk->Exists(base64), "settings.json loaded, yet it and settings.data " +
                                                                 std::string(disk->Exists(json) ? "both" : "neither") +
                                                                 " remain");

  // What the game wrote loads again, in a second engine, to the same document and with no error.
  if (disk->Exists(base64)) {
    const Outcome second = Load(disk, false);
    fuzz::Expect(second.firstError.empty(), "the save the game wrote does not load again: " + second.firstError);
    fuzz::Expect(second.document == first.document, "the save the game wrote loads as another document:\n" +
                                                        first.document + "\n--- reloaded as ---\n" + second.document);
  }
  return 0;
}
