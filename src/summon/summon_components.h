#pragma once

namespace game {
/// Registers the summoning components with the content registry.
void RegisterSummonComponents();
}  // namespace game
