#include "app/app.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "app/input_recorder.h"
#include "app/input_script.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/read_file.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/host/data_folder_lock.h"
#include "platform/host/preferences.h"
#include "platform/host/safe_file.h"

namespace app {
namespace {

volatile std::sig_atomic_t g_stopSignal = 0;
// Set while the frame loop and the quit that follows it run. Before that the run is loading
// (files, content, the scene): nothing the player did is waiting to be saved, and a load may
// sit in a blocked read, so a stop signal ends the process at once.
volatile std::sig_atomic_t g_playing = 0;

extern "C" void OnStopSignal(int signal) {
  g_stopSignal = signal;
  if (g_playing) return;
  static constexpr char kMessage[] = "strandsaur: stopped by a signal while loading\n";
  (void)!::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
  // Die of the signal itself, so that the parent sees what ended the run.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

std::uint64_t SeedFromClock() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto nanos =
      static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
  return nanos ^ (static_cast<std::uint64_t>(::getpid()) << 32);
}

bool LoadScript(const std::string& path, InputScript& script) {
  std::string text, error;
  if (platform::ReadRegularFile(path, platform::kInputScriptCap, text, error) != platform::ReadStatus::Ok) {
    std::cerr << "strandsaur: cannot read input script " << path << ": " << error << "\n";
    return false;
  }
  ScriptError scriptError;
  if (!ParseInputScript(text, script, scriptError)) {
    std::cerr << "strandsaur: " << path << ":" << scriptError.line << ": " << scriptError.message << "\n";
    return false;
  }
  return true;
}

/// Creates the folders, takes the data folder's lock and opens the log. An instance that cannot
/// take the lock (another one holds it, or it cannot be made) plays on but writes nothing there:
/// not the preferences, the level reports, nor the log when it lives in the same folder.
void PrepareFolders(RunContext& context, platform::DataFolderLock& lock) {
  std::string error;
  const bool haveData = platform::EnsureDirectory(context.directories.data, error);
  if (!haveData)
    platform::LogLine("cannot create the data folder ", context.directories.data, " (", error,
                      "); preferences will not be saved");
  const auto locked =
      haveData ? lock.Take(context.directories.data, error) : platform::DataFolderLock::Result::Unavailable;
  // Holding the lock, no other writer is at work here: a temporary file is what a killed save left.
  if (locked == platform::DataFolderLock::Result::Held)
    platform::RemoveLeftoverTemporaryFiles(context.directories.data + "/prefs.json");
  // Only a lock held proves that no other instance writes here: a lock that cannot be taken (a
  // dangling link or a folder in the lock file's place, a read-only folder) leaves the folder
  // unowned, or two instances would replace each other's progress.
  if (locked != platform::DataFolderLock::Result::Held) context.ownsDataFolder = false;
  if (locked == platform::DataFolderLock::Result::InUse)
    platform::LogLine("the data folder ", context.directories.data,
                      " is in use by another instance of the game; playing without saving anything there");
  else if (locked == platform::DataFolderLock::Result::Unavailable && haveData)
    platform::LogLine("cannot take the lock on the data folder ", context.directories.data, " (", error,
                      "); playing without saving anything there");
  if (context.directories.state != context.directories.data &&
      !platform::EnsureDirectory(context.directories.state, error))
    platform::LogLine("cannot create the state folder ", context.directories.state, " (", error, ")");
  if (!context.ownsDataFolder && context.directories.state == context.directories.data) return;
  const std::string logPath = context.directories.state + "/strandsaur.log";
  if (!platform::Log::OpenFile(logPath, error))
    platform::LogLine("cannot open the log file ", logPath, " (", error, ")");
}

std::unique_ptr<Host> PickHost(const RunContext& context, const AppHooks& hooks) {
  const platform::Vec2 size{static_cast<float>(context.screen.width),
                            static_cast<float>(context.screen.height)};
  // A screenshot needs a picture: it draws offscreen even in a headless run.
  if (context.options.headless && !context.options.screenshot)
    return std::make_unique<HeadlessHost>(size, kHeadlessFrameDelta, false);
  if (hooks.makeWindowedHost)
    if (auto host = hooks.makeWindowedHost(context)) return host;
  // A screenshot run without a picture would only pretend to have made one.
  if (context.options.screenshot) return nullptr;
  // No window (no display, or a build without one): the same run without a picture, kept at the
  // clock's pace so that it behaves like the windowed game.
  platform::LogLine("no display available; running headless");
  return std::make_unique<HeadlessHost>(size, kHeadlessFrameDelta, true);
}

// What one run keeps from its first frame to its last. It lives on the heap: in the browser the
// frames come from the page's animation frame after Run has returned.
struct Session {
  Session(const RunOptions& o, InputScript script) : options(o), player(std::move(script)) {}
  RunOptions options;
  std::unique_ptr<Host> host;
  InputRecorder recorder;
  std::unique_ptr<platform::Scene> scene;
  ScriptPlayer player;
  std::unique_ptr<InputDriver> driver;
  std::int64_t frame = 1;
  int framesRun = 0;

