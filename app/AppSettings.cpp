/*
 * Turns the settings into JSON text and back, and into one line for the log. Loading passes each
 * member through a reader that throws at the first fault; LoadSettings catches it and returns the
 * defaults with the reason. SettingsText writes the same member names that LoadSettings looks up,
 * so a new setting has to be added to both. Reading and writing the file goes through the
 * IFileSystem given by the caller.
 */
#include "app/AppSettings.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/Content/JsonNesting.h"
#include "engine/Services/IFileSystem.h"

namespace app {

namespace {
using Json = nlohmann::ordered_json;

// Rounds to the nearest percent: 0.756 shows as 76%.
std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%"; }

// Readers that name the member at fault; a fault stops the whole file.
const Json* Member(const Json& doc, const char* name) {
  // The pointer leads into `doc` and is good only as long as that is. A member that is present but
  // null is found, and then fails its reader's type check.
  auto it = doc.find(name);
  return it == doc.end() ? nullptr : &*it;
}

void ReadBool(const Json& doc, const char* name, bool& out) {
  const Json* v = Member(doc, name);
  if (!v) return;
  if (!v->is_boolean()) throw std::runtime_error(std::string("\"") + name + "\" must be true or false");
  out = v->get<bool>();
}

void ReadNumber(const Json& doc, const char* name, float lo, float hi, float& out) {
  const Json* v = Member(doc, name);
  if (!v) return;
  if (!v->is_number()) throw std::runtime_error(std::string("\"") + name + "\" must be a number");
  const double d = v->get<double>();
  // Compared as a double before narrowing: 1.00000001 is refused although it would become exactly
  // 1 as a float. The substr cuts the limits to four characters, so 0.750000 reads 0.75.
  if (!(d >= lo && d <= hi))
    throw std::runtime_error(std::string("\"") + name + "\" must be from " + std::to_string(lo).substr(0, 4) + " to " +
                             std::to_string(hi).substr(0, 4));
  out = static_cast<float>(d);
}

// Lays the file's keys over the current ones in a separate table and checks the whole of it; `out`
// changes only in the last line, when everything has passed.
void ReadKeys(const Json& doc, KeyBindings& out) {
  const Json* keys = Member(doc, "keys");
  if (!keys) return;
  if (!keys->is_object()) throw std::runtime_error("\"keys\" must be an object of actions");
  KeyBindings::Table table;
  for (int a = 0; a < kMoveActions; ++a) {
    const auto action = static_cast<MoveAction>(a);
    const std::string where = std::string("\"keys\"/\"") + KeyBindings::ActionKey(action) + "\"";
    // An action the file leaves out keeps its present keys, and these count in the search for
    // duplicates: giving its key to another action without moving it is an error.
    for (int s = 0; s < kKeysPerAction; ++s) table[a][s] = out.Key(action, s);
    const Json* list = Member(*keys, KeyBindings::ActionKey(action));
    if (!list) continue;
    if (!list->is_array() || list->size() != kKeysPerAction)
      throw std::runtime_error(where + " must list " + std::to_string(kKeysPerAction) + " key names");
    for (int s = 0; s < kKeysPerAction; ++s) {
      const Json& name = (*list)[static_cast<std::size_t>(s)];
      if (!name.is_string()) throw std::runtime_error(where + " must list key names");
      const SDL_Scancode code = SDL_GetScancodeFromName(name.get<std::string>().c_str());
      if (code == SDL_SCANCODE_UNKNOWN)
        throw std::runtime_error(where + ": no key is called \"" + name.get<std::string>() + "\"");
      if (KeyBindings::IsReserved(code))
        throw std::runtime_error(where + ": " + name.get<std::string>() + " is kept for the game itself");
      table[a][s] = code;
    }
  }
  // Runs over all the places as one row: the quotient is the action and the remainder the slot, so
  // with two keys per action place 5 is action 2, slot 1. Keeping b below a compares each pair
  // once. Done before FromTable so that the message can name the key.
  for (int a = 0; a < kMoveActions * kKeysPerAction; ++a)
    for (int b = 0; b < a; ++b)
      if (table[a / kKeysPerAction][a % kKeysPerAction] == table[b / kKeysPerAction][b % kKeysPerAction])
        throw std::runtime_error("\"keys\": " + KeyBindings::KeyName(table[a / kKeysPerAction][a % kKeysPerAction]) +
                                 " is bound twice");
  const std::optional<KeyBindings> read = KeyBindings::FromTable(table);
  if (!read) throw std::runtime_error("\"keys\" binds one key to two places");
  out = *read;
}
}  // namespace

std::filesystem::path DefaultSettingsPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // An empty or relative XDG_CONFIG_HOME is passed over, and HOME decides.
  if (config && *config && std::filesystem::path(config).is_absolute())
    return std::filesystem::path(config) / "magicschool" / "settings.json";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::filesystem::path(home) / ".config" / "magicschool" / "settings.json";
  return {};
}

