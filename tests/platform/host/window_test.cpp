#include "platform/host/window.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <utility>
#include <vector>

#include "platform/core/read_file.h"
#include "platform/host/safe_file.h"
#include "platform/render/gl/gl_context.h"
#include "platform/render/gl/program_cache.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/rect_transform.h"
#include "platform/view/camera.h"
#include "support/read_png.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {
std::unique_ptr<Window> OpenOffscreen(int width, int height, std::string& whyNot,
                                      const std::string& programCacheFile = "") {
  gl::PreferOffscreenDriver();
  Window::Options o;
  o.visible = false;
  o.highDpi = false;
  o.vsync = false;
  o.requireDisplay = false;
  o.width = width;
  o.height = height;
  o.programCacheFile = programCacheFile;
  return Window::Open(o, &whyNot);
}

// Zero-initialised, so fields that a test does not set, such as the window id, are 0.
SDL_Event WindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

// For the app life-cycle events, which carry no data beyond their type.
SDL_Event EventOfType(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

// SDL copies the event into its queue, so the local may go out of scope. Nothing reacts until the
// next PollEvents.
void PushWindowEvent(Uint8 event) {
  SDL_Event e = WindowEvent(event);
  SDL_PushEvent(&e);
}

void PushEventOfType(Uint32 type) {
  SDL_Event e = EventOfType(type);
  SDL_PushEvent(&e);
}

// Pushes `events` from SDL's timer thread after `ms`, setting `done` just before (a window
// restored while the host waits for it, an app brought back to the foreground); the timer
// subsystem runs from here until the guard's end.
struct PushLater {
  // 0 until SDL_AddTimer returns an id.
  SDL_TimerID timer = 0;
  // Written on the timer thread and read on the test's, hence atomic. The flag belongs to the test
  // and must outlive this guard.
  std::atomic<bool>& done;
  std::vector<SDL_Event> events;
  PushLater(Uint32 ms, std::atomic<bool>& flag, std::vector<SDL_Event> later)
      : done(flag), events(std::move(later)) {
    // Cleared before the timer starts, so a flag already set by an earlier guard can be used
    // again.
    done = false;
    // SDL counts the starts of each subsystem, so the matching quit in the destructor leaves other
    // users of the timers alone.
    SDL_Init(SDL_INIT_TIMER);
    timer = SDL_AddTimer(
        ms,
        [](Uint32, void* self) -> Uint32 {
          auto* p = static_cast<PushLater*>(self);
          // Set before the push: once PollEvents has seen the event, the flag is sure to read
          // true. The other order could fail now and then.
          p->done = true;
          for (SDL_Event& e : p->events) SDL_PushEvent(&e);
          // Returning 0 tells SDL not to run the timer again, so the events are sent once.
          return 0;
        },
        this);
  }
  ~PushLater() {
    // The timer goes before its subsystem. If it has already fired, there is nothing left to
    // remove and the call does no harm.
    SDL_RemoveTimer(timer);
    SDL_QuitSubSystem(SDL_INIT_TIMER);
  }
  // The timer holds this object's address, so a copy would leave it pointing at the wrong one.
  PushLater(const PushLater&) = delete;
  PushLater& operator=(const PushLater&) = delete;
};

// The window restored after `ms`.
PushLater RestoreLater(Uint32 ms, std::atomic<bool>& restored) {
  // The braces build the guard directly in the caller's variable, which is why returning it works
  // without a copy or move.
  return {ms, restored, {WindowEvent(SDL_WINDOWEVENT_RESTORED)}};
}

// Both foreground events after `ms`, as a phone sends them.
PushLater ForegroundLater(Uint32 ms, std::atomic<bool>& back) {
  return {ms, back, {EventOfType(SDL_APP_WILLENTERFOREGROUND), EventOfType(SDL_APP_DIDENTERFOREGROUND)}};
}
}  // namespace

