#include "run/swim_pose.h"

#include <algorithm>

#include "base/game_flow.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "summon/dino.h"
#include "summon/summon_manager.h"

namespace game {

void SwimPose::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "sink", sink);
  Field(v, "sinkSpeed", sinkSpeed);
}

void SwimPose::OnTriggerEnter(platform::Collider& other) {
  if (!other.CompareTag("Player")) return;
  GameFlow* g = GameFlow::Registered();
  SummonManager* summon = g ? g->Summons() : nullptr;
  Dino* dino = summon ? summon->currentDino.Get() : nullptr;
  if (!dino || dino->dinoType != DinoType::Swim) return;
  _body = platform::Ref<platform::Transform>(&dino->transform());
  _swimmer = platform::Ref<platform::Transform>(&other.transform());
  _wasOver = false;
}

void SwimPose::OnLateUpdate() {
  platform::Transform* body = _body.Get();
  platform::Transform* swimmer = _swimmer.Get();
  if (!body || !swimmer) return;
  const auto* box = sceneObject().GetComponent<platform::BoxCollider>();
  const bool over = box && box->FootprintContains(swimmer->position());
  // The body rides at the controller's height on land (local y 0, as the race sets it).
  const float target = over ? -sink : 0.0f;
  platform::Vec3 p = body->localPosition();
  const float step = sinkSpeed * platform::Time::deltaTime();
  p.y = p.y < target ? std::min(p.y + step, target) : std::max(p.y - step, target);
  body->SetLocalPosition(p);
  // The collider touches the volume before its middle is over the box: the swimmer is let go
  // once it has been over the water and is back up beyond it.
  _wasOver = _wasOver || over;
  if (_wasOver && !over && p.y == 0.0f) {
    _body = {};
    _swimmer = {};
  }
}

}  // namespace game
