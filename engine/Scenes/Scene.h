#pragma once
// A loaded scene: a name, its index in the build list (-1 when not in it) and its root objects
// in order. Scenes are owned by the engine's SceneManager.

#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  const std::string& Name() const { return _name; }
  int BuildIndex() const { return _buildIndex; }
  bool IsLoaded() const { return _loaded; }
  const std::vector<GameObject*>& RootObjects() const { return _roots; }

 private:
  friend class SceneManager;  // the only writer of a scene (the objects reach it as SceneRoots)
  std::string _name;
  int _buildIndex = -1;
  bool _loaded = false;
  bool _unloading = false;
  std::vector<GameObject*> _roots;
};

}  // namespace engine
