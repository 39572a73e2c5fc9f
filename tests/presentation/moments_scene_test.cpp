// The big moments in the shipped main scene: the summon's reveal, the race's kick and a death's
// beat, the end screens' records, and what reduced motion leaves out. None of them may change the
// run: the race button, the start, the waits and the outcome come as they always did.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "base/data_manager.h"
#include "dna/dna.h"
#include "dna/dna_element_bt.h"
#include "frame/game.h"
#include "frame/game_world_fixture.h"
#include "frame/resources_manager.h"
#include "platform/anim/animator.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/resources.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/view/camera.h"
#include "platform/view/virtual_camera.h"
#include "presentation/element_lift.h"
#include "presentation/end_recaps.h"
#include "presentation/menu_end.h"
#include "presentation/menu_game.h"
#include "presentation/menu_home.h"
#include "presentation/moment_looks.h"
#include "presentation/race_feedback.h"
#include "presentation/race_progress.h"
#include "presentation/summon_reveal.h"
#include "publisher/kv_data_manager.h"
#include "publisher/kv_manager.h"
#include "run/cam.h"
#include "run/hoop.h"
#include "run/mvt_controller.h"
#include "run/player.h"
#include "summon/dino.h"
#include "summon/summon_manager.h"
#include "support/test_world.h"

using namespace platform;
using namespace game;

namespace {

// Loads the real main scene and offers steps that return false when something is missing, so that
// a test can stop with ASSERT_TRUE. The accessors read static references and not this object's
// world, so once a second Moments is built a test goes on with that one only.
struct Moments {
  testing_support::TestWorld world;

  explicit Moments(bool reduceMotion = false) {
    game_test::UseShippedContent();
    // A constructor cannot use ASSERT, which returns from the function it stands in, so a failed
    // load is recorded here and the construction goes on.
    EXPECT_FALSE(LoadScene("Main", world.scene()).empty());
    world.Step(3);
    // The setting can only be toggled, so it is read first: toggling one that was already on would
    // bring full motion back.
    if (reduceMotion && settings() && !settings()->GetReduceMotion()) settings()->ToggleReduceMotion();
  }
  Game* game() const { return KVBehaviour::GAME.Get(); }
  Player* player() const { return KVBehaviour::PLAYER.Get(); }
  DataManager* data() const { return KVBehaviour::DATAMANAGER.Get(); }
  Cam* cam() const { return KVBehaviour::CAM.Get(); }
  KVDataManager* settings() const {
    return KVManager::instance ? KVManager::instance->dataManager.Get() : nullptr;
  }
  MenuGame* menu() const { return game() ? MenuAs<MenuGame>(game()->menuGame) : nullptr; }
  SummonManager* summons() const { return game() ? game()->summonManager.Get() : nullptr; }
  Dino* dino() const { return summons() ? summons()->currentDino.Get() : nullptr; }
  FramingBody* follow() const {
    return cam() && cam()->vCamFollow ? cam()->vCamFollow->sceneObject().GetComponent<FramingBody>()
                                      : nullptr;
  }
  template <class T>
  T* Find() {
    return world.scene().FindComponent<T>(true);
  }
  // Needs the home screen to be up, since it presses home's own button. To play again, a test sets
  // Home and steps before it calls this.
  bool Play() {
    Game* g = game();
    MenuHome* home = g ? MenuAs<MenuHome>(g->menuHome) : nullptr;
    if (!home || !home->bPlay) return false;
    home->bPlay->Press();
    world.Step();
    return g->state() == States::Playing;
  }
  /// Played and summoned: the strand bursts into the roster entry `index`.
  bool Summon(int index = 0) {
    // Summoning includes playing, so a test calls this from the home screen and not after Play.
    if (!Play() || !summons()) return false;
    Dna* dna = summons()->currentDna.Get();
    if (!dna) return false;
    // The forced entry and its index are set before ShowDino, because that call makes the choice.
    // Tests can then rely on which dinosaur comes out.
    summons()->forceDino = true;
    summons()->summonIndex = index;
    dna->ShowDino();
    world.Step();
    return dino() != nullptr;
  }
  /// Played and won at once: the win screen is up.
  bool Won() {
    // The win is declared without a race, which is enough for tests that look only at the end
    // screen.
    if (!Play()) return false;
    game()->Win();
    world.Step();
    return game()->state() == States::Win;
  }
  // True only if the run really began. Without a summon the press starts nothing and the player is
  // not alive.
  bool Race() {
    Button* race = menu() ? menu()->bRace.Get() : nullptr;
    if (!race) return false;
    race->Press();
    world.Step();
    return player() && player()->isAlive;
  }
  // The follow camera's distance: smaller means closer. It gives -1 without a follow camera, which
  // no real distance can be mistaken for.
  float Distance() const { return follow() ? follow()->cameraDistance : -1; }
};

}  // namespace

