// The recorder on platform::Input: what enters the queue, from whichever source, comes out as
// an input script whose events land in the frames that saw them.

#include "app/input_recorder.h"

#include <gtest/gtest.h>

#include "app/input_script.h"
#include "platform/core/input.h"
#include "platform/ui/keyboard.h"
#include "support/temp_dir.h"

using app::InputScript;
using app::ScriptEvent;
using Kind = ScriptEvent::Kind;
using platform::Input;
using testing_support::ReadText;
using testing_support::TempDir;

namespace {

// Parses a finished recording. EXPECT_TRUE reports a bad line with its number and message but does
// not stop the test, so the callers check the events they get.
InputScript ReadBack(const std::string& path) {
  InputScript script;
  app::ScriptError error;
  EXPECT_TRUE(app::ParseInputScript(ReadText(path), script, error)) << error.line << ": " << error.message;
  return script;
}

class InputRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Input and the keyboard hold static state, so keys, stick or queued events left by an earlier
    // test would otherwise show up in this one's recording.
    Input::Reset();
    platform::Keyboard::Reset();
  }
  void TearDown() override { Input::Reset(); }
  /// One frame as the app runs it: the recorder is told, then the frame takes its input.
  void RunFrame(app::InputRecorder& recorder, std::int64_t frame, float delta) {
    // FrameStarts comes before BeginFrame because it fixes which frame number the events already
    // queued belong to. Whatever is pushed once the frame has begun goes to the next number.
    recorder.FrameStarts(frame, delta);
    Input::BeginFrame();
    Input::EndFrame();
  }
  TempDir dir;
};

TEST_F(InputRecorderTest, EventsLandInTheFrameThatSeesThem) {
  app::InputRecorder recorder;
  std::string error;
  // The note has two lines, and each must come out behind its own "# ", or the second would be
  // parsed as an event.
  ASSERT_TRUE(recorder.Open(dir / "rec.txt", "seed 7\nsecond line", error)) << error;

  Input::PushPointer({platform::PointerPhase::Down, {10, 20}});  // before frame 1 (set-up)
  // A step equal to kScriptFrameDelta gets no dt line, which is why frame 1 shows only its Down in
  // the expected list.
  RunFrame(recorder, 1, app::kScriptFrameDelta);
  Input::PushPointer({platform::PointerPhase::Move, {11.5f, 21}});
  Input::PressKey(platform::Key::Space);
  Input::SetGamepadStick({0.25f, -1});
  Input::SetGamepadStick({0.25f, -1});  // a pad reporting where it already is: no new line
  // This step differs from the scripted one, so frame 2 gets a dt line. It stands ahead of the
  // frame's other events although they were pushed before the step was known.
  RunFrame(recorder, 2, 0.0217f);
  // Pushed while frame 3 runs (a bot acting from inside it): the game sees it in frame 4.
  recorder.FrameStarts(3, app::kScriptFrameDelta);
  // RunFrame is spelled out here because the pushes have to fall between BeginFrame and EndFrame.
  // Frame 3 itself leaves no line.
  Input::BeginFrame();
  Input::ReleaseKey(platform::Key::Space);
  Input::PushPointer({platform::PointerPhase::Up, {12, 22}});
  Input::EndFrame();
  platform::Keyboard::TypeText(" hi ");
  // A step of 0 is a value like any other and has to be written as a dt line, not taken as
  // missing.
  RunFrame(recorder, 4, 0.0f);
  Input::PushPointer({platform::PointerPhase::Down, {1, 1}});  // after the last frame: never seen
  // Finish writes the closing quit at the frame it is given, and the pointer press still waiting
  // in the queue must not reach the file.
  ASSERT_TRUE(recorder.Finish(4));

  const std::string text = ReadText(dir / "rec.txt");
  // rfind with start position 0 can match only at the very beginning, so this is a starts-with
  // check.
  EXPECT_EQ(text.rfind("# seed 7\n# second line\n", 0), 0u) << text;
  const InputScript script = ReadBack(dir / "rec.txt");
  struct Expected {
    std::int64_t frame;
    Kind kind;
  };
  const std::vector<Expected> expected = {
      {1, Kind::Down}, {2, Kind::Dt},      {2, Kind::Move}, {2, Kind::Hold}, {2, Kind::Stick},
      {4, Kind::Dt},   {4, Kind::Release}, {4, Kind::Up},   {4, Kind::Text}, {4, Kind::Quit}};
  // The size is asserted, not just expected, because the lines below index into the events.
  ASSERT_EQ(script.events.size(), expected.size()) << text;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(text);
    EXPECT_EQ(script.events[i].frame, expected[i].frame) << i;
    EXPECT_EQ(script.events[i].kind, expected[i].kind) << i;
  }
  EXPECT_EQ(script.events[0].position, platform::Vec2(10, 20));
  EXPECT_EQ(script.events[1].seconds, 0.0217f);
  EXPECT_EQ(script.events[2].position, platform::Vec2(11.5f, 21));
  EXPECT_EQ(script.events[3].key, platform::Key::Space);
  EXPECT_EQ(script.events[4].position, platform::Vec2(0.25f, -1));
  EXPECT_EQ(script.events[5].seconds, 0.0f);
  EXPECT_EQ(script.events[6].key, platform::Key::Space);
  EXPECT_EQ(script.events[8].text, " hi ");

  // Finished, the recorder no longer listens.
  Input::PushPointer({platform::PointerPhase::Down, {1, 1}});
  // The file still equals the text read before this last press, so nothing was appended.
  EXPECT_EQ(ReadText(dir / "rec.txt"), text);
}

