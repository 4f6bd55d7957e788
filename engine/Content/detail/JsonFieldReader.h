#pragma once
// The FieldReader over a JSON document: reads the fields one Load asks for from the current
// object, resolves references (object ids of the same file, data assets and templates by name),
// and records the first designer error with the file, the JSON pointer and what was expected.
// After an error every read does nothing, so one broken file yields one message.

#include <functional>
#include <string>
#include <vector>

#include "engine/Content/FieldReader.h"
#include "engine/Content/detail/ContentJson.h"

namespace engine {
class AssetDatabase;
}

namespace engine::detail {

/// What an object id of the file names: a game object, or one component (a component id).
struct IdTarget {
  GameObject* object = nullptr;
  Component* component = nullptr;
};

class JsonFieldReader final : public FieldReader {
 public:
  using IdLookup = std::function<const IdTarget*(std::string_view id)>;

  /// `assets` may be null (then asset and template fields fail with a message).
  JsonFieldReader(std::string file, AssetDatabase* assets, IdLookup lookup = {});

  /// Makes `node` (reached at `pointer`) the current object for one Load.
  void Begin(const Json& node, std::string pointer);
  /// Ends that Load: checks `node` for members nobody asked for (typos). False on any error.
  bool Finish();

  const std::string& Error() const { return _error; }
  /// Records an error at an explicit pointer (structure checks of the loader itself).
  void FailAt(const std::string& pointer, const std::string& message);

  bool Read(std::string_view name, bool& v) override;
  bool Read(std::string_view name, int& v) override;
  bool Read(std::string_view name, long long& v) override;
  bool Read(std::string_view name, float& v) override;
  bool Read(std::string_view name, double& v) override;
  bool Read(std::string_view name, std::string& v) override;
  bool Read(std::string_view name, glm::vec2& v) override;
  bool Read(std::string_view name, glm::vec3& v) override;
  bool Read(std::string_view name, glm::vec4& v) override;
  bool Read(std::string_view name, glm::quat& v) override;
  bool Read(std::string_view name, Color& v) override;
  bool ReadEnum(std::string_view name, int& v, std::span<const std::string_view> names) override;
  bool ReadReference(std::string_view name, const ReferenceRequest& request) override;
  bool ReadTemplate(std::string_view name, const Template*& t) override;

  bool Enter(std::string_view name) override;
  int ArraySize(std::string_view name) override;
  bool EnterIndex(std::string_view name, int index) override;
  void Leave() override;
  bool Has(std::string_view name) const override;
  void Fail(std::string_view message) override;
  void FailField(std::string_view name, std::string_view message, int element = -1) override;
  bool Failed() const override { return !_error.empty(); }

 private:
  struct Frame {
    const Json* node;
    std::string pointer;
    mutable std::vector<std::string> asked;  // member names a Load asked for (Has counts)
    bool checkUnknown;                       // an object entered as a record: check for typos on Leave
  };
  // The member `name` of the current node (the node itself for an empty name), or null when
  // absent; marks the name as asked for. Fails when the current node is not an object.
  const Json* Member(std::string_view name);
  std::string PointerOf(std::string_view name) const;
  void FailMember(std::string_view name, const std::string& message);
  bool ReadNumber(std::string_view name, const Json& j, double& out);
  template <int N>
  bool ReadFloats(std::string_view name, float (&out)[N], int minCount);
  void CheckUnknown(const Frame& f);

  std::string _file;
  AssetDatabase* _assets;
  IdLookup _lookup;
  std::vector<Frame> _stack;
  std::string _error;
};

}  // namespace engine::detail
