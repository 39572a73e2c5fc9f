/*
 * Feeds hand-made SDL events to an SdlInput and checks what comes out of the static Input queries.
 * Small builders make the mouse, finger and key events; Handle takes them in, and
 * Input::BeginFrame turns what has gathered into one frame's pointer events and key states, which
 * NextFrame and ExpectEvents read and compare. Pointer positions are expected in drawable pixels
 * with y counted up from the bottom, while SDL counts down from the top. Key tests close a frame
 * with Input::EndFrame before opening another, because "went down" holds for one frame and "held"
 * lasts longer.
 */
#include "platform/host/sdl_input.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

namespace {
// SDL_Event is a union, so only the member that belongs to `type` is filled: `motion` for a move,
// `button` for a press or release. `button` is ignored for moves. Positions are window units from
// the top left, and `which` tells a real mouse (0 here) from SDL_TOUCH_MOUSEID.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

// Finger positions are fractions of the window, 0 to 1 from the top left, unlike the window units
// of Mouse. Values beyond that range stand for a finger that has left the window.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// `repeat` marks the key-down events the system sends while a key stays held, which must not count
// as fresh presses.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode code, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = code;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// The pointer events of the next frame, as the input systems will see them.
std::vector<PointerEvent> NextFrame() {
  // Handled events are not looked at before this call, so everything passed to Handle since the
  // last frame lands in the one list returned here.
  Input::BeginFrame();
  std::vector<PointerEvent> out = Input::FramePointerEvents();
  return out;
}

// Phase and place are all the tests compare; the position is in drawable pixels from the bottom
// left.
struct Expected {
  PointerPhase phase;
  Vec2 position;
};

void ExpectEvents(const std::vector<PointerEvent>& actual, const std::vector<Expected>& expected) {
  // A wrong count ends this helper at once, which keeps the loop from indexing past the shorter
  // list. The calling test still goes on with its next line.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(actual[i].phase, expected[i].phase) << "event " << i;
    EXPECT_NEAR(actual[i].position.x, expected[i].position.x, 1e-3f) << "event " << i;
    EXPECT_NEAR(actual[i].position.y, expected[i].position.y, 1e-3f) << "event " << i;
  }
}
}  // namespace

TEST(SdlInput, LeftMouseDragBecomesPointerInDrawablePixelsFromTheBottomLeft) {
  TestWorld world;
  SdlInput input;
  // With two pixels per unit and y flipped, the press at (10, 20) becomes x = 10 * 2 = 20 and y =
  // 400 - 20 * 2 = 360. The release at y = 200, the window's bottom edge, becomes 0.
  input.SetSizes({100, 200}, {200, 400});      // a high-DPI screen: two pixels per window unit
  input.Handle(Mouse(SDL_MOUSEMOTION, 5, 5));  // hovering is no pointer event
  input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  input.Handle(Mouse(SDL_MOUSEMOTION, 30, 50));
  input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 30, 50, 0, SDL_BUTTON_RIGHT));  // other buttons are ignored
  input.Handle(Mouse(SDL_MOUSEBUTTONUP, 40, 200));
  ExpectEvents(
      NextFrame(),
      {{PointerPhase::Down, {20, 360}}, {PointerPhase::Move, {60, 300}}, {PointerPhase::Up, {80, 0}}});
}

