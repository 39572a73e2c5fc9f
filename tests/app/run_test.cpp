/*
 * Plays short sessions of the app and checks what they leave behind: exit code, stored
 * preferences, log lines and files. In-process runs call app::Run with options from Headless and
 * hooks from ProbeHooks, whose scene setup adds a RunProbe that writes into a Seen owned by the
 * test, so that Seen must outlive the run. What reached the disk is read back afterwards from a
 * temporary data folder. Exit statuses of the real program and the effect of signals need a child
 * process, forked and waited for here. Two timing tests check the pacing of frames.
 */
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <sstream>

#include "app/app.h"
#include "app/host.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/host/data_folder_lock.h"
#include "platform/host/preference_store.h"
#include "platform/host/preferences.h"
#include "run_executable.h"
#include "support/temp_dir.h"

using testing_support::ReadText;
using testing_support::TempDir;
using testing_support::WriteText;

namespace {

/// What one run saw, filled by the probe component.
struct Seen {
  // Equals the number of frames played, since the probe counts once per update.
  int updates = 0;
  int quits = 0;
  std::vector<std::string> events;  // "frame:phase:x,y" and "frame:key"
  platform::Vec2 screen{0, 0};
  // Stays -1 both when OnQuit never ran and when the key was absent, because -1 is also the
  // fallback given to GetInt.
  int storedLevel = -1;  // "LEVEL1" as the preferences held it at quit
};

// Records what a component sees of a run. `seen` is used without a null check, so it must be set
// before the first update.
class RunProbe : public platform::Component {
 public:
  static constexpr const char* kTypeName = "TestRunProbe";
  Seen* seen = nullptr;
  // Frames count from 1, so the default 0 matches no frame and the probe then never asks to quit.
  long quitAtFrame = 0;
  void OnUpdate() override {
    ++seen->updates;
    seen->screen = platform::Input::screenSize();
    const long f = platform::Time::frameCount();
    // Phase and position are cast to whole numbers so that events compare as exact text: a press
    // at (100, 200) on frame 2 becomes "2:0:100,200".
    for (const auto& e : platform::Input::FramePointerEvents())
      seen->events.push_back(std::to_string(f) + ":" + std::to_string(static_cast<int>(e.phase)) + ":" +
                             std::to_string(static_cast<int>(e.position.x)) + "," +
                             std::to_string(static_cast<int>(e.position.y)));
    if (platform::Input::GetKeyDown(platform::Key::Space))
      seen->events.push_back(std::to_string(f) + ":space");
    // The frame that asks still counts: with quitAtFrame 10 the test sees 10 updates.
    if (f == quitAtFrame) scene().RequestQuit();
  }
  // Reads LEVEL1 before writing anything, then stores the frame number. Finding quitFrame in the
  // file later proves that saving happens after OnQuit.
  void OnQuit() override {
    ++seen->quits;
    seen->storedLevel = scene().System<platform::Preferences>().GetInt("LEVEL1", -1);
    scene().System<platform::Preferences>().SetInt("quitFrame",
                                                   static_cast<int>(platform::Time::frameCount()));
  }
};

/// Runs a function in every update.
class FrameCallback : public platform::Component {
 public:
  static constexpr const char* kTypeName = "TestFrameCallback";
  // Must be set before the first update, as calling an empty std::function throws.
  std::function<void()> onUpdate;
  void OnUpdate() override { onUpdate(); }
};

// The hook keeps a reference to `seen` but a copy of `quitAtFrame`, so only the Seen has to stay
// alive while the hooks are in use.
app::AppHooks ProbeHooks(Seen& seen, long quitAtFrame = 0) {
  app::AppHooks hooks;
  hooks.setupScene = [&seen, quitAtFrame](platform::Scene& scene, const app::RunContext&) {
    auto* probe = scene.CreateObject("Probe")->AddComponent<RunProbe>();
    probe->seen = &seen;
    probe->quitAtFrame = quitAtFrame;
  };
  return hooks;
}

// Options shared by the in-process runs. The seed is fixed so that the log can be searched for it,
// and the data folder is explicit so that a run stays inside the test's temporary folder.
app::RunOptions Headless(const std::string& dataDir, std::int64_t frames) {
  app::RunOptions o;
  o.headless = true;
  o.frames = frames;
  o.quiet = true;
  o.seed = 7;
  o.dataDir = dataDir;
  return o;
}

/// A headless probe run over `dataDir`: its exit status, whether the scene setup was told it owns
/// the data folder, and the log lines it wrote.
struct WatchedRun {
  int exit = -1;
  // Starts as true so that a test expecting false passes only if the scene setup really ran and
  // was told so.
  bool owns = true;
  std::vector<std::string> lines;
};

// Collects log lines through a sink rather than from the log file, because the runs watched here
// include those that must not, or cannot, write that file.
WatchedRun RunWatched(const std::string& dataDir, std::int64_t frames, Seen& seen) {
  WatchedRun run;
  // The sink receives a view, so each line is copied into a string of its own.
  const int sink = platform::Log::AddSink([&](std::string_view l) { run.lines.emplace_back(l); });
  auto hooks = ProbeHooks(seen);
  // The probe's setup is copied before the hook is replaced; the new hook calls the copy, where
  // calling hooks.setupScene would call itself without end.
  const auto setup = hooks.setupScene;
  hooks.setupScene = [&](platform::Scene& scene, const app::RunContext& context) {
    run.owns = context.ownsDataFolder;
    setup(scene, context);
  };
  run.exit = app::Run(Headless(dataDir, frames), hooks);
  // The sink refers to the local `run`, so it has to go before this function returns.
  platform::Log::RemoveSink(sink);
  return run;
}

// Opens the file with a fresh store, so the value comes from the disk and not from the memory of
// the run. A missing key gives -1.
int StoredInt(const std::string& path, const char* key) {
  platform::PreferenceStore s;
  s.Open(path);
  return s.GetInt(key, -1);
}

}  // namespace

