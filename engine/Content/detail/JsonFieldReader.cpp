/*
 * Gives a component's Load typed access to one JSON document while remembering which keys were
 * asked for. Begin pushes the root frame, Enter and EnterIndex push nested ones, Leave pops them,
 * and Finish checks the root and empties the stack. Each typed read fetches its value through
 * Member, checks it, and writes the caller's variable just when it returns true, so an absent
 * field leaves the default in place. The first message stored in _error makes later reads return
 * false, and Begin does not clear it, so a failed reader stays failed. Frames hold raw pointers
 * into the document, which must outlive the Begin to Finish span.
 */
#include "engine/Content/detail/JsonFieldReader.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "engine/Content/AssetDatabase.h"
#include "engine/Content/DataAsset.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"

namespace engine::detail {

namespace {

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// Caps the list so an error stays readable: 14 names with the default max give the first 12
// followed by ", ...". ReadEnum passes the full count instead, because there the designer needs
// every legal value.
std::string JoinNames(const std::vector<std::string>& names, std::size_t max = 12) {
  std::string out;
  for (std::size_t i = 0; i < names.size() && i < max; ++i) {
    if (i) out += ", ";
    out += names[i];
  }
  if (names.size() > max) out += ", ...";
  return out;
}

// The -1 for a non-hex character is what lets ParseHexColor refuse the whole string.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" or "#RRGGBBAA" into 0..1 components.
bool ParseHexColor(const std::string& s, Color& out) {
  // Checking the length first keeps every s[i + 2] below in bounds, and means digits come in whole
  // pairs.
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  float c[4] = {1, 1, 1, 1};
  // i steps over digit pairs and i / 2 is the component. "#FF8000" gives pairs FF, 80 and 00, so
  // 1.0, 128 / 255 (about 0.502) and 0.0; c[3] keeps its initial 1, which makes a six-digit colour
  // opaque. `out` is assigned after the loop, so a bad digit leaves it untouched.
  for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
    int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return false;
    c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = Color(c[0], c[1], c[2], c[3]);
  return true;
}

}  // namespace

JsonFieldReader::JsonFieldReader(std::string file, AssetDatabase* assets, IdLookup lookup)
    : _file(std::move(file)), _assets(assets), _lookup(std::move(lookup)) {}

// Drops frames left from an earlier Load, so an unbalanced Enter there cannot shift the pointers
// of this one. The root frame is checked for unknown keys, as a record opened with Enter is.
void JsonFieldReader::Begin(const Json& node, std::string pointer) {
  _stack.clear();
  _stack.push_back({&node, std::move(pointer), {}, true});
}

// Skips the unknown-key check after an error, since a Load that stopped early has not asked for
// all its fields and good keys would look like typos. With the stack empty, reads return false
// until the next Begin.
bool JsonFieldReader::Finish() {
  if (!_stack.empty() && !Failed()) CheckUnknown(_stack.front());
  _stack.clear();
  return !Failed();
}

// The first error wins; later ones are often consequences of it. Failed() tests whether _error is
// empty, so storing the message is also what stops further reads.
void JsonFieldReader::FailAt(const std::string& pointer, const std::string& message) {
  if (Failed()) return;
  _error = FormatError(_file, pointer, message);
}

void JsonFieldReader::Fail(std::string_view message) {
  FailAt(_stack.empty() ? std::string() : _stack.back().pointer, std::string(message));
}

// `element` extends the pointer into an array field: name "points" with element 2 under "/fields"
// reports "/fields/points/2". The default of -1 points at the field itself.
void JsonFieldReader::FailField(std::string_view name, std::string_view message, int element) {
  std::string pointer = PointerOf(name);
  if (element >= 0) pointer += PointerStep(static_cast<std::size_t>(element));
  FailAt(pointer, std::string(message));
}

// An empty name means the current node, matching Member, so an error on an array element read with
// "" points at that element.
std::string JsonFieldReader::PointerOf(std::string_view name) const {
  const std::string& base = _stack.empty() ? std::string() : _stack.back().pointer;
  return name.empty() ? base : base + PointerStep(name);
}

void JsonFieldReader::FailMember(std::string_view name, const std::string& message) {
  FailAt(PointerOf(name), message);
}

// Every typed read comes through here. A null result means either that the key is absent, which is
// no error, or that an error is recorded; callers return false for both and Failed() tells them
// apart. The name is noted before the lookup, so optional fields missing from the file still count
// as known when CheckUnknown suggests a spelling.
const Json* JsonFieldReader::Member(std::string_view name) {
  if (Failed() || _stack.empty()) return nullptr;
  Frame& f = _stack.back();
  if (name.empty()) return f.node;
  if (std::find(f.asked.begin(), f.asked.end(), name) == f.asked.end()) f.asked.emplace_back(name);
  if (!f.node->is_object()) {
    FailAt(f.pointer, "expected an object with field " + Quoted(name) + ", got " + Describe(*f.node));
    return nullptr;
  }
  auto it = f.node->find(std::string(name));
  return it == f.node->end() ? nullptr : &*it;
}

// Unlike Member, this records no error when the current node is not an object; it just answers
// false. It can note the name although it is const because `asked` is mutable.
bool JsonFieldReader::Has(std::string_view name) const {
  if (Failed() || _stack.empty()) return false;
  const Frame& f = _stack.back();
  if (name.empty()) return true;
  // Looking at a key counts as knowing it.
  if (std::find(f.asked.begin(), f.asked.end(), name) == f.asked.end()) f.asked.emplace_back(name);
  return f.node->is_object() && f.node->contains(std::string(name));
}

// Compares the keys in the file with those the Load asked for, so it must run after the Load is
// done with this object. It stops at the first stray key, as just one error is kept.
void JsonFieldReader::CheckUnknown(const Frame& f) {
  if (!f.node->is_object()) return;
  for (auto it = f.node->begin(); it != f.node->end(); ++it) {
    const std::string& key = it.key();
    if (std::find(f.asked.begin(), f.asked.end(), key) != f.asked.end()) continue;
    std::string message = "unknown field " + Quoted(key);
    std::string hint = ClosestMatch(key, f.asked);
    if (!hint.empty())
      message += " (did you mean " + Quoted(hint) + "?)";
    else if (!f.asked.empty())
      message += "; expected one of " + JoinNames(f.asked);
    else
      message += "; this object has no fields";
    FailAt(f.pointer + PointerStep(key), message);
    return;
  }
}

// ---- primitives -----------------------------------------------------------------------------

bool JsonFieldReader::ReadNumber(std::string_view name, const Json& j, double& out) {
  if (!j.is_number()) {
    FailMember(name, "expected a number, got " + Describe(j));
    return false;
  }
  out = j.get<double>();
  return true;
}

bool JsonFieldReader::Read(std::string_view name, bool& v) {
  const Json* j = Member(name);
  if (!j) return false;
  if (!j->is_boolean()) {
    FailMember(name, "expected true or false, got " + Describe(*j));
    return false;
  }
  v = j->get<bool>();
  return true;
}

// Accepts integers however the file writes them, so 3 and 3.0 both give 3, while 3.5 is refused.
bool JsonFieldReader::Read(std::string_view name, long long& v) {
  const Json* j = Member(name);
  if (!j) return false;
  // is_number_integer is also true for unsigned values, and the parser stores non-negative
  // literals as unsigned. This branch therefore takes the negative ones, and the next one checks
  // the upper bound before narrowing.
  if (j->is_number_integer() && !j->is_number_unsigned()) {
    v = j->get<long long>();
    return true;
  }
  if (j->is_number_unsigned()) {
    auto u = j->get<unsigned long long>();
    if (u > static_cast<unsigned long long>(LLONG_MAX)) {
      FailMember(name, "expected an integer, got " + Describe(*j) + " which is too large");
      return false;
    }
    v = static_cast<long long>(u);
    return true;
  }
  if (j->is_number_float()) {
    double d = j->get<double>();
    // The magnitude limit sits just under the long long maximum of about 9.22e18, because casting
    // a larger double would be undefined behaviour.
    if (std::trunc(d) == d && std::abs(d) < 9.0e18) {
      v = static_cast<long long>(d);
      return true;
    }
  }
  FailMember(name, "expected an integer, got " + Describe(*j));
  return false;
}

bool JsonFieldReader::Read(std::string_view name, int& v) {
  const Json* j = Member(name);
  if (!j) return false;
  long long wide = 0;
  // Goes through the long long overload so whole floats are accepted here too, and the range test
  // runs before narrowing. 3000000000 fits in `wide` but fails that test instead of wrapping.
  if (!Read(name, wide)) return false;
  if (wide < INT_MIN || wide > INT_MAX) {
    FailMember(name, "expected an integer that fits in 32 bits, got " + Describe(*j));
    return false;
  }
  v = static_cast<int>(wide);
  return true;
}

bool JsonFieldReader::Read(std::string_view name, double& v) {
  const Json* j = Member(name);
  return j && ReadNumber(name, *j, v);
}

bool JsonFieldReader::Read(std::string_view name, float& v) {
  const Json* j = Member(name);
  double d = 0;
  if (!j || !ReadNumber(name, *j, d)) return false;
  // A finite double such as 1e300 is beyond float, so it is refused before the cast.
  if (std::abs(d) > FLT_MAX) {
    FailMember(name, "expected a number within float range, got " + Describe(*j));
    return false;
  }
  v = static_cast<float>(d);
  return true;
}

bool JsonFieldReader::Read(std::string_view name, std::string& v) {
  const Json* j = Member(name);
  if (!j) return false;
  if (!j->is_string()) {
    FailMember(name, "expected a string, got " + Describe(*j));
    return false;
  }
  v = j->get<std::string>();
  return true;
}

// Reads between minCount and N numbers into `out` and leaves the slots past the array's end alone,
// so a caller that allows fewer than N must fill in defaults first. A bad element can leave `out`
// partly written, which is why callers use a local array and copy it after success.
template <int N>
bool JsonFieldReader::ReadFloats(std::string_view name, float (&out)[N], int minCount) {
  const Json* j = Member(name);
  if (!j) return false;
  const std::string expected =
      minCount == N ? "an array of " + std::to_string(N) + " numbers"
                    : "an array of " + std::to_string(minCount) + " to " + std::to_string(N) + " numbers";
  if (!j->is_array() || static_cast<int>(j->size()) < minCount || static_cast<int>(j->size()) > N) {
    FailMember(name, "expected " + expected + ", got " + Describe(*j));
    return false;
  }
  for (std::size_t i = 0; i < j->size(); ++i) {
    const Json& e = (*j)[i];
    if (!e.is_number() || std::abs(e.get<double>()) > FLT_MAX) {
      FailAt(PointerOf(name) + PointerStep(i),
             "expected " + expected + ", element " + std::to_string(i) + " is " + Describe(e));
      return false;
    }
    out[i] = static_cast<float>(e.get<double>());
  }
  return true;
}

bool JsonFieldReader::Read(std::string_view name, glm::vec2& v) {
  float f[2];
  if (!ReadFloats(name, f, 2)) return false;
  v = {f[0], f[1]};
  return true;
}

bool JsonFieldReader::Read(std::string_view name, glm::vec3& v) {
  float f[3];
  if (!ReadFloats(name, f, 3)) return false;
  v = {f[0], f[1], f[2]};
  return true;
}

bool JsonFieldReader::Read(std::string_view name, glm::vec4& v) {
  float f[4];
  if (!ReadFloats(name, f, 4)) return false;
  v = {f[0], f[1], f[2], f[3]};
  return true;
}

// Exactly three numbers are accepted; an array of four quaternion components is refused.
bool JsonFieldReader::Read(std::string_view name, glm::quat& v) {
  float f[3];
  if (!ReadFloats(name, f, 3)) return false;  // Euler degrees, the engine's z-x-y order
  v = quat::Euler({f[0], f[1], f[2]});
  return true;
}

bool JsonFieldReader::Read(std::string_view name, Color& v) {
  const Json* j = Member(name);
  if (!j) return false;
  if (j->is_string()) {
    if (ParseHexColor(j->get<std::string>(), v)) return true;
    FailMember(name, "expected a colour as \"#RRGGBB\" or \"#RRGGBBAA\", got " + Describe(*j));
    return false;
  }
  // Alpha starts at 1, so [1, 0, 0] reads as opaque red, while a fourth number replaces it.
  float f[4] = {1, 1, 1, 1};
  if (!ReadFloats(name, f, 3)) return false;
  v = Color(f[0], f[1], f[2], f[3]);
  return true;
}

// Accepts a name, giving its index in `names`, or a number. With names {"Low", "High"}, "High" and
// 1 both give 1, and 2 is refused. An empty `names` means the value names are not known: any int
// is then accepted and strings fail.
bool JsonFieldReader::ReadEnum(std::string_view name, int& v, std::span<const std::string_view> names) {
  const Json* j = Member(name);
  if (!j) return false;
  std::vector<std::string> all(names.begin(), names.end());
  if (j->is_string() && !names.empty()) {
    const std::string s = j->get<std::string>();
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == s) {
        v = static_cast<int>(i);
        return true;
      }
    std::string message = "expected one of " + JoinNames(all, all.size()) + ", got " + Describe(*j);
    if (std::string hint = ClosestMatch(s, all); !hint.empty()) message += " (did you mean " + Quoted(hint) + "?)";
    FailMember(name, message);
    return false;
  }
  if (j->is_number()) {
    int i = 0;
    if (!Read(name, i)) return false;
    if (!names.empty() && (i < 0 || i >= static_cast<int>(names.size()))) {
      FailMember(name, "expected one of " + JoinNames(all, all.size()) + " (or 0 to " +
                           std::to_string(names.size() - 1) + "), got " + Describe(*j));
      return false;
    }
    v = i;
    return true;
  }
  FailMember(name, names.empty() ? "expected an integer, got " + Describe(*j)
                                 : "expected one of " + JoinNames(all, all.size()) + ", got " + Describe(*j));
  return false;
}

