// A process killed at any moment while saving leaves a file that loads and holds one whole set
// of values: the previous or the new, never a mix and never a broken file.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "platform/core/log.h"
#include "platform/core/read_file.h"
#include "platform/host/preference_store.h"
#include "support/temp_dir.h"

namespace {

constexpr int kKeys = 12;

std::string KeyName(int i) {
  return "key" + std::to_string(i);
}

/// The child: continues from what the file holds and saves a new consistent set forever. It
/// stops at the first failed save unless `carryOn` (a second writer's save may fail while the
/// other holds the file).
[[noreturn]] void WriteForever(const std::string& path, bool carryOn = false) {
  platform::PreferenceStore s;
  s.Open(path);
  std::int32_t counter = s.GetInt("counter");
  for (;;) {
    ++counter;
    s.SetInt("counter", counter);
    for (int i = 0; i < kKeys; ++i) s.SetInt(KeyName(i), counter);
    s.SetFloat("asFloat", static_cast<float>(counter));
    // Grows and shrinks, so that a torn write would show as a cut-off file.
    s.SetString("text",
                std::string(static_cast<std::size_t>(counter % 97) * 40, 'x') + std::to_string(counter));
    // Save, not Flush: every round writes, where Flush would space the writes a second apart.
    if (!s.Save() && !carryOn) ::_exit(3);
  }
}

}  // namespace

TEST(PreferenceCrashSafety, KilledWritersAlwaysLeaveAWholeSet) {
  testing_support::TempDir dir;
  const std::string path = dir / "prefs.json";
  platform::Log::SetQuiet(true);
  std::mt19937 rng(20261223);
  std::uniform_int_distribution<int> delayMicros(0, 4000);

  std::int32_t last = 0;
  int kills = 0;
  for (int round = 0; round < 250; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) WriteForever(path);
    ::usleep(static_cast<useconds_t>(delayMicros(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own (status " << status << ")";
    ++kills;

    platform::PreferenceStore s;
    ASSERT_TRUE(s.Open(path)) << "round " << round << ": the file did not load";
    if (s.entries().empty()) {
      ASSERT_EQ(last, 0) << "round " << round << ": saved values vanished";
      continue;  // killed before its first save
    }
    const std::int32_t counter = s.GetInt("counter", -1);
    ASSERT_GE(counter, last) << "round " << round << ": an older set came back";
    for (int i = 0; i < kKeys; ++i) ASSERT_EQ(s.GetInt(KeyName(i), -1), counter) << "round " << round;
    ASSERT_EQ(s.GetFloat("asFloat", -1), static_cast<float>(counter));
    const std::string text = s.GetString("text");
    ASSERT_EQ(text.size(), static_cast<std::size_t>(counter % 97) * 40 + std::to_string(counter).size());
    ASSERT_TRUE(text.ends_with(std::to_string(counter)));
    last = counter;
  }
  EXPECT_EQ(kills, 250);
  EXPECT_GT(last, 0) << "no writer ever finished a save: the test proved nothing";
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_FALSE(e.path().filename().string().starts_with("prefs.json.corrupt-")) << e.path();
}

TEST(PreferenceCrashSafety, TwoWritersOnOneFileNeverPublishAnIncompleteOne) {
  testing_support::TempDir dir;
  const std::string path = dir / "prefs.json";
  platform::Log::SetQuiet(true);
  {
    platform::PreferenceStore first;
    first.Open(path);
    first.SetInt("counter", 0);
    ASSERT_TRUE(first.Save());
  }
  pid_t writers[2];
  for (pid_t& w : writers) {
    w = ::fork();
    ASSERT_GE(w, 0);
    if (w == 0) WriteForever(path, true);
  }
  int unreadable = 0;
  std::string firstProblem;
  for (int read = 0; read < 1500; ++read) {
    std::string text, error;
    if (platform::ReadRegularFile(path, platform::kPreferenceFileCap, text, error) !=
        platform::ReadStatus::Ok) {
      if (unreadable++ == 0) firstProblem = error;
      continue;
    }
    const auto parsed = platform::PreferenceStore::Parse(text);
    if (parsed.fatal || parsed.entries.empty()) {
      if (unreadable++ == 0) firstProblem = parsed.fatal.value_or("no entries");
    }
    ::usleep(100);
  }
  for (pid_t w : writers) {
    EXPECT_EQ(::waitpid(w, nullptr, WNOHANG), 0) << "a writer stopped early: the race was not run";
    ::kill(w, SIGKILL);
    ::waitpid(w, nullptr, 0);
  }
  EXPECT_EQ(unreadable, 0) << "first: " << firstProblem;
}