TEST(AppRun, HeadlessRunsItsFramesThenQuitsAndSavesPreferences) {
  TempDir dir;
  Seen seen;
  EXPECT_EQ(app::Run(Headless(dir.path(), 600), ProbeHooks(seen)), 0);
  EXPECT_EQ(seen.updates, 600);
  EXPECT_EQ(seen.quits, 1);
  // Headless sets no size, so this is the screen size a headless run uses by default.
  EXPECT_EQ(seen.screen, platform::Vec2(1248, 2688));
  EXPECT_EQ(StoredInt(dir / "prefs.json", "quitFrame"), 600) << "OnQuit ran and its value reached the file";
  const std::string log = ReadText(dir / "strandsaur.log");
  EXPECT_NE(log.find("seed 7"), std::string::npos) << log;
  EXPECT_NE(log.find("quitting after 600 frames"), std::string::npos) << log;
}

TEST(AppRun, ScriptEventsArriveAtTheirFramesAndQuitEndsTheRun) {
  TempDir dir;
  // Each line is a frame number, an event and its arguments; the # line yields no event. The press
  // on frame 9 lies behind the quit on frame 6, so it is the one event the log must report as not
  // played.
  WriteText(dir / "script.txt",
            "# drag\n2 down 100 200\n2 move 110 210\n3 up 120 220\n4 key space\n6 quit\n9 down 1 1\n");
  // The limit of 100 frames is well past the quit, so 6 updates can only come from the script.
  auto options = Headless(dir.path(), 100);
  options.inputFile = dir / "script.txt";
  options.size = app::ScreenSize{720, 1280};
  Seen seen;
  EXPECT_EQ(app::Run(options, ProbeHooks(seen)), 0);
  EXPECT_EQ(seen.updates, 6) << "the run ends after the frame of the quit";
  // Phases 0, 1 and 2 are the down, move and up of the script. The quit leaves no entry, as it is
  // neither a pointer event nor a key.
  EXPECT_EQ(seen.events, (std::vector<std::string>{"2:0:100,200", "2:1:110,210", "3:2:120,220", "4:space"}));
  EXPECT_EQ(seen.screen, platform::Vec2(720, 1280));
  EXPECT_NE(ReadText(dir / "strandsaur.log").find("1 event after the last frame was not played"),
            std::string::npos);
}

TEST(AppRun, SceneQuitRequestStopsTheLoop) {
  TempDir dir;
  Seen seen;
  // Both limits are given, 600 frames and a quit on frame 10; the earlier one has to win.
  EXPECT_EQ(app::Run(Headless(dir.path(), 600), ProbeHooks(seen, 10)), 0);
  EXPECT_EQ(seen.updates, 10);
  EXPECT_EQ(StoredInt(dir / "prefs.json", "quitFrame"), 10);
}

