#pragma once
// Reading one content file whole (JSON, pictures, sounds, fonts) through SDL's file streams: on
// the desktop they read plain files, on Android they also read the files packed inside the app's
// package, which standard file streams cannot open. The writable data folder (preferences, the
// log) stays on standard files.

#include <cstddef>
#include <string>

#include "platform/core/read_file.h"

namespace platform {

/// Whether a missing file is worth a log line: not for a file the content may leave out.
enum class WhenMissing { Log, Quiet };

/// Reads the whole of `path` into `out`, as ReadRegularFile does on the desktop: something that
/// is there but is no regular file (a folder, a FIFO, a device) or is larger than `maxBytes`
/// fails, and a missing file is Missing. Unless Ok, `error` says why in a few words and one log
/// line names the file: "<path>: cannot be read: <why>".
ReadStatus ReadContentFile(const std::string& path, std::string& out, std::string& error,
                           std::size_t maxBytes = kContentFileCap, WhenMissing missing = WhenMissing::Log);

}  // namespace platform
