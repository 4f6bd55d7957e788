/*
 * Parses overrides of data asset fields and lays them over the JSON of the asset's file. Add
 * splits one text into asset, path and value and stores the value as JSON text. ApplyTo for a
 * world visits each named asset once, makes sure that it exists and loads, and passes it to
 * ApplyTo for one asset. That one edits a copy of the file's fields in memory, tries each step on
 * a throwaway asset and reads the result into the live one last; the file itself is not written.
 */
#include "engine/Content/ContentOverrides.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/Content/AssetDatabase.h"
#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/DataAsset.h"
#include "engine/Content/detail/ContentJson.h"
#include "engine/Content/detail/JsonFieldReader.h"

namespace engine {

namespace {

using detail::Json;

// At most nine digits, so the largest index is 999999999, which fits an unsigned long on every
// platform; std::stoul below can then not throw. Signs and spaces are refused.
bool IsIndex(const std::string& step) {
  return !step.empty() && step.size() <= 9 &&
         std::all_of(step.begin(), step.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The asset names the content folder holds ("PriceList", "Quests/Catalogue"), for a hint.
std::vector<std::string> AssetNamesIn(const std::filesystem::path& assets) {
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code overloads do not throw on a folder that cannot be opened: the loop ends, and
  // the caller gives no hint if no names were found.
  for (auto it = std::filesystem::recursive_directory_iterator(assets, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    if (it->path().extension() == ".json")
      names.push_back(std::filesystem::relative(it->path(), assets, ec).replace_extension().generic_string());
  return names;
}

// Puts `value` at `path` inside `fields`; false with `error` when the path does not lead to a
// place there. A member missing on the way is made (a field left to its default in the file,
// or a typo the asset's read then names); a list is only stepped into, never grown, as its
// elements would otherwise be made up.
bool PutAt(Json& fields, const std::vector<std::string>& path, const Json& value, std::string& error) {
  // Walks down from the root one step at a time; `at` collects the steps taken so far, such as
  // "_items.4", for the messages.
  Json* node = &fields;
  std::string at;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const std::string& step = path[i];
    const bool last = i + 1 == path.size();
    if (node->is_array()) {
      if (!IsIndex(step)) {
        error = "'" + at + "' is a list: give an element's number (from 0), not '" + step + "'";
        return false;
      }
      const std::size_t index = std::stoul(step);
      if (index >= node->size()) {
        error =
            "'" + at + "' has " + std::to_string(node->size()) + " elements in the file; there is no element " + step;
        return false;
      }
      node = &(*node)[index];
    } else if (node->is_object()) {
      // Indexing an object with an unknown key inserts a null member, which becomes an object if
      // more steps follow. With fields {} and the path ActivityDuration, _min, the first step
      // makes {"ActivityDuration": {}}, the second adds a null _min, and the assignment after the
      // loop fills it in. A null written in the file is replaced on the way in the same manner.
      node = &(*node)[step];
      if (!last && node->is_null()) *node = Json::object();
    } else {
      error = "'" + at + "' is " + detail::Describe(*node) + ", not a record or a list";
      return false;
    }
    at += (at.empty() ? "" : ".") + step;
  }
  *node = value;
  return true;
}

}  // namespace

bool ContentOverrides::Add(std::string_view text, std::string& error) {
  const std::string given(text);
  auto bad = [&](const std::string& why) {
    error = "--set '" + given + "': " + why;
    return false;
  };
  // Splits at the first '=', so the value may hold more of them: "Asset.Name=a=b" gives the value
  // "a=b".
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return bad("expected Asset.Field=VALUE");
  const std::string_view target = text.substr(0, equals);
  Entry entry;
  entry.text = given;
  const std::size_t dot = target.find('.');
  if (dot == std::string_view::npos || dot == 0) return bad("expected Asset.Field=VALUE (the asset, a dot, the field)");
  entry.asset = std::string(target.substr(0, dot));
  if (!detail::IsValidContentName(entry.asset))
    return bad("'" + entry.asset + "' cannot be a data asset's name (letters, digits and '/' between folder names)");
  std::string_view rest = target.substr(dot + 1);
  // Cuts the rest at each dot. "PriceList._items.4.Costs" has already given the asset "PriceList",
  // and the path becomes {"_items", "4", "Costs"}. An empty step, from a doubled or trailing dot,
  // is refused.
  for (;;) {
    const std::size_t next = rest.find('.');
    const std::string_view step = rest.substr(0, next);
    if (step.empty()) return bad("a field name is empty");
    entry.path.emplace_back(step);
    if (next == std::string_view::npos) break;
    rest = rest.substr(next + 1);
  }
  const std::string_view value = text.substr(equals + 1);
  std::string parseError;
  if (std::optional<Json> json = detail::ParseJsonText(value, parseError)) {
    // Stored as serialized JSON, so that ApplyTo can parse it again without handling a syntax
    // error.
    entry.value = json->dump();
  } else if (value.empty() || std::string_view("[{\"").find(value.front()) != std::string_view::npos) {
    // Text opening with a bracket, brace or quote was meant as JSON, so its parse error is
    // reported instead of taking it as a string. "[1," is refused, while "fast" falls through and
    // is stored as "fast" in quotes.
    return bad(value.empty() ? std::string("the value is empty (a text is written \"\")") : "VALUE: " + parseError);
  } else {
    entry.value = Json(std::string(value)).dump();  // a bare word is a text
  }
  _entries.push_back(std::move(entry));
  return true;
}

std::vector<std::string> ContentOverrides::Texts() const {
  std::vector<std::string> texts;
  for (const Entry& e : _entries) texts.push_back(e.text);
  return texts;
}

bool ContentOverrides::ApplyTo(Engine& world, std::string& error) const {
  AssetDatabase& assets = AssetDatabase::Of(world);
  std::vector<std::string> done;
  for (const Entry& e : _entries) {
    // The call below applies all overrides of an asset at once, so later entries naming the same
    // asset are skipped.
    if (std::find(done.begin(), done.end(), e.asset) != done.end()) continue;
    done.push_back(e.asset);
    const std::filesystem::path folder = assets.Root() / "assets";
    // Checked before Find, so that a mistyped name gets its own message and a hint rather than a
    // load failure.
    if (!std::filesystem::is_regular_file(folder / (e.asset + ".json"))) {
      error = "--set '" + e.text + "': there is no data asset '" + e.asset + "' (no file " +
              (folder / (e.asset + ".json")).string() + ")";
      if (std::string hint = detail::ClosestMatch(e.asset, AssetNamesIn(folder)); !hint.empty())
        error += "; did you mean '" + hint + "'?";
      return false;
    }
    DataAsset* asset = assets.Find(e.asset);
    if (!asset) {
      error = "--set '" + e.text + "': the data asset '" + e.asset + "' does not load (see above)";
      return false;
    }
    if (!ApplyTo(world, *asset, error)) return false;
  }
  return true;
}

// The file's fields with the overrides on top are read into a fresh object after each override
// (so a refusal names the override at fault), and only once all pass into the live asset.
bool ContentOverrides::ApplyTo(Engine& world, DataAsset& asset, std::string& error) const {
  std::vector<const Entry*> mine;
  for (const Entry& e : _entries)
    if (e.asset == asset.GetName()) mine.push_back(&e);
  if (mine.empty()) return true;
  const std::string& first = mine.front()->text;
  // An asset without a type name has no content file to lay the overrides on.
  if (asset.TypeName().empty()) {
    error =
        "--set '" + first + "': the data asset '" + asset.GetName() + "' is made by the game, not read from content";
    return false;
  }
  AssetDatabase& assets = AssetDatabase::Of(world);
  const std::filesystem::path file = assets.Root() / "assets" / (asset.GetName() + ".json");
  std::optional<Json> doc = detail::ReadJsonFile(file, error);
  if (!doc) {
    error = "--set '" + first + "': " + file.string() + ": " + error;
    return false;
  }
  // A document without a "fields" object starts from an empty one, and the overrides are then its
  // only fields.
  Json fields = Json::object();
  if (doc->is_object())
    if (auto it = doc->find("fields"); it != doc->end() && it->is_object()) fields = *it;

  // Captures `fields` by reference, so each call reads the overrides put in so far.
  auto read = [&](DataAsset& into, const std::string& label) {
    detail::JsonFieldReader reader(label, &assets);
    reader.Begin(fields, "/fields");
    try {
      into.Load(reader);
    } catch (const std::exception& x) {
      reader.Fail(std::string("the data asset's Load failed: ") + x.what());
    }
    if (reader.Finish()) return true;
    error = reader.Error();
    return false;
  };
  for (const Entry* e : mine) {
    std::string why;
    if (!PutAt(fields, e->path, Json::parse(e->value), why)) {
      error = "--set '" + e->text + "': " + why;
      return false;
    }
    // A new object for each override starts from the type's defaults, so nothing read in an
    // earlier round carries over. The live asset stays untouched if any round fails.
    std::unique_ptr<DataAsset> trial = ComponentRegistry::Instance().CreateAsset(asset.TypeName());
    if (!trial) {
      error = "--set '" + e->text + "': unknown data asset type '" + asset.TypeName() + "'";
      return false;
    }
    trial->SetName(asset.GetName());
    if (!read(*trial, "--set '" + e->text + "'")) return false;
  }
  return read(asset, "--set '" + first + "'");
}

}  // namespace engine