TEST(AppRun, MalformedScriptExitsTwoBeforeAnythingRuns) {
  TempDir dir;
  WriteText(dir / "script.txt", "1 down 1 1\n2 hover 3 4\n");
  // The data folder is a path that does not exist yet, so its absence afterwards shows that the
  // script is checked before the folder is created.
  auto options = Headless(dir / "data", 600);
  options.inputFile = dir / "script.txt";
  Seen seen;
  bool setUp = false;
  auto hooks = ProbeHooks(seen);
  // Replaces the probe's setup, so `seen` stays untouched and the flag alone tells whether a scene
  // was set up.
  hooks.setupScene = [&](platform::Scene&, const app::RunContext&) { setUp = true; };
  testing::internal::CaptureStderr();
  EXPECT_EQ(app::Run(options, hooks), 2);
  const std::string err = testing::internal::GetCapturedStderr();
  // The message must name the file and the line: the first line of the script is valid, the second
  // holds the unknown event.
  EXPECT_NE(err.find(dir / "script.txt:2: unknown event 'hover'"), std::string::npos) << err;
  EXPECT_FALSE(setUp);
  EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "the run never started";

  // A script that cannot be read gives the same exit code as a malformed one, with the system's
  // reason in the message.
  options.inputFile = dir / "missing.txt";
  testing::internal::CaptureStderr();
  EXPECT_EQ(app::Run(options, hooks), 2);
  const std::string missing = testing::internal::GetCapturedStderr();
  EXPECT_NE(missing.find("cannot read input script " + dir / "missing.txt" + ": No such file or directory"),
            std::string::npos)
      << missing;
}

TEST(AppRun, ASecondInstanceOnALockedFolderPlaysButWritesNothingThere) {
  TempDir dir;
  const std::string prefs = "{\"entries\": {\"LEVEL1\": {\"int\": 4}}, \"version\": 1}";
  WriteText(dir / "prefs.json", prefs);
  WriteText(dir / "prefs.json.tmp-Ab12Cd", "{\"entr");  // the other instance's save in progress
  platform::DataFolderLock first;                       // the instance already running on the folder
  std::string error;
  // The lock is held by another object in this same process, so it must also conflict within one
  // process for the run below to be refused.
  ASSERT_EQ(first.Take(dir.path(), error), platform::DataFolderLock::Result::Held) << error;

  Seen seen;
  const WatchedRun second = RunWatched(dir.path(), 30, seen);
  EXPECT_EQ(second.exit, 0);
  EXPECT_EQ(seen.updates, 30) << "the game still plays";
  EXPECT_EQ(seen.storedLevel, 4) << "with the progress it read";
  EXPECT_FALSE(second.owns) << "the scene setup is told, so that nothing else writes there either";
  EXPECT_EQ(ReadText(dir / "prefs.json"), prefs);
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files.push_back(e.path().filename());
  std::sort(files.begin(), files.end());
  // strandsaur.lock comes from first.Take above; the other two files were planted. Sorting is
  // needed because directory iteration has no fixed order.
  EXPECT_EQ(files, (std::vector<std::string>{"prefs.json", "prefs.json.tmp-Ab12Cd", "strandsaur.lock"}))
      << "no log, no temporary file, and the other's file is left alone";
  // Counted rather than searched for, so that a notice repeated on every save or frame would fail
  // the test.
  const auto says = std::count_if(second.lines.begin(), second.lines.end(), [&](const std::string& l) {
    return l.find(dir.path()) != std::string::npos &&
           l.find("in use by another instance") != std::string::npos;
  });
  EXPECT_EQ(says, 1);

  first.Release();
  // `seen` is reused and its counters go on from the first run, so the checks below rely on the
  // exit code, the ownership flag and the files.
  const WatchedRun later = RunWatched(dir.path(), 3, seen);
  EXPECT_EQ(later.exit, 0);
  EXPECT_TRUE(later.owns) << "once the other instance is gone the folder is this one's";
  EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp-Ab12Cd"))
      << "what a killed save left is removed";
  // The later run lasts 3 frames, so 3 in the file shows that it saved its own preferences over
  // the planted ones.
  EXPECT_EQ(StoredInt(dir / "prefs.json", "quitFrame"), 3);
}

