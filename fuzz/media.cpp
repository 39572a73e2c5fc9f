// The decoders of files a player's install could hold broken: sound clips (WAV, FLAC, Ogg Vorbis,
// read through libsndfile from memory), PNG pictures and the
// JSON of materials and meshes. Every input goes through all four; none may crash or hang.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (platform::Log::SetQuiet(true), true);
  (void)quiet;
  const std::span<const std::uint8_t> bytes(data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error, warning;
  if (auto clip = platform::AudioClip::Decode(bytes, error, warning))
    if (clip->samples.size() % static_cast<std::size_t>(clip->channels) != 0) __builtin_trap();
  if (auto tex = platform::Texture::DecodeOrError(bytes, error))
    if (tex->pixels().size() != static_cast<std::size_t>(tex->width()) * tex->height() * 4) __builtin_trap();
  platform::Material::Parse(
      text, "fuzz.mat", [](std::string_view) { return nullptr; }, error);
  if (auto mesh = platform::Mesh::Parse(text, error))
    for (std::uint32_t i : mesh->indices)
      if (i >= mesh->positions.size()) __builtin_trap();
  return 0;
}