// Follows one frame from scene to file: attach, poll, step, present, then read the picture back
// from the PNG.
TEST(Window, DrawsTheSceneAndWritesItAsAPng) {
  TestWorld world;
  std::string whyNot;
  auto window = OpenOffscreen(90, 160, whyNot);
  if (!window) GTEST_SKIP() << "no OpenGL context can be created here: " << whyNot;
  EXPECT_EQ(window->drawableSize(), Vec2(90, 160));
  EXPECT_EQ(Input::screenSize(), Vec2(90, 160)) << "the game reads the drawable size";

  SceneObject* cam = world.Create("Camera");
  auto* camera = cam->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::SolidColor;
  camera->backgroundColor = {0, 0, 0.5f, 1};
  // Five units back from the cube at the origin, so the cube covers the middle of the picture and
  // leaves the corners to the background.
  cam->transform().SetPosition({0, 0, -5});
  SceneObject* cube = world.Create("Cube");
  auto* r = cube->AddComponent<MeshRenderer>();
  r->SetBuiltinMesh("Cube");
  // An unlit material shows its colour unchanged by lights, so the pixel can be compared with the
  // yellow set here.
  auto m = std::make_shared<Material>("Unlit/Color");
  m->SetColor({1, 1, 0, 1});
  r->SetSharedMaterial(m);
  // Comes before the step, so that the stepped frame is drawn into the window.
  window->AttachTo(world.scene());
  ASSERT_TRUE(window->PollEvents());
  world.Step();
  window->Present();

  TempDir dir;
  const std::string path = dir / "window_test.png";
  ASSERT_TRUE(window->SaveScreenshot(path));
  const auto picture = testing_support::ReadPng(path);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width(), 90);
  EXPECT_EQ(picture->height(), 160);
  // Decoded textures count rows from the bottom, like the screen.
  const Color centre = picture->GetPixel(45, 80), corner = picture->GetPixel(2, 2);
  // The middle pixel is the yellow cube, the corner the half-blue background. The tolerance covers
  // 8-bit storage: 0.5 is kept as 127 or 128 of 255, about 0.498 or 0.502.
  EXPECT_NEAR(centre.r, 1, 0.02f);
  EXPECT_NEAR(centre.g, 1, 0.02f);
  EXPECT_NEAR(centre.b, 0, 0.02f);
  EXPECT_NEAR(corner.b, 0.5f, 0.02f);
  EXPECT_NEAR(corner.r, 0, 0.02f);
  // Done while both are still alive; the window, declared later, is destroyed before the world.
  window->DetachFrom(world.scene());
}

TEST(Window, PausesWhileMinimisedAndReportsTheCloseRequest) {
  TestWorld world;
  std::string whyNot;
  auto window = OpenOffscreen(32, 64, whyNot);
  if (!window) GTEST_SKIP() << "no OpenGL context can be created here: " << whyNot;
  // Takes in whatever opening the window may have queued, so that only the events pushed below
  // count.
  ASSERT_TRUE(window->PollEvents());
  EXPECT_FALSE(window->TakeResumed());

  // Minimised now, restored a little later from SDL's timer thread: PollEvents must not come
  // back (no frame runs) before the restore has arrived.
  std::atomic<bool> restored{false};
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  {
    // The minimise event is already queued, so PollEvents starts to wait and only this timer can
    // wake it, about 100 ms later.
    const PushLater restore = RestoreLater(100, restored);
    EXPECT_TRUE(window->PollEvents()) << "comes back once the window is restored";
    EXPECT_TRUE(restored.load());
  }
  // The resume is reported once: the first call takes it and the second finds nothing.
  EXPECT_TRUE(window->TakeResumed());
  EXPECT_FALSE(window->TakeResumed());

  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  // A close request does not wait; the false return is the signal to leave the main loop.
  EXPECT_FALSE(window->PollEvents());
  EXPECT_FALSE(window->PollEvents()) << "stays closed";
}