TEST(SummonReveal, TheNewDinosaurIsFramedCloseThenTheViewSwingsOutByItself) {
  Moments m;
  // Measured before the summon, while the camera still has its normal distance. The checks after
  // the swing compare against this value and not against a fixed number.
  const float raceView = m.Distance();
  ASSERT_TRUE(m.Summon());
  auto* reveal = m.Find<SummonReveal>();
  ASSERT_TRUE(reveal && reveal->revealing());
  EXPECT_FLOAT_EQ(m.Distance(), reveal->closeDistance);
  // A negative dot product means the dinosaur is turned against the course's forward direction.
  // The later limit of 0.999 allows a deviation of about 2.5 degrees.
  EXPECT_LT(glm::dot(m.dino()->transform().forward(), axis::kForward), 0) << "it faces the camera";
  m.world.StepSeconds(reveal->holdSeconds + reveal->swingSeconds + 0.1f);
  EXPECT_FALSE(reveal->revealing() || reveal->swinging());
  EXPECT_FLOAT_EQ(m.Distance(), raceView);
  EXPECT_GT(glm::dot(m.dino()->transform().forward(), axis::kForward), 0.999f) << "back facing the course";
  // The card stays with the name until the race starts, and goes with it.
  ASSERT_TRUE(reveal->card);
  EXPECT_TRUE(reveal->card->activeSelf());
  ASSERT_TRUE(m.Race());
  EXPECT_FALSE(reveal->card->activeSelf());
}

TEST(SummonReveal, ATapEndsTheMomentAndTheRaceButtonNeitherWaitsNorIsBlocked) {
  Moments m;
  const float raceView = m.Distance();
  ASSERT_TRUE(m.Summon());
  auto* reveal = m.Find<SummonReveal>();
  ASSERT_TRUE(reveal);
  // Any tap, on nothing in particular, ends the close view.
  m.world.PointerDown(40, 1300);
  m.world.Step();
  m.world.PointerUp(40, 1300);
  EXPECT_FALSE(reveal->revealing());
  m.world.StepSeconds(reveal->swingSeconds + 0.05f);
  EXPECT_FLOAT_EQ(m.Distance(), raceView);

  // A race pressed in the middle of the close view starts the run in that very frame, on the
  // race's own view, and the button was up as soon as the summon asked for it.
  Moments n;
  ASSERT_TRUE(n.Summon());
  // Late enough for the button to have reached full size and early enough for the close view still
  // to be held, as the two checks below confirm.
  n.world.StepSeconds(0.35f);
  Button* race = n.menu()->bRace.Get();
  ASSERT_TRUE(race);
  EXPECT_NEAR(race->transform().localScale().x, 1, 1e-3f) << "the race button stands ready mid-reveal";
  ASSERT_TRUE(n.Find<SummonReveal>()->revealing());
  ASSERT_TRUE(n.Race());
  EXPECT_FALSE(n.Find<SummonReveal>()->revealing());
  // Race steps a single frame, so an exact match means the distance was put back at once and not
  // through the usual swing.
  EXPECT_FLOAT_EQ(n.Distance(), raceView);
  EXPECT_GT(glm::dot(n.dino()->transform().forward(), axis::kForward), 0.999f);
}

