/*
 * Loads an image's sprite and fill settings and keeps the fill amount within 0 to 1.
 */
#include "engine/Ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Content/FieldReader.h"

namespace engine {

std::span<const std::string_view> EnumNames(ImageType) {
  static constexpr std::array<std::string_view, 2> kNames = {"Simple", "Filled"};
  return kNames;
}
std::span<const std::string_view> EnumNames(FillMethod) {
  static constexpr std::array<std::string_view, 3> kNames = {"Horizontal", "Vertical", "Radial360"};
  return kNames;
}

void Image::Load(FieldReader& r) {
  Graphic::Load(r);
  r.Field("_sprite", _sprite);
  r.Field("_type", _type);
  r.Field("_fillMethod", _fillMethod);
  r.Field("_fillAmount", _fillAmount, Limit::Range(0, 1));
  r.Field("_fillClockwise", _fillClockwise);
  // Passes the loaded value through the setter, so content and code obey the same rule.
  SetFillAmount(_fillAmount);
}

// The NaN test must be separate: comparisons with NaN are false, so std::clamp would hand it back
// unchanged.
void Image::SetFillAmount(float amount) {
  // NaN (a 0/0 progress) shows empty rather than poisoning the renderer.
  _fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace engine
