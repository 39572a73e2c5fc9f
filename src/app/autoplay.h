#pragma once
// The autoplay bot: plays the game as a person would, through pointer and key events queued into
// platform::Input before each frame. It reads the scene to decide (which screen is up, where the
// buttons and the strand's balls are on screen, the level's kind and its racing line) and never
// calls the game's components. One line a level on its output (the count of levels played, the
// level, the dinosaur, the outcome, the frames and the game seconds the level took):
//   level 3 Map2 Sicklefoot won frames 1246 seconds 17.3
//   level 6 Map5 Sicklefoot lost water frames 592 seconds 4.9
//   level 7 Map5 Sicklefoot stuck frames 18000 seconds 300.0
// A level that went back to the home screen with no win, no loss and no back press of the bot's
// is "home"; it fails the run, as a stuck one does.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/app.h"
#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "run/hazard.h"

namespace platform {
class Button;
}  // namespace platform

namespace game {
class AdsManager;
class Cam;
class Dino;
class FlameCycle;
class Game;
class Map;
class MvtController;
class Player;
}  // namespace game

namespace app {

struct AutoplayOptions {
  /// The roster entry to aim for on every level; empty: the one the level's kind asks for.
  std::string dino;
  /// Levels to play before the run ends; 0 plays on.
  std::int64_t levels = 0;
  /// Game seconds after which a race still running counts as stuck.
  double stuckSeconds = 300;
};

/// For every roster entry that some sharing of `balls` among the `open` slots summons, by name,
/// the first such sharing, most balls in the lowest slots first.
std::map<std::string, std::vector<int>> FirstPaintings(const std::vector<const game::Dino*>& roster,
                                                       int balls, const std::vector<bool>& open);

/// The word a level line gives for a loss of `cause` on the deadly object named `by`: "water",
/// "wall", "fall", "flame", "off" (the course's bounds), or the course piece ("roof", "swing", "spike",
/// "rock"); `by` itself for an object of no known piece; "" when neither says anything.
std::string CauseName(game::DeathCause cause, const std::string& by);

class Autoplay : public InputDriver {
 public:
  Autoplay(platform::Scene& scene, AutoplayOptions options, std::ostream& out);
  bool BeforeFrame(std::int64_t frame) override;
  /// 1 when a level was stuck or sent home, else 0.
  int exitCode() const override { return stuck_ || sentHome_ ? 1 : 0; }
  int levelsPlayed() const { return static_cast<int>(levelsPlayed_); }
  int levelsLost() const { return levelsLost_; }
  /// No tap or drag still queued and no wait running: another driver may take the input now.
  bool idle() const { return pending_.empty() && waitFrames_ == 0 && !waiting_ && afterPending_ <= 0; }
  /// Lets go of the steering keys before another driver takes the input for a while.
  void LetGo() { ReleaseKeys(); }
  /// From the next attempt on, paint towards a dinosaur the level's kind defeats (a flyer under a
  /// ground level's low roof, a walker over an air level's gaps), so that a run reaches the lose
  /// screen as surely as the win screen; off again, the bot aims to win.
  void AimToLose(bool on) { aimToLose_ = on; }

 private:
  struct Pending {
    std::int64_t frame;  // sent on this frame or a later one...
    platform::PointerPhase phase;
    platform::Vec2 position;
    double at = -1;  // ...or, when 0 or more, on the first frame from this unscaled second on
  };
  void Tap(platform::Vec2 at);
  /// Takes no decision until `seconds` of unscaled game time have passed (an advert's freeze
  /// included), however many frames that takes.
  void WaitFor(double seconds);
  /// The physics steps one frame of held keys lasts, as the last frame went (at least one).
  static int StepsPerFrame();
  /// Waiting for the reward of an advert asked for on slot `s`: true while it may still come.
  bool AwaitingReward(const std::vector<bool>& open);
  bool TapButton(platform::Button* button);
  bool Usable(const platform::Button* button) const;
  void Decide();
  void Paint();
  void Steer();
  void SetKeys(bool left, bool right, bool up, bool down);
  /// Walkers and swimmers: the keys that turn the body most towards the world direction `want`.
  void HeadTowards(platform::Vec3 want);
  /// The moving hazards and the hoops of the level on screen, found when its line is read.
  void WatchHazards(const game::Map& map);
  /// Reads the racing line and the hazards of a level newly on screen, and looks at them.
  void TrackCourse();
  /// Updates what is seen of each swinging weight (every frame: its way is told by two looks).
  void ObserveHazards();
  /// Walkers and swimmers: true when running on along the line from where the body is, at its
  /// speed (doubled through a hoop while the boost lasts), meets no burning flame or swinging
  /// weight within the look-ahead; else `clear` is the distance to the hazard met. `first` is the
  /// distance to the first hazard ahead, met or not.
  bool PassIsSafe(float& clear, float& first) const;
  void ReleaseKeys();
  void Report(const char* outcome, const std::string& cause);
  std::string LossCause() const;
  /// The roster entries to aim for, best first.
  std::vector<const game::Dino*> Targets() const;
  static constexpr int kAdvertTries = 3;
  /// Unscaled seconds an asked advert may take to come on screen before the try counts as failed.
  static constexpr double kRewardShowSeconds = 2.0;
  /// Game seconds the race waits for each loss in a row (up to seven).
  static constexpr double kRaceDelayStep = 23.0 / 60.0;

