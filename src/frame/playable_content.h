#pragma once
// What the game cannot start without: before the first frame the run checks that the content holds
// a playable game, and refuses to start (one line, exit status 1) when it does not, instead of
// running for ever with no level to play. Everything else that is broken is left out at run time
// with its log line, as usual.

#include <filesystem>
#include <optional>
#include <string>

namespace game {

/// The first thing under content root `root` that leaves no game to play, as one line naming the
/// file and the place, or nullopt when the game can start. Checked, in this order: the layer
/// table (a broken one, not a missing one), the main scene (it must read and hold the game with
/// everything Game needs), the level catalogue's count, the roster (every entry's template must
/// build without an error) and the first level (Maps/Map0, the same, with a Map on its root).
/// Component types and loaders must be registered first.
std::optional<std::string> UnplayableContent(const std::filesystem::path& root);

}  // namespace game
