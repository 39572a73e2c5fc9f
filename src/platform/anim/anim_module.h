#pragma once
// Registration of the animation types for the component registry.

namespace platform {

/// Registers Animator. Safe to call more than once.
void RegisterAnimComponents();

}  // namespace platform
