/*
 * Fills the component registry with the interface types in a single call, which has to come before
 * content that names them is loaded. A new interface component needs its header included here and
 * its own line in the function.
 */
#include "platform/ui/ui_components.h"

#include "platform/core/component_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/press_feel.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/world_text.h"

namespace platform {

void RegisterUiComponents() {
  ComponentRegistry::Register<RectTransform>();
  ComponentRegistry::Register<Canvas>();
  ComponentRegistry::Register<CanvasScaler>();
  ComponentRegistry::Register<Image>();
  ComponentRegistry::Register<Text>();
  ComponentRegistry::Register<Button>();
  ComponentRegistry::Register<WorldText>();
  ComponentRegistry::Register<PressScale>();
  ComponentRegistry::Register<FadeIn>();
}

}  // namespace platform
