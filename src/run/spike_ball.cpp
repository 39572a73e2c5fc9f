/*
 * Starts two endless tweens on a spike ball, a spin and a pulsing size.
 */
#include "run/spike_ball.h"

#include "platform/tween/transform_tweens.h"

namespace game {

void SpikeBall::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "rotationSpeed", rotationSpeed);
  Field(v, "addedScale", addedScale);
  Field(v, "scaleduration", scaleduration);
}

void SpikeBall::OnStart() {
  platform::Transform& t = transform();
  // One loop lasts a second, so the field counts turns per second: 0.5 gives 180 degrees.
  platform::TweenRotateBy(t, {0, rotationSpeed * 360, 0}, 1)
      .SetEase(platform::Ease::Linear)
      .SetLoops(-1, platform::LoopType::Restart);
  const platform::Vec3 rest = t.localScale();
  // With rest scale 2 and addedScale 0.5 the size swings between 2 and 2.5, without a jump.
  platform::TweenScale(t, rest + platform::Vec3(1, 1, 1) * addedScale, scaleduration)
      .SetEase(platform::Ease::Linear)
      .SetLoops(-1, platform::LoopType::Yoyo);
}

}  // namespace game
