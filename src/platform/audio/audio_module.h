#pragma once

namespace platform {

/// Registers AudioSource and AudioListener with the component registry and the ".wav" loader
/// of AudioClip with Resources. Safe to call more than once.
void RegisterAudioComponents();

}  // namespace platform
