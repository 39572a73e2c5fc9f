#include "platform/render/texture_scroll.h"

#include <cmath>

#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace platform {

void TextureScroll::OnUpdate() {
  if (speed == Vec2(0)) return;
  auto* r = sceneObject().GetComponent<Renderer>();
  Material* m = r ? r->material() : nullptr;
  if (!m) return;
  // Kept within one repeat: the offset of a level played for an hour stays as exact as at its start.
  const Vec2 o = m->mainTextureOffset() + speed * Time::deltaTime();
  m->SetMainTextureOffset(o - glm::floor(o));
}

}  // namespace platform
