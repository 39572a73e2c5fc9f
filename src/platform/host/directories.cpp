/*
 * Works out which folders the game reads and writes, from options, environment variables and
 * fallbacks tried in a fixed order. Lookups go through the EnvLookup passed in, and resolving only
 * builds or probes paths; EnsureDirectory is the one step that creates anything.
 */
#include "platform/host/directories.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string Home(const EnvLookup& env) {
  if (auto home = env("HOME")) return *home;
  // Without HOME, the user database is asked; the result may be null or have no folder, hence the
  // checks before /tmp.
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

/// An XDG base directory: the variable when it holds an absolute path, else ~/<fallback>.
std::string XdgBase(const EnvLookup& env, const char* variable, const char* fallback) {
  if (auto v = env(variable); v && !v->empty() && (*v)[0] == '/') return *v;
  return Home(env) + "/" + fallback;
}

}  // namespace

std::optional<std::string> SystemEnv(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

Directories ResolveDirectories(const std::optional<std::string>& dataDirOption, const EnvLookup& env) {
  Directories d;
  if (dataDirOption) {
    d.data = d.state = *dataDirOption;
    return d;
  }
  if (auto fromEnv = env("STRANDSAUR_DATA_DIR"))
    d.data = *fromEnv;
  else
    d.data = XdgBase(env, "XDG_DATA_HOME", ".local/share") + "/strandsaur";
  // STRANDSAUR_DATA_DIR moves the data only; the state still follows the XDG rule.
  d.state = XdgBase(env, "XDG_STATE_HOME", ".local/state") + "/strandsaur";
  return d;
}

std::string ResolveContentDirectory(const std::optional<std::string>& contentOption,
                                    const ContentSearch& search, const EnvLookup& env) {
  if (contentOption) return *contentOption;
  if (auto fromEnv = env("STRANDSAUR_CONTENT_DIR")) return *fromEnv;
  std::error_code ec;
  // Resolves links and "..", so /opt/bin/../share/strandsaur becomes /opt/share/strandsaur when no
  // links are involved. weakly_canonical accepts a path whose end does not exist, which the last
  // return relies on; if it fails, the path is tidied as text alone.
  const auto tidy = [&ec](const fs::path& p) {
    const fs::path canonical = fs::weakly_canonical(p, ec);
    return (ec ? p.lexically_normal() : canonical).string();
  };
  const fs::path installed = fs::path(search.executableDir) / search.installed;
  if (fs::is_directory(installed, ec)) return tidy(installed);
  // A build tree's executable (build/<preset>/strandsaur) finds the tree's content two folders
  // up. An installed one must not: two folders above ~/.local/bin is the home folder.
  if (!search.sourceDir.empty()) {
    const fs::path buildTree = fs::path(search.executableDir) / ".." / ".." / "content";
    if (fs::is_directory(buildTree, ec)) return tidy(buildTree);
    return (fs::path(search.sourceDir) / "content").string();
  }
  return tidy(installed);
}

bool EnsureDirectory(const std::string& dir, std::string& error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // A separate code keeps the reason from create_directories for the message. Success is judged by
  // whether the folder is there afterwards, not by that call's result.
  std::error_code statError;
  if (fs::is_directory(dir, statError)) return true;
  error = ec ? ec.message() : "not a folder";
  return false;
}

std::string ExecutableDirectory() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

}  // namespace platform
