#pragma once
// The content checker: loads every scene and every resource under a content root, as the game
// would, and collects every error instead of logging the first. `strandsaur --check-content`
// prints its result; the test suite runs it on the shipped content.
//
// Scenes are read into dormant scenes (no game code runs). Under Resources/, a .json file with
// an object tree ("components", "children" or "prefab" at its top) is built as a template, any
// other .json must be valid JSON (a text asset), and every other file is loaded by each asset
// type registered for its extension; a file no type reads is an error.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "platform/content/content_error.h"

namespace platform {

struct ContentCheckResult {
  std::vector<ContentError> errors;
  std::size_t files = 0;
  std::size_t objects = 0;
  bool ok() const { return errors.empty(); }
};

/// The scene a run starts with: scenes/Main.json under the content root.
inline constexpr std::string_view kMainScene = "Main";

/// Why `root` is no content folder at all (it is missing, or it holds no main scene), naming the
/// folder; nullopt when it is one. The checker and the game both refuse such a folder.
std::optional<ContentError> CheckContentRoot(const std::filesystem::path& root);

/// Component types and loaders must be registered first (see registration.h).
ContentCheckResult CheckContent(const std::filesystem::path& root);

/// Prints every error, one a line, or "content ok: <files> files, <objects> objects"; returns
/// the exit status (1 when there were errors).
int RunContentCheck(const std::filesystem::path& root, std::ostream& out);

}  // namespace platform
