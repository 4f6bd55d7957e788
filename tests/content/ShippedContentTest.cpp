// Rules that span several fields or files of the shipped content/, which no single Load can
// check. Each rule reads the content files as designers wrote them (a field they left out has the
// code's default), and reports every break with the files and values involved, so a designer can
// fix it from the message alone.
//
// To add a rule: write a function taking the ShippedContent and returning its messages, and add a
// row to kRules. A rule that cannot find what it checks says so: it never passes by finding
// nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Content/ContentLoader.h"
#include "engine/Core/Engine.h"
#include "engine/Navigation/NavMeshAgent.h"
#include "game/Units/Player.h"
#include "game/Units/Students/StudentsManagerSettingsSO.h"

namespace {

using Json = nlohmann::ordered_json;

std::string Number(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

/// One component found in a content file: the file (relative to the content root), its JSON
/// pointer, the object holding it and its fields (an empty object when it has none).
struct Found {
  std::string file;
  std::string pointer;
  const Json* object = nullptr;
  const Json* fields = nullptr;

  std::string Where() const { return "content/" + file + " at " + pointer; }
  const Json* Field(const std::string& name) const {
    auto it = fields->find(name);
    return it == fields->end() ? nullptr : &*it;
  }
  std::optional<double> NumberField(const std::string& name) const {
    const Json* j = Field(name);
    return j && j->is_number() ? std::optional<double>(j->get<double>()) : std::nullopt;
  }
  std::string StringField(const std::string& name) const {
    const Json* j = Field(name);
    return j && j->is_string() ? j->get<std::string>() : std::string();
  }
};

/// The shipped content files, parsed on first use.
class ShippedContent {
 public:
  explicit ShippedContent(std::filesystem::path root) : _root(std::move(root)) {}

  /// "scenes/Campus.json", "assets/StudentsManagerSettings.json", …; null when missing or broken.
  const Json* File(const std::string& relative) const {
    auto it = _files.find(relative);
    if (it == _files.end()) {
      std::ifstream in(_root / relative);
      std::optional<Json> parsed;
      if (in) {
        std::stringstream text;
        text << in.rdbuf();
        try {
          parsed = Json::parse(text.str(), nullptr, true, /*ignore_comments=*/true);
        } catch (const std::exception&) {
        }
      }
      it = _files.emplace(relative, std::move(parsed)).first;
    }
    return it->second ? &*it->second : nullptr;
  }

  /// The scene files of build.json, in order.
  std::vector<std::string> Scenes() const {
    std::vector<std::string> out;
    if (const Json* build = File("build.json"); build && build->contains("scenes"))
      for (const Json& name : (*build)["scenes"]) out.push_back("scenes/" + name.get<std::string>() + ".json");
    return out;
  }

  /// Every component of `type` in a scene or template file, children included, in file order.
  std::vector<Found> Components(const std::string& file, const std::string& type) const {
    std::vector<Found> out;
    const Json* doc = File(file);
    if (!doc) return out;
    if (doc->contains("objects"))
      for (std::size_t i = 0; i < (*doc)["objects"].size(); ++i)
        Collect((*doc)["objects"][i], "/objects/" + std::to_string(i), file, type, out);
    else
      Collect(*doc, "", file, type, out);  // a template: one root object
    return out;
  }
  /// Every component of `type` in every scene of the build.
  std::vector<Found> ComponentsInScenes(const std::string& type) const {
    std::vector<Found> out;
    for (const std::string& scene : Scenes())
      for (Found& f : Components(scene, type)) out.push_back(std::move(f));
    return out;
  }

  /// The component of `type` on the object with `id` in `file` (the first one), if any.
  std::optional<Found> ComponentOnObject(const std::string& file, const std::string& id,
                                         const std::string& type) const {
    for (Found& f : Components(file, type))
      if (f.object->value("id", "") == id) return f;
    return std::nullopt;
  }
  /// The first component on the object with `id` that has the field `field`, whatever its type.
  std::optional<Found> ComponentWithField(const std::string& file, const std::string& id,
                                          const std::string& field) const {
    std::vector<Found> all;
    if (const Json* doc = File(file); doc && doc->contains("objects"))
      for (std::size_t i = 0; i < (*doc)["objects"].size(); ++i)
        Collect((*doc)["objects"][i], "/objects/" + std::to_string(i), file, "", all);
    for (Found& f : all)
      if (f.object->value("id", "") == id && f.fields->contains(field)) return f;
    return std::nullopt;
  }

 private:
  static void Collect(const Json& object, const std::string& pointer, const std::string& file, const std::string& type,
                      std::vector<Found>& out) {
    static const Json kNoFields = Json::object();
    if (!object.is_object()) return;
    if (auto cs = object.find("components"); cs != object.end())
      for (std::size_t i = 0; i < cs->size(); ++i) {
        const Json& c = (*cs)[i];
        if (!type.empty() && c.value("type", "") != type) continue;
        auto fields = c.find("fields");
        out.push_back(
            {file, pointer + "/components/" + std::to_string(i), &object, fields != c.end() ? &*fields : &kNoFields});
      }
    if (auto kids = object.find("children"); kids != object.end())
      for (std::size_t i = 0; i < kids->size(); ++i)
        Collect((*kids)[i], pointer + "/children/" + std::to_string(i), file, type, out);
  }

  std::filesystem::path _root;
  mutable std::map<std::string, std::optional<Json>> _files;
};

// Code defaults for fields a designer may leave out (read off components of a short-lived
// engine: an engine kept in a static would outlive the thread's engine list at exit).
struct Defaults {
  float agentSpeed = 0;
  float speedMod = 0;
  int minStudentsInQueue = game::StudentsManagerSettingsSO{}.MinStudentsInQueueToSpawnNew;
};

const Defaults& CodeDefaults() {
  static const Defaults defaults = [] {
    engine::Engine engine;
    Defaults d;
    d.agentSpeed = engine.CreateGameObject("agent").AddComponent<engine::NavMeshAgent>().Speed();
    d.speedMod = engine.CreateGameObject("player").AddComponent<game::Player>().GetSpeedMod();
    return d;
  }();
  return defaults;
}

using Messages = std::vector<std::string>;

// The train tops the entry queue up to MinStudentsInQueueToSpawnNew. Past the queue's spots, the
// students it brings can never all queue: once the enter table serves slowly, the train keeps
// bringing more and the crowd by the queue grows without end.
Messages QueueTopUpFitsTheEntryQueue(const ShippedContent& content) {
  Messages out;
  const std::vector<Found> managers = content.ComponentsInScenes("StudentsManager");
  if (managers.empty()) out.push_back("no scene of content/build.json has a StudentsManager");
  for (const Found& manager : managers) {
    const std::string settingsName = manager.StringField("_settings");
    const std::string settingsFile = "assets/" + settingsName + ".json";
    const Json* settings = content.File(settingsFile);
    if (!settings) {
      out.push_back(manager.Where() + ": cannot read its _settings asset content/" + settingsFile);
      continue;
    }
    int minimum = CodeDefaults().minStudentsInQueue;
    if (auto f = settings->find("fields"); f != settings->end() && f->contains("MinStudentsInQueueToSpawnNew"))
      minimum = (*f)["MinStudentsInQueueToSpawnNew"].get<int>();

    // StudentsManager._enterTable → the enter table's _queuePoints → QueuePoints._pathPoints → its _points.
    const std::string tableId = manager.StringField("_enterTable");
    auto table = content.ComponentWithField(manager.file, tableId, "_queuePoints");
    if (!table) {
      out.push_back(manager.Where() + ": its _enterTable '" + tableId + "' has no _queuePoints in content/" +
                    manager.file);
      continue;
    }
    const std::string queueId = table->StringField("_queuePoints");
    auto queue = content.ComponentOnObject(manager.file, queueId, "QueuePoints");
    auto path =
        queue ? content.ComponentOnObject(manager.file, queue->StringField("_pathPoints"), "PathPoints") : std::nullopt;
    const Json* points = path ? path->Field("_points") : nullptr;
    if (!points || !points->is_array()) {
      out.push_back(table->Where() + ": the entry queue '" + queueId + "' has no PathPoints with _points");
      continue;
    }
    const int spots = static_cast<int>(points->size());
    if (minimum > spots)
      out.push_back("content/" + settingsFile + ": MinStudentsInQueueToSpawnNew is " + std::to_string(minimum) +
                    ", more than the " + std::to_string(spots) + " spots of the entry queue '" + queueId +
                    "' (content/" + manager.file + ", " + path->pointer + "/fields/_points)");
  }
  return out;
}

// A follower more than _criticalDistance behind walks at its own agent speed to catch up; below the
// player's follow speed it falls further behind for good.
Messages StudentsCatchUpWithThePlayer(const ShippedContent& content) {
  Messages out;
  const std::vector<Found> managers = content.ComponentsInScenes("StudentsManager");
  if (managers.empty()) out.push_back("no scene of content/build.json has a StudentsManager");
  for (const Found& manager : managers) {
    const std::string templateFile = "templates/" + manager.StringField("_prefab") + ".json";
    const std::vector<Found> agents = content.Components(templateFile, "NavMeshAgent");
    if (agents.empty()) {
      out.push_back(manager.Where() + ": its _prefab content/" + templateFile + " has no NavMeshAgent");
      continue;
    }
    const double studentSpeed = agents.front().NumberField("_speed").value_or(CodeDefaults().agentSpeed);

    const std::vector<Found> players = content.Components(manager.file, "Player");
    if (players.empty()) out.push_back("content/" + manager.file + " has students but no Player");
    for (const Found& player : players) {
      // The follow speed is the movement speed of the player's level times _speedMod; the
      // leader's own _speed holds until the first level is applied.
      const double speedMod = player.NumberField("_speedMod").value_or(CodeDefaults().speedMod);
      double fastestMove = 0;
      if (const Json* speeds = player.Field("_speeds"); speeds && speeds->is_array())
        for (const Json& s : *speeds) fastestMove = std::max(fastestMove, s.get<double>());
      double fastest = fastestMove * speedMod;
      std::string why = "_speeds up to " + Number(fastestMove) + " × _speedMod " + Number(speedMod);
      if (auto leader = content.ComponentOnObject(manager.file, player.StringField("_leader"), "Leader"))
        if (auto initial = leader->NumberField("_speed"); initial && *initial > fastest) {
          fastest = *initial;
          why = "the player's Leader _speed";
        }
      if (studentSpeed < fastest)
        out.push_back("content/" + templateFile + " at " + agents.front().pointer +
                      "/fields/_speed: the student's agent speed " + Number(studentSpeed) +
                      " is below the player's fastest follow speed " + Number(fastest) + " (" + why + ", " +
                      player.Where() + ")");
    }
  }
  return out;
}

// Every sprite a content file names is a picture of content/sprites (else it would draw as a plain
// rectangle, reported only when it first shows).
void CollectSprites(const Json& j, const std::string& pointer, std::vector<std::pair<std::string, std::string>>& out) {
  static const std::set<std::string> kSpriteFields = {
      "_sprite",      "_sprites", "Sprite",           "SpriteBg",           "Icon",          "Preview",
      "_defaultFill", "_redFill", "_moneyIconActive", "_moneyIconInactive", "AdditionalIcon"};
  if (j.is_object()) {
    for (const auto& [key, value] : j.items()) {
      const std::string at = pointer + "/" + key;
      if (kSpriteFields.count(key) && value.is_string())
        out.emplace_back(value.get<std::string>(), at);
      else if (kSpriteFields.count(key) && value.is_array())
        for (const Json& v : value)
          if (v.is_string()) out.emplace_back(v.get<std::string>(), at);
      CollectSprites(value, at, out);
    }
  } else if (j.is_array()) {
    for (std::size_t i = 0; i < j.size(); ++i) CollectSprites(j[i], pointer + "/" + std::to_string(i), out);
  }
}

Messages NamedSpritesExist(const ShippedContent& content) {
  Messages broken;
  const std::filesystem::path root = engine::ContentLoader::DefaultRoot();
  std::size_t named = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".json" || entry.path().parent_path().filename() == "sprites") continue;
    const std::string relative = std::filesystem::relative(entry.path(), root).string();
    const Json* doc = content.File(relative);
    if (!doc) continue;
    std::vector<std::pair<std::string, std::string>> sprites;
    CollectSprites(*doc, "", sprites);
    for (const auto& [name, at] : sprites) {
      if (name.empty()) continue;
      ++named;
      if (!std::filesystem::exists(root / "sprites" / (name + ".png")))
        broken.push_back("content/" + relative + " at " + at + " names the sprite '" + name +
                         "', but content/sprites/" + name +
                         ".png does not exist (add it to app/tools/MakeSprites.cpp)");
    }
  }
  if (named == 0) broken.push_back("no content file names a sprite: the rule found nothing to check");
  return broken;
}

struct Rule {
  const char* name;
  std::function<Messages(const ShippedContent&)> check;
};

const Rule kRules[] = {
    {"the queue top-up fits the entry queue", QueueTopUpFitsTheEntryQueue},
    {"students catch up with the player", StudentsCatchUpWithThePlayer},
    {"named sprites exist", NamedSpritesExist},
};

}  // namespace

TEST(ShippedContent, KeepsTheRulesAcrossFiles) {
  const ShippedContent content(engine::ContentLoader::DefaultRoot());
  ASSERT_NE(content.File("build.json"), nullptr) << "content/build.json is missing or broken";
  for (const Rule& rule : kRules) {
    SCOPED_TRACE(rule.name);
    const Messages broken = rule.check(content);
    std::string lines;
    for (const std::string& m : broken) lines += "\n  " + m;
    EXPECT_TRUE(broken.empty()) << lines;
  }
}
