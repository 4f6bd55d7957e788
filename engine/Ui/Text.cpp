/*
 * Reads a text's own fields after those it shares with other graphics, and supplies the names of
 * the alignments.
 */
#include "engine/Ui/Text.h"

#include <array>

#include "engine/Content/FieldReader.h"

namespace engine {

std::span<const std::string_view> EnumNames(TextAlignment) {
  // Listed in the order of TextAlignment's enumerators.
  static constexpr std::array<std::string_view, 9> kNames = {
      "TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom", "BottomRight"};
  return kNames;
}

void Text::Load(FieldReader& r) {
  Graphic::Load(r);
  r.Field("_text", _text);
  r.Field("_fontSize", _fontSize);
  r.Field("_alignment", _alignment);
}

}  // namespace engine
