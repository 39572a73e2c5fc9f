// The shipped main scene with the shipped clips: each moment of play sounds its effect through the
// sound manager (so the player's effects switch silences it), and the music starts with the scene
// and follows the music switch of the settings panel.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "dna/dna.h"
#include "dna/dna_ball.h"
#include "frame/game.h"
#include "frame/game_world_fixture.h"
#include "platform/audio/audio_system.h"
#include "platform/content/prefab_reader.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/ui/button.h"
#include "presentation/menu_home.h"
#include "presentation/race_feedback.h"
#include "publisher/kv_data_manager.h"
#include "publisher/kv_manager.h"
#include "publisher/sound_manager.h"
#include "run/hoop.h"
#include "run/mvt_controller.h"
#include "run/player.h"
#include "summon/summon_manager.h"
#include "support/test_world.h"

using namespace platform;
using namespace game;

namespace {

// The accessors look everything up afresh through the game's static links, so they describe
// whichever scene is loaded now. Each gives null when a link on the way is missing, so a test
// checks them before it dereferences the result.
struct ShippedGame {
  testing_support::TestWorld world;

  /// Loads the main scene; `beforeStart` runs after the creation hooks and before any start.
  explicit ShippedGame(const std::function<void(ShippedGame&)>& beforeStart = {}) {
    game_test::UseShippedContent();
    EXPECT_FALSE(LoadScene("Main", world.scene()).empty());
    if (beforeStart) beforeStart(*this);
    // The start hooks run within these steps, so a setting changed in `beforeStart` is already in
    // place when the components start.
    world.Step(3);
  }
  Game* game() const { return KVBehaviour::GAME.Get(); }
  Player* player() const { return KVBehaviour::PLAYER.Get(); }
  KVDataManager* settings() const {
    return KVManager::instance ? KVManager::instance->dataManager.Get() : nullptr;
  }
  SoundManager* sound() const {
    return KVManager::instance ? KVManager::instance->soundManager.Get() : nullptr;
  }
  Dna* dna() const {
    Game* g = game();
    return g && g->summonManager ? g->summonManager->currentDna.Get() : nullptr;
  }
  SilentAudioBackend& backend() { return *world.scene().System<AudioSystem>().silentBackend(); }
  /// Plays of `clip` from the sound manager's effect sources.
  int EffectPlays(const std::string& clip) {
    // Counts over the whole life of the world, so a caller either compares two counts or relies on
    // the world being new. A record must match in clip, in source name and in being a one-shot;
    // the same clip played from another source adds 0.
    int n = 0;
    for (const PlayRecord& r : backend().records())
      n += r.clip == clip && r.source == "AudioSourceEffects-" + clip && r.oneShot;
    return n;
  }
  // True means that the press was delivered to an active button, not that the button accepted it:
  // interactability is not looked at here.
  bool Press(Button* b) {
    if (!b || !b->isActiveAndEnabled()) return false;
    b->Press();
    return true;
  }
  /// Home's play button: the level is played.
  bool Play() {
    // The state is read right after the press with no step between, so this holds only if the
    // press itself brings the game to Playing. The null checks come first because the menu is
    // dereferenced to reach its button.
    Game* g = game();
    return g && g->menuHome && Press(MenuAs<MenuHome>(g->menuHome)->bPlay.Get()) &&
           g->state() == States::Playing;
  }
  /// Played, and the run started (as the race button starts it).
  bool Race() {
    if (!Play() || !player()) return false;
    player()->SetPlayerAlive();
    return player()->isAlive;
  }
};

// Setting up and acting are separate so that the plays can be counted between them. In the hoop
// case, for example, the click made by `Play` falls in `prepare` and is outside the count.
struct SoundCase {
  const char* clip;
  /// Sets the scene up to just before the moment (stepping it as needed); false when it cannot.
  std::function<bool(ShippedGame&)> prepare;
  /// The moment itself, through the component that owns it.
  std::function<void(ShippedGame&)> act;
};
// GoogleTest finds this by argument-dependent lookup and names the clip in its messages instead of
// dumping the struct's bytes.
void PrintTo(const SoundCase& c, std::ostream* os) {
  *os << c.clip;
}

bool Nothing(ShippedGame&) {
  return true;
}

const SoundCase kCases[] = {
    {sounds::CLICK, Nothing, [](ShippedGame& g) { g.Play(); }},
    {sounds::PAINT,
     [](ShippedGame& g) { return g.Play() && g.dna() && !g.dna()->dnaBalls.empty() && g.player(); },
     [](ShippedGame& g) { g.dna()->dnaBalls.front()->PaintBall(g.player()->currentColor); }},
    {sounds::BURST, [](ShippedGame& g) { return g.Play() && g.dna(); },
     [](ShippedGame& g) { g.dna()->ShowDino(); }},
    {sounds::HOOP,
     [](ShippedGame& g) {
       // `act` dereferences each of these without a check, so every link is proved here first.
       return g.Play() && g.world.scene().FindComponent<Hoop>() && g.player() &&
              g.player()->playerMvtController &&
              g.player()->playerMvtController->sceneObject().GetComponent<Collider>();
     },
     [](ShippedGame& g) {
       // The trigger hook is called directly with the runner's collider, so the case does not
       // depend on physics steering the player into a hoop.
       g.world.scene().FindComponent<Hoop>()->OnTriggerEnter(
           *g.player()->playerMvtController->sceneObject().GetComponent<Collider>());
     }},
    {sounds::DEATH, [](ShippedGame& g) { return g.Race(); }, [](ShippedGame& g) { g.player()->Die(); }},
    {sounds::LOSE,
     [](ShippedGame& g) {
       if (!g.Race()) return false;
       g.player()->Die();
       g.world.Step();
       return g.game()->state() == States::Playing;  // the loss comes a moment after the fall
     },
     [](ShippedGame& g) {
       // Stops at the first frame that leaves Playing. The bound of 180 frames keeps a loss that
       // never comes from hanging the test; the missing play then fails the pass with effects on.
       for (int frame = 0; frame < 180 && g.game()->state() == States::Playing; ++frame) g.world.Step();
     }},
    {sounds::WIN, [](ShippedGame& g) { return g.Play(); }, [](ShippedGame& g) { g.game()->Win(); }},
    // A hoop's kick: the boost the hoop gives is heard on the frame after.
    {RaceFeedback::BOOST_CLIP, [](ShippedGame& g) { return g.Race() && g.player()->playerMvtController; },
     [](ShippedGame& g) {
       g.player()->playerMvtController->BoostSpeed();
       g.world.Step();
     }},
};

// The parameterised cases run under the suite name Moments/GameSounds, so the plain
// `TEST(GameSounds, ...)` cases below form a separate suite and do not use this class.
class GameSounds : public ::testing::TestWithParam<SoundCase> {};

TEST_P(GameSounds, TheMomentPlaysItsClipUnlessTheEffectsAreSwitchedOff) {
  const SoundCase& c = GetParam();
  for (const bool effectsOn : {true, false}) {
    SCOPED_TRACE(effectsOn ? "effects on" : "effects off");
    ShippedGame g;
    ASSERT_TRUE(g.settings() && g.sound());
    ASSERT_TRUE(c.prepare(g)) << "the scene does not reach the moment";
    // This flips the stored setting rather than setting it, so the pass relies on effects being on
    // when the scene loads.
    if (!effectsOn) g.settings()->ToggleSoundEffect();
    const int before = g.EffectPlays(c.clip);
    c.act(g);
    EXPECT_EQ(g.EffectPlays(c.clip) - before, effectsOn ? 1 : 0);
    EXPECT_FALSE(g.world.Logged("[SOUNDMANAGER] EFFECT NOT FOUND")) << "every clip ships";
  }
}

// The clip becomes part of the test's name, so clips in the table must be unique and contain only
// characters GoogleTest accepts in names.
INSTANTIATE_TEST_SUITE_P(Moments, GameSounds, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.clip); });

