#include "platform/render/render_module.h"

#include <nlohmann/json.hpp>

#include "platform/content/resources.h"
#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/render/line_renderers.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"

namespace platform {
namespace {

std::shared_ptr<Texture> LoadTexture(const AssetFile& f, std::string& error) {
  auto bytes = f.ReadAll();
  if (!bytes) {
    error = "cannot be read";
    return nullptr;
  }
  return Texture::DecodeOrError(
      std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), error);
}

// A ".sprite" file: {"texture": "Sprites/Atlas", "rect": [x, y, w, h], "pivot": [x, y],
// "border": [left, bottom, right, top], "pixelsPerUnit": 100}; every key optional, the texture
// defaulting to the picture of the same path. A bare ".png" is a sprite of the whole picture.
std::shared_ptr<Sprite> LoadSprite(const AssetFile& f, std::string& error) {
  if (f.file.extension() == ".png") {
    auto tex = Resources::Load<Texture>(f.path);
    if (!tex) {
      error = "cannot be read as a picture";
      return nullptr;
    }
    return Sprite::Whole(std::move(tex));
  }
  auto text = f.ReadAll();
  if (!text) {
    error = "cannot be read";
    return nullptr;
  }
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "expected a JSON object of sprite settings";
    return nullptr;
  }
  const std::string texPath = doc.value("texture", f.path);
  auto tex = Resources::Load<Texture>(texPath);
  if (!tex) {
    error = "texture \"" + texPath + "\" not found";
    return nullptr;
  }
  auto sprite = Sprite::Whole(tex);
  auto numbers = [&](const char* key, float* out, std::size_t n) {
    auto it = doc.find(key);
    if (it == doc.end()) return;
    if (!it->is_array() || it->size() != n) {
      LogLine(f.display, ": key \"", key, "\" expects ", n, " numbers; skipped");
      return;
    }
    for (std::size_t i = 0; i < n; ++i)
      if ((*it)[i].is_number()) out[i] = (*it)[i].get<float>();
  };
  float rect[4] = {sprite->rect.x, sprite->rect.y, sprite->rect.width, sprite->rect.height};
  numbers("rect", rect, 4);
  sprite->rect = {rect[0], rect[1], rect[2], rect[3]};
  numbers("pivot", &sprite->pivot.x, 2);
  numbers("border", &sprite->border.x, 4);
  if (auto it = doc.find("pixelsPerUnit"); it != doc.end() && it->is_number() && it->get<float>() > 0)
    sprite->pixelsPerUnit = it->get<float>();
  return sprite;
}

std::shared_ptr<Material> LoadMaterial(const AssetFile& f, std::string& error) {
  auto text = f.ReadAll();
  if (!text) {
    error = "cannot be read";
    return nullptr;
  }
  return Material::Parse(
      *text, f.display, [](std::string_view path) { return Resources::Load<Texture>(path); }, error);
}

std::shared_ptr<Mesh> LoadMesh(const AssetFile& f, std::string& error) {
  auto text = f.ReadAll();
  if (!text) {
    error = "cannot be read";
    return nullptr;
  }
  return Mesh::Parse(*text, error);
}

}  // namespace

void RegisterRenderComponents() {
  ComponentRegistry::Register<MeshRenderer>();
  ComponentRegistry::Register<SkinnedMeshRenderer>();
  ComponentRegistry::Register<LineRenderer>();
  ComponentRegistry::Register<TrailRenderer>();
  ComponentRegistry::Register<SpriteRenderer>();
  // Materials and meshes have extensions of their own: plain ".json" files are read by every
  // loader that claims ".json" (configuration, language tables) when content is checked.
  Resources::RegisterLoader<Texture>({".png"}, &LoadTexture);
  Resources::RegisterLoader<Sprite>({".sprite", ".png"}, &LoadSprite);
  Resources::RegisterLoader<Material>({".mat"}, &LoadMaterial);
  Resources::RegisterLoader<Mesh>({".mesh"}, &LoadMesh);
}

}  // namespace platform
