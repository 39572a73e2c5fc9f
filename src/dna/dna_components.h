#pragma once

namespace game {
/// Registers the DNA-building components with the content registry.
void RegisterDnaComponents();
}  // namespace game