TEST(SummonReveal, NewOnlyTheFirstTimeAnEntryIsSummonedAndTheFoundCountGrows) {
  Moments m;
  ASSERT_TRUE(m.Summon(0));
  auto* reveal = m.Find<SummonReveal>();
  ASSERT_TRUE(reveal && reveal->badgeNew && reveal->tFound);
  EXPECT_TRUE(reveal->badgeNew->activeSelf());
  // A copy of the text, because the same label is rewritten by the later summons. It should hold
  // for the repeated entry and differ for the new one.
  const std::string firstCount = reveal->tFound->text;
  EXPECT_NE(firstCount.find('1'), std::string::npos) << firstCount;
  EXPECT_TRUE(m.data()->IsDinoFound(m.dino()->dinoName));
  // The same entry on the next level: known now.
  m.game()->SetState(States::Home);
  m.world.Step(2);
  ASSERT_TRUE(m.Summon(0));
  EXPECT_FALSE(reveal->badgeNew->activeSelf());
  EXPECT_EQ(reveal->tFound->text, firstCount);
  // Another entry: new again, one more found.
  m.game()->SetState(States::Home);
  m.world.Step(2);
  ASSERT_TRUE(m.Summon(1));
  EXPECT_TRUE(reveal->badgeNew->activeSelf());
  EXPECT_NE(reveal->tFound->text, firstCount);
}

TEST(RaceFeedback, AHoopKicksWithSpeedLinesAWiderViewAndItsPopThenAllSettles) {
  Moments m;
  ASSERT_TRUE(m.Summon());
  ASSERT_TRUE(m.Race());
  auto* feedback = m.Find<RaceFeedback>();
  Camera* camera = m.cam() ? m.cam()->kvCamera.Get() : nullptr;
  ASSERT_TRUE(feedback && feedback->speedLines && camera);
  const float fov = camera->fieldOfView;
  // The boost is called directly, so the kick starts at a known moment without steering the
  // dinosaur through a hoop.
  m.player()->playerMvtController->BoostSpeed();
  // A quarter of the way into the kick, the view must have widened by more than half of fovKick.
  // Another full kickSeconds then brings the time to 1.25 times the kick, and everything has to be
  // back exactly where it was.
  m.world.StepSeconds(feedback->kickSeconds * 0.25f);
  EXPECT_TRUE(feedback->kicking());
  EXPECT_GT(camera->fieldOfView, fov + feedback->fovKick * 0.5f);
  EXPECT_GT(feedback->speedLines->color.a, 0.2f);
  m.world.StepSeconds(feedback->kickSeconds);
  EXPECT_FALSE(feedback->kicking());
  EXPECT_FLOAT_EQ(camera->fieldOfView, fov);
  EXPECT_EQ(feedback->speedLines->color.a, 0);
}

TEST(RaceFeedback, ADeathSlowsTheDinosaurAndPushesInWhileTheLossComesOnTime) {
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
    Moments m(reduced);
    const float raceView = m.Distance();
    ASSERT_TRUE(m.Summon());
    ASSERT_TRUE(m.Race());
    Animator* animator = m.player()->playerMvtController->animator.Get();
    ASSERT_TRUE(animator);
    m.player()->Die(DeathCause::HitObstacle);
    int frames = 0;
    // The loop counts the frames until the loss and gives up at 120, two seconds, so a loss that
    // never comes fails the count instead of hanging. The expected 30 frames are 0.5 s at 60
    // frames a second, the same with and without reduced motion.
    for (; frames < 120 && m.game()->state() == States::Playing; ++frames) m.world.Step();
    EXPECT_EQ(frames, 30) << "the loss comes half a second after the death, as ever";
    if (reduced) {
      EXPECT_FLOAT_EQ(m.Distance(), raceView);
      EXPECT_FLOAT_EQ(animator->speed, 1);
    } else {
      EXPECT_LT(m.Distance(), raceView * 0.75f);
      EXPECT_LT(animator->speed, 0.5f);
    }
    // The next level starts on the authored view.
    m.game()->SetState(States::Home);
    // Home and the next level must undo the push. Distance is compared with the value from before
    // the first summon, so a camera left closer would show.
    m.world.Step(2);
    ASSERT_TRUE(m.Play());
    m.world.Step();
    EXPECT_FLOAT_EQ(m.Distance(), raceView);
  }
}

