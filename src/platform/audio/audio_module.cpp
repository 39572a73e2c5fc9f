/*
 * Makes the audio components known to the component registry and teaches Resources to turn .wav,
 * .ogg and .flac files into clips, treating damaged sound data differently in a running game and
 * in a content check.
 */
#include "platform/audio/audio_module.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/content/resource_store.h"
#include "platform/content/resources.h"
#include "platform/core/component_registry.h"
#include "platform/core/log.h"

namespace platform {

void RegisterAudioComponents() {
  ComponentRegistry::Register<AudioSource>();
  ComponentRegistry::Register<AudioListener>();
  Resources::RegisterLoader<AudioClip>({".wav", ".ogg", ".flac"}, [](const AssetFile& f, std::string& error) {
    auto bytes = f.ReadAll();
    if (!bytes) {
      error = "cannot be read";
      return std::shared_ptr<AudioClip>();
    }
    std::string warning;
    auto clip = AudioClip::Decode(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), error, warning);
    if (clip && !warning.empty()) {
      // The game plays what could be read; the content checker wants the whole sound.
      if (f.store && f.store->checking()) {
        // While checking, the warning becomes the error and the clip is dropped, so damage that
        // the game would only log counts as a failed load.
        error = warning;
        return std::shared_ptr<AudioClip>();
      }
      LogLine(f.display, ": ", warning, "; the clip keeps what could be read");
    }
    return clip;
  });
}

}  // namespace platform
