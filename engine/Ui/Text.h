#pragma once
// A line or block of text drawn in its RectTransform, tinted by its colour and placed by its
// alignment.

#include <span>
#include <string>
#include <string_view>

#include "engine/Ui/Graphic.h"

namespace engine {

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
std::span<const std::string_view> EnumNames(TextAlignment);

class Text : public Graphic {
 public:
  void Load(FieldReader& r) override;

  const std::string& GetText() const { return _text; }
  void SetText(std::string text) { _text = std::move(text); }
  float FontSize() const { return _fontSize; }
  void SetFontSize(float size) { _fontSize = size; }
  TextAlignment Alignment() const { return _alignment; }
  void SetAlignment(TextAlignment alignment) { _alignment = alignment; }

 private:
  std::string _text;                                 ///< UTF-8 text; "\n" breaks lines.
  float _fontSize = 36.0f;                           ///< Glyph height, canvas units, default 36.
  TextAlignment _alignment = TextAlignment::Center;  ///< Placement inside the rectangle, default Center.
};

}  // namespace engine