TEST(Window, LosingTheFocusOrBeingMinimisedSuspendsBeforeTheWait) {
  TestWorld world;
  std::string whyNot;
  auto window = OpenOffscreen(32, 64, whyNot);
  if (!window) GTEST_SKIP() << "no OpenGL context can be created here: " << whyNot;
  std::atomic<bool> restored{false};
  int suspends = 0;
  bool beforeRestore = false;
  window->onSuspend = [&] {
    ++suspends;
    // Overwritten by each suspension, so the check at the end speaks for the last one, the
    // minimise.
    beforeRestore = !restored.load();
  };
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  // Losing the focus suspends the game but does not block, so no timer is needed to get back from
  // this call.
  ASSERT_TRUE(window->PollEvents());
  EXPECT_EQ(suspends, 1);

  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  // Both events say the window is out of sight and arrive in one poll, yet they add a single
  // suspension to the one from the focus loss.
  PushWindowEvent(SDL_WINDOWEVENT_HIDDEN);
  {
    const PushLater restore = RestoreLater(100, restored);
    EXPECT_TRUE(window->PollEvents());
  }
  EXPECT_EQ(suspends, 2) << "one pause, one suspension";
  EXPECT_TRUE(beforeRestore) << "the game is suspended as it pauses, not when it comes back";
}

TEST(Window, TypedTextGoesToTheOpenKeyboardAndLosingFocusClosesIt) {
  TestWorld world;
  std::string whyNot;
  auto window = OpenOffscreen(32, 64, whyNot);
  if (!window) GTEST_SKIP() << "no OpenGL context can be created here: " << whyNot;
  auto typeEvent = [](const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event holds a fixed-size text buffer; SDL_strlcpy cuts longer text to fit and always
    // ends it with a zero.
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    SDL_PushEvent(&e);
  };
  typeEvent("lost");  // nothing is open: dropped
  ASSERT_TRUE(window->PollEvents());
  EXPECT_FALSE(SDL_IsTextInputActive());

  // Opened with "Re", so the typed "x" makes "Rex". Had the earlier "lost" been kept, it would
  // show up here.
  auto keyboard = Keyboard::Open(world.scene(), "Re");
  ASSERT_TRUE(keyboard);
  typeEvent("x");
  ASSERT_TRUE(window->PollEvents());
  EXPECT_TRUE(SDL_IsTextInputActive()) << "the platform's text input runs while the keyboard is open";
  EXPECT_EQ(keyboard->text(), "Rex");

  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  ASSERT_TRUE(window->PollEvents());
  EXPECT_EQ(keyboard->status(), KeyboardStatus::LostFocus);
  // The keyboard's status changes in the poll that sees the focus loss; the platform's text input
  // is checked after one more.
  ASSERT_TRUE(window->PollEvents());
  EXPECT_FALSE(SDL_IsTextInputActive());
  // The open keyboard is static state, so it is cleared for the tests that follow.
  Keyboard::Reset();
}

namespace {

// How often each hook ran, and whether the latest suspension came before the app's return.
struct LifeCounts {
  int suspends = 0, backgrounds = 0, foregrounds = 0, lowMemory = 0;
  bool suspendedBeforeTheReturn = false;
};

// The hooks keep references to `counts` and `back`, so both must live as long as the window is
// polled; `raceRunning` is copied. `back` is read inside onSuspend, because after PollEvents
// returns it is true either way.
void CountLife(Window& window, LifeCounts& counts, const std::atomic<bool>& back, bool raceRunning) {
  window.onSuspend = [&counts, &back] {
    ++counts.suspends;
    counts.suspendedBeforeTheReturn = !back.load();
  };
  window.onBackground = [&counts] { ++counts.backgrounds; };
  window.onForeground = [&counts] { ++counts.foregrounds; };
  window.onLowMemory = [&counts] { ++counts.lowMemory; };
  window.resumeNeedsTouch = [raceRunning] { return raceRunning; };
}
}  // namespace

