#include "platform/render/render_module.h"

#include "platform/content/resources.h"
#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/render/font_file.h"
#include "platform/render/line_renderers.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/render/texture_scroll.h"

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

// A ".sprite" file holds sprite settings (see Sprite::Parse); a bare ".png" is a sprite of the
// whole picture. Either way the picture comes from the store reading the sprite.
std::shared_ptr<Sprite> LoadSprite(const AssetFile& f, std::string& error) {
  if (f.file.extension() == ".png") {
    auto tex = f.Load<Texture>(f.path);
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
  return Sprite::Parse(
      *text, f.path, [&f](std::string_view path) { return f.Load<Texture>(path); }, error);
}

std::shared_ptr<Material> LoadMaterial(const AssetFile& f, std::string& error) {
  auto text = f.ReadAll();
  if (!text) {
    error = "cannot be read";
    return nullptr;
  }
  return Material::Parse(
      *text, f.display, [&f](std::string_view path) { return f.Load<Texture>(path); }, error);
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
  ComponentRegistry::Register<TextureScroll>();
  // Materials and meshes have extensions of their own: plain ".json" files are read by every
  // loader that claims ".json" (configuration, language tables) when content is checked.
  Resources::RegisterLoader<Texture>({".png"}, &LoadTexture);
  Resources::RegisterLoader<Sprite>({".sprite", ".png"}, &LoadSprite);
  Resources::RegisterLoader<Material>({".mat"}, &LoadMaterial);
  Resources::RegisterLoader<Mesh>({".mesh"}, &LoadMesh);
  Resources::RegisterLoader<FontFile>(
      {".ttf"}, [](const AssetFile& f, std::string& error) -> std::shared_ptr<FontFile> {
        auto bytes = f.ReadAll();
        if (!bytes) {
          error = "cannot be read";
          return nullptr;
        }
        return FontFile::FromBytes(*bytes, error);
      });
}

}  // namespace platform
