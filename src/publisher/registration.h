#pragma once

namespace game {
/// Registers the publisher services' component types by name and the KVConfig asset loader.
void RegisterPublisherComponents();
}  // namespace game
