// The JSON settings files of the engine's own assets: sprite settings (".sprite") and the layer
// table (layers.json). Every input goes through both; none may crash, hang or throw, and a
// sprite that loads holds values of the types it promises.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/layers.h"
#include "platform/core/log.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (platform::Log::SetQuiet(true), true);
  (void)quiet;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  // Any path names a picture, so that the values after "texture" are reached too.
  if (auto sprite = platform::Sprite::Parse(
          text, "Sprites/Fuzz", [](std::string_view) { return platform::Texture::White(); }, error)) {
    if (!(sprite->pixelsPerUnit > 0)) __builtin_trap();
    if (!sprite->texture.Get()) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();  // a refused sprite always says why
  }
  platform::LayerTable layers;
  std::vector<platform::ContentError> errors;
  layers.Parse(text, "layers.json", errors);
  for (int i = 0; i < platform::LayerTable::kCount; ++i)
    if (const std::string& name = layers.LayerToName(i); !name.empty() && layers.NameToLayer(name) != i)
      __builtin_trap();  // a name belongs to one layer
  return 0;
}
