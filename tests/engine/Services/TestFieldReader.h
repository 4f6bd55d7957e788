/*
 * Lets a test hand a component's Load its fields as JSON text. Reads look a name up in the node on
 * top of a stack; Enter and EnterIndex push a nested node and Leave pops it. The first failure is
 * kept, and typed reads then return false.
 */
#pragma once
// A small FieldReader over a JSON text, for testing Load methods without the content loader.
// Numbers, bools, strings and vectors only; the first error is kept in Error().

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Content/FieldReader.h"

namespace engine::test {

class TestFieldReader final : public FieldReader {
 public:
  // Parentheses matter: braces could wrap the parsed value in a one-element array. The stack
  // points into _root, so _root must not change afterwards. Malformed text makes parse throw.
  explicit TestFieldReader(const std::string& text) : _root(nlohmann::json::parse(text)) { _stack.push_back(&_root); }

  bool Read(std::string_view n, bool& v) override { return Get(n, v, &nlohmann::json::is_boolean); }
  bool Read(std::string_view n, int& v) override { return Get(n, v, &nlohmann::json::is_number); }
  bool Read(std::string_view n, long long& v) override { return Get(n, v, &nlohmann::json::is_number); }
  bool Read(std::string_view n, float& v) override { return Get(n, v, &nlohmann::json::is_number); }
  bool Read(std::string_view n, double& v) override { return Get(n, v, &nlohmann::json::is_number); }
  bool Read(std::string_view n, std::string& v) override { return Get(n, v, &nlohmann::json::is_string); }
  bool Read(std::string_view n, glm::vec2& v) override { return Vec(n, &v.x, 2); }
  bool Read(std::string_view n, glm::vec3& v) override { return Vec(n, &v.x, 3); }
  bool Read(std::string_view n, glm::vec4& v) override { return Vec(n, &v.x, 4); }
  // Fails even when the field is absent, unlike the supported reads, which just return false.
  bool Read(std::string_view n, glm::quat&) override { return Unsupported(n); }
  bool Read(std::string_view n, Color&) override { return Unsupported(n); }
  // Takes the number only; the list of names is not used.
  bool ReadEnum(std::string_view n, int& v, std::span<const std::string_view>) override { return Read(n, v); }
  bool ReadReference(std::string_view n, const ReferenceRequest&) override { return Unsupported(n); }
  bool ReadTemplate(std::string_view n, const Template*&) override { return Unsupported(n); }

  bool Enter(std::string_view n) override {
    const nlohmann::json* node = Node(n);
    if (!node) return false;
    if (!node->is_object()) return Wrong(n, "an object");
    _stack.push_back(node);
    return true;
  }
  int ArraySize(std::string_view n) override {
    const nlohmann::json* node = Node(n);
    if (!node) return -1;
    // Wrong records the error; the comma then makes the result -1, the same as for an absent
    // field.
    if (!node->is_array()) return Wrong(n, "an array"), -1;
    return static_cast<int>(node->size());
  }
  bool EnterIndex(std::string_view n, int i) override {
    // The caller must first have learned from ArraySize that the array exists and that i is below
    // its size; nothing is checked here.
    _stack.push_back(&(*Node(n))[static_cast<std::size_t>(i)]);
    return true;
  }
  // Call once for each Enter or EnterIndex that returned true, so the root stays at the bottom.
  void Leave() override { _stack.pop_back(); }
  bool Has(std::string_view n) const override {
    return _stack.back()->is_object() && _stack.back()->contains(std::string(n));
  }
  void Fail(std::string_view message) override {
    // Later messages are dropped, as they often follow from the first.
    if (_error.empty()) _error = std::string(message);
  }
  bool Failed() const override { return !_error.empty(); }
  const std::string& Error() const { return _error; }

 private:
  const nlohmann::json* Node(std::string_view n) const {
    const nlohmann::json* cur = _stack.back();
    // An empty name means the current node itself, which is how a plain array element is read
    // after EnterIndex.
    if (n.empty()) return cur;
    if (!cur->is_object()) return nullptr;
    auto it = cur->find(std::string(n));
    return it == cur->end() ? nullptr : &*it;
  }
  template <class T>
  bool Get(std::string_view n, T& v, bool (nlohmann::json::*is)() const noexcept) {
    const nlohmann::json* node = Node(n);
    if (!node || Failed()) return false;
    if (!(node->*is)()) return Wrong(n, "another type");
    v = node->get<T>();
    return true;
  }
  bool Vec(std::string_view n, float* out, std::size_t count) {
    const nlohmann::json* node = Node(n);
    if (!node || Failed()) return false;
    if (!node->is_array() || node->size() != count) return Wrong(n, "a vector");
    // Writes through the address of x, counting on the vector's floats lying next to each other.
    for (std::size_t i = 0; i < count; ++i) out[i] = (*node)[i].get<float>();
    return true;
  }
  // Returns false so that a caller can report and give up in one statement.
  bool Wrong(std::string_view n, const char* expected) {
    Fail(std::string(n) + ": expected " + expected);
    return false;
  }
  bool Unsupported(std::string_view n) { return Wrong(n, "a type this test reader supports"); }

  nlohmann::json _root;
  std::vector<const nlohmann::json*> _stack;
  std::string _error;
};

}  // namespace engine::test
