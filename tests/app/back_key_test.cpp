// Escape as the back button, through the real executable and the main scene: in a level it goes
// back home as the on-screen back button does, on the home screen it ends the game cleanly (the
// run stops at that frame, well before --frames, with exit status 0).

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "run_executable.h"
#include "support/temp_dir.h"

using testing_support::ReadText;
using testing_support::TempDir;

namespace {

struct BackCase {
  const char* what;
  const char* script;
  std::vector<std::string> inOrder;  // log lines (their starts) that must come in this order
  std::vector<std::string> never;
  std::vector<std::string> extra = {};  // more options for the run
};

TEST(BackKey, GoesHomeFromALevelAndQuitsFromHome) {
  const std::vector<BackCase> cases = {
      {"on the home screen",
       "20 key escape\n",
       {"[MenuHome] back on the home screen: quitting", "quitting after 20 frames"},
       {"[Game] state Playing"}},
      {"in a level, then on the home screen it brought back: one press does one step",
       "30 down 624 560\n32 up 624 560\n80 key escape\n140 key escape\n",
       {"[Game] state Playing", "[Game] state Home", "[MenuHome] back on the home screen: quitting",
        "quitting after 140 frames"},
       {"quitting after 80 frames"}},
      // The walker drowns on the water course; (624, 1226) is the lose screen's retry button.
      {"on a lose screen, a tap on retry alone goes home",
       "3 hold w\n660 release w\n690 down 624 1226\n690 up 624 1226\n",
       {"[Game] state Lose", "[Game] state Home", "quitting after 800 frames"},
       {"[MenuHome] back on the home screen: quitting"},
       {"--course", "TestWater", "--race", "Plodder", "--frames", "800"}},
      {"on a lose screen, pressed with a tap on retry in the same frame: the tap's step only",
       "3 hold w\n660 release w\n690 down 624 1226\n690 up 624 1226\n690 key escape\n",
       {"[Game] state Lose", "[Game] state Home", "quitting after 800 frames"},
       {"[MenuHome] back on the home screen: quitting"},
       {"--course", "TestWater", "--race", "Plodder", "--frames", "800"}},
  };
  for (const BackCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string script = dir / "back.txt";
    std::ofstream(script) << c.script;
    std::vector<std::string> args = {"--headless", "--quiet",  "--seed", "7",       "--data-dir",
                                     dir.path(),   "--frames", "400",    "--input", script};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    ASSERT_EQ(app_test::RunExecutable(args), 0);
    const std::string log = ReadText(dir / "strandsaur.log");
    ASSERT_TRUE(app_test::LogHasInOrder(log, c.inOrder));
    for (const std::string& line : c.never)
      EXPECT_EQ(log.find(line), std::string::npos) << line << "\n" << log;
  }
}

}  // namespace
