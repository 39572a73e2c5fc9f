#include "dna/input_controller.h"

#include "platform/ui/gesture.h"

namespace game {

void InputController::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "collidables", collidables);
  Field(v, "canClick", canClick);
}

// SKELETON: bodies to be written.
void InputController::OnStart() {}
void InputController::InitPan() {}
void InputController::Interact(platform::Vec2) {}

}  // namespace game