// ---- references -----------------------------------------------------------------------------

bool JsonFieldReader::ReadReference(std::string_view name, const ReferenceRequest& request) {
  const Json* j = Member(name);
  if (!j) return false;
  const std::string expected = TypeDisplayName(request.expected);
  // null skips every check below and clears the reference through the same callback that stores a
  // real target.
  if (j->is_null()) return request.accept(nullptr);

  if (request.kind == ReferenceRequest::Kind::DataAsset) {
    if (!j->is_string()) {
      FailMember(name, "expected the name of a " + expected + " data asset (a string) or null, got " + Describe(*j));
      return false;
    }
    const std::string assetName = j->get<std::string>();
    if (!IsValidContentName(assetName)) {
      FailMember(name,
                 "expected the name of a data asset (letters, digits, '/' between folders), got " + Quoted(assetName));
      return false;
    }
    DataAsset* asset = _assets ? _assets->Find(assetName) : nullptr;
    if (!asset) {
      FailMember(name, "expected a " + expected + " data asset, but data asset " + Quoted(assetName) +
                           " could not be loaded (see the error before this one)");
      return false;
    }
    if (!request.accept(asset)) {
      FailMember(name, "expected a " + expected + " data asset, but " + Quoted(assetName) + " is a " +
                           TypeDisplayName(typeid(*asset)));
      return false;
    }
    return true;
  }

  if (request.kind == ReferenceRequest::Kind::Template) {
    FailMember(name, "template fields are read with ReadTemplate");
    return false;
  }

  if (!j->is_string()) {
    FailMember(name, "expected the id of an object (a string) or null, got " + Describe(*j));
    return false;
  }
  const std::string id = j->get<std::string>();
  // Without a lookup there are no ids to resolve against, so just null, handled above, can be
  // read.
  if (!_lookup) {
    FailMember(name, "expected null: a data asset cannot reference scene objects (got the id " + Quoted(id) + ")");
    return false;
  }
  const IdTarget* target = _lookup(id);
  if (!target) {
    FailMember(name, "expected a reference to a " + expected + ", but no object or component in this file has the id " +
                         Quoted(id));
    return false;
  }
  // An id given to a component names that component alone; its siblings and its object are not
  // tried.
  if (target->component) {
    if (request.accept(target->component)) return true;
    FailMember(name, "expected a reference to a " + expected + ", but " + Quoted(id) + " is a " +
                         TypeDisplayName(typeid(*target->component)));
    return false;
  }
  GameObject* go = target->object;
  // An object id is matched by what the field accepts: the object itself, then its transform, then
  // its components in order. The first accepted one is stored, so with two components of a
  // matching type the earlier is taken; giving the other an id of its own selects it.
  if (request.accept(go) || request.accept(&go->GetTransform())) return true;
  for (auto& c : go->Components())
    if (request.accept(c.get())) return true;
  FailMember(name, "expected a reference to a " + expected + ", but object " + Quoted(id) + " has no " + expected);
  return false;
}

