#pragma once
// Touch targets: how large the interface's buttons are on the real screen, and whether they keep
// out of the screen's unsafe edges (a notch, rounded corners, the system's gesture strip).
//
// A finger needs about 9 mm (48 dp) to hit a button reliably. The screen's density says how many
// pixels that is; CheckTouchTargets lists the shown buttons that are smaller, or that reach out of
// the safe area, and says by how much the interface would have to grow for the smallest one.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/rect.h"

namespace platform {

class Scene;

inline constexpr float kTouchTargetMillimetres = 9.0f;

/// Pixels across `millimetres` on a screen of `dpi` dots per inch; 0 when the density is unknown.
float PixelsForMillimetres(float millimetres, float dpi);

/// The highest density a screen is taken to have; a stated one above it is a typing mistake.
inline constexpr float kMaxScreenDpi = 10000.0f;

/// A density written by hand (STRANDSAUR_DPI): a plain number above 0 and up to kMaxScreenDpi,
/// nothing else in the text; none for anything else ("inf", "nan", "-5", "300dpi").
std::optional<float> ParseScreenDensity(std::string_view text);

struct TouchTargetReport {
  int buttons = 0;                  // shown, interactable buttons on screen-space canvases
  std::vector<std::string> small;   // under kTouchTargetMillimetres on the short side
  std::vector<std::string> unsafe;  // reaching out of the safe area
  /// How much the interface would have to grow for every button to reach the size (1 when none
  /// is too small or the density is unknown).
  float neededScale = 1;
};

/// `dpi` in the screen pixels the interface draws in (0: unknown, nothing counts as small);
/// `safeArea` in the same pixels, origin bottom left.
TouchTargetReport CheckTouchTargets(const Scene& scene, float dpi, const Rect& safeArea);

/// One log line for the report ("touch targets at 160 dpi: ...").
std::string DescribeTouchTargets(const TouchTargetReport& report, float dpi);

}  // namespace platform
