/*
 * Shows on a ball the symbol that belongs to its colour and keeps it facing the camera. Show looks
 * the colour up in the registered palette and uses the slot found as the index into symbols, so
 * both lists must share one order. The slot is remembered, with -1 for nothing shown, and late
 * updates re-place the symbol only while one is shown.
 */
#include "dna/ball_symbol.h"

#include <string>

#include "base/camera_rig.h"
#include "base/palette_source.h"
#include "platform/content/content_checks.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/view/camera.h"

namespace game {

void BallSymbol::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "symbols", symbols);
}

void BallSymbol::CheckContent(platform::ContentChecks& checks) const {
  if (!sceneObject().GetComponent<platform::SpriteRenderer>())
    checks.Error("", "a BallSymbol draws through a SpriteRenderer on its own object, found none");
  for (std::size_t i = 0; i < symbols.size(); ++i)
    if (!symbols[i].Get()) checks.Error("symbols", "symbol " + std::to_string(i) + " is not set");
}

void BallSymbol::Show(const platform::Color& color) {
  auto* sr = sceneObject().GetComponent<platform::SpriteRenderer>();
  if (!sr) return;
  int slot = -1;
  if (const PaletteSource* p = PaletteSource::Registered()) {
    const std::vector<platform::Color>& palette = p->Palette();
    // The first equal slot wins. The comparison uses the colour's own equality, so pass a colour
    // taken from the palette.
    for (std::size_t i = 0; i < palette.size() && slot < 0; ++i)
      if (palette[i] == color) slot = static_cast<int>(i);
  }
  // No player, an unknown colour, a short list and an unset symbol all end here and hide the
  // renderer. The negative test must come first, before the slot is used as an index.
  if (slot < 0 || static_cast<std::size_t>(slot) >= symbols.size() || !symbols[slot].Get()) {
    _shownSlot = -1;
    sr->SetEnabled(false);
    return;
  }
  _shownSlot = slot;
  sr->sprite = symbols[slot];
  sr->SetEnabled(true);
  // Placed at once, so the symbol does not wait for the next late update at its old pose.
  FaceCamera();
}

void BallSymbol::OnLateUpdate() {
  if (_shownSlot >= 0) FaceCamera();
}

void BallSymbol::FaceCamera() {
  const CameraRig* rig = CameraRig::Registered();
  const platform::Camera* camera = rig ? rig->ViewCamera() : nullptr;
  const platform::Transform* ball = transform().parent();
  if (!camera || !ball) return;
  const platform::Quat view = camera->transform().rotation();
  // The built-in sphere is 1 across: its surface lies half the ball's scale from its centre.
  // The symbol sits just outside it, so that the ball never hides it.
  const float radius = 0.5f * ball->lossyScale().x * SURFACE_OFFSET;
  // Subtracting the viewing direction moves the symbol from the ball's centre towards the camera.
  // Only the x scale is read, so the ball is taken to be scaled evenly.
  transform().SetPositionAndRotation(ball->position() - (view * platform::axis::kForward) * radius, view);
}

}  // namespace game
