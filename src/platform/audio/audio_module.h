#pragma once

namespace platform {

/// Registers AudioSource and AudioListener with the component registry and the loader of
/// AudioClip (".wav", ".ogg" and ".flac" files) with Resources. Safe to call more than once.
void RegisterAudioComponents();

}  // namespace platform