  /// One frame; false once the run should end.
  bool Step() {
    if (options.frames && frame > *options.frames) return false;
    if (g_stopSignal || !host->PollEvents()) return false;
    const bool scriptQuits = player.BeforeFrame(frame);
    const bool driverQuits = driver && driver->BeforeFrame(frame);
    const float hostDelta = host->NextFrameDelta();
    const float delta = player.frameDelta().value_or(hostDelta);
    recorder.FrameStarts(frame, delta);
    scene->Frame(delta);
    player.AfterFrame();
    if (driver) driver->AfterFrame();
    host->EndFrame();
    ++framesRun;
    ++frame;
    return !(scriptQuits || driverQuits || scene->quitRequested());
  }

  /// After the last frame: the quit hooks and the last save, then the scene goes. The exit status.
  int Finish() {
    if (player.remaining() > 0)
      platform::LogLine("input script: ", player.remaining(),
                        player.remaining() == 1 ? " event after the last frame was not played"
                                                : " events after the last frame were not played");
    if (recorder.open() && !recorder.Finish(framesRun))
      platform::LogLine("--record: writing ", *options.recordFile, " failed; the recording is incomplete");
    platform::LogLine("quitting after ", framesRun, " frames", g_stopSignal ? " (stop signal)" : "");
    const int driverExit = driver ? driver->exitCode() : 0;
    driver.reset();
    scene->Quit();
    host->Detach();
    scene.reset();
    g_playing = 0;
    return host->exitCode() != 0 ? host->exitCode() : driverExit;
  }
};

#if defined(__EMSCRIPTEN__)
// clang-format off
EM_JS(void, strandsaur_run_ended, (int status), {
  if (typeof Module.strandsaurEnded === 'function') Module.strandsaurEnded(status);
});
EM_JS(void, strandsaur_first_frame, (), {
  if (typeof Module.strandsaurFirstFrame === 'function') Module.strandsaurFirstFrame();
});
// clang-format on

void BrowserFrame(void* data) {
  auto* session = static_cast<Session*>(data);
  const bool goOn = session->Step();
  if (session->framesRun == 1) strandsaur_first_frame();  // the page takes its loading screen away
  if (goOn) return;
  emscripten_cancel_main_loop();
  const int status = session->Finish();
  delete session;
  platform::Log::CloseFile();
  // Standard output goes to the console line by line: the last line must not wait for more.
  std::cout.flush();
  strandsaur_run_ended(status);
}
#endif

}  // namespace

int Run(const RunOptions& options, const AppHooks& hooks) {
  platform::Time::Reset();
  platform::Input::Reset();

  // A script is checked whole before anything runs: a bad line never starts a half-run.
  InputScript script;
  if (options.inputFile && !LoadScript(*options.inputFile, script)) return kExitUsage;

  RunContext context;
  context.options = options;
  context.directories = platform::ResolveDirectories(options.dataDir);
  platform::ContentSearch search;
  search.executableDir = platform::ExecutableDirectory();
  search.installed = STRANDSAUR_INSTALLED_CONTENT;
#ifdef STRANDSAUR_SOURCE_DIR
  search.sourceDir = STRANDSAUR_SOURCE_DIR;
#endif
  context.contentDir = platform::ResolveContentDirectory(options.contentDir, search);
  context.seed = options.seed ? *options.seed : SeedFromClock();
  context.screen = options.size.value_or(ScreenSize{});

  platform::Log::SetQuiet(options.quiet);
  // The roster is a printout: it reads the content and nothing else, so it makes no folder, takes
  // no lock and writes no log.
  if (options.roster) {
    if (hooks.printRoster) return hooks.printRoster(context);
    platform::LogLine("--roster: this build has no roster");
    return 1;
  }

  if (hooks.unknownName) {
    if (const auto bad = hooks.unknownName(context)) {
      std::cerr << "strandsaur: " << *bad << "\n" << UsageText();
      return kExitUsage;
    }
  }

  platform::DataFolderLock dataLock;
  PrepareFolders(context, dataLock);
  struct CloseLogAtExit {
    bool release = true;
    ~CloseLogAtExit() {
      if (release) platform::Log::CloseFile();
    }
  } closeLog;
  platform::Random::Seed(context.seed);
  platform::LogLine("strandsaur ", AppVersion(), ": seed ", context.seed, ", data ", context.directories.data,
                    ", content ", context.contentDir);

  if (options.checkContent) {
    if (hooks.checkContent) return hooks.checkContent(context);
    platform::LogLine("--check-content: this build has no content checker");
    return 1;
  }

  if (options.balance) {
    if (hooks.balance) return hooks.balance(context);
    platform::LogLine("--balance: this build has no balance table");
    return 1;
  }

  if (hooks.contentProblem) {
    if (const auto problem = hooks.contentProblem(context)) {
      platform::LogLine(*problem);
      return 1;
    }
  }

  std::unique_ptr<Host> host = PickHost(context, hooks);
  if (!host) {
    platform::LogLine("--screenshot: nothing can be drawn here, so no picture is written");
    return 1;
  }
  platform::Input::SetScreenSize(host->screenSize());
  platform::LogLine("host ", host->name(), ", screen ", host->screenSize().x, "x", host->screenSize().y);

  auto session = std::make_unique<Session>(options, std::move(script));
  session->host = std::move(host);
  // Opened before the first frame, so that a recording that cannot be written stops the run
  // at once rather than losing the play at its end.
  static_assert(kScriptFrameDelta == kHeadlessFrameDelta);
  const platform::Vec2 screen = session->host->screenSize();
  if (options.recordFile) {
    std::string error;
    const std::string header = "strandsaur " + std::string(AppVersion()) + " recording: seed " +
                               std::to_string(context.seed) + ", screen " +
                               std::to_string(static_cast<int>(screen.x)) + "x" +
                               std::to_string(static_cast<int>(screen.y)) + "\nreplay with: --input " +
                               *options.recordFile + " --seed " + std::to_string(context.seed);
    if (!session->recorder.Open(*options.recordFile, header, error)) {
      platform::LogLine("--record: cannot write ", *options.recordFile, ": ", error);
      return kExitUsage;
    }
  }

  session->scene = std::make_unique<platform::Scene>();
  platform::Scene& scene = *session->scene;
  scene.System<platform::Preferences>().Open(context.directories.data + "/prefs.json",
                                             context.ownsDataFolder
                                                 ? platform::PreferenceStore::Access::ReadWrite
                                                 : platform::PreferenceStore::Access::ReadOnly);
  session->host->Attach(scene, context);
  if (hooks.setupScene) hooks.setupScene(scene, context);
  if (hooks.appLife) session->host->SetAppLife(hooks.appLife(scene));
  if (options.autoplay) {
    if (hooks.makeInputDriver) session->driver = hooks.makeInputDriver(scene, context);
    if (!session->driver) platform::LogLine("--autoplay: this build has no bot");
  }
  g_playing = 1;
#if defined(__EMSCRIPTEN__)
  // The browser runs the frames from its animation frame, after this call has returned; the
  // session goes with the last of them, and with it the log file.
  closeLog.release = false;
  emscripten_set_main_loop_arg(&BrowserFrame, session.release(), 0, 0);
  return 0;
#else
  while (session->Step()) {
  }
  return session->Finish();
#endif
}

void InstallStopSignals() {
  g_stopSignal = 0;
  g_playing = 0;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a system call that the signal interrupts returns instead of waiting on.
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int Main(int argc, char** argv, const AppHooks& hooks) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  const ParsedCommandLine parsed = ParseCommandLine(args);
  switch (parsed.action) {
    case ParsedCommandLine::Action::Help:
      std::cout << UsageText();
      return 0;
    case ParsedCommandLine::Action::Version:
      std::cout << "strandsaur " << AppVersion() << "\n";
      return 0;
    case ParsedCommandLine::Action::Error:
      std::cerr << "strandsaur: " << parsed.error << "\n" << UsageText();
      return kExitUsage;
    case ParsedCommandLine::Action::Run:
      break;
  }
  InstallStopSignals();
  return Run(parsed.options, hooks);
}

}  // namespace app