bool JsonFieldReader::ReadTemplate(std::string_view name, const Template*& t) {
  const Json* j = Member(name);
  if (!j) return false;
  if (j->is_null()) {
    t = nullptr;
    return true;
  }
  if (!j->is_string()) {
    FailMember(name, "expected the name of a template (a string) or null, got " + Describe(*j));
    return false;
  }
  const std::string templateName = j->get<std::string>();
  if (!IsValidContentName(templateName)) {
    FailMember(name,
               "expected the name of a template (letters, digits, '/' between folders), got " + Quoted(templateName));
    return false;
  }
  const Template* found = _assets ? _assets->FindTemplate(templateName) : nullptr;
  if (!found) {
    FailMember(name, "expected a template, but template " + Quoted(templateName) +
                         " could not be loaded (see the error before this one)");
    return false;
  }
  t = found;
  return true;
}

// ---- structure ------------------------------------------------------------------------------

bool JsonFieldReader::Enter(std::string_view name) {
  const Json* j = Member(name);
  if (!j) return false;
  if (!j->is_object()) {
    FailMember(name, "expected an object, got " + Describe(*j));
    return false;
  }
  // Enter("") inside an EnterIndex frame opens the same element again as a checked record, since
  // Member and PointerOf both treat an empty name as the current node.
  _stack.push_back({j, PointerOf(name), {}, true});
  return true;
}

