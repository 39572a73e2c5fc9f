
/*
 * Checks the executable's roster listing against the template files under the source folder.
 * Option parsing is tested in process; the listing comes from one real run whose standard output
 * is sent to a file and read back. The text is cut at its first blank line into the rule above and
 * the table below. Each row's second column then picks the JSON file that the rest of the row is
 * compared with, so the expected values follow the content and are not written here.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "run_executable.h"
#include "support/temp_dir.h"

using app_test::Words;
using testing_support::ReadText;
using testing_support::TempDir;

namespace {

std::string Fixed(double value, int decimals) {
  char text[32];
  // The star takes the precision from `decimals`: Fixed(0.5, 4) gives "0.5000" and Fixed(0.5, 2)
  // gives "0.50".
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

TEST(RosterOption, ParsesAsAFlagWithoutAValue) {
  EXPECT_TRUE(app::ParseCommandLine({"--roster"}).options.roster);
  EXPECT_FALSE(app::ParseCommandLine({}).options.roster);
  EXPECT_EQ(app::ParseCommandLine({"--roster=yes"}).action, app::ParsedCommandLine::Action::Error);
  EXPECT_NE(app::UsageText().find("--roster"), std::string::npos);
}

// `strandsaur --roster`: the rule first, a blank line, then a header and one row per entry of the
// shipped roster in the main scene's order, each row what that entry's template holds; exit 0.
TEST(RosterOption, PrintsTheRuleThenEveryShippedEntryAndExitsZero) {
  TempDir data;
  const std::filesystem::path out = data / "roster.txt";
  ASSERT_EQ(app_test::RunExecutable({"--roster", "--quiet", "--data-dir", data.path()}, out), 0);
  std::istringstream text(ReadText(out));
  std::vector<std::string> lines;
  for (std::string l; std::getline(text, l);) lines.push_back(l);

  const auto blank = std::find(lines.begin(), lines.end(), "");
  // Fatal when there is no blank line, because the rule, the header and the rows are all located
  // from this iterator.
  ASSERT_NE(blank, lines.end()) << "the rule, then a blank line";
  const std::vector<std::string> rule(lines.begin(), blank);
  ASSERT_GE(rule.size(), 6u);
  EXPECT_NE(rule[0].find("colour"), std::string::npos) << rule[0];
  for (const char* stat : {"resistance", "speed", "health", "stamina", "force"}) {
    bool named = false;
    for (const std::string& l : rule) named = named || l.find(stat) != std::string::npos;
    EXPECT_TRUE(named) << "the rule tells what " << stat << " gives";
  }

  // Every roster template of the content, each row what its template holds.
  const auto dinos = std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content/Resources/Dinos";
  std::size_t templates = 0;
  for (const auto& f : std::filesystem::directory_iterator(dinos))
    templates += f.path().extension() == ".json";
  ASSERT_GE(templates, 15u);
  const std::vector<std::string> rows(blank + 2, lines.end());
  ASSERT_EQ(rows.size(), templates);
  EXPECT_EQ(Words(*(blank + 1)).front(), "index");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i]);
    const std::vector<std::string> w = Words(rows[i]);
    ASSERT_EQ(w.size(), 12u);
    const nlohmann::json model = nlohmann::json::parse(ReadText(dinos / (w[1] + ".json")));
    nlohmann::json e;
    for (const auto& c : model["components"])
      if (c.value("type", std::string()) == "Dino") e = c;
    // `e` stays null when no component has the type "Dino", so the test stops here before any
    // field is read.
    ASSERT_TRUE(e.is_object()) << "the row names a roster template";
    EXPECT_EQ(w[0], std::to_string(i));
    EXPECT_EQ(w[1], e["dinoName"].get<std::string>());
    EXPECT_EQ(w[2], std::to_string(e["dinoInventoryIndex"].get<int>()));
    EXPECT_EQ(w[3], e["dinoType"].get<std::string>());
    const char* stats[] = {"resistance", "speed", "health", "stamina", "force"};
    // Starting below zero lets a stat of 0 be taken, and the strict comparison keeps the earlier
    // stat on a tie: with resistance and speed both 0.5 the dominant one is resistance.
    double most = -1;
    std::string dominant;
    for (int s = 0; s < 5; ++s) {
      const double v = e[stats[s]].get<double>();
      // Columns 4 to 8 hold the five stats in the order of `stats`, so s = 2 compares column 6
      // with health.
      EXPECT_EQ(w[4 + static_cast<std::size_t>(s)], Fixed(v, 4)) << stats[s];
      if (v > most) {
        most = v;
        dominant = stats[s];
      }
    }
    EXPECT_EQ(w[9], Fixed(e["dino_Speed"].get<double>(), 2));
    EXPECT_EQ(w[10], e["canDestroyWall"].get<bool>() ? "yes" : "no");
    EXPECT_EQ(w[11], dominant);
  }
}
