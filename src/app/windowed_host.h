#pragma once
// The window host: the game in an SDL window with the OpenGL renderer, the picture presented
// after every frame. For --screenshot runs the window is hidden on SDL's offscreen driver (no
// display needed), frames are a fixed 1/60 s as in headless runs, and after frame --frames
// (else the first) the picture is written as a PNG and the run stops.

#include <memory>

#include "app/host.h"

namespace app {

/// nullptr when no window can be opened (no display, no OpenGL 3.3); the reason is logged.
std::unique_ptr<Host> MakeWindowedHost(const RunContext& context);

}  // namespace app
