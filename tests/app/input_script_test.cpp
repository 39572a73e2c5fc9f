/*
 * Checks input scripts both as text and as play. ParseInputScript turns text into a list of events
 * or an error with a line number, and FormatScriptEvent turns an event back into a line that must
 * parse to the same values. The playing tests hand the parsed script to a ScriptPlayer, which
 * needs BeforeFrame ahead of each frame, then the frame itself, then AfterFrame. Input and the
 * keyboard are static, so the tests that play a script reset what they use before and after.
 */
#include "app/input_script.h"

#include <gtest/gtest.h>

#include "platform/core/input.h"
#include "platform/core/scene.h"
#include "platform/ui/keyboard.h"

using app::InputScript;
using app::ParseInputScript;
using app::ScriptError;
using app::ScriptEvent;
using Kind = ScriptEvent::Kind;

TEST(InputScript, ReadsEveryEventKindWithCommentsAndBlankLines) {
  // The text mixes leading blanks, a tab, a trailing comment, a Windows line end and a last line
  // without a newline, none of which may change what is read.
  const char* text =
      "# a drag over the strand, then a key and the end\n"
      "\n"
      "1 down 624 1344\n"
      "  2\tmove 630.5 1300   # trailing comment\r\n"
      "2 move -4 1e3\n"
      "3 up 630 1290\n"
      "5 key space\n"
      "5 key A\n"
      "6 dt 0.05\n"
      "7 dt 0\n"
      "600 quit";
  InputScript script;
  ScriptError error;
  ASSERT_TRUE(ParseInputScript(text, script, error)) << error.line << ": " << error.message;
  ASSERT_EQ(script.events.size(), 9u);
  const auto& e = script.events;
  EXPECT_EQ(e[0].frame, 1);
  EXPECT_EQ(e[0].kind, Kind::Down);
  EXPECT_EQ(e[0].position, platform::Vec2(624, 1344));
  EXPECT_EQ(e[0].line, 3);
  EXPECT_EQ(e[1].kind, Kind::Move);
  EXPECT_EQ(e[1].position, platform::Vec2(630.5f, 1300));
  EXPECT_EQ(e[2].position, platform::Vec2(-4, 1000));
  EXPECT_EQ(e[3].kind, Kind::Up);
  EXPECT_EQ(e[4].key, platform::Key::Space);
  // Key names are taken in capitals here and in small letters in the hold test below, while event
  // names are not: "DOWN" is among the malformed lines.
  EXPECT_EQ(e[5].key, platform::Key::A);
  EXPECT_EQ(e[6].kind, Kind::Dt);
  EXPECT_EQ(e[6].frame, 6);
  EXPECT_EQ(e[6].seconds, 0.05f);
  EXPECT_EQ(e[7].seconds, 0.0f);
  EXPECT_EQ(e[8].kind, Kind::Quit);
  EXPECT_EQ(e[8].frame, 600);
  EXPECT_EQ(e[8].line, 11);

  // What a recording writes reads back as the same events.
  std::string written;
  // FormatScriptEvent returns the line without its newline, so the caller adds one.
  for (const auto& ev : e) written += app::FormatScriptEvent(ev) + "\n";
  InputScript again;
  ASSERT_TRUE(ParseInputScript(written, again, error)) << written;
  ASSERT_EQ(again.events.size(), e.size());
  for (std::size_t i = 0; i < e.size(); ++i) {
    EXPECT_EQ(again.events[i].frame, e[i].frame);
    EXPECT_EQ(again.events[i].kind, e[i].kind);
    EXPECT_EQ(again.events[i].position, e[i].position);
    EXPECT_EQ(again.events[i].key, e[i].key);
    EXPECT_EQ(again.events[i].seconds, e[i].seconds);
  }
}

