#pragma once
// Content edits seen while the game runs (a host's --watch). Each frame the host asks Poll() what
// changed under the content folder:
// - a data asset's file (prices, settings, unlock rules): read again into the running asset, whose
//   users take the new values at once (DataAsset::OnReloaded);
// - a scene, a template, build.json, or an asset edit that cannot be applied in place (its type
//   changed, a field removed, the quest catalogue): the level must be rebuilt. Poll first boots a
//   trial game on a copy of the save with the edited content; only if that boots cleanly does it
//   ask the host to reload the level, which the host does as a restart does (save, then a new
//   game from the save), so nothing earned is lost.
// A broken edit (bad JSON, a field out of its limits, a failed scene check) comes back as one
// message naming the file and the place; the running game is left as it was, and fixing the file
// reloads it as usual. Nothing is reported to the world's ContentErrors, so the host never stops
// over an edit.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/GameObject.h"
#include "engine/Core/Object.h"
#include "game/GameSession.h"

namespace engine {
class DataAsset;
class Engine;
class FileWatcher;
}  // namespace engine

namespace game {

/// What one Poll found and did.
struct ContentChanges {
  std::vector<std::string> files;           ///< The content files that changed ("assets/PriceList.json").
  std::vector<std::string> reloadedAssets;  ///< Assets read again in place, by name.
  std::vector<std::string> errors;          ///< One message per broken edit; nothing of it was applied.
  /// The level must be rebuilt from the save (a trial boot with the new content passed).
  bool reloadLevel = false;
  std::string reloadReason;  ///< Which file asked for it, and why.

  bool Empty() const { return files.empty(); }
  /// "assets/PriceList.json changed; read again in place: PriceList", for a host's log.
  std::string Summary() const;
};

class LiveContent {
 public:
  /// `options` are the running game's (its data folder, content and seed); `watcher` reports
  /// paths relative to the content folder.
  LiveContent(SessionOptions options, std::unique_ptr<engine::FileWatcher> watcher);
  ~LiveContent();
  LiveContent(const LiveContent&) = delete;
  LiveContent& operator=(const LiveContent&) = delete;

  /// Takes the settled changes and applies what can be applied to `session`'s world.
  ContentChanges Poll(GameSession& session);

  /// Called with each asset just read again in place, before its users are told: a host that
  /// changes assets after they load (command-line overrides) applies its changes again here.
  std::function<void(engine::Engine&, engine::DataAsset&)> afterAssetReload;
  /// Shows a broken edit's message on the screen too (a window host): a notice across the top,
  /// drawn over everything, until an edit goes through. Off by default.
  bool showOnScreen = false;

 private:
  bool TrialBoot(const std::vector<std::string>& templates, std::string& error) const;
  void ShowNotice(engine::Engine& world, const std::vector<std::string>& errors);

  SessionOptions _options;
  std::unique_ptr<engine::FileWatcher> _watcher;
  engine::Ref<engine::GameObject> _notice;  // in the world it was shown in; empty once that world went
};

}  // namespace game
