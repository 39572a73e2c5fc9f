#pragma once
// Reading a whole file that someone else may have put there: only a regular file is read (a
// FIFO would block, a device such as /dev/zero never ends), and only up to a size cap chosen
// for the kind of file, so that a planted or runaway file gives a clear error instead of a hang
// or an exhausted memory.

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace platform {

enum class ReadStatus { Ok, Missing, Failed };

/// Size caps by kind of file, in bytes.
inline constexpr std::size_t kPreferenceFileCap = std::size_t{8} << 20;
inline constexpr std::size_t kInputScriptCap = std::size_t{64} << 20;
/// Textures go up to 8192 pixels a side; a PNG of that size stays well below this.
inline constexpr std::size_t kContentFileCap = std::size_t{256} << 20;

/// Reads the whole of `path` into `out`, following symbolic links. Missing: no file there (or a
/// parent is not a folder). Failed: something is there but it is not a regular file, it is
/// larger than `maxBytes`, or reading it failed. Unless Ok, `error` says why in a few words.
ReadStatus ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& out,
                           std::string& error);

/// What a file of `mode` is when it is not a regular file, for an error: "a folder", "a FIFO", ...
const char* SpecialFileKind(mode_t mode);

/// The error for a file over the cap of `maxBytes`.
std::string TooLargeError(std::size_t maxBytes);

}  // namespace platform
