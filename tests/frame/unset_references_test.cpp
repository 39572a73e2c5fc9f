// The content checker names each reference a game component would skip at run time for want of
// it, at the field's place, so that an unfilled field shows before anyone plays the level.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frame/game_world_fixture.h"
#include "platform/content/content_check.h"
#include "support/test_world.h"

namespace {

// Each case writes a scene with one object, E, whose last component is the one under test.
// References are filled with "E", the object itself, so whatever they need must sit among its own
// components. Cases with empty fields show the complaints; their filled counterparts show that the
// complaints go away.
TEST(GameContent, TheCheckerNamesEachReferenceThatWouldBeSkipped) {
  const struct {
    const char* type;
    // Further components on the object, so that a set reference has something to point at.
    const char* others;
    // Raw JSON members placed after the type; an empty string leaves the references unset.
    const char* fields;
    // Tails of the expected messages, in the order the checker gives them. One that starts with
    // "/" points at a field, one that starts with ":" at the component as a whole. An empty list
    // means the checker must find nothing.
    std::vector<std::string> errors;
  } cases[] = {
      {"BreakableObject",
       "",
       "",
       {"/fracturesPrefab: not set: the wall bursts into no pieces",
        "/fractureMesh: not set: no whole wall is shown before it bursts",
        "/wallObstacle: not set: the wall stops nothing and is never cleared"}},
      {"BreakableObject", "", R"("fracturesPrefab": "E", "fractureMesh": "E", "wallObstacle": "E")", {}},
      {"FinishLine", "", "", {"/torus: not set: the finish ring does not turn"}},
      {"FinishLine", "", R"("torus": "E")", {}},
      {"FlameCycle", "", "", {"/turret: not set: no flame burns"}},
      {"FlameCycle",
       R"({"type": "ParticleSystem"}, {"type": "BoxCollider"}, {"type": "TurretFlame", "FxFlame": "E", "ColFlame": "E"}, )",
       R"("turret": "E")",
       {}},
      {"Hoop", "", "", {"/confetti: not set: the hoop throws no confetti"}},
      {"TurretFlame",
       "",
       "",
       {"/FxFlame: not set: the flame is not seen", "/ColFlame: not set: the flame burns nothing"}},
      {"TurretFlame",
       R"({"type": "ParticleSystem"}, {"type": "BoxCollider"}, )",
       R"("FxFlame": "E", "ColFlame": "E")",
       {}},
      {"MvtController",
       "",
       "",
       {"/walkfx: not set: the walk raises no dust",
        ": a MvtController drives a Rigidbody on its own object, found none"}},
      {"MvtController", R"({"type": "Rigidbody"}, {"type": "ParticleSystem"}, )", R"("walkfx": "E")", {}},
      {"NoInternetManager", "", "", {"/canvas: not set: a lost connection is not shown"}},
      {"SoundManager", "", "", {"/audioSourceMusics: not set: no music plays"}},
      {"SoundManager", R"({"type": "AudioSource"}, )", R"("audioSourceMusics": "E")", {}},
      {"AdsManager",
       "",
       "",
       {"/iInterstitial: not set: nothing covers the screen while an advert is on its way"}},
      {"FixedJoystick",
       "",
       "",
       {"/background: not set: the joystick takes no input",
        "/handle: not set: the joystick takes no input"}},
      {"UIShiny",
       "",
       "",
       {": a UIShiny sweeps the interface rectangle of its own object, found a plain transform"}},
  };
  game_test::UseShippedContent();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.fields);
    testing_support::TestWorld world;
    game_test::ContentRoot content;
    const std::string others = c.others;
    // Each opening brace in the extra components stands for one component, so their count is the
    // index of the component that follows. The filled FlameCycle case has three before it and is
    // found at /0/components/3. This holds while those entries contain no nested objects.
    const std::size_t index =
        others.empty() ? 0 : static_cast<std::size_t>(std::count(others.begin(), others.end(), '{'));
    // The extra components bring their own trailing comma, while the one before the fields is
    // added only when there are fields. FinishLine with a torus gives [{"name": "E", "components":
    // [{"type": "FinishLine", "torus": "E"}]}].
    content.Write("scenes/Main.json", R"([{"name": "E", "components": [)" + others + R"({"type": ")" +
                                          c.type + "\"" + (*c.fields ? ", " : "") + c.fields + "}]}]");
    // Messages begin with the name of the content directory, so it is taken from the path and not
    // written out here.
    const std::string file = std::filesystem::path(content.path()).filename().string() + "/scenes/Main.json";
    std::vector<std::string> got;
    for (const auto& e : platform::CheckContent(content.path()).errors) got.push_back(e.ToString());
    std::vector<std::string> expected;
    for (const std::string& e : c.errors)
      expected.push_back(file + ": /0/components/" + std::to_string(index) + e);
    // Whole lists are compared, so an extra message or a changed order fails as surely as a
    // missing one.
    EXPECT_EQ(got, expected);
  }
}

// On an interface object the sweep has its rectangle, and the checker is content.
TEST(GameContent, TheCheckerTakesAShineOnAnInterfaceObject) {
  game_test::UseShippedContent();
  testing_support::TestWorld world;
  game_test::ContentRoot content;
  // The anchorMin member is what sets this object apart from the UIShiny case in the table above,
  // which has none and is refused for its plain transform.
  content.Write("scenes/Main.json",
                R"([{"name": "Shine", "anchorMin": [0, 0], "components": [{"type": "UIShiny"}]}])");
  EXPECT_TRUE(platform::CheckContent(content.path()).errors.empty());
}

}  // namespace
