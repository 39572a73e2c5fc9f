/*
 * Registers the component classes of the run, from the camera and the player to the hazards and
 * the finish line, with the platform's ComponentRegistry. Each class is passed as a template
 * argument, so its header is included above. A component added to the run needs both its include
 * and its own line in the list.
 */
#include "run/run_components.h"

#include "platform/core/component_registry.h"
#include "run/breakable_object.h"
#include "run/cam.h"
#include "run/dino_behavior_controller.h"
#include "run/finish_line.h"
#include "run/flame_cycle.h"
#include "run/ghost_runner.h"
#include "run/hazard.h"
#include "run/hoop.h"
#include "run/mvt_controller.h"
#include "run/obstacle.h"
#include "run/player.h"
#include "run/spike_ball.h"
#include "run/swim_pose.h"
#include "run/turret_flame.h"
#include "run/water.h"

namespace game {

// The only effect is on the registry, so this has to run before these types are looked up there.
void RegisterRunComponents() {
  platform::ComponentRegistry::Register<Cam>();
  platform::ComponentRegistry::Register<Player>();
  platform::ComponentRegistry::Register<MvtController>();
  platform::ComponentRegistry::Register<DinoBehaviorController>();
  platform::ComponentRegistry::Register<Obstacle>();
  platform::ComponentRegistry::Register<TurretFlame>();
  platform::ComponentRegistry::Register<FlameCycle>();
  platform::ComponentRegistry::Register<SpikeBall>();
  platform::ComponentRegistry::Register<BreakableObject>();
  platform::ComponentRegistry::Register<Water>();
  platform::ComponentRegistry::Register<SwimPose>();
  platform::ComponentRegistry::Register<Hazard>();
  platform::ComponentRegistry::Register<Hoop>();
  platform::ComponentRegistry::Register<FinishLine>();
  platform::ComponentRegistry::Register<GhostRunner>();
}

}  // namespace game
