#pragma once

namespace game {
/// Registers the frame's component types (Game, DataManager, ResourcesManager, Map) by name.
void RegisterFrameComponents();
}  // namespace game
