#pragma once
// Small file operations that keep stored data safe: atomic replacement and moving a file aside
// without ever overwriting another. Whole-file reads are platform/core/read_file.h.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/read_file.h"

namespace platform {

/// Replaces `path` with `data` so that a crash at any moment leaves either the old or the new
/// contents: write a new `<path>.tmp-XXXXXX` of its own, flush it to the disk, rename it over
/// `path`, flush the folder. Two writers on one path each publish a whole file.
/// On failure `error` says which step failed and why; the old file is untouched.
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error);

/// Removes the temporary files that writes of `path` left behind when their process was killed
/// mid-write. Only the owner of the folder may call it: another writer's file would go too.
void RemoveLeftoverTemporaryFiles(const std::string& path);

/// Renames `path` to `<path><suffix>`, or `<path><suffix>-2`, `-3`, ... when that name is taken:
/// an existing file is never replaced. Returns the new name, or nothing (with `error`).
std::optional<std::string> MoveAside(const std::string& path, const std::string& suffix, std::string& error);

/// The current UTC time as 20261223T041155Z (for file names).
std::string UtcStamp();

}  // namespace platform
