/*
 * Feeds JSON to a component's Load in tests. Names are resolved against the node on top of a stack
 * that Enter, EnterIndex and Leave move through nested data. An absent field returns false without
 * an error, so the component keeps its default, while a value of the wrong shape usually records
 * one. Only the first error is kept, and reading goes on after it.
 */
#pragma once
// A small FieldReader over a JSON object, for tests of components' Load: scalars, vectors,
// colours, enums by name or number, arrays and nested records. References and templates are
// refused (the content loader covers them).

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Content/FieldReader.h"
#include "engine/Core/Transform.h"

namespace testsupport {

class JsonFieldReader : public engine::FieldReader {
 public:
  // Parentheses keep the json from being wrapped in an array, as braces could do. The stack holds
  // pointers into _root, which must stay unchanged.
  explicit JsonFieldReader(nlohmann::json root) : _root(std::move(root)) { _stack.push_back(&_root); }

  bool Read(std::string_view n, bool& v) override { return Scalar(n, v, &nlohmann::json::is_boolean); }
  bool Read(std::string_view n, int& v) override { return Scalar(n, v, &nlohmann::json::is_number); }
  bool Read(std::string_view n, long long& v) override { return Scalar(n, v, &nlohmann::json::is_number); }
  bool Read(std::string_view n, float& v) override { return Scalar(n, v, &nlohmann::json::is_number); }
  bool Read(std::string_view n, double& v) override { return Scalar(n, v, &nlohmann::json::is_number); }
  bool Read(std::string_view n, std::string& v) override { return Scalar(n, v, &nlohmann::json::is_string); }
  bool Read(std::string_view n, glm::vec2& v) override { return Floats(n, &v.x, 2, 2); }
  bool Read(std::string_view n, glm::vec3& v) override { return Floats(n, &v.x, 3, 3); }
  bool Read(std::string_view n, glm::vec4& v) override { return Floats(n, &v.x, 4, 4); }
  bool Read(std::string_view n, glm::quat& v) override {
    glm::vec3 e;
    // Rotations are written as three Euler angles and turned into a quaternion; v stays as it was
    // on failure.
    if (!Floats(n, &e.x, 3, 3)) return false;
    v = engine::quat::Euler(e);
    return true;
  }
  // Three or four numbers; with three, the fourth component keeps the value it had.
  bool Read(std::string_view n, engine::Color& v) override { return Floats(n, &v.r, 3, 4); }
  bool ReadEnum(std::string_view n, int& v, std::span<const std::string_view> names) override {
    const nlohmann::json* p = Get(n);
    if (!p) return false;
    // An integer is stored as given. A string becomes its position in names: with names A, B, C,
    // "B" gives 1.
    if (p->is_number_integer()) {
      v = p->get<int>();
      return true;
    }
    if (p->is_string())
      for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == p->get<std::string>()) {
          v = static_cast<int>(i);
          return true;
        }
    Fail("bad enum value for " + std::string(n));
    return false;
  }
  bool ReadReference(std::string_view n, const engine::ReferenceRequest&) override { return Refuse(n); }
  bool ReadTemplate(std::string_view n, const engine::Template*&) override { return Refuse(n); }

  bool Enter(std::string_view n) override {
    const nlohmann::json* p = Get(n);
    // A value that is no object is treated like an absent one: false, and no error recorded.
    if (!p || !p->is_object()) return false;
    _stack.push_back(p);
    return true;
  }
  int ArraySize(std::string_view n) override {
    const nlohmann::json* p = Get(n);
    // Both cases return -1, but only a present value that is not an array is an error; an empty
    // array gives 0.
    if (!p) return -1;
    if (!p->is_array()) {
      Fail(std::string(n) + " is not an array");
      return -1;
    }
    return static_cast<int>(p->size());
  }
  bool EnterIndex(std::string_view n, int i) override {
    // Needs an index below what ArraySize returned for the same name; neither lookup is checked.
    _stack.push_back(&(*Get(n))[static_cast<std::size_t>(i)]);
    return true;
  }
  void Leave() override { _stack.pop_back(); }
  // The empty name stands for the current node, which is always there.
  bool Has(std::string_view n) const override { return n.empty() || _stack.back()->contains(std::string(n)); }
  void Fail(std::string_view message) override {
    if (_error.empty()) _error = std::string(message);
  }
  bool Failed() const override { return !_error.empty(); }
  const std::string& Error() const { return _error; }

 private:
  const nlohmann::json* Get(std::string_view n) const {
    const nlohmann::json* cur = _stack.back();
    if (n.empty()) return cur;
    // On a node that is not an object, find returns end(), so the field counts as absent.
    auto it = cur->find(std::string(n));
    return it == cur->end() ? nullptr : &*it;
  }
  template <class T>
  bool Scalar(std::string_view n, T& v, bool (nlohmann::json::*is)() const noexcept) {
    const nlohmann::json* p = Get(n);
    if (!p) return false;
    if (!(p->*is)()) {
      Fail("wrong type for " + std::string(n));
      return false;
    }
    v = p->get<T>();
    return true;
  }
  bool Floats(std::string_view n, float* out, std::size_t min, std::size_t max) {
    const nlohmann::json* p = Get(n);
    if (!p) return false;
    if (!p->is_array() || p->size() < min || p->size() > max) {
      Fail("wrong vector for " + std::string(n));
      return false;
    }
    // Runs to the array's own size, not max, so components that were not given are left alone.
    for (std::size_t i = 0; i < p->size(); ++i) out[i] = (*p)[i].get<float>();
    return true;
  }
  bool Refuse(std::string_view n) {
    // Only a field that is present is an error, so components with unset references still load.
    if (Get(n)) Fail("references are not read here: " + std::string(n));
    return false;
  }

  nlohmann::json _root;
  std::vector<const nlohmann::json*> _stack;
  std::string _error;
};

}  // namespace testsupport