  /// The scene's one `T`, found once and again only after it is gone.
  template <class T>
  T* Find(platform::Ref<T>& cached) const {
    if (T* t = cached.Get()) return t;
    T* found = scene_.FindComponent<T>();
    cached = platform::Ref<T>(found);
    return found;
  }

  platform::Scene& scene_;
  mutable platform::Ref<game::Game> game_;
  mutable platform::Ref<game::Player> player_;
  mutable platform::Ref<game::Cam> cam_;
  mutable platform::Ref<game::MvtController> mover_;
  mutable platform::Ref<game::AdsManager> ads_;
  platform::Ref<const game::Map> lineOf_;
  std::vector<platform::Vec3> line_;
  AutoplayOptions options_;
  std::ostream& out_;
  std::deque<Pending> pending_;
  std::int64_t frame_ = 0;
  std::int64_t levelsPlayed_ = 0;
  bool stuck_ = false;
  bool sentHome_ = false;
  bool aimToLose_ = false;
  bool done_ = false;
  // The level being played: its number, its first frame and game second, its painting plan.
  int level_ = 0;
  std::int64_t levelFrame_ = 0;
  double levelTime_ = 0;
  double levelClock_ = 0;  // unscaled: a paused game still runs out its time
  int advertTries_ = 0;
  int lossesInARow_ = 0;
  int levelsLost_ = 0;
  double raceAt_ = -1;  // the game second from which race may be pressed; -1 not set yet
  // The advert asked for to open a slot: the slot (-1 none), when it was asked (unscaled
  // seconds), and whether it has been seen on screen since.
  int rewardSlot_ = -1;
  double rewardAskedAt_ = 0;
  bool rewardSeen_ = false;
  bool inLevel_ = false;
  bool reported_ = false;
  std::vector<int> plan_;
  // FirstPaintings by strand length and open colours, found once for the run.
  std::map<std::pair<int, std::vector<bool>>, std::map<std::string, std::vector<int>>> paintings_;
  std::string planFor_;
  std::string dinoName_;
  int waitFrames_ = 0;
  bool waiting_ = false;
  double waitUntil_ = 0;     // unscaled seconds
  double afterPending_ = 0;  // seconds to wait once the queued events are sent
  bool held_[4] = {false, false, false, false};

  // A flame turret: its cycle and where along the course its flame crosses.
  struct FlameWatch {
    platform::Ref<game::FlameCycle> cycle;
    float z = 0;
  };
  // A swinging weight: its pivot, its swing (amplitude in radians, angular frequency) and the
  // angle it was last seen at.
  struct SwingWatch {
    platform::Ref<platform::Transform> pivot, weight;
    float amplitude = 0, omega = 0, length = 0, radius = 0;
    float angle = 0, phase = 0;
    bool seen = false;
  };
  // A hoop: where it stands and half its trigger's size.
  struct HoopWatch {
    platform::Vec3 at{0, 0, 0}, half{0, 0, 0};
  };
  std::vector<FlameWatch> flames_;
  std::vector<SwingWatch> swings_;
  std::vector<HoopWatch> hoops_;
  int weaveSide_ = 1;
  bool weaving_ = false;
  // The walker's pace along the course as a share of its speed, and where and when it was
  // last measured from.
  float pace_ = 1;
  platform::Vec3 paceFrom_{0, 0, -1e9f};
  double paceAt_ = 0;
};

}  // namespace app
