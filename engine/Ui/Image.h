#pragma once
// A sprite drawn over its RectTransform, tinted by its colour. A filled image shows only
// `_fillAmount` of the sprite, cut along `_fillMethod` (progress bars, radial timers).

#include <span>
#include <string>
#include <string_view>

#include "engine/Ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
std::span<const std::string_view> EnumNames(ImageType);
std::span<const std::string_view> EnumNames(FillMethod);

class Image : public Graphic {
 public:
  void Load(FieldReader& r) override;

  const std::string& Sprite() const { return _sprite; }
  void SetSprite(std::string sprite) { _sprite = std::move(sprite); }
  ImageType Type() const { return _type; }
  void SetType(ImageType type) { _type = type; }
  FillMethod GetFillMethod() const { return _fillMethod; }
  void SetFillMethod(FillMethod method) { _fillMethod = method; }
  float FillAmount() const { return _fillAmount; }
  void SetFillAmount(float amount);  // clamped to 0..1
  bool FillClockwise() const { return _fillClockwise; }
  void SetFillClockwise(bool clockwise) { _fillClockwise = clockwise; }

 private:
  std::string _sprite;                  ///< Sprite name (an icon of the content); empty draws a plain rectangle.
  ImageType _type = ImageType::Simple;  ///< Whole sprite, or filled by `_fillAmount`.
  FillMethod _fillMethod =
      FillMethod::Horizontal;  ///< Horizontal: from the left; Vertical: from the bottom; Radial360: from the top.
  float _fillAmount = 1.0f;    ///< Shown fraction of a filled image, 0..1, default 1.
  bool _fillClockwise = true;  ///< Direction of a radial fill.
};

}  // namespace engine