// A drag paints balls a frame apart: each ball sounds its drop, but not twice within the frame.
TEST(GameSounds, EveryBallPaintedSoundsOnceAndRepaintingInTheSameColourIsQuiet) {
  ShippedGame g;
  ASSERT_TRUE(g.Play());
  Dna* dna = g.dna();
  ASSERT_TRUE(dna && dna->dnaBalls.size() >= 3 && g.player());
  const Color colour = g.player()->currentColor;
  for (int i = 0; i < 3; ++i) {
    dna->dnaBalls[static_cast<std::size_t>(i)]->PaintBall(colour);
    g.world.Step(4);
  }
  EXPECT_EQ(g.EffectPlays(sounds::PAINT), 3);
  std::vector<float> pitches;
  // Filters by clip alone, unlike `EffectPlays`, so a size of 3 also shows that no other source
  // played the paint clip. The records are taken in order of play, which ties each pitch to its
  // ball.
  for (const PlayRecord& r : g.backend().records())
    if (r.clip == sounds::PAINT) pitches.push_back(r.pitch);
  ASSERT_EQ(pitches.size(), 3u);
  EXPECT_FLOAT_EQ(pitches[0], 1) << "the first ball sounds the clip's own note";
  EXPECT_FLOAT_EQ(pitches[1], sounds::ScalePitch(1));
  EXPECT_FLOAT_EQ(pitches[2], sounds::ScalePitch(2)) << "each new ball a step higher";
  dna->dnaBalls[0]->PaintBall(colour);
  g.world.Step(4);
  EXPECT_EQ(g.EffectPlays(sounds::PAINT), 3) << "the ball already has that colour";
}

