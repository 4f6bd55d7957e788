// The shipped campus puts every piece of the game where a player meets it: each component type the
// game registers is used by the content a build reaches (its scenes, and the templates and assets
// they name, and those named in turn), unless the short list below says why it has no place; and
// every sound the level maps to a sound kind is played by something in it while a game is played.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bot/BotPlayer.h"
#include "engine/Content/ComponentRegistry.h"
#include "engine/Content/ContentLoader.h"
#include "engine/Core/Engine.h"
#include "engine/Core/GameObject.h"
#include "engine/Services/Audio.h"
#include "engine/Services/AudioSource.h"
#include "engine/Services/Input.h"
#include "engine/Services/RecordingAudioDevice.h"
#include "engine/Services/ScriptedInput.h"
#include "game/GameSession.h"
#include "game/RegisterGameTypes.h"
#include "game/Sound/Sounds.h"
#include "tests/Support/TempFolder.h"
#include "tests/content/ContentJson.h"

namespace fs = std::filesystem;

namespace {

using Json = nlohmann::ordered_json;

// Game components with no place in the campus, and why. An entry here must be registered and
// really unused (the test says so when it is not), so the list never outlives its reason.
struct NoPlace {
  std::vector<std::string> types;
  const char* why;
};
const NoPlace kNoPlace[] = {
    {{"BackpackController", "BackpackItem", "Warehouse", "WarehouseMaxView", "MultipleWarehousesDrop",
      "PlayerInteractionException", "ConverterAnimationsListener"},
     "carrying items in a backpack between grid stores: the school's money goes from a pile straight to the "
     "balance and leaders carry students, not items (a pile's coin is a MoneyItem, which is a BackpackItem)"},
    {{"StarsStack"}, "a pile of keys: keys come from level-ups only, no station pays keys into a pile"},
    {{"MiniMoneyReward", "QuestMoneyEffectController", "HapticController"},
     "rewards and pulses that only a binding calls (a button, an animation event); nothing in the game calls them "
     "and content has no such binding"},
    {{"QuestTopDownArrowsPositioner"}, "a designer's tool that places arrows over plates; the game never runs it"},
    {{"QuestActivator", "SideQuestActivator"},
     "the quest line starts by itself with the level, and the campus has no side quests"},
    {{"QuestBubbleRefSetter", "QuestArrowRefSetter"},
     "register a bubble or arrow in a reference asset that nothing in the game reads"},
    {{"ProgressCallerOnStart"}, "no counter of the campus is raised by a new game on its own"},
    {{"RepeatedAnimation"}, "replays a clip player's clip, and the window draws no clip animations"},
    {{"LookAtCameraProjected"},
     "an upright billboard turning about one axis: the campus's labels face the camera whole (LookAtCamera), "
     "its arrows are round"},
    {{"CheatsCanvas", "CreativeButtonsListener"}, "developer tools (cheats, trailer capture), not part of the game"},
};

using tests::ReadContentJson;

/// What a build ships: its scenes and every template and asset they name, and those named in
/// turn. A string value names a template or an asset when such a file exists (names are
/// content names: "Stations/MoneyPile" is templates/Stations/MoneyPile.json).
class ReachedContent {
 public:
  explicit ReachedContent(const fs::path& root) : _root(root) {
    std::deque<std::string> queue;
    if (auto build = ReadContentJson(root / "build.json"); build && build->contains("scenes"))
      for (const Json& scene : (*build)["scenes"]) queue.push_back("scenes/" + scene.get<std::string>() + ".json");
    while (!queue.empty()) {
      const std::string file = queue.front();
      queue.pop_front();
      if (!_files.insert(file).second) continue;
      auto doc = ReadContentJson(root / file);
      if (!doc) {
        _broken.push_back(file);
        continue;
      }
      Walk(*doc, file, queue);
    }
  }

  /// Component type -> the first file that uses it.
  const std::map<std::string, std::string>& Types() const { return _types; }
  const std::vector<std::string>& Broken() const { return _broken; }
  bool Reaches(const std::string& file) const { return _files.count(file) > 0; }

 private:
  void Walk(const Json& j, const std::string& file, std::deque<std::string>& queue) {
    if (j.is_object()) {
      if (auto cs = j.find("components"); cs != j.end() && cs->is_array())
        for (const Json& c : *cs)
          if (c.is_object() && c.contains("type") && c["type"].is_string())
            _types.emplace(c["type"].get<std::string>(), file);
      for (const auto& [key, value] : j.items()) Walk(value, file, queue);
    } else if (j.is_array()) {
      for (const Json& v : j) Walk(v, file, queue);
    } else if (j.is_string()) {
      const std::string name = j.get<std::string>();
      if (name.empty() || name.find("..") != std::string::npos) return;
      for (const char* folder : {"templates/", "assets/"}) {
        const std::string candidate = folder + name + ".json";
        if (std::filesystem::is_regular_file(_root / candidate)) queue.push_back(candidate);
      }
    }
  }

