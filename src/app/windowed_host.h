#pragma once
// The window host: the game in an SDL window with the OpenGL renderer, the picture presented
// after every frame. For --screenshot runs the window is hidden on SDL's offscreen driver (no
// display needed), frames are a fixed 1/60 s as in headless runs, and after frame --frames
// (else the first) the picture is written as a PNG and the run stops. Otherwise the window opens
// as tall as the display allows, in the screen's portrait shape, and can be resized or made
// full screen (F11); the game follows the drawable's size.

#include <chrono>
#include <memory>
#include <optional>

#include "app/host.h"
#include "app/options.h"

namespace app {

/// The window (in window units) for a display whose usable area is the given size: the screen's
/// shape, as large as fits in nine tenths of it. nullopt for an empty area.
std::optional<ScreenSize> WindowSizeForDisplay(ScreenSize shape, int usableWidth, int usableHeight);
/// The same for the display the window opens on; nullopt when SDL cannot tell.
std::optional<ScreenSize> FitToDisplay(ScreenSize shape);

/// Still screens (AppLifeHooks::stillScreen) are drawn a frame every kStillScreenStep, from
/// kFullRateAfterInput after the player's last touch, click or key on; the race, and any screen
/// the player is acting on, at the display's rate.
inline constexpr std::chrono::milliseconds kStillScreenStep{50};
inline constexpr std::chrono::milliseconds kFullRateAfterInput{1000};
/// Whether a frame waits for the low rate.
bool DrawsAtTheLowRate(bool stillScreen, std::chrono::steady_clock::duration sinceInput);

/// nullptr when no window can be opened (no display, no OpenGL 3.3); the reason is logged.
std::unique_ptr<Host> MakeWindowedHost(const RunContext& context);

}  // namespace app