TEST(GameSounds, ThePaintingScaleClimbsAMajorPentatonicAndComesRound) {
  // The offsets 0, 2, 4, 7, 9 repeat an octave up: step 5 is 12 semitones, a pitch of 2, and step
  // 7 is 12 + 4 = 16. Step 8 is back at 0, so the cycle is 8 long and step 13 equals step 5.
  const struct {
    int step;
    int semitones;
  } cases[] = {{0, 0}, {1, 2}, {2, 4}, {3, 7}, {4, 9}, {5, 12}, {7, 16}, {8, 0}, {13, 12}};
  for (const auto& c : cases)
    EXPECT_NEAR(sounds::ScalePitch(c.step), std::exp2(c.semitones / 12.0), 1e-5) << "step " << c.step;
}

// ---- music -------------------------------------------------------------------------------------

int MusicStarts(ShippedGame& g) {
  // Resuming a paused loop is expected to add no record, which is how the tests tell a resume from
  // a restart.
  int n = 0;
  for (const PlayRecord& r : g.backend().records()) n += r.clip == "Theme" && r.loop && !r.oneShot;
  return n;
}

/// What the settings panel's music switch does.
void FlipMusicSwitch(ShippedGame& g) {
  // The setting changes first so that the sound manager's check acts on the new value.
  g.settings()->ToggleSoundMusic();
  g.sound()->CheckStartStopMusic();
}

TEST(GameMusic, TheLoopStartsWithTheSceneAndTheMusicSwitchPausesAndResumesIt) {
  ShippedGame g;
  ASSERT_TRUE(g.sound() && g.settings());
  AudioSource* music = g.sound()->audioSourceMusics.Get();
  ASSERT_TRUE(music) << "the scene gives the sound manager its music source";
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(MusicStarts(g), 1);
  FlipMusicSwitch(g);
  EXPECT_FALSE(g.settings()->GetSoundMusic());
  EXPECT_FALSE(music->isPlaying());
  // Further frames show that nothing in the regular update starts the paused music again.
  g.world.Step(10);
  EXPECT_FALSE(music->isPlaying());
  FlipMusicSwitch(g);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(MusicStarts(g), 1) << "resumed where it was, not started over";
  ASSERT_TRUE(g.Play());
  g.world.Step(10);
  EXPECT_TRUE(music->isPlaying()) << "the music goes on into the level";
}

TEST(GameMusic, SwitchedOffBeforeTheStartItStaysSilentUntilSwitchedOn) {
  ShippedGame g([](ShippedGame& s) {
    // A failed assertion here leaves only the lambda; the constructor and the test carry on.
    ASSERT_TRUE(s.settings());
    s.settings()->ToggleSoundMusic();  // the stored setting of an earlier run
  });
  ASSERT_TRUE(g.sound() && g.sound()->audioSourceMusics);
  AudioSource* music = g.sound()->audioSourceMusics.Get();
  g.world.Step(10);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(MusicStarts(g), 0);
  // Resuming must respect the switch: with music off, it may not start the loop.
  g.sound()->ResumeMusic();  // an advert closing
  EXPECT_FALSE(music->isPlaying());
  FlipMusicSwitch(g);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(MusicStarts(g), 1);
}

// ---- interface clicks ---------------------------------------------------------------------------

TEST(GameSounds, AButtonMadeInCodeClicksTooButADoubleTapClicksOnce) {
  ShippedGame g;
  SceneObject* o = g.world.Create("Extra");
  Button* b = o->AddComponent<Button>();
  int heard = 0;
  b->onClick.AddListener([&heard] { ++heard; });
  const int before = g.EffectPlays(sounds::CLICK);
  // No step separates these two presses, so they fall in the same frame: the listener runs twice
  // but one click sounds.
  b->Press();
  b->Press();
  EXPECT_EQ(heard, 2) << "the button's own listeners still run";
  EXPECT_EQ(g.EffectPlays(sounds::CLICK) - before, 1);
  g.world.Step(6);
  b->Press();
  EXPECT_EQ(g.EffectPlays(sounds::CLICK) - before, 2);
  b->SetInteractable(false);
  // Stepping past the double-tap window first means that the silence below comes from the disabled
  // button, not from the repeat guard.
  g.world.Step(6);
  b->Press();
  EXPECT_EQ(g.EffectPlays(sounds::CLICK) - before, 2) << "a disabled button takes no click";
}

}  // namespace