TEST(EndScreens, AWinShowsItsStarsTimeAndBestAndTheNextWinKeepsTheBest) {
  Moments m;
  ASSERT_TRUE(m.Play());
  const Map* map = m.game()->map().Get();
  ASSERT_TRUE(map && map->par > 0) << "every level of the catalogue has its par";
  const float par = map->par;
  // The level's name is the key under which its record is stored, so it is kept for the lookup
  // after the win.
  const std::string name = map->sceneObject().name;
  // The level is played for just its par, which has to earn the full three stars. The stored time
  // may differ by 0.05 s, which is three frames, to allow for the steps around the win.
  m.world.StepSeconds(par);
  m.game()->Win();
  m.world.Step();
  auto* recap = m.Find<WinRecap>();
  ASSERT_TRUE(recap && recap->tTime && recap->newBest && recap->tBest);
  EXPECT_EQ(recap->shownStars(), 3);
  EXPECT_NE(recap->tTime->text.find(FormatSeconds(par)), std::string::npos) << recap->tTime->text;
  EXPECT_TRUE(recap->newBest->activeSelf());
  const std::optional<game::LevelRecord> record = m.data()->GetLevelRecord(name);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->stars, 3);
  EXPECT_NEAR(record->bestTime, par, 0.05f);
}

TEST(EndScreens, TheLoseScreenShowsTheCausesIconAndHowFarTheRunCame) {
  Moments m;
  ASSERT_TRUE(m.Summon());
  ASSERT_TRUE(m.Race());
  m.world.StepSeconds(1.5f);
  m.player()->Die(DeathCause::Burnt);
  // The loss comes half a second after the death, so 0.6 s is just enough for the lose screen to
  // be up.
  m.world.StepSeconds(0.6f);
  ASSERT_EQ(m.game()->state(), States::Lose);
  auto* recap = m.Find<LoseRecap>();
  auto* race = m.Find<RaceProgress>();
  ASSERT_TRUE(recap && recap->causeIcon && recap->tReached && race);
  EXPECT_TRUE(recap->causeIcon->sceneObject().activeSelf());
  // This compares the sprite objects themselves, so both sides have to come from the same loaded
  // resource.
  EXPECT_EQ(recap->causeIcon->sprite.Get(),
            Resources::Load<Sprite>(LoseRecap::CauseIconPath(DeathCause::Burnt)).get());
  // Both ends are excluded: 0 would mean that no progress was recorded, and 1 would mean a
  // finished course.
  EXPECT_GT(race->reached(), 0) << "a second and a half of running is some way down the course";
  EXPECT_LT(race->reached(), 1);
  EXPECT_NE(recap->tReached->text.find('%'), std::string::npos) << recap->tReached->text;
}

