#pragma once
// Registration of the view types for the component registry.

namespace platform {

/// Registers Camera, VirtualCamera, FramingBody, PerlinNoise and CameraBrain. Safe to call more
/// than once.
void RegisterViewComponents();

}  // namespace platform
