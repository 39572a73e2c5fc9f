#pragma once
// The random-input run: random pointer and key events on every screen of the game (home,
// settings, painting, summon, race, win, lose), with the autoplay bot moving the game on between
// the bursts so that the later screens are reached at all. Each screen gets an equal share of the
// events; a burst plays on the screen it starts on until the events it planned are sent, whatever
// the screen becomes meanwhile. Pointer bursts mix taps and drags on the screen's buttons and
// anywhere (at the edges and past them), lone releases, double presses and a press left hanging;
// key bursts mix Escape, the arrows, WASD, Space, Enter, the keypad keys and random letters.
// On the home screen without the settings panel Escape quits the game: there it becomes Backspace.
//
// At the end the preferences are saved and read back from the file: the file must parse whole,
// hold what the game holds in memory, and every known key must be of its type and within its
// range. One line with the events per screen, then the verdict:
//   random input: 10000 events, seed 7: home 1429 settings 1429 painting 1429 ...
//   random input: save ok (14 entries)
//   random input FAILED: LEVEL1 is 0, below 1

#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/autoplay.h"
#include "platform/core/input.h"
#include "platform/host/preference_store.h"

namespace platform {
class Scene;
}

namespace app {

enum class Screen { Home, Settings, Painting, Summon, Race, Win, Lose, Other };
inline constexpr int kScreens = 7;  // the screens that get events (not Other)
const char* ScreenName(Screen screen);

/// The screen up in `scene` now, as the player sees it.
Screen CurrentScreen(platform::Scene& scene);

struct RandomInputOptions {
  std::int64_t events = 10000;
  std::uint64_t seed = 0;
  /// The language codes the game ships (a stored language must be one of them); empty: any code
  /// of two capital letters.
  std::vector<std::string> languages;
  /// The roster's entry names the collection's keys may name; empty: any name.
  std::vector<std::string> roster;
};

/// What is wrong with a set of stored preferences, one line per fault; empty when nothing is.
std::vector<std::string> SaveProblems(const platform::PreferenceStore::Entries& entries,
                                      const std::vector<std::string>& languages,
                                      const std::vector<std::string>& roster = {});

class RandomInput : public InputDriver {
 public:
  RandomInput(platform::Scene& scene, AutoplayOptions bot, RandomInputOptions options, std::ostream& out);
  /// A run that ended before the last event (the game quit, --frames) says so.
  ~RandomInput() override;
  bool BeforeFrame(std::int64_t frame) override;
  void AfterFrame() override;
  /// 0 when every event was sent and the save holds; 1 otherwise.
  int exitCode() const override { return finished_ && problems_.empty() ? 0 : 1; }

  std::int64_t sent() const { return sent_; }
  std::int64_t sentOn(Screen screen) const { return perScreen_[static_cast<int>(screen)]; }

 private:
  struct Planned {
    std::int64_t frame = 0;
    bool isKey = false;
    platform::Key key = platform::Key::Unknown;
    bool down = false;
    platform::PointerPhase phase = platform::PointerPhase::Down;
    platform::Vec2 position{0, 0};
  };
  void StartBurst(Screen screen, std::int64_t size);
  void PlanPointer(std::int64_t& at, std::int64_t room);
  void PlanKeys(std::int64_t& at, Screen screen);
  platform::Vec2 RandomPosition();
  bool Navigate(Screen screen);
  void Finish();
  int Roll(int below) { return std::uniform_int_distribution<int>(0, below - 1)(random_); }

  platform::Scene& scene_;
  AutoplayOptions botOptions_;
  std::unique_ptr<Autoplay> bot_;
  RandomInputOptions options_;
  std::ostream& out_;
  std::mt19937_64 random_;
  std::vector<Planned> planned_;
  std::size_t next_ = 0;
  std::int64_t frame_ = 0;
  std::int64_t sent_ = 0;
  std::int64_t quota_[kScreens] = {};
  std::int64_t perScreen_[kScreens] = {};
  std::int64_t lastBurstFrame_ = 0;
  Screen lastBurst_ = Screen::Other;
  Screen burstScreen_ = Screen::Other;
  std::int64_t moved_ = 0;
  bool screenChanged_ = true;
  Screen seen_ = Screen::Other;
  int navigateWait_ = 0;
  int botRestarts_ = 0;
  bool finished_ = false;
  std::vector<std::string> problems_;
};

}  // namespace app
