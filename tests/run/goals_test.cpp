#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "race_world.h"
#include "run/finish_line.h"
#include "run/hoop.h"

using namespace platform;
using namespace game;
using race_test::RaceWorld;

namespace {

SceneObject* Child(SceneObject* root, const std::string& name) {
  for (Transform* t : root->transform().children())
    if (t->sceneObject().name == name) return &t->sceneObject();
  return nullptr;
}

/// The states the game enters from now on.
struct StateLog {
  std::vector<States> seen;
  explicit StateLog(Game& g) {
    g.onStateChanged().Subscribe([this](States s) { seen.push_back(s); });
  }
  int Count(States s) const {
    int n = 0;
    for (States x : seen) n += x == s ? 1 : 0;
    return n;
  }
};

}  // namespace

// ---- Finish line ------------------------------------------------------------------------------

TEST(Goals, CrossingTheFinishStopsTheRunAndWinsOneSecondLater) {
  RaceWorld r;
  SceneObject* finish = r.Place("Course/FinishLine", {0, 0, 5});
  ASSERT_NE(finish, nullptr);
  auto* line = finish->GetComponent<FinishLine>();
  StateLog states(*r.w.game);
  r.Step();
  r.Run(DinoType::Walk, 10);
  r.stick->input = {0, 1};
  int frames = 0;
  while (!line->isTriggered() && frames++ < 100) r.Step();
  ASSERT_TRUE(line->isTriggered());
  EXPECT_FALSE(r.mc->canMove);
  EXPECT_TRUE(Child(finish, "ConfettiLeft")->activeSelf());
  EXPECT_TRUE(Child(finish, "ConfettiRight")->activeSelf());
  r.StepSeconds(0.9f);
  EXPECT_EQ(r.w.game->state(), States::Playing) << "not at once";
  r.StepSeconds(0.2f);
  EXPECT_EQ(r.w.game->state(), States::Win);
  EXPECT_EQ(states.Count(States::Win), 1);
  EXPECT_EQ(states.Count(States::Lose), 0);
}

TEST(Goals, ASecondCrossingOfTheFinishIsIgnored) {
  RaceWorld r;
  SceneObject* finish = r.Place("Course/FinishLine", {0, 0, 3});
  ASSERT_NE(finish, nullptr);
  auto* line = finish->GetComponent<FinishLine>();
  r.Step();
  r.Run(DinoType::Walk, 10);
  r.stick->input = {0, 1};
  r.StepSeconds(0.5f);
  ASSERT_TRUE(line->isTriggered());
  // Put back in play by hand and carried back over the line: nothing starts again.
  for (auto& c : line->confettis) c->SetActive(false);
  r.player->isAlive = true;
  r.mc->canMove = true;
  r.rb->SetPosition({0, 0.5f, 0});
  r.StepSeconds(0.5f);
  EXPECT_FALSE(Child(finish, "ConfettiLeft")->activeSelf());
  EXPECT_TRUE(r.mc->canMove);
}

TEST(Goals, AHazardTouchedAfterTheFinishCannotTurnTheWinIntoALoss) {
  RaceWorld r;
  SceneObject* finish = r.Place("Course/FinishLine", {0, 0, 3});
  SceneObject* rock = r.Place("Course/Obstacle", {0, 0, 12});
  ASSERT_TRUE(finish && rock);
  StateLog states(*r.w.game);
  r.Step();
  r.Run(DinoType::Walk, 10);
  r.stick->input = {0, 1};
  r.StepSeconds(0.5f);
  ASSERT_TRUE(finish->GetComponent<FinishLine>()->isTriggered());
  r.rb->SetPosition({0, 0.5f, 12});  // shoved into the rock during the second before the win
  r.Step(2);
  ASSERT_EQ(r.probe->Count("Obstacle"), 1);
  // The run is over: a death is not taken any more, and the runner stays alive.
  EXPECT_TRUE(r.player->isAlive);
  EXPECT_TRUE(r.player->runEnded());
  r.StepSeconds(1.5f);
  EXPECT_EQ(states.Count(States::Win), 1);
  EXPECT_EQ(states.Count(States::Lose), 0);
}

TEST(Goals, TheFinishIsCrossedOnTheCourseNotFromTheSkyOrBesideIt) {
  // Anywhere a racer can cross it on the course (the floor, a flyer's line, a hoop's height,
  // a flyer skimming the edge) counts; far above or beside the course a flyer has left it, and
  // the course's bounds end that run instead.
  struct Spot {
    Vec3 at;
    bool crosses;
  };
  for (const Spot& s : {Spot{{0, 0.5f, 0}, true}, Spot{{0, 2.5f, 0}, true}, Spot{{3.5f, 6, 0}, true},
                        Spot{{-4, 0.5f, 0}, true}, Spot{{0, 100, 0}, false}, Spot{{100, 2, 0}, false},
                        Spot{{0, 12, 0}, false}, Spot{{-20, 2, 0}, false}}) {
    RaceWorld r;
    SceneObject* finish = r.Place("Course/FinishLine", {0, 0, 3});
    ASSERT_NE(finish, nullptr);
    r.Step();
    r.Run(DinoType::Walk, 0);
    r.rb->useGravity = false;
    r.rb->SetPosition(s.at + Vec3{0, 0, 3});
    r.Step(2);
    EXPECT_EQ(finish->GetComponent<FinishLine>()->isTriggered(), s.crosses) << s.at.x << "," << s.at.y;
  }
}

