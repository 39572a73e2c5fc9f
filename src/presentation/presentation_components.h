#pragma once
// Registers every presentation component type by name, for the content loader.

namespace game {

void RegisterPresentationComponents();

}  // namespace game
