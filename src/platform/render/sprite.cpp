#include "platform/render/sprite.h"

namespace platform {

Vec4 Sprite::UvRect() const {
  const Texture* t = texture.Get();
  if (!t || t->width() == 0 || t->height() == 0) return {0, 0, 1, 1};
  const float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
  return {rect.x / w, rect.y / h, (rect.x + rect.width) / w, (rect.y + rect.height) / h};
}

Vec2 Sprite::WorldSize() const {
  const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  return {rect.width / ppu, rect.height / ppu};
}

std::shared_ptr<Sprite> Sprite::Whole(std::shared_ptr<Texture> texture) {
  auto s = std::make_shared<Sprite>();
  if (texture) {
    s->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    s->name = texture->name;
    s->path = texture->path;
  }
  s->texture = AssetRef<Texture>(std::move(texture));
  return s;
}

}  // namespace platform