  fs::path _root;
  std::set<std::string> _files;
  std::map<std::string, std::string> _types;
  std::vector<std::string> _broken;
};

std::vector<std::string> GameComponentTypes() {
  engine::ComponentRegistry registry;  // the game's own lists only, without the engine's types
  game::RegisterGameTypes(registry);
  return registry.ComponentNames();
}

}  // namespace

TEST(CampusPieces, EveryGameComponentIsUsedByTheShippedContentOrSaysWhyNot) {
  const ReachedContent content(engine::ContentLoader::DefaultRoot());
  ASSERT_TRUE(content.Broken().empty()) << "cannot read content/" << content.Broken().front();
  ASSERT_TRUE(content.Reaches("scenes/Campus.json")) << "content/build.json does not reach the campus";

  std::map<std::string, const char*> noPlace;
  for (const NoPlace& entry : kNoPlace)
    for (const std::string& type : entry.types) noPlace[type] = entry.why;

  const std::vector<std::string> registered = GameComponentTypes();
  ASSERT_FALSE(registered.empty());
  std::string unused, stale;
  for (const std::string& type : registered) {
    const bool used = content.Types().count(type) > 0;
    auto listed = noPlace.find(type);
    if (!used && listed == noPlace.end())
      unused += "\n  " + type + ": registered by the game, used by no scene, template or asset a build reaches";
    if (used && listed != noPlace.end())
      stale += "\n  " + type + " is used (content/" + content.Types().at(type) + "): take it off the no-place list";
  }
  for (const auto& [type, why] : noPlace)
    if (std::find(registered.begin(), registered.end(), type) == registered.end())
      stale += "\n  " + type + " is on the no-place list but the game registers no such component";
  EXPECT_TRUE(unused.empty()) << "put each where a player meets it, or say on the no-place list why it has none:"
                              << unused;
  EXPECT_TRUE(stale.empty()) << stale;
}

// A new game played by the bot until every sound the level maps has been played through the level's
// one-shot source (a level-up comes at about a minute): a mapped sound that nothing plays is dead
// content, and one that stops playing is a piece gone from the campus.
TEST(CampusPieces, EverySoundTheLevelMapsIsPlayedInAGame) {
  // The level's table, as its scene writes it.
  const fs::path root = engine::ContentLoader::DefaultRoot();
  auto campus = ReadContentJson(root / "scenes" / "Campus.json");
  ASSERT_TRUE(campus) << "cannot read content/scenes/Campus.json";
  std::map<std::string, std::string> clipOfType;  // first row of a type wins, as Sounds looks up
  std::function<void(const Json&)> find = [&](const Json& j) {
    if (j.is_object()) {
      if (j.value("type", "") == "Sounds" && j.contains("fields") && j["fields"].contains("_data"))
        for (const Json& row : j["fields"]["_data"]) clipOfType.emplace(row.value("Type", ""), row.value("Clip", ""));
      for (const auto& [key, value] : j.items()) find(value);
    } else if (j.is_array()) {
      for (const Json& v : j) find(v);
    }
  };
  find(*campus);
  ASSERT_FALSE(clipOfType.empty()) << "content/scenes/Campus.json maps no sounds (no Sounds component with _data)";

  tests::TempFolder folder("campus-sounds");
  auto input = std::make_shared<engine::ScriptedInput>();
  game::GameSession session({folder.root / "data", {}, 1});
  engine::Engine& world = session.World();
  world.MakeCurrent();
  engine::Input::Set(input);
  auto device = std::make_shared<engine::RecordingAudioDevice>();
  engine::AudioDevice::Set(device);
  ASSERT_TRUE(session.Start()) << session.Error();

  bot::BotPlayer bot;
  std::set<std::string> heard;
  std::uint64_t source = 0;
  constexpr int kFrames = 5 * 60 * 60;  // five game minutes at most
  for (int f = 0; f < kFrames && heard.size() < clipOfType.size(); ++f) {
    world.MakeCurrent();
    bot.Update();
    input->SetJoystick(bot.Stick());
    ASSERT_TRUE(session.Step(1.0f / 60.0f)) << session.Error();
    if (source == 0)
      if (auto* sounds = world.FindObjectOfType<game::Sounds>())
        if (auto* audio = sounds->GetGameObject().GetComponent<engine::AudioSource>()) source = audio->GetInstanceID();
    for (const engine::AudioCall& call : device->Calls())
      if (call.kind == engine::AudioCall::Kind::PlayOneShot && call.sourceId == source && source != 0)
        heard.insert(call.clip);
    device->Clear();
  }
  ASSERT_NE(source, 0u) << "the level has no Sounds with an AudioSource on its object";
  for (const auto& [type, clip] : clipOfType)
    EXPECT_TRUE(heard.count(clip)) << "the campus maps " << type << " to '" << clip
                                   << "', but nothing played it in five minutes of a new game";
}