SettingsLoad LoadSettings(engine::IFileSystem& files, const std::filesystem::path& path) {
  SettingsLoad result;
  if (!files.HasEntry(path)) return result;
  result.found = true;
  std::string error;
  const std::optional<std::string> text = files.Read(path, error);
  if (!text) {
    result.warning = error;
    return result;
  }
  try {
    // Comes before the parse, so text nested too deeply never reaches the parser.
    if (const std::string deep = engine::JsonNestingError(*text); !deep.empty()) throw std::runtime_error(deep);
    const Json doc = Json::parse(*text);
    if (!doc.is_object()) throw std::runtime_error("the file must hold one JSON object");
    // Filled apart and copied to the result only after every reader has passed: a good musicVolume
    // is dropped too when interfaceScale is out of range.
    AppSettings s;
    ReadNumber(doc, "musicVolume", 0.0f, 1.0f, s.musicVolume);
    ReadNumber(doc, "soundVolume", 0.0f, 1.0f, s.soundVolume);
    ReadBool(doc, "fullscreen", s.fullscreen);
    ReadBool(doc, "vsync", s.vsync);
    ReadNumber(doc, "interfaceScale", AppSettings::kMinScale, AppSettings::kMaxScale, s.interfaceScale);
    ReadBool(doc, "haptics", s.haptics);
    ReadKeys(doc, s.keys);
    result.settings = s;
  } catch (const std::exception& e) {
    result.warning = path.string() + ": " + e.what();
  }
  return result;
}

std::string SettingsText(const AppSettings& s) {
  Json doc;
  // Rounded as a double, since 0.8f widened would be written as 0.800000011920929.
  doc["musicVolume"] = std::round(s.musicVolume * 100.0) / 100.0;
  doc["soundVolume"] = std::round(s.soundVolume * 100.0) / 100.0;
  doc["fullscreen"] = s.fullscreen;
  doc["vsync"] = s.vsync;
  doc["interfaceScale"] = std::round(s.interfaceScale * 100.0) / 100.0;
  doc["haptics"] = s.haptics;
  // The ordered JSON type keeps members as inserted, so the file lists them in this order.
  Json keys = Json::object();
  for (int a = 0; a < kMoveActions; ++a) {
    const auto action = static_cast<MoveAction>(a);
    Json list = Json::array();
    for (int slot = 0; slot < kKeysPerAction; ++slot) list.push_back(KeyBindings::KeyName(s.keys.Key(action, slot)));
    keys[KeyBindings::ActionKey(action)] = list;
  }
  doc["keys"] = keys;
  return doc.dump(2) + "\n";
}

bool SaveSettings(engine::IFileSystem& files, const std::filesystem::path& path, const AppSettings& settings,
                  std::string& error) {
  if (path.empty()) {
    error = "no folder to keep the settings in (neither XDG_CONFIG_HOME nor HOME is set)";
    return false;
  }
  if (!files.CreateDirectories(path.parent_path(), error)) return false;
  // Beside the target, as settings.json.new, so the rename stays within one folder.
  std::filesystem::path temp = path;
  temp += ".new";
  std::string ignored;
  // The rename runs only after a complete write; until then the old file is untouched.
  if (files.Write(temp, SettingsText(settings), error) && files.Rename(temp, path, error)) return true;
  // The clean-up reports into `ignored`, so `error` keeps the reason for the failure.
  files.Remove(temp, ignored);
  return false;
}

std::string DescribeSettings(const AppSettings& s) {
  // Grouped by slot, first keys of all actions and then second ones; the return line prints just
  // these two groups.
  std::string keys[kKeysPerAction];
  for (int slot = 0; slot < kKeysPerAction; ++slot)
    for (int a = 0; a < kMoveActions; ++a)
      keys[slot] += (a ? " " : "") + KeyBindings::KeyName(s.keys.Key(static_cast<MoveAction>(a), slot));
  return "music " + Percent(s.musicVolume) + ", sound " + Percent(s.soundVolume) + ", " +
         (s.fullscreen ? "fullscreen" : "windowed") + ", vsync " + (s.vsync ? "on" : "off") + ", interface " +
         Percent(s.interfaceScale) + ", haptics " + (s.haptics ? "on" : "off") + ", keys " + keys[0] + " / " + keys[1];
}

}  // namespace app