TEST(InputScript, TimeStepsAndTextsReadBackExactlyAsWritten) {
  // A window's time steps are arbitrary floats and typed text may start or end with spaces: a
  // recording must give back the very same values.
  auto event = [](std::int64_t frame, Kind kind) {
    ScriptEvent e;
    e.frame = frame;
    e.kind = kind;
    return e;
  };
  auto step = [&](std::int64_t frame, float seconds) {
    ScriptEvent e = event(frame, Kind::Dt);
    e.seconds = seconds;
    return e;
  };
  auto text = [&](std::int64_t frame, std::string typed) {
    ScriptEvent e = event(frame, Kind::Text);
    e.text = std::move(typed);
    return e;
  };
  ScriptEvent move = event(7, Kind::Move);
  // Neither coordinate is exact in binary, so a writer that rounds to a few digits would give back
  // a different float.
  move.position = {0.1f, 2687.9999f};
  // The steps include a third and a very small value, which need enough digits or an exponent to
  // come back unchanged. In the texts, a lone blank must not count as empty, and the hash,
  // backslash and line break would end or alter the line if written plainly. Frames never go down,
  // since the parser refuses that.
  const std::vector<ScriptEvent> events = {
      step(3, 0.016713f),
      step(4, 1.0f / 3.0f),
      step(5, 1e-7f),
      text(5, " "),
      text(6, "  two  spaces # and \\ back\nslash "),
      move,
  };
  std::string written;
  // The added comment puts more blanks behind each text. The sixth-frame text ends in a blank of
  // its own, so the parser has to keep that one and drop the two before the hash.
  for (const auto& e : events) written += app::FormatScriptEvent(e) + "  # after\n";
  InputScript script;
  ScriptError error;
  ASSERT_TRUE(ParseInputScript(written, script, error)) << error.line << ": " << error.message << "\n"
                                                        << written;
  ASSERT_EQ(script.events.size(), events.size()) << written;
  for (std::size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE(written);
    EXPECT_EQ(script.events[i].kind, events[i].kind);
    EXPECT_EQ(script.events[i].frame, events[i].frame);
    // Plain equality, not a tolerance, because the values must be the very same floats.
    EXPECT_EQ(script.events[i].seconds, events[i].seconds);
    EXPECT_EQ(script.events[i].text, events[i].text);
    EXPECT_EQ(script.events[i].position, events[i].position);
  }
}

TEST(InputScript, MalformedLinesAreReportedWithTheirLineNumber) {
  // The second field is only a part of the message, so wording around it may change without
  // breaking the case.
  struct Case {
    const char* badLine;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"down 1 2", "expected a frame number"},
      {"1.5 down 1 2", "expected a frame number"},
      {"0 down 1 2", "frame numbers start at 1"},
      {"-3 quit", "frame numbers start at 1"},
      {"1 down 1 2", "comes after frame"},  // after frame 4 of the line before
      {"7", "has no event"},
      {"7 jump 1 2", "unknown event 'jump'"},
      {"7 DOWN 1 2", "unknown event 'DOWN'"},
      {"7 down 1", "needs <x> <y>"},
      {"7 move", "needs <x> <y>"},
      {"7 up x 2", "'x' is not a finite number"},
      {"7 up 1 nan", "'nan' is not a finite number"},
      {"7 up 1 inf", "'inf' is not a finite number"},
      {"7 up 1e-50 2", "'1e-50' is out of range"},
      {"7 up 1 -1e300", "'-1e300' is out of range"},
      {"7 down 1 2 3", "unexpected '3'"},
      {"7 key", "needs a key name"},
      {"7 key f13", "unknown key 'f13'"},
      {"7 key space bar", "unexpected 'bar'"},
      {"7 quit now", "unexpected 'now'"},
      {"7 stick 0.5", "'stick' needs <x> <y>"},
      {"7 stick 0 1.5", "'1.5' is outside -1 to 1"},
      {"7 stick -1.01 0", "'-1.01' is outside -1 to 1"},
      {"7 stick nan 0", "'nan' is not a finite number"},
      {"7 stick 0 0 0", "unexpected '0'"},
      {"7 dt", "needs the frame's time step"},
      {"7 dt -0.01", "'-0.01' is not a number of seconds from 0 up"},
      {"7 dt nan", "'nan' is not a number"},
      {"7 dt inf", "'inf' is not a number"},
      {"7 dt 1/60", "'1/60' is not a number"},
      {"7 dt 0.02 0.03", "unexpected '0.03'"},
      {"4 dt 0.02", "frame 4 already has its time step on line 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.badLine);
    // The lines around the bad one are all valid, so the reported line can only be 4: header, dt,
    // down, then the case.
    const std::string text = std::string("# header\n4 dt 0.1\n4 down 10 10\n") + c.badLine + "\n9 quit\n";
    InputScript script;
    ScriptError error;
    EXPECT_FALSE(ParseInputScript(text, script, error));
    EXPECT_EQ(error.line, 4);
    EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
  }
}