// Whatever keeps the lock from being taken, the run cannot know that no other instance writes
// the folder, so it writes nothing there either.
TEST(AppRun, ALockThatCannotBeTakenLeavesTheFolderUnwritten) {
  // One way to make the lock file impossible to open, with the part of the system's error text
  // that the log line must contain.
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> plant;
    const char* reason;
  };
  const Case cases[] = {
      {"a link to a missing file",
       [](const TempDir& d) { std::filesystem::create_symlink(d / "gone", d / "strandsaur.lock"); },
       "Too many levels of symbolic links"},
      {"a link to another file",
       [](const TempDir& d) {
         // Here the target exists, so following the link would succeed and lock an unrelated file.
         // The expected reason is the text of ELOOP, which open gives for a link it was told not
         // to follow.
         WriteText(d / "elsewhere", "x");
         std::filesystem::create_symlink(d / "elsewhere", d / "strandsaur.lock");
       },
       "Too many levels of symbolic links"},
      {"a folder", [](const TempDir& d) { std::filesystem::create_directory(d / "strandsaur.lock"); },
       "Is a directory"},
  };
  const std::string prefs = "{\"entries\": {\"LEVEL1\": {\"int\": 4}}, \"version\": 1}";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so that what one case planted cannot affect the next.
    TempDir dir;
    WriteText(dir / "prefs.json", prefs);
    c.plant(dir);
    Seen seen;
    const WatchedRun run = RunWatched(dir.path(), 5, seen);
    const std::vector<std::string>& lines = run.lines;
    EXPECT_EQ(run.exit, 0);
    EXPECT_EQ(seen.updates, 5) << "the game still plays";
    EXPECT_EQ(seen.storedLevel, 4) << "with the progress it read";
    EXPECT_FALSE(run.owns);
    EXPECT_EQ(ReadText(dir / "prefs.json"), prefs);
    EXPECT_FALSE(std::filesystem::exists(dir / "strandsaur.log"));
    // One line has to carry all three parts: the folder, the reason and the consequence for the
    // player. Two such lines would fail as well.
    const auto says = std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find("cannot take the lock on the data folder " + dir.path()) != std::string::npos &&
             l.find(c.reason) != std::string::npos && l.find("playing without saving") != std::string::npos;
    });
    EXPECT_EQ(says, 1) << testing::PrintToString(lines);
  }
}

TEST(AppRun, ALogFileThatCannotBeOpenedIsSaidWithTheReason) {
  TempDir dir;
  // A folder in the place of the log file makes opening it for writing fail, even for a user with
  // full rights.
  std::filesystem::create_directory(dir / "strandsaur.log");
  Seen seen;
  const WatchedRun run = RunWatched(dir.path(), 3, seen);
  EXPECT_EQ(run.exit, 0);
  EXPECT_EQ(seen.updates, 3);
  // Compared as a whole line, so a change in wording or punctuation of that message breaks this
  // test.
  const std::string expected = "cannot open the log file " + dir / "strandsaur.log" + " (Is a directory)";
  EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), expected), run.lines.end())
      << testing::PrintToString(run.lines);
}

TEST(AppRun, WindowedRunWithoutADisplayFallsBackToHeadless) {
  TempDir dir;
  auto options = Headless(dir.path(), 3);
  // With headless off the run asks the hook for a windowed host; the null it gets back triggers
  // the fallback.
  options.headless = false;
  Seen seen;
  auto hooks = ProbeHooks(seen);
  bool asked = false;
  hooks.makeWindowedHost = [&](const app::RunContext&) -> std::unique_ptr<app::Host> {
    asked = true;
    return nullptr;  // as a windowed host does when no display can be opened
  };
  EXPECT_EQ(app::Run(options, hooks), 0);
  EXPECT_TRUE(asked);
  // The frame limit still applies after the fallback; without it the run would not end by itself.
  EXPECT_EQ(seen.updates, 3);
  EXPECT_NE(ReadText(dir / "strandsaur.log").find("running headless"), std::string::npos);
}

