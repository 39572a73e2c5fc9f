/*
 * Opens text keyboard sessions and checks their text, displayed text and status as they are
 * confirmed, cancelled, replaced or refused. TypeText acts on the open session at once, while keys
 * sent through the world are checked after a Step().
 */
#include <gtest/gtest.h>

#include "platform/ui/keyboard.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::TestWorld;

namespace {
// The open keyboard is static state shared between tests, so it is reset on both sides of each
// one. The destructor body runs before its members go, so the world still exists during the last
// reset.
struct KeyboardWorld {
  KeyboardWorld() { Keyboard::Reset(); }
  ~KeyboardWorld() { Keyboard::Reset(); }
  TestWorld world;
};
}  // namespace

TEST(TextKeyboard, TypedTextAndReturnConfirmWithDone) {
  KeyboardWorld w;
  auto k = Keyboard::Open(w.world.scene(), "Rex");
  ASSERT_NE(k, nullptr);
  EXPECT_TRUE(k->active());
  EXPECT_EQ(Keyboard::current(), k.get());
  Keyboard::TypeText("y!");
  // "Rex" plus "y!" gives "Rexy!", and this removes the "!".
  w.world.Key(Key::Backspace);
  w.world.Step();
  EXPECT_EQ(k->text(), "Rexy");
  EXPECT_EQ(k->status(), KeyboardStatus::Visible);
  w.world.Key(Key::Return);
  w.world.Step();
  EXPECT_FALSE(k->active());
  EXPECT_EQ(k->status(), KeyboardStatus::Done);
  EXPECT_EQ(Keyboard::current(), nullptr);
  Keyboard::TypeText("late");  // nothing is open: dropped
  EXPECT_EQ(k->text(), "Rexy");
}

TEST(TextKeyboard, EscapeCancelsAndAnotherOpenTakesTheFocus) {
  KeyboardWorld w;
  auto first = Keyboard::Open(w.world.scene(), "");
  auto second = Keyboard::Open(w.world.scene(), "");
  // Opening the second session changes the first one's status immediately, without a step.
  EXPECT_EQ(first->status(), KeyboardStatus::LostFocus);
  w.world.Key(Key::Escape);
  w.world.Step();
  EXPECT_EQ(second->status(), KeyboardStatus::Cancelled);
  auto third = Keyboard::Open(w.world.scene(), "");
  Keyboard::LoseFocus();
  EXPECT_EQ(third->status(), KeyboardStatus::LostFocus);
}

TEST(TextKeyboard, LimitLinesAndSecureDisplayCountCharactersNotBytes) {
  KeyboardWorld w;
  KeyboardSettings s;
  s.characterLimit = 4;
  s.secure = true;
  s.placeholder = "Name";
  auto k = Keyboard::Open(w.world.scene(), "", s);
  // The placeholder is shown unmasked while the text is empty, even in secure mode.
  EXPECT_EQ(k->displayText(), "Name");
  Keyboard::TypeText("\xC3\xA9t\xC3\xA9\nXYZ");  // "été", a line break (dropped), then "XYZ"
  // Each accented letter takes two bytes, so the four characters kept fill six bytes; Y and Z
  // exceed the limit.
  EXPECT_EQ(k->text(), "\xC3\xA9t\xC3\xA9X");
  EXPECT_EQ(k->displayText(), "****");
  k->Backspace();
  // This one removes both bytes of the accented letter, leaving two characters.
  k->Backspace();
  EXPECT_EQ(k->text(), "\xC3\xA9t");

  KeyboardSettings multi;
  multi.multiline = true;
  auto m = Keyboard::Open(w.world.scene(), "a\nb", multi);
  EXPECT_EQ(m->text(), "a\nb");
}

TEST(TextKeyboard, HostWithoutAKeyboardGivesNone) {
  KeyboardWorld w;
  Keyboard::SetSupported(false);
  // Callers must be ready for a null session.
  EXPECT_EQ(Keyboard::Open(w.world.scene(), "x"), nullptr);
  EXPECT_EQ(Keyboard::current(), nullptr);
}
