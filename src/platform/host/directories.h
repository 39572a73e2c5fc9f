#pragma once
// Where the game keeps its files on this machine.
//
//   data  (prefs.json):       --data-dir DIR, else $STRANDSAUR_DATA_DIR, else
//                             $XDG_DATA_HOME/strandsaur, else ~/.local/share/strandsaur
//   state (strandsaur.log):   the data directory when --data-dir is given, else
//                             $XDG_STATE_HOME/strandsaur, else ~/.local/state/strandsaur
//   content (scenes, Resources): --content DIR, else $STRANDSAUR_CONTENT_DIR, else the
//                             installed content beside the executable (../share/strandsaur)
//                             when it exists; a development build then tries
//                             <executable dir>/../../content and its source tree's content/
// Empty environment variables count as unset, as do relative XDG paths (the XDG rule).

#include <functional>
#include <optional>
#include <string>

namespace platform {

struct Directories {
  std::string data;
  std::string state;
};

/// Reads an environment variable; nothing when unset or empty. Tests pass their own.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> SystemEnv(const char* name);

Directories ResolveDirectories(const std::optional<std::string>& dataDirOption,
                               const EnvLookup& env = SystemEnv);

/// Where content is looked for when neither the command line nor the environment names it.
struct ContentSearch {
  std::string executableDir;
  /// The installed content, relative to the executable's folder.
  std::string installed = "../share/strandsaur";
  /// The source tree of a development build; empty in a build made to be installed, which
  /// then never looks outside its own install.
  std::string sourceDir;
};

/// The content folder. When nothing is found it is the installed one, so that the error about
/// a missing content folder names the place an install puts it.
std::string ResolveContentDirectory(const std::optional<std::string>& contentOption,
                                    const ContentSearch& search, const EnvLookup& env = SystemEnv);

/// Creates `dir` and its parents when missing. False (with `error`) when that fails or a
/// non-folder is in the way.
bool EnsureDirectory(const std::string& dir, std::string& error);

/// The folder holding the running executable ("." when unknown).
std::string ExecutableDirectory();

}  // namespace platform