// What only prints and exits leaves no trace on the machine: no data or state folder, no lock, no log.
TEST(AppRun, PrintoutsCreateAndWriteNothing) {
  const std::vector<std::vector<std::string>> lines = {
      {"--roster"}, {"--version"}, {"--help"}, {"--quiet", "--roster"}};
  for (const auto& line : lines) {
    SCOPED_TRACE(line.front());
    TempDir dir;
    // Named but not created, so that its existence afterwards can only come from the call.
    const std::string data = dir / "data";
    std::vector<std::string> args = {"strandsaur", "--data-dir", data};
    args.insert(args.end(), line.begin(), line.end());
    std::vector<char*> argv;
    // argv points into the strings of `args`, so `args` must not change after this loop.
    for (auto& a : args) argv.push_back(a.data());
    app::AppHooks hooks;
    bool printed = false;
    hooks.printRoster = [&](const app::RunContext&) {
      printed = true;
      return 0;
    };
    testing::internal::CaptureStdout();
    EXPECT_EQ(app::Main(static_cast<int>(argv.size()), argv.data(), hooks), 0);
    testing::internal::GetCapturedStdout();
    // Looks at the last argument, not the first, so that "--quiet --roster" counts as a roster
    // printout too.
    EXPECT_EQ(printed, line.back() == "--roster");
    EXPECT_FALSE(std::filesystem::exists(data));
  }
}

TEST(AppRun, CheckContentWithoutACheckerFails) {
  TempDir dir;
  auto options = Headless(dir.path(), 1);
  options.checkContent = true;
  EXPECT_EQ(app::Run(options, {}), 1) << "no checker must not read as all content valid";
  app::AppHooks hooks;
  // Returns 0 only if a content folder was filled in, though the options name none. The result 0
  // thus shows both that default and that the checker's value becomes the exit code.
  hooks.checkContent = [](const app::RunContext& c) { return c.contentDir.empty() ? 9 : 0; };
  EXPECT_EQ(app::Run(options, hooks), 0);
}

TEST(Executable, ExitCodes) {
  TempDir dir;
  // Special files as an input script: refused, not read forever or waited on.
  std::filesystem::create_symlink("/dev/zero", dir / "zero");
  // Nobody writes to this pipe, so a plain open for reading would block; the program has to
  // recognise the file type first.
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  // 0 stands for a completed run or printout, 2 for arguments or an input script that cannot be
  // used.
  const std::vector<Case> cases = {
      {{"--headless", "--frames", "600", "--quiet", "--data-dir", dir.path()}, 0},
      {{"--version"}, 0},
      {{"--help"}, 0},
      {{"--headless", "--frames", "many"}, 2},
      {{"--headless", "--input", dir / "nope.txt", "--data-dir", dir.path()}, 2},
      {{"--headless", "--input", dir / "zero", "--data-dir", dir.path()}, 2},
      {{"--headless", "--input", dir / "fifo", "--data-dir", dir.path()}, 2},
      {{"--warp"}, 2},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::vector<char*> argv = {const_cast<char*>(STRANDSAUR_EXECUTABLE)};
      for (const auto& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
      // execv finds the end of the arguments by this null pointer.
      argv.push_back(nullptr);
      // Redirected before execv because open descriptors carry over into the new program. If execv
      // fails, the child exits with 127, which matches none of the expected codes.
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS has a meaning only for a child that exited; one killed by a signal fails here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.code);
  }
  EXPECT_TRUE(std::filesystem::exists(dir / "strandsaur.log"));
}

// A folder with no main scene is no content: neither checked as clean nor played as an empty
// scene, but refused with one line that names it.
TEST(Executable, AFolderWithoutAMainSceneIsRefused) {
  TempDir dir, empty;
  std::filesystem::create_directories(empty / "Resources/Maps");
  // A map alone makes the folder look like content, yet there is no scenes/Main.json in it.
  WriteText(empty / "Resources/Maps/Map0.json", R"({"name": "Map0"})");
  const std::vector<std::vector<std::string>> runs = {
      {"--check-content", "--content", empty.path(), "--data-dir", dir.path()},
      {"--headless", "--frames", "3", "--content", empty.path(), "--data-dir", dir.path()},
      {"--check-content", "--content", "/", "--data-dir", dir.path()},
  };
  for (const auto& args : runs) {
    std::string line;
    for (const auto& a : args) line += a + " ";
    SCOPED_TRACE(line);
    const std::string output = dir / "output.txt";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::vector<char*> argv = {const_cast<char*>(STRANDSAUR_EXECUTABLE)};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      std::freopen(output.c_str(), "w", stdout);
      // Both streams go to one file, so the search below finds the refusal whichever stream it is
      // printed on.
      std::freopen(output.c_str(), "a", stderr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string text = ReadText(output);
    EXPECT_EQ(text.find("content ok"), std::string::npos) << text;
    std::vector<std::string> refusals;
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);)
      if (l.find("no main scene") != std::string::npos) refusals.push_back(l);
    // Asserted, not expected, because the next check reads refusals[0].
    ASSERT_EQ(refusals.size(), 1u) << text;
    // Every argument list ends with the content folder, "--data-dir" and its value, so the third
    // from the end is the content folder: index 2 of 5, or 4 of 7.
    EXPECT_TRUE(refusals[0].starts_with(args[args.size() - 3] + ": ")) << refusals[0];
  }
}

