#pragma once
// App: one run of the game, from the command line to the last frame.
//
// Run order: parse the input script (a bad line stops here with exit 2), resolve the data,
// state and content folders, take the data folder's lock (without it the run writes nothing
// there), open the log, seed the random generator, pick the host (windowed, or headless when
// asked or when no display is there), open the --record file (one that cannot be written
// stops here with exit 2), create the scene with its Preferences bound to
// <data>/prefs.json, let the host attach, run the game's scene setup, then the frame
// loop until --frames, a script quit, scene.RequestQuit(), the host's stop or SIGINT/SIGTERM;
// then scene.Quit() (every OnQuit, then the preference file is written).
//
// The other parts of the game join through AppHooks, filled in main.cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/host.h"
#include "app/options.h"
#include "platform/host/directories.h"

namespace platform {
class Scene;
}

namespace app {

/// Everything resolved for this run.
struct RunContext {
  RunOptions options;
  platform::Directories directories;
  std::string contentDir;
  std::uint64_t seed = 0;
  ScreenSize screen;
  /// False when the data folder's lock is not held (another instance holds it, or it cannot be
  /// taken): nothing may be written there.
  bool ownsDataFolder = true;
};

/// Something that plays instead of a person (the bot): it queues pointer and key events into
/// platform::Input before each frame, as the host does for a person's.
class InputDriver {
 public:
  virtual ~InputDriver() = default;
  /// Before frame `frame` runs: queues its events. True when the run should end after it.
  virtual bool BeforeFrame(std::int64_t frame) = 0;
  /// After the frame ran.
  virtual void AfterFrame() {}
  /// Its part of the exit status: 0, or non-zero when what it played went wrong.
  virtual int exitCode() const { return 0; }
};

struct AppHooks {
  /// Builds the game's scene (the main scene from content). Unset: the scene stays empty.
  std::function<void(platform::Scene&, const RunContext&)> setupScene;
  /// --check-content: loads all content and returns the exit code.
  std::function<int(const RunContext&)> checkContent;
  /// --roster: prints the colour rule and the roster table, returns the exit code.
  std::function<int(const RunContext&)> printRoster;
  /// --balance: races the balance table and writes it, returns the exit code.
  std::function<int(const RunContext&)> balance;
  /// Why the content folder cannot be played at all (one line naming it), or nullopt. A run
  /// with such a folder logs the line and exits 1 before its first frame. Unset: not checked.
  std::function<std::optional<std::string>(const RunContext&)> contentProblem;
  /// Why an option names something the content does not have (a course or a dinosaur), as a
  /// usage error ("--race 'Nobody': ... the roster: ..."), or nullopt. Such a run prints it with
  /// the usage and exits 2 before it creates or writes anything. Unset: not checked.
  std::function<std::optional<std::string>(const RunContext&)> unknownName;
  /// The windowed host; returns nullptr when no display can be opened (the run then goes on
  /// headless). Unset: every run is headless.
  std::function<std::unique_ptr<Host>(const RunContext&)> makeWindowedHost;
  /// The game's answers to the app's life events, given to the host once the scene is set up.
  std::function<AppLifeHooks(platform::Scene&)> appLife;
  /// --autoplay: the bot, made once the scene is set up. Unset: the option does nothing.
  std::function<std::unique_ptr<InputDriver>(platform::Scene&, const RunContext&)> makeInputDriver;
};

inline constexpr float kHeadlessFrameDelta = 1.0f / 60.0f;
inline constexpr int kExitUsage = 2;

/// Runs the game with parsed options; returns the process exit code.
int Run(const RunOptions& options, const AppHooks& hooks);

/// Installs the SIGINT and SIGTERM handlers; Main does it before anything else.
void InstallStopSignals();

/// main(): parses the command line (usage on stderr and exit 2 on an error), handles --help and
/// --version, stops cleanly on SIGINT/SIGTERM, and calls Run.
int Main(int argc, char** argv, const AppHooks& hooks);

}  // namespace app
