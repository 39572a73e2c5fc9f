#include "platform/render/gradient.h"

#include <algorithm>

namespace platform {
namespace {

// Evaluates one channel set over unsorted keys: value of the key pair around t.
template <class Key, class Value, class Get>
Value EvaluateKeys(const std::vector<Key>& keys, float t, GradientMode mode, Get get, Value none) {
  if (keys.empty()) return none;
  const Key* below = nullptr;  // latest key at or before t
  const Key* above = nullptr;  // earliest key after t
  const Key* first = &keys[0];
  const Key* last = &keys[0];
  const std::size_t n = keys.size();
  bool sorted = true;
  for (std::size_t i = 1; i < n && sorted; ++i) sorted = keys[i - 1].time <= keys[i].time;
  if (sorted) {
    // Keys in time order, as authored: the pair around t is where the times pass t. Every
    // particle of an effect asks this every frame.
    std::size_t i = 0;
    while (i < n && keys[i].time <= t) ++i;
    if (i > 0) below = &keys[i - 1];
    if (i < n) above = &keys[i];
    last = &keys[n - 1];
  } else {
    for (const Key& k : keys) {
      if (k.time < first->time) first = &k;
      if (k.time >= last->time) last = &k;
      if (k.time <= t && (!below || k.time >= below->time)) below = &k;
      if (k.time > t && (!above || k.time < above->time)) above = &k;
    }
  }
  if (!below) return get(*first);
  if (!above) return get(*last);
  if (mode == GradientMode::Fixed) return get(below->time == t ? *below : *above);
  const float span = above->time - below->time;
  const float f = span > 0 ? (t - below->time) / span : 1.0f;
  const Value a = get(*below), b = get(*above);
  return a + (b - a) * f;
}

}  // namespace

Color Gradient::Evaluate(float t) const {
  t = std::clamp(t, 0.0f, 1.0f);
  const Vec3 rgb = EvaluateKeys(
      colorKeys, t, mode, [](const GradientColorKey& k) { return Vec3(k.color.r, k.color.g, k.color.b); },
      Vec3(1, 1, 1));
  const float a = EvaluateKeys(
      alphaKeys, t, mode, [](const GradientAlphaKey& k) { return k.alpha; }, 1.0f);
  return {rgb.x, rgb.y, rgb.z, a};
}

Gradient Gradient::TwoColor(const Color& from, const Color& to) {
  Gradient g;
  g.colorKeys = {{from, 0}, {to, 1}};
  g.alphaKeys = {{from.a, 0}, {to.a, 1}};
  return g;
}

}  // namespace platform