TEST_F(InputRecorderTest, ARecordingReplaysIntoTheSameFrameInput) {
  // What the frames saw while recording, and what they see when the recording is played.
  struct Seen {
    std::vector<platform::PointerEvent> pointer;
    bool spaceDown = false;
    bool spaceHeld = false;
    platform::Vec2 stick{0, 0};
    std::optional<float> delta;
  };
  // Input is read between BeginFrame and EndFrame, where the game would read it. The delta stays
  // empty here and is filled in by the recording loop.
  auto takeFrame = [] {
    Seen s;
    Input::BeginFrame();
    s.pointer = Input::FramePointerEvents();
    s.spaceDown = Input::GetKeyDown(platform::Key::Space);
    s.spaceHeld = Input::GetKey(platform::Key::Space);
    s.stick = Input::gamepadStick();
    Input::EndFrame();
    return s;
  };
  InputScript original;
  app::ScriptError error;
  ASSERT_TRUE(app::ParseInputScript(
      "1 down 5 5\n2 key space\n2 dt 0.04\n3 hold space\n3 move 6 6\n3 stick 0.5 -0.25\n"
      "5 release space\n5 up 6 6\n",
      original, error));
  std::vector<Seen> recorded;
  {
    // Recorder and player live only in this block, so both are gone before the replay drives the
    // same static Input.
    app::InputRecorder recorder;
    std::string openError;
    ASSERT_TRUE(recorder.Open(dir / "rec.txt", "", openError));
    app::ScriptPlayer player(original);
    for (std::int64_t frame = 1; frame <= 6; ++frame) {
      // The player queues the frame's events first, so they are already there when FrameStarts
      // assigns them a frame. AfterFrame comes last because it lets go of tapped keys, which
      // takeFrame must still see down.
      player.BeforeFrame(frame);
      const float delta = player.frameDelta().value_or(0.5f);
      recorder.FrameStarts(frame, delta);
      recorded.push_back(takeFrame());
      recorded.back().delta = delta;
      player.AfterFrame();
    }
    ASSERT_TRUE(recorder.Finish(6));
  }
  // The recording leaves the stick at (0.5, -0.25). Without this reset the replay would start from
  // there and its first two frames would differ.
  Input::Reset();
  app::ScriptPlayer replay(ReadBack(dir / "rec.txt"));
  for (std::int64_t frame = 1; frame <= 6; ++frame) {
    SCOPED_TRACE(frame);
    const bool quits = replay.BeforeFrame(frame);
    const float delta = replay.frameDelta().value_or(0.5f);
    const Seen seen = takeFrame();
    replay.AfterFrame();
    const Seen& want = recorded[static_cast<std::size_t>(frame - 1)];
    // Exact float equality is meant: the step has to survive being written as text and read back.
    EXPECT_EQ(delta, *want.delta);
    EXPECT_EQ(seen.spaceDown, want.spaceDown);
    EXPECT_EQ(seen.spaceHeld, want.spaceHeld);
    EXPECT_EQ(seen.stick, want.stick);
    ASSERT_EQ(seen.pointer.size(), want.pointer.size());
    for (std::size_t i = 0; i < seen.pointer.size(); ++i) {
      EXPECT_EQ(seen.pointer[i].phase, want.pointer[i].phase);
      EXPECT_EQ(seen.pointer[i].position, want.pointer[i].position);
    }
    // The original script has no quit. Finish(6) added one, so the replay must ask to end at frame
    // 6 and at no earlier frame.
    EXPECT_EQ(quits, frame == 6);
  }
  // The recording held something worth replaying.
  EXPECT_TRUE(recorded[1].spaceDown);
  // Index n holds frame n + 1, so this is frame 4, between the hold in frame 3 and the release in
  // frame 5.
  EXPECT_TRUE(recorded[3].spaceHeld);
  EXPECT_FALSE(recorded[4].spaceHeld);
  EXPECT_EQ(recorded[5].stick, platform::Vec2(0.5f, -0.25f));
  EXPECT_EQ(*recorded[1].delta, 0.04f);
  // The script's last event is in frame 5, so in frame 6 the player offers no step and the
  // fallback of 0.5 was recorded.
  EXPECT_EQ(*recorded[5].delta, 0.5f);
}

TEST_F(InputRecorderTest, AFileThatCannotBeWrittenIsSaidSo) {
  app::InputRecorder recorder;
  std::string error;
  // The parent folders do not exist, so Open has to fail, give a reason and leave the recorder
  // closed.
  EXPECT_FALSE(recorder.Open(dir / "no/such/folder/rec.txt", "", error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(recorder.open());
}

}  // namespace