// Each case sends the app to the background and back, then tries a touch. The answer of
// resumeNeedsTouch decides whether the game is still paused after the return.
TEST(Window, TheBackgroundSuspendsOnceAndWaitsForTheForeground) {
  struct Case {
    const char* what;
    bool raceRunning;
    bool pausedAfterTheReturn;
  };
  for (const Case c : {Case{"on a menu the game goes on at once", false, false},
                       Case{"in a race the game waits for a touch", true, true}}) {
    SCOPED_TRACE(c.what);
    TestWorld world;
    std::string whyNot;
    auto window = OpenOffscreen(32, 64, whyNot);
    if (!window) GTEST_SKIP() << "no OpenGL context can be created here: " << whyNot;
    std::atomic<bool> back{false};
    LifeCounts counts;
    CountLife(*window, counts, back, c.raceRunning);
    PushEventOfType(SDL_APP_WILLENTERBACKGROUND);
    PushEventOfType(SDL_APP_DIDENTERBACKGROUND);
    {
      // Both background events are already queued, so the poll below waits until the timer thread
      // sends the foreground pair.
      const PushLater foreground = ForegroundLater(100, back);
      EXPECT_TRUE(window->PollEvents()) << "comes back with the app";
      EXPECT_TRUE(back.load()) << "no frame runs while the app is in the background";
    }
    EXPECT_EQ(counts.suspends, 1);
    EXPECT_EQ(counts.backgrounds, 1) << "two background events, one suspension";
    EXPECT_EQ(counts.foregrounds, 1);
    EXPECT_TRUE(counts.suspendedBeforeTheReturn);
    EXPECT_TRUE(window->TakeResumed());
    // The wait is over in both cases; in a race the loop runs again but the game itself stays
    // paused.
    EXPECT_EQ(window->gamePaused(), c.pausedAfterTheReturn);

    // A second finger's lift or a mouse copy of a touch is no new touch; a finger going down is.
    SDL_Event touch{};
    touch.type = SDL_MOUSEBUTTONDOWN;
    touch.button.which = SDL_TOUCH_MOUSEID;
    touch.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&touch);
    ASSERT_TRUE(window->PollEvents());
    EXPECT_EQ(window->gamePaused(), c.pausedAfterTheReturn);
    // Cleared first because the mouse fields share their memory with the finger's in SDL's union.
    touch = {};
    touch.type = SDL_FINGERDOWN;
    touch.tfinger.x = touch.tfinger.y = 0.5f;
    SDL_PushEvent(&touch);
    ASSERT_TRUE(window->PollEvents());
    EXPECT_FALSE(window->gamePaused());
    // Neither the wait for a touch nor the touch itself counts as another suspension.
    EXPECT_EQ(counts.suspends, 1);
  }
}

// A memory warning only reaches its hook and lets the game run on. Termination ends the loop
// through PollEvents' false return, without passing through onBackground.
TEST(Window, LowMemoryIsPassedOnAndTerminatingCloses) {
  TestWorld world;
  std::string whyNot;
  auto window = OpenOffscreen(32, 64, whyNot);
  if (!window) GTEST_SKIP() << "no OpenGL context can be created here: " << whyNot;
  std::atomic<bool> back{false};
  LifeCounts counts;
  CountLife(*window, counts, back, false);
  PushEventOfType(SDL_APP_LOWMEMORY);
  ASSERT_TRUE(window->PollEvents());
  EXPECT_EQ(counts.lowMemory, 1);
  EXPECT_FALSE(window->gamePaused()) << "low memory is no pause";
  PushEventOfType(SDL_APP_TERMINATING);
  EXPECT_FALSE(window->PollEvents());
  EXPECT_EQ(counts.backgrounds, 0);
}