TEST(SdlInput, FirstFingerIsThePointerAndOtherFingersAndTouchMiceAreIgnored) {
  TestWorld world;
  SdlInput input;
  // Fractions scale by the drawable size alone: (0.5, 0.25) becomes x = 0.5 * 300 = 150 and y = (1
  // - 0.25) * 600 = 450.
  input.SetSizes({100, 200}, {300, 600});
  input.Handle(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID));  // SDL's mouse copy of the touch
  input.Handle(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));                  // a second finger
  input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 1, 1));                       // the mouse while a finger is down
  input.Handle(Finger(SDL_FINGERMOTION, 8, 0.1f, 0.1f));
  input.Handle(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
  input.Handle(Finger(SDL_FINGERUP, 8, 0.1f, 0.1f));
  input.Handle(Finger(SDL_FINGERUP, 7, 1.0f, 1.0f));
  // Of the eight events above only the three of finger 7 come through.
  ExpectEvents(
      NextFrame(),
      {{PointerPhase::Down, {150, 450}}, {PointerPhase::Move, {150, 300}}, {PointerPhase::Up, {300, 0}}});
  // The mouse pressed while the finger was down never started; a new finger press now does.
  input.Handle(Mouse(SDL_MOUSEBUTTONUP, 1, 1));
  // The top left corner in SDL's terms is x = 0 and y = 600, the full height, in the game's.
  input.Handle(Finger(SDL_FINGERDOWN, 9, 0, 0));
  ExpectEvents(NextFrame(), {{PointerPhase::Down, {0, 600}}});
}

