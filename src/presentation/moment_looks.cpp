/*
 * Drives two frame-by-frame animations on interface objects. Both start over in OnEnable, advance
 * an elapsed time in OnUpdate by the unscaled frame time, and take back what they changed in
 * OnDisable. Pulse writes the object's scale and remembers the last value it wrote, so it can tell
 * its own change from someone else's. ConfettiBurst creates child objects, moves them by simple
 * physics kept in its own piece list, and destroys them when their time is up or the screen goes.
 */
#include "presentation/moment_looks.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "presentation/setting_manager.h"
#include "publisher/kv_manager.h"

namespace game {

// ---- Pulse ------------------------------------------------------------------------------------

void Pulse::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "delay", delay);
  Field(v, "period", period);
  Field(v, "amount", amount);
}

// Squares half a sine wave, so the swell is smooth where one breath meets the next. With a period
// of 1.1, t = 0.275 gives 0.5 and t = 0.55 the full 1. The negated test also turns away a NaN
// period, and no period of zero reaches fmod.
float Pulse::Breath(float t, float breathSeconds) {
  if (!(breathSeconds > 0) || t <= 0) return 0;
  const float s = std::sin(3.1415927f * std::fmod(t, breathSeconds) / breathSeconds);
  return s * s;
}

void Pulse::OnEnable() {
  KVBehaviour::OnEnable();
  _rest = _written = transform().localScale();
  _elapsed = 0;
  _breathing = false;
  _done = KVManager::MotionReduced(kvManager().Get());
}

// The rest size goes back just when the scale is still the last one written; a size set by other
// code in between stays.
void Pulse::Rest() {
  if (_breathing && transform().localScale() == _written) transform().SetLocalScale(_rest);
  _breathing = false;
}

void Pulse::OnDisable() {
  Rest();
  KVBehaviour::OnDisable();
}

void Pulse::OnUpdate() {
  if (_done) return;
  const platform::Button* button = sceneObject().GetComponent<platform::Button>();
  // A press ends the breathing for this showing; so does someone else taking the size over.
  if ((button && button->pressed()) || (_breathing && transform().localScale() != _written)) {
    Rest();
    _done = true;
    return;
  }
  _elapsed += platform::Time::unscaledDeltaTime();
  if (_elapsed < delay) return;
  _breathing = true;
  // Scaled from the rest size and not from the current one, so breaths don't add up: at the top of
  // a breath the default amount gives 1.07 times the rest size.
  _written = _rest * (1 + amount * Breath(_elapsed - delay, period));
  transform().SetLocalScale(_written);
}

// ---- ConfettiBurst ----------------------------------------------------------------------------

void ConfettiBurst::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "sprite", sprite);
  Field(v, "colors", colors);
  Field(v, "count", count);
  Field(v, "lifetime", lifetime);
  Field(v, "pieceSize", pieceSize);
  Field(v, "speedMin", speedMin);
  Field(v, "speedMax", speedMax);
  Field(v, "gravity", gravity);
}

void ConfettiBurst::OnEnable() {
  KVBehaviour::OnEnable();
  Clear();
  _elapsed = 0;
  if (KVManager::MotionReduced(kvManager().Get())) return;
  std::uniform_real_distribution<float> unit(0, 1);
  const int n = std::max(0, count);
  const platform::RectTransform* area = platform::RectTransform::Of(&transform());
  const float halfWidth = area ? area->rect().width * 0.5f : 600.0f;
  for (int i = 0; i < n; ++i) {
    platform::SceneObject* o = scene().CreateObjectWith<platform::RectTransform>("Confetti", &transform());
    auto* rect = static_cast<platform::RectTransform*>(&o->transform());
    rect->SetLayout({0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0}, pieceSize);
    auto* image = o->AddComponent<platform::Image>();
    image->sprite = sprite;
    image->raycastTarget = false;
    if (!colors.empty()) image->color = colors[static_cast<std::size_t>(i) % colors.size()];
    // Two party poppers at the bottom corners, firing up and in towards the middle.
    const float side = i % 2 == 0 ? -1.0f : 1.0f;
    // Even pieces start at the right corner and lean left, odd ones the reverse. The lean is 0.2
    // to 0.65 radians off straight up, so an even piece flies at about 101 to 127 degrees.
    const float angle = 1.5707964f - side * (0.2f + 0.45f * unit(_random));
    const float speed = speedMin + (speedMax - speedMin) * unit(_random);
    const platform::Vec2 start{-side * (halfWidth - 40), -10};
    _pieces.push_back({rect,
                       image,
                       start,
                       {std::cos(angle) * speed, std::sin(angle) * speed},
                       (unit(_random) * 2 - 1) * 720,
                       unit(_random) * 360});
  }
}

void ConfettiBurst::Clear() {
  for (const Piece& p : _pieces)
    if (platform::RectTransform* r = p.rect.Get()) scene().Destroy(&r->sceneObject());
  _pieces.clear();
}

void ConfettiBurst::OnDisable() {
  Clear();
  KVBehaviour::OnDisable();
}

void ConfettiBurst::OnUpdate() {
  if (_pieces.empty()) return;
  const float dt = platform::Time::unscaledDeltaTime();
  _elapsed += dt;
  if (_elapsed >= lifetime) {
    Clear();
    return;
  }
  // The last third of its life a ribbon fades out.
  const float fade = std::clamp((lifetime - _elapsed) / (lifetime / 3), 0.0f, 1.0f);
  for (Piece& p : _pieces) {
    p.velocity.y -= gravity * dt;
    // Capping the loss at 1 keeps a very long frame from turning the velocity round.
    p.velocity *= 1 - std::min(1.0f, 0.6f * dt);  // the air slows paper down
    p.position += p.velocity * dt;
    p.angle += p.spin * dt;
    if (platform::RectTransform* r = p.rect.Get()) {
      r->SetAnchoredPosition(p.position);
      // A ribbon turning over shows its edge: its height follows the turn.
      const float flip = std::cos(p.angle * 0.0174533f);
      r->SetLocalScale({1, std::max(0.35f, std::fabs(flip)), 1});
      r->SetLocalEulerAngles({0, 0, p.angle * 0.5f});
    }
    if (platform::Image* i = p.image.Get()) i->fadeAlpha = fade;
  }
}

}  // namespace game