// Content the game cannot play (here half a main scene) stops every kind of run before its first
// frame, with the line that says what broke, instead of running with no level to play.
TEST(Executable, UnplayableContentStopsEveryKindOfRunWithOneLine) {
  TempDir content;
  const std::filesystem::path root = std::filesystem::path(content.path()) / "content";
  // Works on a copy, since the main scene is damaged next and the source tree must stay as it is.
  std::filesystem::copy(std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content", root,
                        std::filesystem::copy_options::recursive);
  const std::string main = (root / "scenes/Main.json").string();
  // Half of the text leaves the JSON unclosed, so it fails to parse. The file is read completely
  // before WriteText replaces it.
  WriteText(main, ReadText(main).substr(0, ReadText(main).size() / 2));
  const std::vector<std::vector<std::string>> runs = {
      {"--headless", "--frames", "60"},
      {"--frames", "60"},  // windowed, or headless at the clock's pace where there is no display
      {"--screenshot", "shot.png", "--frames", "2"},
  };
  for (const auto& run : runs) {
    // A new data folder per run, so that the log holds the lines of that run alone.
    TempDir data;
    std::vector<std::string> args = run;
    // The picture belongs in the data folder, which exists only inside this loop, so the name in
    // the table is swapped for the full path here.
    for (std::string& a : args)
      if (a == "shot.png") a = data / "shot.png";
    for (const std::string& a :
         {std::string("--content"), root.string(), std::string("--data-dir"), data.path()})
      args.push_back(a);
    SCOPED_TRACE(args.front());
    EXPECT_EQ(app_test::RunExecutable(args), 1);
    std::vector<std::string> refusals;
    for (const std::string& line : app_test::Lines(ReadText(data / "strandsaur.log")))
      if (line.find("the game cannot start without") != std::string::npos) refusals.push_back(line);
    ASSERT_EQ(refusals.size(), 1u);
    // The message names the file from the content folder down, not by the absolute path that was
    // passed in.
    EXPECT_TRUE(refusals[0].starts_with("content/scenes/Main.json: invalid JSON")) << refusals[0];
    EXPECT_FALSE(std::filesystem::exists(data / "shot.png"));
  }
}

// Content free of errors may still hold no game to play: the checker says so as the start does.
TEST(Executable, TheCheckerRefusesCleanContentThatCannotStart) {
  TempDir content, data;
  std::filesystem::create_directories(content / "scenes");
  std::filesystem::create_directories(content / "Resources/Maps");
  // An empty list is valid JSON, so parsing succeeds and only the missing Game can cause the
  // refusal.
  WriteText(content / "scenes/Main.json", "[]");
  WriteText(content / "Resources/Maps/Map0.json", R"({"name": "Map0"})");
  const std::string out = data / "out.txt";
  // Only standard output is kept; standard error goes to /dev/null, so the single line has to be
  // printed on the former.
  EXPECT_EQ(app_test::RunExecutable(
                {"--check-content", "--content", content.path(), "--data-dir", data.path()}, out),
            1);
  const std::vector<std::string> lines = app_test::Lines(ReadText(out));
  ASSERT_EQ(lines.size(), 1u) << ReadText(out);
  EXPECT_NE(
      lines[0].find("/scenes/Main.json: no Game in the scene; the game cannot start without its main scene"),
      std::string::npos)
      << lines[0];
}

TEST(FramePacer, HoldsEachWaitOneStepAfterThePrevious) {
  using namespace std::chrono;
  app::FramePacer pacer(milliseconds(10));
  const auto start = steady_clock::now();
  for (int i = 0; i < 6; ++i) pacer.Wait();
  // Six waits of 10 ms, the first one included, take at least 60 ms. There is no upper bound,
  // because a busy machine may wake the thread late.
  EXPECT_GE(steady_clock::now() - start, milliseconds(60));
}