TEST(SdlInput, ExtraFingersNeverTakeOverOrEndTheFirstFingersDrag) {
  TestWorld world;
  SdlInput input;
  input.SetSizes({100, 200}, {100, 200});
  // Second and third fingers come and go in the middle of the first one's drag.
  input.Handle(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
  // Finger 2 lands and lifts between two moves of finger 1. If its lift ended the press, the move
  // to 0.7 would be lost or would start a new drag.
  input.Handle(Finger(SDL_FINGERDOWN, 2, 0.2f, 0.2f));
  input.Handle(Finger(SDL_FINGERMOTION, 1, 0.6f, 0.5f));
  input.Handle(Finger(SDL_FINGERUP, 2, 0.2f, 0.2f));
  input.Handle(Finger(SDL_FINGERDOWN, 3, 0.9f, 0.1f));
  input.Handle(Finger(SDL_FINGERMOTION, 1, 0.7f, 0.5f));
  ExpectEvents(
      NextFrame(),
      {{PointerPhase::Down, {50, 100}}, {PointerPhase::Move, {60, 100}}, {PointerPhase::Move, {70, 100}}});
  // The drag spans frames: reading the frame's events does not end the press.
  EXPECT_TRUE(input.pointerDown());
  // The first finger lifts while the third stays down: the third's moves are no drag of their own.
  input.Handle(Finger(SDL_FINGERUP, 1, 0.7f, 0.5f));
  input.Handle(Finger(SDL_FINGERMOTION, 3, 0.8f, 0.2f));
  input.Handle(Finger(SDL_FINGERUP, 3, 0.8f, 0.2f));
  // Finger 3 was down before finger 1 lifted, but it is not promoted to pointer; only a new finger
  // press can start the next drag.
  ExpectEvents(NextFrame(), {{PointerPhase::Up, {70, 100}}});
  EXPECT_FALSE(input.pointerDown());
}

TEST(SdlInput, PressesEndingOutsideTheWindowOrUnseenStillEnd) {
  // Each row is a whole press, from its first event to its last, with one drawable pixel per
  // window unit. Fingers are clamped to the window, so (1.3, -0.2) gives (100, 200), while a mouse
  // keeps its outside position, so (-30, 250) gives (-30, 200 - 250) = (-30, -50).
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<Expected> expected;
  };
  const std::vector<Case> cases = {
      {"a finger dragged off the top right and lifted there ends on the window's edge",
       {Finger(SDL_FINGERDOWN, 4, 0.5f, 0.5f), Finger(SDL_FINGERMOTION, 4, 1.3f, -0.2f),
        Finger(SDL_FINGERUP, 4, 1.4f, -0.5f)},
       {{PointerPhase::Down, {50, 100}}, {PointerPhase::Move, {100, 200}}, {PointerPhase::Up, {100, 200}}}},
      {"a mouse button released outside the window (SDL holds the capture) ends the press there",
       {Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), Mouse(SDL_MOUSEMOTION, 20, 10),
        Mouse(SDL_MOUSEBUTTONUP, -30, 250)},
       {{PointerPhase::Down, {10, 190}}, {PointerPhase::Move, {20, 190}}, {PointerPhase::Up, {-30, -50}}}},
      {"a touch the system takes away as the app goes to the background ends where it was",
       {Finger(SDL_FINGERDOWN, 5, 0.1f, 0.5f), Finger(SDL_FINGERMOTION, 5, 0.2f, 0.5f),
        [] {
          // The type alone carries the message. The finger's own lift at 0.3 comes after it and
          // must neither add a second Up nor move the first one from x = 20.
          SDL_Event e{};
          e.type = SDL_APP_WILLENTERBACKGROUND;
          return e;
        }(),
        Finger(SDL_FINGERUP, 5, 0.3f, 0.5f)},
       {{PointerPhase::Down, {10, 100}}, {PointerPhase::Move, {20, 100}}, {PointerPhase::Up, {20, 100}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world and a new SdlInput for every row, so that a press left over from one cannot
    // colour the next.
    TestWorld world;
    SdlInput input;
    input.SetSizes({100, 200}, {100, 200});
    for (const SDL_Event& e : c.events) input.Handle(e);
    ExpectEvents(NextFrame(), c.expected);
    EXPECT_FALSE(input.pointerDown());
  }
}

TEST(SdlInput, LosingFocusLiftsAPressedPointerWhereItWas) {
  TestWorld world;
  SdlInput input;
  input.SetSizes({100, 100}, {100, 100});
  input.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  // The release may go to another window once the focus is gone, so the pointer is lifted now, at
  // its last known place: (10, 100 - 10) = (10, 90).
  input.Handle(focus);
  EXPECT_FALSE(input.pointerDown());
  input.Handle(Mouse(SDL_MOUSEBUTTONUP, 50, 50));  // the late release adds nothing
  ExpectEvents(NextFrame(), {{PointerPhase::Down, {10, 90}}, {PointerPhase::Up, {10, 90}}});
}

TEST(SdlInput, KeysFeedTheKeyQueriesAndRepeatsAreNotNewPresses) {
  TestWorld world;
  SdlInput input;
  input.Handle(KeyEvent(SDL_KEYDOWN, SDLK_KP_5));
  input.Handle(KeyEvent(SDL_KEYDOWN, SDLK_F1));  // not a key the game reads
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(Key::Keypad5));
  Input::EndFrame();
  // The key was never released, so this repeat leaves it held without reporting it as newly down.
  input.Handle(KeyEvent(SDL_KEYDOWN, SDLK_KP_5, true));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKeyDown(Key::Keypad5));
  EXPECT_TRUE(Input::GetKey(Key::Keypad5));
  Input::EndFrame();
  input.Handle(KeyEvent(SDL_KEYUP, SDLK_KP_5));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKey(Key::Keypad5));

  // Both the Escape key and the Android back button read as Key::Escape, and a key without a
  // mapping gives Key::Unknown.
  const std::pair<SDL_Keycode, Key> table[] = {{SDLK_a, Key::A},
                                               {SDLK_z, Key::Z},
                                               {SDLK_SPACE, Key::Space},
                                               {SDLK_ESCAPE, Key::Escape},
                                               {SDLK_AC_BACK, Key::Escape},
                                               {SDLK_KP_0, Key::Keypad0},
                                               {SDLK_LEFT, Key::Left},
                                               {SDLK_F1, Key::Unknown}};
  for (const auto& [code, key] : table) EXPECT_EQ(KeyFromSdl(code), key) << SDL_GetKeyName(code);
}

