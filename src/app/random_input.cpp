/*
 * Each call to BeforeFrame takes one of four turns: it sends the events of the burst under way,
 * plans a new burst for the screen that is up, makes a navigation move towards or away from the
 * settings panel, or hands the frame to the bot. A burst is planned whole into planned_ and then
 * sent from next_ on, and neither the bot nor a new burst gets a turn until it is used up. The
 * shares in quota_ are taken when a burst is planned and add up to the number of events asked for,
 * so the run ends exactly on that number. Finish then reports, saves the preferences and checks
 * them, and what it collects in problems_ decides the exit code.
 */
#include "app/random_input.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "base/data_manager.h"
#include "frame/game.h"
#include "platform/core/log.h"
#include "platform/core/read_file.h"
#include "platform/core/scene.h"
#include "platform/host/preferences.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "presentation/menu_collection.h"
#include "presentation/menu_home.h"
#include "presentation/setting_manager.h"
#include "publisher/kv_manager.h"
#include "run/hazard.h"
#include "run/player.h"
#include "summon/summon_manager.h"

namespace app {
namespace {

using platform::Key;
using platform::PointerPhase;
using platform::PreferenceStore;

// Without a burst for this long the bot is not reaching the screens whose share is left: the
// next burst plays where the game is, on the largest share left.
constexpr std::int64_t kStallFrames = 3600;

// The keys a burst picks from.
constexpr Key kBurstKeys[] = {Key::Escape, Key::Up,      Key::Down,    Key::Left,     Key::Right,
                              Key::W,      Key::A,       Key::S,       Key::D,        Key::Space,
                              Key::Return, Key::Keypad0, Key::Keypad5, Key::Backspace};

// Looks at the button's own state and size only: a button covered by another or lying off the
// screen still counts. A rectangle 2 or less wide or high does not.
bool Visible(const platform::Button& button) {
  if (!button.enabled() || !button.sceneObject().activeInHierarchy()) return false;
  const platform::RectTransform* rect = button.rectTransform();
  if (!rect) return false;
  const platform::Rect r = rect->screenRect();
  return r.width > 2 && r.height > 2;
}

/// The collection is open over the home screen (its back key closes it, it does not quit).
bool CollectionOpen(platform::Scene& scene) {
  const game::MenuCollection* collection = scene.FindComponent<game::MenuCollection>();
  return collection && collection->sceneObject().activeInHierarchy();
}

// Strings are quoted so that a fault line tells the text "1" from the number 1. Floats come out
// with six decimals, 0.5 as 0.500000.
std::string ValueText(const PreferenceStore::Value& v) {
  if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
  if (const auto* f = std::get_if<float>(&v)) return std::to_string(*f);
  return "\"" + std::get<std::string>(v) + "\"";
}

// NaN is unequal to itself, so without the first test a stored NaN would be reported as changed by
// the file. Otherwise the types must match too: a whole 1 and a float 1.0 differ.
bool SameValue(const PreferenceStore::Value& a, const PreferenceStore::Value& b) {
  const auto* fa = std::get_if<float>(&a);
  const auto* fb = std::get_if<float>(&b);
  if (fa && fb && std::isnan(*fa) && std::isnan(*fb)) return true;
  return a == b;
}

}  // namespace

// The switch has no default, which lets a compiler warn when a new screen has no name here.
const char* ScreenName(Screen screen) {
  switch (screen) {
    case Screen::Home:
      return "home";
    case Screen::Settings:
      return "settings";
    case Screen::Painting:
      return "painting";
    case Screen::Summon:
      return "summon";
    case Screen::Race:
      return "race";
    case Screen::Win:
      return "win";
    case Screen::Lose:
      return "lose";
    case Screen::Other:
      break;
  }
  return "other";
}

// The collection over the home screen still counts as Home, so callers that care ask
// CollectionOpen as well. A missing Game gives Other, on which no burst starts.
Screen CurrentScreen(platform::Scene& scene) {
  const game::Game* g = scene.FindComponent<game::Game>();
  if (!g) return Screen::Other;
  switch (g->state()) {
    case game::States::Home: {
      const game::KVManager* root = g->kvManager().Get();
      const game::SettingManager* settings = root ? root->settingManager.Get() : nullptr;
      return settings && settings->sceneObject().activeInHierarchy() ? Screen::Settings : Screen::Home;
    }
    case game::States::Win:
      return Screen::Win;
    case game::States::Lose:
      return Screen::Lose;
    case game::States::Playing: {
      const game::SummonManager* summon = g->summonManager.Get();
      // While playing, the stages are told apart in order: no current dinosaur yet is Painting, a
      // player alive or with a death cause is Race, and what remains, a dinosaur without a running
      // player, is Summon.
      if (!summon || !summon->currentDino.Get()) return Screen::Painting;
      const game::Player* player = scene.FindComponent<game::Player>();
      // A dinosaur that has died is still on the course until the lose screen comes.
      if (player && (player->isAlive || player->deathCause() != game::DeathCause::None)) return Screen::Race;
      return Screen::Summon;
    }
    default:
      return Screen::Other;
  }
}

// Checks only the keys it knows; others are passed over. An empty languages or roster list loosens
// the check it belongs to instead of failing every value.
std::vector<std::string> SaveProblems(const PreferenceStore::Entries& entries,
                                      const std::vector<std::string>& languages,
                                      const std::vector<std::string>& roster) {
  std::vector<std::string> problems;
  // An absent key is no fault. The limits are 64-bit while the values are 32-bit, so a limit one
  // past the largest stored value can be given without overflow.
  auto intIn = [&](const std::string& key, std::int64_t low, std::int64_t high) {
    const auto it = entries.find(key);
    if (it == entries.end()) return;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    if (!v) {
      problems.push_back(key + " is " + ValueText(it->second) + ", not a whole number");
      return;
    }
    if (*v < low) problems.push_back(key + " is " + std::to_string(*v) + ", below " + std::to_string(low));
    if (*v > high) problems.push_back(key + " is " + std::to_string(*v) + ", above " + std::to_string(high));
  };
  constexpr std::int64_t kNoLimit = 2147483647;
  for (const char* key : {"SOUNDEFFECT1", "SOUNDMUSIC1", "VIBRATION1", "REDUCEMOTION1", "GHOSTS1"})
    intIn(key, 0, 1);
  for (const char* key :
       {"LEVEL_PLAYED1", "INTERSTITIALS_NB1", "REWARDEDS_NB1", "KV_PLAYER_GAME_COUNT",
        "KV_PLAYER_LAUNCH_COUNT", "KV_PLAYER_RETENTION_D", "RATEPOPUP_EVENTS", "RATEPOPUP_LAUNCHES"})
    intIn(key, 0, kNoLimit);
  // The stored level is the one to play next: one past the levels played at most.
  std::int64_t played = kNoLimit - 1;
  if (const auto it = entries.find("LEVEL_PLAYED1"); it != entries.end())
    if (const auto* v = std::get_if<std::int32_t>(&it->second)) played = *v;
  intIn("LEVEL1", 1, played + 1);
  for (const auto& [key, value] : entries) {
    if (key.starts_with("SKILL_")) intIn(key, 0, 1);
    // The levels' records (DataManager): stars 1 to 3, a best time in seconds.
    if (key.starts_with("STARS_")) intIn(key, 1, 3);
    if (key.starts_with("BEST_TIME_")) {
      const auto* v = std::get_if<float>(&value);
      if (!v || !std::isfinite(*v) || *v <= 0)
        problems.push_back(key + " is " + ValueText(value) + ", not a best time in seconds");
    }
  }
  // The collection (DataManager): an entry of the roster found (1) and the skins seen on it (bits
  // of A, B and C), seen only on an entry found.
  for (const auto& [key, value] : entries) {
    const bool found = key.starts_with(game::DataManager::FOUND);
    if (!found && !key.starts_with(game::DataManager::SKINS)) continue;
    const std::string_view prefix = found ? game::DataManager::FOUND : game::DataManager::SKINS;
    // The stored key is the prefix, the entry's name and the store's version "1".
    const std::string name =
        key.size() > prefix.size() + 1 ? key.substr(prefix.size(), key.size() - prefix.size() - 1) : "";
    // A key that names nothing valid is reported once and left, since its value and its matching
    // found key mean nothing.
    if (name.empty() || key.back() != '1' ||
        (!roster.empty() && std::find(roster.begin(), roster.end(), name) == roster.end())) {
      problems.push_back(key + " names no entry of the roster");
      continue;
    }
    intIn(key, found ? 1 : 0, found ? 1 : game::DataManager::ALL_SKINS);
    const auto* skins = std::get_if<std::int32_t>(&value);
    // A skins value of 0 needs no found key; only skins actually seen do.
    if (!found && skins && *skins > 0 &&
        !entries.contains(std::string(game::DataManager::FOUND) + name + "1"))
      problems.push_back(key + " holds skins seen on an entry never found");
  }
  if (const auto it = entries.find("RATEPOPUP_PLAY_SECONDS"); it != entries.end()) {
    // Zero is allowed here, unlike a best time, which must be above it.
    const auto* v = std::get_if<float>(&it->second);
    if (!v)
      problems.push_back("RATEPOPUP_PLAY_SECONDS is " + ValueText(it->second) + ", not a number of seconds");
    else if (!std::isfinite(*v) || *v < 0)
      problems.push_back("RATEPOPUP_PLAY_SECONDS is " + ValueText(it->second) + ", not a time played");
  }
  if (const auto it = entries.find("LANGUAGE1"); it != entries.end()) {
    const auto* v = std::get_if<std::string>(&it->second);
    // With no list given, "EN" passes and "en" does not. The casts are needed because std::isupper
    // is undefined for negative char values. A value that is not a string is never known.
    const bool known =
        v && (languages.empty() ? v->size() == 2 && std::isupper(static_cast<unsigned char>((*v)[0])) &&
                                      std::isupper(static_cast<unsigned char>((*v)[1]))
                                : std::find(languages.begin(), languages.end(), *v) != languages.end());
    if (!known) problems.push_back("LANGUAGE1 is " + ValueText(it->second) + ", not a language of the game");
  }
  return problems;
}

// Members are initialised in the order the class declares them: bot_ reads botOptions_ and random_
// reads options_.seed, so each must stay declared after the one it reads.
RandomInput::RandomInput(platform::Scene& scene, AutoplayOptions bot, RandomInputOptions options,
                         std::ostream& out)
    : scene_(scene),
      botOptions_(std::move(bot)),
      bot_(std::make_unique<Autoplay>(scene, botOptions_, out)),
      options_(std::move(options)),
      out_(out),
      random_(options_.seed) {
  // The remainder goes to the first screens, one each: 10000 events over 7 screens give 1428 with
  // 4 left over, so the first four get 1429 and the last three 1428.
  for (int i = 0; i < kScreens; ++i)
    quota_[i] = options_.events / kScreens + (i < options_.events % kScreens ? 1 : 0);
}

// Finish sets finished_, so this line appears only for a run cut short; exitCode is 1 in that case
// too.
RandomInput::~RandomInput() {
  if (!finished_)
    out_ << "random input FAILED: the run ended after " << sent_ << " of " << options_.events << " events"
         << std::endl;
}

// Picks a button for 35 rolls in 100, an edge for 20 and anywhere for 45. With no visible button
// the first 35 fall through to the edges, which then get 55. The points may lie outside the screen
// on purpose.
platform::Vec2 RandomInput::RandomPosition() {
  const platform::Vec2 size = platform::Input::screenSize();
  const int kind = Roll(100);
  if (kind < 35) {
    // A button on screen, somewhere on it or just off it.
    std::vector<platform::Rect> rects;
    for (const platform::Button* b : scene_.FindComponents<platform::Button>())
      if (Visible(*b)) rects.push_back(b->rectTransform()->screenRect());
    if (!rects.empty()) {
      // Roll needs an upper bound of at least 1, hence the test for an empty list before it.
      const platform::Rect& r = rects[static_cast<std::size_t>(Roll(static_cast<int>(rects.size())))];
      // For a button 100 wide at x 200, x falls between 190 and 310.
      std::uniform_real_distribution<float> u(-0.1f, 1.1f);
      return {r.x + r.width * u(random_), r.y + r.height * u(random_)};
    }
  }
  if (kind < 55) {
    // On an edge or a corner, or past it.
    const float xs[] = {0, size.x - 1, size.x, -1, -200, size.x + 200};
    const float ys[] = {0, size.y - 1, size.y, -1, -200, size.y + 200};
    std::uniform_real_distribution<float> ux(0, size.x), uy(0, size.y);
    // Side 0 takes both coordinates from the tables, a corner; side 1 leaves x free along a top or
    // bottom edge, and side 2 leaves y free along a left or right one.
    const int side = Roll(3);
    return {side == 1 ? ux(random_) : xs[Roll(6)], side == 2 ? uy(random_) : ys[Roll(6)]};
  }
  std::uniform_real_distribution<float> ux(-0.05f * size.x, 1.05f * size.x),
      uy(-0.05f * size.y, 1.05f * size.y);
  return {ux(random_), uy(random_)};
}

// Plans one gesture of at most `room` events, which keeps a burst from outgrowing its size. `room`
// must be at least 1.
void RandomInput::PlanPointer(std::int64_t& at, std::int64_t room) {
  auto add = [&](std::int64_t frame, PointerPhase phase, platform::Vec2 position) {
    Planned p;
    p.frame = frame;
    p.phase = phase;
    p.position = position;
    planned_.push_back(p);
  };
  const platform::Vec2 from = RandomPosition();
  // With room for a single event only the last three kinds are possible: 90 and 91 give a lone
  // release, 92 to 96 a lone move, 97 to 99 a hanging press.
  const int kind = room >= 2 ? Roll(100) : 90 + Roll(10);
  if (kind < 45) {  // a tap
    add(at, PointerPhase::Down, from);
    add(at + Roll(3), PointerPhase::Up, from);
  } else if (kind < 75) {  // a drag
    const platform::Vec2 to = RandomPosition();
    // The press and the release take two of the room, so a drag with room 2 has no moves in
    // between.
    const int moves = static_cast<int>(std::min<std::int64_t>(room - 2, 1 + Roll(8)));
    add(at, PointerPhase::Down, from);
    for (int m = 1; m <= moves; ++m) {
      // Dividing by moves + 1 keeps the moves strictly between the ends: 3 moves lie at 1/4, 1/2
      // and 3/4 of the way, and the release on the next frame is at the end.
      const float t = static_cast<float>(m) / static_cast<float>(moves + 1);
      add(at + m, PointerPhase::Move, from + (to - from) * t);
    }
    add(at + moves + 1, PointerPhase::Up, to);
  } else if (kind < 85 && room >= 3) {  // two presses, one release
    add(at, PointerPhase::Down, from);
    add(at + Roll(2), PointerPhase::Down, RandomPosition());
    add(at + 1 + Roll(2), PointerPhase::Up, from);
  } else if (kind < 92) {  // a release without a press
    add(at, PointerPhase::Up, from);
  } else if (kind < 97) {  // a move without a press
    add(at, PointerPhase::Move, from);
  } else {  // a press left hanging
    add(at, PointerPhase::Down, from);
  }
  // The next gesture starts 1 to 3 frames after this one started, not after it ended. A drag can
  // last 9 frames, so gestures overlap, and the plan is out of frame order until StartBurst sorts
  // it.
  at += 1 + Roll(3);
}

// Always plans two events, a press and its release, so the caller must have room for both.
void RandomInput::PlanKeys(std::int64_t& at, Screen screen) {
  constexpr int kPool = static_cast<int>(sizeof kBurstKeys / sizeof kBurstKeys[0]);
  Key key;
  if (Roll(5) == 0) {
    // Relies on Key numbering the 26 letters consecutively from A.
    key = static_cast<Key>(static_cast<int>(Key::A) + Roll(26));
  } else {
    key = kBurstKeys[Roll(kPool)];
  }
  const bool steering = key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down;
  // On the race an arrow is held 5 to 44 frames, long enough to steer; any other key, or an arrow
  // elsewhere, 0 to 5. At 0 the release falls on the press's frame and follows it.
  const int hold = steering && screen == Screen::Race ? 5 + Roll(40) : Roll(6);
  Planned press;
  press.frame = at;
  press.isKey = true;
  press.key = key;
  press.down = true;
  planned_.push_back(press);
  Planned release = press;
  release.frame = at + hold;
  release.down = false;
  planned_.push_back(release);
  at += 1 + Roll(3);
}

// Plans exactly `size` events; the caller has already taken them from a share. Sending starts with
// the next BeforeFrame call.
void RandomInput::StartBurst(Screen screen, std::int64_t size) {
  bot_->LetGo();
  planned_.clear();
  next_ = 0;
  burstScreen_ = screen;
  std::int64_t at = frame_;
  const int pointerShare = screen == Screen::Race ? 45 : 65;
  while (static_cast<std::int64_t>(planned_.size()) < size) {
    const std::int64_t room = size - static_cast<std::int64_t>(planned_.size());
    // Keys get 55 rolls in 100 on the race and 35 elsewhere. The last single event of a burst is a
    // pointer event, as a key needs two.
    if (room >= 2 && Roll(100) >= pointerShare)
      PlanKeys(at, screen);
    else
      PlanPointer(at, room);
  }
  // Sorted by frame, each frame's events in the order planned: a key's release planned after a
  // later press of the same key still comes after it.
  std::stable_sort(planned_.begin(), planned_.end(),
                   [](const Planned& a, const Planned& b) { return a.frame < b.frame; });
  lastBurst_ = screen;
  lastBurstFrame_ = frame_;
  screenChanged_ = false;
}

// Returns true when it has acted, and the bot then loses its turn. The 10 frames of navigateWait_
// that follow give the screen time to change before anything else is tried.
bool RandomInput::Navigate(Screen screen) {
  // A tap of a burst opened the collection: its back key brings the home screen back.
  if (screen == Screen::Home && CollectionOpen(scene_)) {
    platform::Input::PressKey(Key::Escape);
    platform::Input::ReleaseKey(Key::Escape);
    navigateWait_ = 10;
    return true;
  }
  // True when this screen has had its burst and nothing has changed since, so that a move away
  // does not rob it of one.
  const bool burstHere = lastBurst_ == screen && !screenChanged_;
  const int settings = static_cast<int>(Screen::Settings);
  if (screen == Screen::Home && quota_[settings] > 0 &&
      (burstHere || quota_[static_cast<int>(Screen::Home)] == 0)) {
    const game::Game* g = scene_.FindComponent<game::Game>();
    const auto* home = g ? game::MenuAs<game::MenuHome>(g->menuHome) : nullptr;
    const platform::Button* button = home ? home->bSetting.Get() : nullptr;
    // Without a button to tap, the frame goes to the bot.
    if (!button || !Visible(*button)) return false;
    const platform::Rect r = button->rectTransform()->screenRect();
    const platform::Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
    platform::Input::PushPointer({PointerPhase::Down, at});
    platform::Input::PushPointer({PointerPhase::Up, at});
    navigateWait_ = 10;
    return true;
  }
  if (screen == Screen::Settings && (burstHere || quota_[settings] == 0)) {
    // The back key closes the panel; the bot then presses play.
    platform::Input::PressKey(Key::Escape);
    platform::Input::ReleaseKey(Key::Escape);
    navigateWait_ = 10;
    return true;
  }
  return false;
}

// Returns true once the run is finished. The order of the steps matters: a burst under way comes
// before all else, and the screen change is noted even while navigateWait_ runs.
bool RandomInput::BeforeFrame(std::int64_t frame) {
  frame_ = frame;
  if (finished_) return true;
  if (next_ < planned_.size()) {
    // A burst goes on when its events change the screen; on the home screen Escape would quit
    // the game, so there it becomes Backspace.
    const bool home = CurrentScreen(scene_) == Screen::Home && !CollectionOpen(scene_);
    // The comparison also takes events whose frame has passed: a burst planned at frame 100 sends
    // its events for 100 and 101 together at 101.
    for (; next_ < planned_.size() && planned_[next_].frame <= frame; ++next_) {
      Planned& p = planned_[next_];
      // The release has to change with the press, or Escape would be released without being
      // pressed and Backspace would stay down. The nearest Escape release still to come is taken.
      if (p.isKey && p.key == Key::Escape && p.down && home)
        for (std::size_t i = next_; i < planned_.size(); ++i)
          if (planned_[i].isKey && planned_[i].key == Key::Escape && !planned_[i].down) {
            p.key = planned_[i].key = Key::Backspace;
            break;
          }
      if (!p.isKey)
        platform::Input::PushPointer({p.phase, p.position});
      else if (p.down)
        platform::Input::PressKey(p.key);
      else
        platform::Input::ReleaseKey(p.key);
      ++sent_;
      // Counted for the screen the burst started on, even if an event has since changed it.
      ++perScreen_[static_cast<int>(burstScreen_)];
    }
    return false;
  }
  // Reached on a call after the one that sent the last event, so the game has had a frame with it
  // before the save is checked.
  if (sent_ >= options_.events) {
    Finish();
    return true;
  }
  const Screen screen = CurrentScreen(scene_);
  if (screen != seen_) {
    screenChanged_ = true;
    seen_ = screen;
  }
  if (navigateWait_ > 0) {
    --navigateWait_;
    return false;
  }
  if (screen != Screen::Other && bot_->idle()) {
    const int here = static_cast<int>(screen);
    // One burst for each arrival on a screen: screenChanged_ stays set until a burst starts, so a
    // change seen while the bot was busy is not lost.
    const bool fresh = screenChanged_ || lastBurst_ != screen;
    const bool stalled = frame - lastBurstFrame_ > kStallFrames;
    int from = here;
    // Events remain unplanned whenever this point is reached, so the largest share is above 0.
    if (quota_[here] == 0 && stalled)
      from = static_cast<int>(std::max_element(quota_, quota_ + kScreens) - quota_);
    if (quota_[from] > 0 && (fresh || stalled)) {
      // A burst has 8 to 40 events, or fewer when the share runs out. A share of 1429 therefore
      // takes at least 36 bursts.
      const std::int64_t size = std::min<std::int64_t>(quota_[from], 8 + Roll(33));
      quota_[from] -= size;
      // The events come off the other screen's share but are counted for this one, so the report's
      // figures can differ from the equal split; moved_ explains the difference.
      if (from != here) moved_ += size;
      StartBurst(screen, size);
      return false;
    }
  }
  if (Navigate(screen)) return false;
  // A bot that wins every level would leave the lose screen's share to the end: while that share
  // is behind the win screen's, it paints towards a dinosaur the level is built to stop.
  const int win = static_cast<int>(Screen::Win), lose = static_cast<int>(Screen::Lose);
  bot_->AimToLose(quota_[lose] > quota_[win]);
  if (bot_->BeforeFrame(frame)) {
    // The bot gave up where a player could do nothing more (a level stuck off the course): a
    // fresh one starts from what is on screen.
    bot_->LetGo();
    bot_ = std::make_unique<Autoplay>(scene_, botOptions_, out_);
    ++botRestarts_;
  }
  return false;
}

// Passed on in every frame, also while a burst is being sent and the bot's BeforeFrame is not
// called.
void RandomInput::AfterFrame() {
  bot_->AfterFrame();
}

void RandomInput::Finish() {
  finished_ = true;
  std::string line =
      "random input: " + std::to_string(sent_) + " events, seed " + std::to_string(options_.seed) + ":";
  // The casts rely on Other being the last Screen, after the kScreens that get events.
  for (int i = 0; i < kScreens; ++i)
    line += std::string(" ") + ScreenName(static_cast<Screen>(i)) + " " + std::to_string(perScreen_[i]);
  if (moved_ > 0) line += " (" + std::to_string(moved_) + " played where the bot stalled)";
  if (botRestarts_ > 0) line += "; the bot started over " + std::to_string(botRestarts_) + " times";
  out_ << line << std::endl;

  auto& prefs = scene_.System<platform::Preferences>();
  // Preferences without a path have no file to compare; the ranges below are checked all the same.
  if (!prefs.path().empty()) {
    if (!prefs.Save()) problems_.push_back("the preferences could not be written to " + prefs.path());
    std::string text, error;
    if (platform::ReadRegularFile(prefs.path(), platform::kPreferenceFileCap, text, error) !=
        platform::ReadStatus::Ok) {
      problems_.push_back("cannot read " + prefs.path() + " back: " + error);
    } else {
      const PreferenceStore::ParseResult read = PreferenceStore::Parse(text);
      if (read.fatal) problems_.push_back(prefs.path() + " does not read back: " + *read.fatal);
      if (read.badEntries > 0)
        problems_.push_back(prefs.path() + " holds " + std::to_string(read.badEntries) +
                            " bad entries, the first " + read.firstBadEntry);
      // The comparison runs both ways: this loop finds entries lost or changed by the file, the
      // next one entries only the file has.
      for (const auto& [key, value] : prefs.entries()) {
        const auto it = read.entries.find(key);
        if (it == read.entries.end())
          problems_.push_back(key + " is missing from " + prefs.path());
        else if (!SameValue(it->second, value))
          problems_.push_back(key + " reads back as " + ValueText(it->second) + ", not " + ValueText(value));
      }
      for (const auto& [key, value] : read.entries)
        if (!prefs.entries().contains(key))
          problems_.push_back(key + " in " + prefs.path() + " is not in the game");
    }
  }
  // Works on the entries in memory, so a failed save or read does not hide a value out of range.
  for (std::string& p : SaveProblems(prefs.entries(), options_.languages, options_.roster))
    problems_.push_back(std::move(p));
  if (problems_.empty()) {
    out_ << "random input: save ok (" << prefs.entries().size() << " entries)" << std::endl;
    return;
  }
  for (const std::string& p : problems_) {
    out_ << "random input FAILED: " << p << std::endl;
    platform::LogLine("random input: ", p);
  }
}

}  // namespace app
