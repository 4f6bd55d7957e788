#pragma once
// What a Template holds: its checked JSON definition (internal; includes nlohmann/json).

#include <memory>
#include <string>

#include "engine/Content/Template.h"
#include "engine/Content/detail/ContentJson.h"

namespace engine::detail {

struct TemplateData {
  std::string name;
  std::string path;
  Json root;              // the root object
  bool valid = false;     // checked and sound
  bool checking = false;  // being checked (a template may name itself or a template naming it)

  static std::unique_ptr<Template> Make() {
    auto t = std::unique_ptr<Template>(new Template());
    t->_data = std::make_unique<TemplateData>();
    return t;
  }
  static TemplateData& Of(const Template& t) { return *t._data; }
};

}  // namespace engine::detail
