/*
 * Adds the strand's component types to the shared component registry in a single call; a further
 * type needs its own Register line beside these.
 */
#include "dna/dna_components.h"

#include "dna/ball_symbol.h"
#include "dna/dna.h"
#include "dna/dna_ball.h"
#include "dna/dna_element_bt.h"
#include "dna/input_controller.h"
#include "platform/core/component_registry.h"

namespace game {

void RegisterDnaComponents() {
  platform::ComponentRegistry::Register<Dna>();
  platform::ComponentRegistry::Register<DnaBall>();
  platform::ComponentRegistry::Register<InputController>();
  platform::ComponentRegistry::Register<DnaElementBt>();
  platform::ComponentRegistry::Register<BallSymbol>();
}

}  // namespace game