TEST(Window, TheGameIsPausedWhileTheFocusIsElsewhere) {
  TestWorld world;
  std::string whyNot;
  auto window = OpenOffscreen(32, 64, whyNot);
  if (!window) GTEST_SKIP() << "no OpenGL context can be created here: " << whyNot;
  int suspends = 0;
  window->onSuspend = [&] { ++suspends; };
  ASSERT_TRUE(window->PollEvents());
  EXPECT_FALSE(window->gamePaused());
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  // A second loss without a gain between them must not suspend again.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  ASSERT_TRUE(window->PollEvents());
  // Only the game is paused: PollEvents came back, so the loop keeps running and can see the focus
  // return.
  EXPECT_TRUE(window->gamePaused());
  EXPECT_EQ(suspends, 1);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(window->PollEvents());
  EXPECT_FALSE(window->gamePaused());
}

TEST(Window, AResizeIsTheGamesNewScreenSize) {
  TestWorld world;
  std::string whyNot;
  auto window = OpenOffscreen(32, 64, whyNot);
  if (!window) GTEST_SKIP() << "no OpenGL context can be created here: " << whyNot;
  // A canvas laid out for a 32 x 64 screen, matched on the width.
  SceneObject* ui = world.scene().CreateObjectWith<RectTransform>("Canvas");
  auto* canvas = ui->AddComponent<Canvas>();
  auto* scaler = ui->AddComponent<CanvasScaler>();
  scaler->referenceResolution = {32, 64};
  // 0 matches the width alone.
  scaler->matchWidthOrHeight = 0;
  world.Step();
  EXPECT_NEAR(canvas->scaleFactor(), 1.0f, 1e-4f);

  // The new shape is deliberately not an exact double: the width gives 64 / 32 = 2, the height 130
  // / 64 = 2.03, so a scale taken from the height would fail the check below.
  SDL_SetWindowSize(window->sdlWindow(), 64, 130);
  ASSERT_TRUE(window->PollEvents());
  EXPECT_EQ(window->drawableSize(), Vec2(64, 130));
  EXPECT_EQ(Input::screenSize(), Vec2(64, 130));
  // The canvas takes up the new size when the world steps, not when the event is polled.
  world.Step();
  EXPECT_NEAR(canvas->scaleFactor(), 2.0f, 1e-4f) << "the layout grows with the window";
}

TEST(Window, F11TogglesFullScreen) {
  TestWorld world;
  std::string whyNot;
  auto window = OpenOffscreen(32, 64, whyNot);
  if (!window) GTEST_SKIP() << "no OpenGL context can be created here: " << whyNot;
  // Sends the release along with the press, so that the next call is a new press and not a key
  // still held. The second event reuses the first and changes only its type.
  auto pressF11 = [] {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
  };
  ASSERT_FALSE(window->fullscreen());
  pressF11();
  ASSERT_TRUE(window->PollEvents());
  EXPECT_TRUE(window->fullscreen());
  pressF11();
  ASSERT_TRUE(window->PollEvents());
  EXPECT_FALSE(window->fullscreen());
}

