/*
 * Ties UI component classes to the strings content names them by. Changing a string cuts off
 * content that still uses the old one, and a new component needs its own line here.
 */
#include "engine/Ui/UiTypes.h"

#include "engine/Content/ComponentRegistry.h"
#include "engine/Ui/Button.h"
#include "engine/Ui/Canvas.h"
#include "engine/Ui/CanvasGroup.h"
#include "engine/Ui/Image.h"
#include "engine/Ui/RectTransform.h"
#include "engine/Ui/Text.h"

namespace engine {

void RegisterUiTypes(ComponentRegistry& registry) {
  registry.RegisterComponent<RectTransform>("RectTransform");
  registry.RegisterComponent<Canvas>("Canvas");
  registry.RegisterComponent<CanvasGroup>("CanvasGroup");
  registry.RegisterComponent<Image>("Image");
  registry.RegisterComponent<Text>("Text");
  registry.RegisterComponent<Button>("Button");
}

}  // namespace engine
