#pragma once

namespace platform {

/// Registers ParticleSystem and ParticleSystemRenderer with the component registry. Safe to
/// call more than once.
void RegisterFxComponents();

}  // namespace platform