// What plays on by itself (the music) pauses with the game when the window is put away, and
// comes back only once the window is both restored and focused, with the app in the foreground.
TEST(Window, PuttingTheWindowAwayPausesAndBringingItBackResumes) {
  TestWorld world;
  std::string whyNot;
  auto window = OpenOffscreen(32, 64, whyNot);
  if (!window) GTEST_SKIP() << "no OpenGL context can be created here: " << whyNot;
  std::atomic<bool> restored{false};
  int suspends = 0, pauses = 0, resumes = 0;
  bool pausedAfterTheSuspension = false, pausedBeforeTheRestore = false;
  window->onSuspend = [&] { ++suspends; };
  window->onPause = [&] {
    ++pauses;
    // Tells the order of the two hooks only for the first pause, since `suspends` stays above 0
    // afterwards; it is checked right after that one.
    pausedAfterTheSuspension = suspends > 0;
    pausedBeforeTheRestore = !restored.load();
  };
  window->onResume = [&] { ++resumes; };
  ASSERT_TRUE(window->PollEvents());
  EXPECT_EQ(pauses, 0);

  // Minimised, then restored from the timer thread: the pause comes before the wait.
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  {
    // The window still has the focus here, so being restored is enough to resume.
    const PushLater restore = RestoreLater(100, restored);
    ASSERT_TRUE(window->PollEvents());
  }
  EXPECT_EQ(pauses, 1);
  EXPECT_TRUE(pausedAfterTheSuspension);
  EXPECT_TRUE(pausedBeforeTheRestore);
  EXPECT_EQ(resumes, 1);

  // Out of focus, then minimised as well: one pause; restored but still out of focus: no resume.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  ASSERT_TRUE(window->PollEvents());
  EXPECT_EQ(pauses, 2);
  PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  {
    // Starting the guard sets `restored` back to false. The restore ends the wait in PollEvents,
    // but the missing focus keeps the game paused.
    const PushLater restore = RestoreLater(100, restored);
    ASSERT_TRUE(window->PollEvents());
  }
  EXPECT_EQ(pauses, 2) << "already paused";
  EXPECT_EQ(resumes, 1) << "the focus is still elsewhere";
  EXPECT_TRUE(window->gamePaused());
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  ASSERT_TRUE(window->PollEvents());
  EXPECT_EQ(resumes, 2);
  EXPECT_FALSE(window->gamePaused());

  // Focus lost and found again while the app is in the background: the foreground brings the
  // game back, not the window.
  int foregrounds = 0;
  // Set only now, so that it counts just the return tested below.
  window->onForeground = [&] { ++foregrounds; };
  std::atomic<bool> back{false};
  PushEventOfType(SDL_APP_WILLENTERBACKGROUND);
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  // Queued between the background and the foreground events, so the focus is back before the app
  // is. A resume tied to the focus alone would start the music too early.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  {
    const PushLater foreground = ForegroundLater(100, back);
    ASSERT_TRUE(window->PollEvents());
  }
  EXPECT_EQ(foregrounds, 1);
  // The background is the third pause, and the focus loss inside it adds none. `resumes` stays at
  // 2 even after the return, because that return is announced by onForeground instead.
  EXPECT_EQ(pauses, 3);
  EXPECT_EQ(resumes, 2) << "no resume while the app was in the background";
}

namespace {
// A window of the program cache test: a lit, textured cube over a solid background, drawn once.
struct CacheRun {
  std::vector<std::uint8_t> picture;
  int fromCache = -1;
  std::vector<std::string> cacheLines;  // what the log said of the cache
};

CacheRun DrawWithProgramCache(const std::string& file) {
  CacheRun run;
  TestWorld world;
  std::string whyNot;
  auto window = OpenOffscreen(48, 64, whyNot, file);
  if (!window) return run;
  for (const std::string& line : world.log())
    if (line.find("Program cache") != std::string::npos || line.find("stored binary") != std::string::npos)
      run.cacheLines.push_back(line);
  run.fromCache = window->programsFromCache();
  SceneObject* cam = world.Create("Camera");
  auto* camera = cam->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::Skybox;
  cam->transform().SetPosition({0, 1, -4});
  cam->transform().SetEulerAngles({10, 0, 0});
  SceneObject* cube = world.Create("Cube");
  cube->transform().SetEulerAngles({0, 30, 0});
  auto* r = cube->AddComponent<MeshRenderer>();
  r->SetBuiltinMesh("Cube");
  auto m = std::make_shared<Material>("Standard");
  m->SetColor({0.9f, 0.5f, 0.2f, 1});
  r->SetSharedMaterial(m);
  window->AttachTo(world.scene());
  world.Step();
  TempDir dir;
  if (window->SaveScreenshot(dir / "frame.png"))
    if (const auto png = testing_support::ReadPng(dir / "frame.png")) run.picture = png->pixels();
  window->DetachFrom(world.scene());
  return run;
}
}  // namespace

