#pragma once
// Reads a component's or asset's designer fields from JSON text through the content loader's
// own reader (types, names and typos checked as in content files).

#include <string>
#include <string_view>

#include "engine/Content/ContentLoader.h"
#include "engine/Content/FieldReader.h"

namespace testsupport {

/// The loader's message, or empty text when the fields loaded.
template <class T>
std::string LoadFields(T& target, std::string_view json) {
  std::string error;
  engine::ContentLoader::LoadFieldsFromText(
      json, [&](engine::FieldReader& r) { target.Load(r); }, &error);
  return error;
}

}  // namespace testsupport
