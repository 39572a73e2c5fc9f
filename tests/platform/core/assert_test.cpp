// Debug asserts catch programmer errors in the debug and asan builds, and cost nothing in the
// others. The asan preset runs these death tests in CI; the release build checks that the
// condition is not even evaluated there.
#include "platform/core/assert.h"

#include <gtest/gtest.h>

#include "platform/core/component.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/services/services.h"

namespace platform {
namespace {

#if defined(STRANDSAUR_DEBUG_ASSERTS)

TEST(DebugAssertDeathTest, AFailedAssertionNamesItsPlaceConditionAndMessage) {
  EXPECT_DEATH(STRANDSAUR_ASSERT(1 + 1 == 3, "sums are off"),
               "assert_test\\.cpp:[0-9]+: assertion `1 \\+ 1 == 3` failed: sums are off");
}

TEST(DebugAssertDeathTest, AComponentWithoutAnObjectStopsAtItsFirstUse) {
  Component loose;
  EXPECT_DEATH(loose.sceneObject(), "a component without an object has no scene object");
  EXPECT_DEATH(loose.transform(), "a component without an object has no transform");
  EXPECT_DEATH(loose.scene(), "a component without an object has no scene");
}

TEST(DebugAssertDeathTest, AParentInAnotherSceneIsRefused) {
  Scene here, there;
  SceneObject* child = here.CreateObject("Child");
  SceneObject* parent = there.CreateObject("Parent");
  EXPECT_DEATH(child->transform().SetParent(&parent->transform()), "a parent in another scene");
}

TEST(DebugAssertDeathTest, AServiceSetToNothingIsRefused) {
  Scene scene;
  Services& services = scene.System<Services>();
  EXPECT_DEATH(services.SetAdverts(nullptr), "no advert network");
  EXPECT_DEATH(services.SetAnalytics(nullptr), "no analytics sink");
  EXPECT_DEATH(services.SetHaptics(nullptr), "no haptics");
  EXPECT_DEATH(services.SetDevice(nullptr), "no device facts");
}

#else

TEST(DebugAssert, WithoutDebugAssertsTheConditionIsNotEvaluated) {
  int evaluated = 0;
  STRANDSAUR_ASSERT(++evaluated == 0, "never checked here");
  EXPECT_EQ(evaluated, 0);
}

#endif

}  // namespace
}  // namespace platform