// The linked programs are kept in a file between runs: a warm start takes every one of them from
// it and draws what a cold start draws. A file that is cut short, damaged, made by another driver
// or empty is discarded with one log line, the programs compiled afresh (the same frame again),
// and a sound file written in its place.
TEST(Window, KeepsItsProgramsBetweenRunsAndDiscardsABadCacheFile) {
  TempDir dir;
  const std::string file = dir / "programs.bin";
  // The tests keep Mesa's own shader cache off, and without it Mesa hands out no program
  // binaries: here it is on, in the test's folder.
  struct MesaCacheOn {
    explicit MesaCacheOn(const std::string& folder) {
      setenv("MESA_SHADER_CACHE_DISABLE", "false", 1);
      setenv("MESA_SHADER_CACHE_DIR", folder.c_str(), 1);
    }
    ~MesaCacheOn() {
      setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
      unsetenv("MESA_SHADER_CACHE_DIR");
    }
  } mesaCache(dir / "mesa");
  const CacheRun cold = DrawWithProgramCache(file);
  if (cold.fromCache < 0) GTEST_SKIP() << "no OpenGL context can be created here";
  ASSERT_FALSE(cold.picture.empty());
  EXPECT_EQ(cold.fromCache, 0);
  EXPECT_TRUE(cold.cacheLines.empty()) << "a missing file is no fault: " << cold.cacheLines.front();
  std::string sound, error;
  ASSERT_EQ(ReadRegularFile(file, 1 << 26, sound, error), ReadStatus::Ok)
      << "the driver keeps no program binaries here";
  ASSERT_FALSE(sound.empty());

  const CacheRun warm = DrawWithProgramCache(file);
  EXPECT_EQ(warm.fromCache, 5) << "the mesh, cut-out mesh, strip, sky and shadow depth programs";
  EXPECT_TRUE(warm.cacheLines.empty());
  EXPECT_EQ(warm.picture, cold.picture);

  std::string flipped = sound;
  flipped[sound.size() / 2] ^= 0x04;
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  // A changed identity also breaks the checksum: to be told as another driver's, the file's
  // checksum must match its identity, as it does in a file another driver wrote.
  gl::ProgramCache other("another vendor | another renderer | 9.9 | 9.9");
  other.Store(1, {1, {1, 2, 3}});
  const Case cases[] = {
      {"cut short", sound.substr(0, sound.size() / 3), "cut short"},
      {"a bit flipped", flipped, "damaged"},
      {"another driver's", other.Serialize(), "another driver"},
      {"empty", "", "empty"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteFileAtomically(file, c.bytes, error)) << error;
    const CacheRun run = DrawWithProgramCache(file);
    ASSERT_EQ(run.cacheLines.size(), 1u) << c.what;
    EXPECT_NE(run.cacheLines[0].find(file), std::string::npos) << run.cacheLines[0];
    EXPECT_NE(run.cacheLines[0].find(c.reason), std::string::npos) << run.cacheLines[0];
    EXPECT_EQ(run.fromCache, 0) << c.what;
    EXPECT_EQ(run.picture, cold.picture) << c.what;
    std::string rewritten;
    ASSERT_EQ(ReadRegularFile(file, 1 << 26, rewritten, error), ReadStatus::Ok) << c.what;
    EXPECT_EQ(DrawWithProgramCache(file).fromCache, 5) << c.what << ": the file written in its place serves";
  }
}

// F3 switches the development overlay on and off; it starts off, and a held key's repeats
// switch nothing.
TEST(Window, F3SwitchesTheDevelopmentOverlay) {
  TestWorld world;
  std::string whyNot;
  auto window = OpenOffscreen(32, 64, whyNot);
  if (!window) GTEST_SKIP() << "no OpenGL context can be created here: " << whyNot;
  EXPECT_FALSE(window->devOverlay());
  auto press = [](bool repeat) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F3;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
  };
  const struct {
    bool repeat;
    bool on;
  } steps[] = {{false, true}, {true, true}, {false, false}, {false, true}};
  for (const auto& step : steps) {
    press(step.repeat);
    ASSERT_TRUE(window->PollEvents());
    EXPECT_EQ(window->devOverlay(), step.on) << (step.repeat ? "a repeat" : "a press");
  }
}