namespace {

// A case that cannot be set up returns -1. That fails both halves of the test, since -1 is not
// above 0.01 and not near 0, so a missing widget cannot pass for a move that was rightly left out.
struct MotionCase {
  const char* name;
  /// Brings the scene to the moment and returns how much moved (0: nothing did).
  std::function<float(Moments&)> moved;
};
// GoogleTest finds this overload through the argument's namespace and prints the case's name.
// Without it a failure would show the struct's raw bytes.
void PrintTo(const MotionCase& c, std::ostream* os) {
  *os << c.name;
}

// Each difference is arranged so that the expected move is positive: distances are before minus
// after, because the camera comes closer, while the view's angle, the lift and the scale are after
// minus before.
const MotionCase kMotionCases[] = {
    {"the reveal's close view",
     [](Moments& m) {
       const float before = m.Distance();
       return m.Summon() ? before - m.Distance() : -1.0f;
     }},
    {"a hoop's wider view",
     [](Moments& m) {
       if (!m.Summon() || !m.Race()) return -1.0f;
       Camera* camera = m.cam()->kvCamera.Get();
       const float fov = camera->fieldOfView;
       m.player()->playerMvtController->BoostSpeed();
       m.world.StepSeconds(0.15f);
       return camera->fieldOfView - fov;
     }},
    {"a death's push",
     [](Moments& m) {
       const float before = m.Distance();
       if (!m.Summon() || !m.Race()) return -1.0f;
       m.player()->Die(DeathCause::HitObstacle);
       // 0.4 s lies before the loss at 0.5 s, so the distance is read while the death's own beat
       // is still running.
       m.world.StepSeconds(0.4f);
       return before - m.Distance();
     }},
    {"the chosen colour's lift",
     [](Moments& m) {
       if (!m.Play() || !m.menu() || m.menu()->dnaElementsBt.size() < 2) return -1.0f;
       DnaElementBt* element = m.menu()->dnaElementsBt[1].Get();
       auto* lift = element ? element->sceneObject().GetComponent<ElementLift>() : nullptr;
       if (!lift || !element->bElement) return -1.0f;
       // The resting position is read before the press, so the result is the lift alone, wherever
       // the layout put the element.
       const Vec2 rest = RectTransform::Of(&element->transform())->anchoredPosition();
       element->bElement->Press();
       m.world.StepSeconds(0.3f);
       return RectTransform::Of(&element->transform())->anchoredPosition().y - rest.y;
     }},
    {"the next button's breath",
     [](Moments& m) {
       if (!m.Play()) return -1.0f;
       m.game()->Win();
       m.world.StepSeconds(0.1f);
       MenuWin* win = MenuAs<MenuWin>(m.game()->menuWin);
       Button* next = win ? win->bNext.Get() : nullptr;
       if (!next) return -1.0f;
       float most = 0;
       // The breath swings back and forth, and a single reading could catch it at rest. The
       // largest excess over 1 across 150 frames, 2.5 s, is returned instead.
       for (int i = 0; i < 150; ++i) {
         m.world.Step();
         most = std::max(most, next->transform().localScale().x - 1);
       }
       return most;
     }},
    {"the stars' pop",
     [](Moments& m) {
       if (!m.Won()) return -1.0f;
       auto* recap = m.Find<WinRecap>();
       if (!recap || recap->stars.empty() || !recap->stars[0]) return -1.0f;
       // Won has run just one frame since the win, so a star that pops in is still short of full
       // size. With reduced motion it already stands at 1 and the difference is 0.
       return 1 - recap->stars[0]->transform().localScale().x;
     }},
    {"the win's confetti",
     [](Moments& m) {
       if (!m.Won()) return -1.0f;
       auto* confetti = m.Find<ConfettiBurst>();
       return confetti ? static_cast<float>(confetti->flying()) : -1.0f;
     }},
};

class ReducedMotion : public ::testing::TestWithParam<MotionCase> {};

}  // namespace

TEST_P(ReducedMotion, TheMoveHappensWithFullMotionAndNotWithReducedMotion) {
  Moments full;
  const float withMotion = GetParam().moved(full);
  EXPECT_GT(withMotion, 0.01f);
  // The second world is built only after the first has been measured, since the accessors the case
  // uses are shared between the two.
  Moments still(true);
  const float withoutMotion = GetParam().moved(still);
  EXPECT_NEAR(withoutMotion, 0, 1e-5f);
}

// Test names may not hold spaces or apostrophes, so only letters and digits are kept: "a hoop's
// wider view" becomes "ahoopswiderview". Names must still differ after this. The cast matters
// because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Moves, ReducedMotion, ::testing::ValuesIn(kMotionCases), [](const auto& info) {
  std::string n;
  for (const char* c = info.param.name; *c; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
  return n;
});