TEST(FramePacer, APacedHeadlessHostSleepsAFrameAtEachEnd) {
  using namespace std::chrono;
  app::HeadlessHost host({16, 16}, 0.01f, true);
  const auto start = steady_clock::now();
  for (int i = 0; i < 5; ++i) host.EndFrame();
  // Five frames of 0.01 s make 50 ms, but 0.01f lies slightly below 0.01, so the bound is 49.
  EXPECT_GE(steady_clock::now() - start, milliseconds(49));
}

namespace {

/// Forks a child that installs the stop handlers and runs `body`; `body` writes one byte to
/// `ready` when the child is where the signal should find it. Returns the child's wait status.
/// The child is ended by SIGALRM after a few seconds, so that a signal that fails to stop it
/// shows as that status instead of a stuck test.
int SignalChildAt(int signal, const std::function<void(int ready)>& body) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    ::alarm(10);
    // Installed before `body` can write its byte; as the parent waits for that byte, the signal
    // cannot arrive before the handlers are in place.
    app::InstallStopSignals();
    body(fds[1]);
    ::_exit(0);
  }
  ::close(fds[1]);
  char byte = 0;
  // Blocks until the byte arrives. If the child dies first, its end of the pipe closes, read
  // returns 0 and no signal is sent.
  const bool reached = ::read(fds[0], &byte, 1) == 1;
  ::close(fds[0]);
  if (reached) ::kill(child, signal);
  int status = 0;
  ::waitpid(child, &status, 0);
  // This is the raw wait status, so callers take it apart with WIFEXITED and WIFSIGNALED.
  return status;
}

}  // namespace

TEST(StopSignals, EndALoadThatIsBlockedInTheKernel) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const int status = SignalChildAt(signal, [](int ready) {
      // A read that never completes stands for a load stuck on a slow or special file.
      int never[2];
      // The child keeps the write end open and writes nothing, so the read gets neither data nor
      // an end of file. Exit code 3 means the setup failed, 4 that the read returned.
      if (::pipe(never) != 0) ::_exit(3);
      platform::Log::SetQuiet(true);
      if (::write(ready, "r", 1) != 1) ::_exit(3);
      char byte;
      (void)!::read(never[0], &byte, 1);
      ::_exit(4);
    });
    ASSERT_TRUE(WIFSIGNALED(status) || WIFEXITED(status)) << status;
    if (WIFSIGNALED(status)) {
      // Death by SIGALRM would also count as signalled, so the number must be that of the signal
      // sent.
      EXPECT_EQ(WTERMSIG(status), signal) << "the child was still blocked when the guard ended it";
    } else {
      ADD_FAILURE() << "the blocked read came back: exit " << WEXITSTATUS(status);
    }
  }
}

TEST(StopSignals, DuringPlayEndTheRunCleanlyAndSave) {
  TempDir dir;
  // The body runs in the child, where a failed expectation would not reach this process, so its
  // verdict travels as the exit code: 0 for a clean run with one OnQuit, 5 otherwise.
  const int status = SignalChildAt(SIGTERM, [&dir](int ready) {
    Seen seen;
    auto hooks = ProbeHooks(seen);
    const auto setup = hooks.setupScene;
    int frames = 0;
    hooks.setupScene = [&](platform::Scene& scene, const app::RunContext& context) {
      setup(scene, context);
      scene.CreateObject("Signaller")->AddComponent<FrameCallback>()->onUpdate = [&frames, ready] {
        // The counter is compared first, so the byte is written on the fifth update alone; by then
        // the run is surely in its frame loop.
        if (++frames == 5 && ::write(ready, "r", 1) != 1) ::_exit(3);
      };
    };
    auto options = Headless(dir.path(), 0);
    // Without a frame limit, the signal is what has to end this run.
    options.frames.reset();
    const int code = app::Run(options, hooks);
    ::_exit(code == 0 && seen.quits == 1 ? 0 : 5);
  });
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The signal lands on some frame from the fifth on, so only a lower bound can be checked.
  EXPECT_GE(StoredInt(dir / "prefs.json", "quitFrame"), 5) << "OnQuit ran and its value was saved";
  EXPECT_NE(ReadText(dir / "strandsaur.log").find("(stop signal)"), std::string::npos);
}