TEST(Goals, TheFinishRingSpinsAboutItsOwnForwardAxis) {
  RaceWorld r;
  SceneObject* finish = r.Place("Course/FinishLine", {0, 0, 50});
  ASSERT_NE(finish, nullptr);
  auto* line = finish->GetComponent<FinishLine>();
  Transform* ring = line->torus.Get();
  ASSERT_NE(ring, nullptr);
  const Quat start = ring->localRotation();
  r.StepSeconds(1.0f);
  const Quat turned = glm::inverse(start) * ring->localRotation();
  const float degrees = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(turned.w))));
  EXPECT_NEAR(degrees, line->speed, 3.0f);
  const Vec3 axisOf = glm::normalize(Vec3(turned.x, turned.y, turned.z));
  EXPECT_NEAR(std::abs(axisOf.z), 1.0f, 1e-3f);
}

// ---- Hoops ------------------------------------------------------------------------------------

TEST(Goals, AHoopShowsItsConfettiForThePlayerOnly) {
  RaceWorld r;
  SceneObject* hoop = r.Place("Course/Hoop", {0, 1, 6});
  ASSERT_NE(hoop, nullptr);
  r.DropCrate({0, 4, 6});
  r.StepSeconds(1.0f);
  EXPECT_FALSE(Child(hoop, "Confetti")->activeSelf()) << "a falling crate is not the player";
  r.Run(DinoType::Walk, 10);
  r.stick->input = {0, 1};
  r.StepSeconds(1.0f);
  EXPECT_TRUE(Child(hoop, "Confetti")->activeSelf());
}

TEST(Goals, AHoopPulsesToAnAbsoluteScaleWhateverItsAuthoredScale) {
  RaceWorld r;
  SceneObject* hoop = r.Place("Course/Hoop", {0, 1, 60});
  ASSERT_NE(hoop, nullptr);
  hoop->transform().SetLocalScale({2, 2, 2});
  r.StepSeconds(2.0f);
  EXPECT_NEAR(hoop->transform().localScale().x, 1.25f, 0.01f);
  r.StepSeconds(2.0f);
  EXPECT_NEAR(hoop->transform().localScale().x, 2.0f, 0.02f) << "back to where it began";
}

// Two hoops passed one second apart: twice the base speed, then four times it until four
// seconds after the first, then the base speed at once. Measured on the ground covered.
TEST(Goals, TwoHoopsOneSecondApartStackTheirBoostsAndFallBackTogether) {
  constexpr float kBase = 5;
  RaceWorld r;
  SceneObject* first = r.Place("Course/Hoop", {0, 1, 3});
  SceneObject* second = r.Place("Course/Hoop", {0, 1, 3 + 2 * kBase});  // one second at 2x
  ASSERT_TRUE(first && second);
  r.Step();
  r.Run(DinoType::Walk, kBase);
  r.stick->input = {0, 1};
  int frames = 0;
  while (r.mc->boostDuration() <= 0 && frames++ < 200) r.Step();
  ASSERT_GT(r.mc->boostDuration(), 0) << "the first hoop was never passed";
  EXPECT_FLOAT_EQ(r.mc->speedPlayer, 2 * kBase);
  auto coveredIn = [&r](float seconds) {
    const float z = r.Position().z;
    r.StepSeconds(seconds);
    return r.Position().z - z;
  };
  EXPECT_NEAR(coveredIn(0.5f), 2 * kBase * 0.5f, 0.3f);
  r.StepSeconds(0.6f);  // through the second hoop
  EXPECT_FLOAT_EQ(r.mc->speedPlayer, 4 * kBase);
  EXPECT_NEAR(r.mc->boostDuration(), 4 - 1.1f, 0.1f);
  EXPECT_NEAR(coveredIn(1.0f), 4 * kBase, 0.5f);
  r.StepSeconds(1.7f);  // 3.8 s after the first hoop
  EXPECT_FLOAT_EQ(r.mc->speedPlayer, 4 * kBase);
  r.StepSeconds(0.3f);
  EXPECT_FLOAT_EQ(r.mc->speedPlayer, kBase) << "straight back to the base speed";
  EXPECT_NEAR(coveredIn(1.0f), kBase, 0.3f);
  EXPECT_FALSE(r.mc->boostDuration() > 0);
}

// The finish ends the run: a death after it is ignored until the next level start, which takes
// deaths again.
TEST(Goals, AfterTheFinishDeathsCountAgainFromTheNextLevelStart) {
  RaceWorld r;
  SceneObject* finish = r.Place("Course/FinishLine", {0, 0, 3});
  ASSERT_NE(finish, nullptr);
  r.Step();
  r.Run(DinoType::Walk, 10);
  r.stick->input = {0, 1};
  r.StepSeconds(0.5f);
  ASSERT_TRUE(finish->GetComponent<FinishLine>()->isTriggered());
  EXPECT_TRUE(r.rb->isKinematic) << "frozen on the line";
  r.player->Die();
  EXPECT_TRUE(r.player->isAlive);
  r.player->Reset();
  EXPECT_FALSE(r.player->runEnded());
  r.Run(DinoType::Walk, 10);
  r.player->Die();
  EXPECT_FALSE(r.player->isAlive);
}
