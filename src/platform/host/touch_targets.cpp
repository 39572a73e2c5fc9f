/*
 * Measures a scene's buttons against a finger-sized minimum and the screen's safe area, then words
 * the result as one log line. The density is an input throughout: it can be parsed from text,
 * turns the millimetre minimum into pixels, and is passed again when the report is described.
 * Nothing is kept between calls; the report carries all findings.
 */
#include "platform/host/touch_targets.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/core/charconv.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace platform {

float PixelsForMillimetres(float millimetres, float dpi) {
  return dpi > 0 ? millimetres * dpi / 25.4f : 0.0f;
}

std::optional<float> ParseScreenDensity(std::string_view text) {
  float value = 0;
  // Fixed format stops at an exponent, so "1e3" leaves text unread and is refused by the end check
  // below.
  const auto [end, ec] = FromChars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // from_chars reads "inf" and "nan" as well: only a finite density in range is one.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0 ||
      value > kMaxScreenDpi)
    return std::nullopt;
  return value;
}

TouchTargetReport CheckTouchTargets(const Scene& scene, float dpi, const Rect& safeArea) {
  TouchTargetReport report;
  const float needed = PixelsForMillimetres(kTouchTargetMillimetres, dpi);
  // A pixel of rounding on either side is no fault of the layout.
  constexpr float kSlack = 1.0f;
  for (Button* button : scene.FindComponents<Button>()) {
    if (!button->isActiveAndEnabled() || !button->interactable()) continue;
    const RectTransform* rt = button->rectTransform();
    // A button without a rect transform or a parent canvas is skipped and not counted.
    const Canvas* canvas = rt ? rt->sceneObject().GetComponentInParent<Canvas>() : nullptr;
    // World-space buttons have no fixed size on the screen.
    if (!canvas || canvas->rootCanvas()->renderMode == CanvasRenderMode::WorldSpace) continue;
    const Rect r = rt->screenRect();
    const float side = std::min(r.width, r.height);
    if (side <= 0) continue;  // folded away
    ++report.buttons;
    const std::string& name = button->sceneObject().name;
    // At 160 dpi, 9 mm is about 56.7 pixels, so a 40 pixel side is listed and asks for a scale of
    // about 1.42. The side is above 0 here, which keeps the division valid.
    if (needed > 0 && side + kSlack < needed) {
      report.small.push_back(name);
      report.neededScale = std::max(report.neededScale, needed / side);
    }
    // Tested even when the density is unknown, and one button can land in both lists.
    if (r.x + kSlack < safeArea.x || r.y + kSlack < safeArea.y ||
        r.x + r.width > safeArea.x + safeArea.width + kSlack ||
        r.y + r.height > safeArea.y + safeArea.height + kSlack)
      report.unsafe.push_back(name);
  }
  return report;
}

std::string DescribeTouchTargets(const TouchTargetReport& report, float dpi) {
  std::ostringstream out;
  out << "touch targets";
  // Adding a half before the cast rounds to the nearest whole number: 159.6 prints as 160.
  if (dpi > 0)
    out << " at " << static_cast<int>(dpi + 0.5f) << " dpi";
  else
    out << " (screen density unknown)";
  out << ": " << report.buttons << " buttons";
  if (!report.small.empty()) {
    out << ", " << report.small.size() << " under " << kTouchTargetMillimetres << " mm (";
    for (std::size_t i = 0; i < report.small.size(); ++i) out << (i ? ", " : "") << report.small[i];
    out << "; the interface would need " << report.neededScale << " times its size)";
  }
  if (!report.unsafe.empty()) {
    out << ", " << report.unsafe.size() << " outside the safe area (";
    for (std::size_t i = 0; i < report.unsafe.size(); ++i) out << (i ? ", " : "") << report.unsafe[i];
    out << ")";
  }
  if (report.small.empty() && report.unsafe.empty()) out << ", all large enough and clear of the edges";
  return out.str();
}

}  // namespace platform