TEST(InputScript, AHugeTokenIsCutInTheMessage) {
  // 10 << 20 is 10485760 characters, the count the message has to name below.
  const std::string huge(10u << 20, 'x');
  struct Case {
    std::string line;
    const char* says;
  };
  // One case for each place a token can be refused: frame number, event name, coordinate, key name
  // and leftover after a complete event.
  const std::vector<Case> cases = {
      {huge + " down 1 2", "expected a frame number"},
      {"3 " + huge, "unknown event"},
      {"3 down " + huge + " 2", "is not a finite number"},
      {"3 key " + huge, "unknown key"},
      {"3 quit " + huge, "after the event"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    InputScript script;
    ScriptError error;
    ASSERT_FALSE(ParseInputScript(c.line, script, error));
    // Failure output is cut with substr, or a failing check would itself print megabytes.
    EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message.substr(0, 200);
    // The limit covers the whole message, so it must hold the reason, the token's first characters
    // and its length in under 200 characters.
    EXPECT_LT(error.message.size(), 200u) << "the token is echoed whole";
    EXPECT_NE(error.message.find("'xxxxxxxx"), std::string::npos) << "the token's start is shown";
    EXPECT_NE(error.message.find("10485760 characters"), std::string::npos) << error.message.substr(0, 200);
  }
}

TEST(InputScript, PlayerQueuesEventsAtTheirFrameAndTapsKeys) {
  platform::Input::Reset();
  InputScript script;
  ScriptError error;
  ASSERT_TRUE(ParseInputScript("2 down 5 6\n2 move 7 8\n3 key escape\n4 quit\n", script, error));
  // The player takes the script over, so the variable is not used again after the move.
  app::ScriptPlayer player(std::move(script));

  // BeforeFrame returns true only when the frame holds a quit; here it also has nothing to queue.
  EXPECT_FALSE(player.BeforeFrame(1));
  platform::Input::BeginFrame();
  EXPECT_TRUE(platform::Input::FramePointerEvents().empty());
  platform::Input::EndFrame();
  player.AfterFrame();

  EXPECT_FALSE(player.BeforeFrame(2));
  platform::Input::BeginFrame();
  // Both events of frame 2 arrive together and in script order, so the pointer ends at the later
  // one's position, (7, 8).
  ASSERT_EQ(platform::Input::FramePointerEvents().size(), 2u);
  EXPECT_EQ(platform::Input::FramePointerEvents()[1].phase, platform::PointerPhase::Move);
  EXPECT_EQ(platform::Input::pointerPosition(), platform::Vec2(7, 8));
  platform::Input::EndFrame();
  player.AfterFrame();

  EXPECT_FALSE(player.BeforeFrame(3));
  platform::Input::BeginFrame();
  // A "key" line is a tap: down in its own frame, then released by the player without a release
  // line in the script.
  EXPECT_TRUE(platform::Input::GetKeyDown(platform::Key::Escape));
  platform::Input::EndFrame();
  player.AfterFrame();

  // Only events not yet handed out count as remaining, which leaves just the quit until
  // BeforeFrame(4) takes it.
  EXPECT_EQ(player.remaining(), 1u);
  EXPECT_TRUE(player.BeforeFrame(4));
  EXPECT_EQ(player.remaining(), 0u);
  platform::Input::BeginFrame();
  EXPECT_FALSE(platform::Input::GetKey(platform::Key::Escape)) << "a script key is released after its frame";
  platform::Input::EndFrame();
  platform::Input::Reset();
}

TEST(InputScript, TextLinesTypeIntoTheOpenKeyboard) {
  InputScript script;
  ScriptError error;
  // Without the C++ escapes, the first line reads \#1 \\o/ before its comment. The escaped hash is
  // text and the bare one starts the comment, and the blanks on either side of the text are
  // dropped. A \n in a text line becomes a line break.
  ASSERT_TRUE(
      ParseInputScript("2 text  Rex the \\#1 \\\\o/ # comment\n3 text a\\nb\n3 key return\n", script, error))
      << error.message;
  ASSERT_EQ(script.events.size(), 3u);
  EXPECT_EQ(script.events[0].kind, Kind::Text);
  EXPECT_EQ(script.events[0].text, "Rex the #1 \\o/");
  EXPECT_EQ(script.events[1].text, "a\nb");
  // Only the first two events are texts; the third is the return key.
  for (int i = 0; i < 2; ++i) {
    InputScript again;
    ASSERT_TRUE(ParseInputScript(app::FormatScriptEvent(script.events[i]), again, error));
    EXPECT_EQ(again.events.at(0).text, script.events[i].text);
  }
  // Once the comment is removed only blanks remain, which counts as no text. A blank that is meant
  // has to be escaped.
  EXPECT_FALSE(ParseInputScript("1 text   # nothing to type\n", script, error));
  EXPECT_NE(error.message.find("'text' needs the text to type"), std::string::npos) << error.message;

  platform::Input::Reset();
  platform::Keyboard::Reset();
  platform::Scene scene;
  ASSERT_TRUE(ParseInputScript("1 text Rex\n2 key return\n", script, error));
  app::ScriptPlayer player(std::move(script));
  // The keyboard is opened before the first frame so that it is there to receive the text. Frame 1
  // types "Rex" and frame 2's return ends the entry, which turns the status to Done.
  auto keyboard = platform::Keyboard::Open(scene, "");
  for (std::int64_t frame = 1; frame <= 2; ++frame) {
    player.BeforeFrame(frame);
    // The scene's own Frame stands where the other tests call BeginFrame and EndFrame, again
    // between the player's two calls.
    scene.Frame(1.0f / 60.0f);
    player.AfterFrame();
  }
  EXPECT_EQ(keyboard->text(), "Rex");
  EXPECT_EQ(keyboard->status(), platform::KeyboardStatus::Done);
  platform::Keyboard::Reset();
  platform::Input::Reset();
}

// A held key stays down from its frame until its release, across the frames between.
TEST(InputScript, HeldKeysStayDownUntilTheirRelease) {
  platform::Input::Reset();
  InputScript script;
  ScriptError error;
  ASSERT_TRUE(ParseInputScript("2 hold up\n2 hold d\n4 release up\n", script, error)) << error.message;
  ASSERT_EQ(script.events.size(), 3u);
  EXPECT_EQ(script.events[0].kind, Kind::Hold);
  EXPECT_EQ(script.events[2].kind, Kind::Release);
  // A key is written back under the same small-letter name the script used.
  EXPECT_EQ(app::FormatScriptEvent(script.events[2]), "4 release up");
  app::ScriptPlayer player(std::move(script));
  // Runs one whole frame and returns whether Up and D were down while it was open.
  auto frame = [&player](std::int64_t n) {
    player.BeforeFrame(n);
    platform::Input::BeginFrame();
    const bool up = platform::Input::GetKey(platform::Key::Up);
    const bool d = platform::Input::GetKey(platform::Key::D);
    platform::Input::EndFrame();
    player.AfterFrame();
    return std::make_pair(up, d);
  };
  EXPECT_EQ(frame(1), std::make_pair(false, false));
  EXPECT_EQ(frame(2), std::make_pair(true, true));
  EXPECT_EQ(frame(3), std::make_pair(true, true)) << "not released after its frame, as a tap is";
  // The release already shows in its own frame, and it frees only the key it names.
  EXPECT_EQ(frame(4), std::make_pair(false, true));
  // D has no release line, so it stays down even after the script has run out of events.
  EXPECT_EQ(frame(5), std::make_pair(false, true));
  ScriptError bad;
  InputScript none;
  EXPECT_FALSE(ParseInputScript("1 hold\n", none, bad));
  // The message is compared whole and names "hold", although hold, release and key all take a key
  // name.
  EXPECT_EQ(bad.message, "'hold' needs a key name");
  EXPECT_FALSE(ParseInputScript("1 release warp\n", none, bad));
  platform::Input::Reset();
}

TEST(InputScript, PlayerGivesEachScriptedFrameItsTimeStepAndStick) {
  platform::Input::Reset();
  InputScript script;
  ScriptError error;
  ASSERT_TRUE(ParseInputScript("2 dt 0.25\n3 down 1 1\n3 stick 0.5 -1\n4 dt 0\n4 up 1 1\n4 stick 0 0\n",
                               script, error));
  app::ScriptPlayer player(std::move(script));
  // An empty delta means the player gives no step. That differs from a step of 0, which frame 4
  // asks for.
  struct Frame {
    std::int64_t frame;
    std::optional<float> delta;
  };
  // Frames without a dt line keep the headless step while the script has events left; once it
  // is played out the host's clock decides again.
  for (const Frame& f : std::vector<Frame>{{1, app::kScriptFrameDelta},
                                           {2, 0.25f},
                                           {3, app::kScriptFrameDelta},
                                           {4, 0.0f},
                                           {5, std::nullopt}}) {
    SCOPED_TRACE(f.frame);
    // Both values are checked before BeginFrame: the step has to be known before the frame runs,
    // and the stick is set at once, not queued like pointer events.
    player.BeforeFrame(f.frame);
    EXPECT_EQ(player.frameDelta(), f.delta);
    // The stick is where the script put it, from its frame until it moves it again.
    EXPECT_EQ(platform::Input::gamepadStick(),
              f.frame == 3 ? platform::Vec2(0.5f, -1) : platform::Vec2(0, 0));
    platform::Input::BeginFrame();
    platform::Input::EndFrame();
    player.AfterFrame();
  }
  platform::Input::Reset();
}