// Press and release both arrive before a frame begins. The tap must still be seen for one whole
// frame, as down and as held, and the release takes effect in the frame after.
TEST(SdlInput, AKeyTappedBetweenTwoFramesGoesDownOnceAndIsNotLeftHeld) {
  TestWorld world;
  SdlInput input;
  input.Handle(KeyEvent(SDL_KEYDOWN, SDLK_SPACE));
  input.Handle(KeyEvent(SDL_KEYUP, SDLK_SPACE));
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
  EXPECT_TRUE(Input::GetKey(Key::Space));
  Input::EndFrame();
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKeyDown(Key::Space));
  EXPECT_FALSE(Input::GetKey(Key::Space));
  Input::EndFrame();
  // Released and pressed again before the next frame: down again, and held after it.
  input.Handle(KeyEvent(SDL_KEYDOWN, SDLK_SPACE));
  // An empty frame uses up the press, so the key is merely held when the release and the second
  // press arrive together.
  Input::BeginFrame();
  Input::EndFrame();
  input.Handle(KeyEvent(SDL_KEYUP, SDLK_SPACE));
  input.Handle(KeyEvent(SDL_KEYDOWN, SDLK_SPACE));
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
  Input::EndFrame();
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKey(Key::Space));
  Input::EndFrame();
}

// There is no TestWorld here, so the static Input state is reset by hand at both ends to keep a
// stick value from crossing between tests.
TEST(SdlInput, TheGamepadsLeftStickIsReadWithUpPositiveAndGoesWithItsPad) {
  Input::Reset();
  SdlInput input;
  auto axis = [](SDL_GameControllerAxis a, Sint16 value) {
    SDL_Event e{};
    // Builds one axis event; each axis is reported alone, so a full stick position takes two of
    // them.
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(a);
    e.caxis.value = value;
    return e;
  };
  EXPECT_TRUE(input.Handle(axis(SDL_CONTROLLER_AXIS_LEFTX, 32767)));
  // SDL reports up as negative, so the sign is turned: -16384 of about 32768 becomes +0.5.
  EXPECT_TRUE(input.Handle(axis(SDL_CONTROLLER_AXIS_LEFTY, -16384)));  // pushed half up
  EXPECT_NEAR(Input::gamepadStick().x, 1.0f, 1e-4f);
  EXPECT_NEAR(Input::gamepadStick().y, 0.5f, 1e-3f);
  input.Handle(axis(SDL_CONTROLLER_AXIS_LEFTX, -32768));  // the far left end is clamped to -1
  EXPECT_FLOAT_EQ(Input::gamepadStick().x, -1.0f);
  input.Handle(axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767));  // the other stick steers nothing
  EXPECT_FLOAT_EQ(Input::gamepadStick().x, -1.0f);
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  // No pad was opened in this test, so the id matches none. The removal still clears both axes, x
  // from -1 and y from 0.5.
  removed.cdevice.which = 12345;
  EXPECT_TRUE(input.Handle(removed));
  EXPECT_EQ(Input::gamepadStick(), Vec2(0, 0)) << "a pad pulled out leaves no stick held";
  Input::Reset();
}

// Lets one reader claim a press, such as Escape closing the topmost dialog, so that later readers
// in the same frame do not act on it too.
TEST(SdlInput, AKeyPressTakenByOneReaderIsGoneForTheRestOfTheFrame) {
  TestWorld world;
  SdlInput input;
  input.Handle(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
  EXPECT_FALSE(Input::TakeKeyDown(Key::Space)) << "only keys that went down can be taken";
  EXPECT_TRUE(Input::TakeKeyDown(Key::Escape));
  EXPECT_FALSE(Input::TakeKeyDown(Key::Escape)) << "one press, one taker";
  EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
  EXPECT_TRUE(Input::GetKey(Key::Escape)) << "the key is still held";
  Input::EndFrame();
  input.Handle(KeyEvent(SDL_KEYUP, SDLK_ESCAPE));
  // A release and a new press without a frame between them must clear the mark left by the earlier
  // taker.
  input.Handle(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));
  Input::BeginFrame();
  EXPECT_TRUE(Input::TakeKeyDown(Key::Escape)) << "a new press is new";
}