int JsonFieldReader::ArraySize(std::string_view name) {
  const Json* j = Member(name);
  if (!j) return -1;
  if (!j->is_array()) {
    FailMember(name, "expected an array, got " + Describe(*j));
    return -1;
  }
  // -1 stands for absent or failed and 0 for an empty array, so a counting loop from 0 runs zero
  // times in all of these cases.
  return static_cast<int>(std::min<std::size_t>(j->size(), INT_MAX));
}

bool JsonFieldReader::EnterIndex(std::string_view name, int index) {
  const Json* j = Member(name);
  if (!j) return false;
  if (!j->is_array() || index < 0 || static_cast<std::size_t>(index) >= j->size()) {
    FailMember(name, "expected an array with an element " + std::to_string(index) + ", got " + Describe(*j));
    return false;
  }
  // The last value turns off the unknown-key check for this frame, as an element may be a plain
  // value read with an empty name.
  _stack.push_back({&(*j)[static_cast<std::size_t>(index)],
                    PointerOf(name) + PointerStep(static_cast<std::size_t>(index)),
                    {},
                    false});
  return true;
}

void JsonFieldReader::Leave() {
  if (_stack.size() <= 1) return;  // unbalanced Leave in a Load: ignore rather than lose the root
  // Moved out before the pop, since the check still needs the frame's pointer and asked names.
  Frame f = std::move(_stack.back());
  _stack.pop_back();
  if (f.checkUnknown && !Failed()) CheckUnknown(f);
}

}  // namespace engine::detail
