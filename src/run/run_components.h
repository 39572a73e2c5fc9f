#pragma once
// Registers every component type of the run (the camera rig) by name, for the content loader.

namespace game {

void RegisterRunComponents();

}  // namespace game
