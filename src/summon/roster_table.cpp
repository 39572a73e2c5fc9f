/*
 * Prints the summon roster as text: a fixed explanation of how colours pick an animal, then a
 * table filled from the entries' own values. PrintRoster and RosterNames each load the main scene
 * into a local dormant scene and look for the summon manager in it. That scene ends with the
 * function, so the names are returned as copies and not as pointers to entries.
 */
#include "summon/roster_table.h"

#include <cstdio>

#include "platform/content/content_check.h"
#include "platform/content/prefab_reader.h"
#include "platform/core/scene.h"
#include "summon/dino.h"
#include "summon/matching.h"
#include "summon/summon_manager.h"

namespace game {

const std::vector<std::string>& RosterRule() {
  // Built on the first call and shared afterwards. Neighbouring literals with no comma between
  // them join into one entry, so adding or dropping a comma changes the printed lines.
  static const std::vector<std::string> rule = {
      "Paint mostly one colour to choose the family; the other colours pick the animal in it.",
      "  resistance (blue)        -> heavy walkers, slow and steady",
      "  speed (yellow)           -> flyers, the fastest",
      "  health (reddish purple)  -> quick walkers",
      "  stamina (sky blue)       -> swimmers, at home in water",
      "  force (vermillion)       -> walkers that smash breakable walls",
      "Then each other colour in turn, most painted first (equal shares in the order above), sends away the",
      "animal whose share of it is farthest from what you painted, until one is left; on a tie the one "
      "farther",
      "from the colour before goes, then the one lower in the table. A colour left out sends away the animal",
      "richest in it.",
  };
  return rule;
}

namespace {

const char* TypeName(DinoType type) {
  switch (type) {
    case DinoType::Walk:
      return "Walk";
    case DinoType::Fly:
      return "Fly";
    case DinoType::Swim:
      return "Swim";
  }
  // Reached for a dinoType outside the three enumerators, which Dino::CheckContent reports as an
  // error.
  return "?";
}

std::string DominantStats(const Dino& d) {
  std::string out;
  for (int slot = 0; slot < 5; ++slot)
    if (d.IsDominantSlot(slot)) {
      if (!out.empty()) out += ',';
      out += StatName(slot);
    }
  return out;
}

}  // namespace

void WriteRosterTable(const SummonManager& summon, std::ostream& out) {
  for (const std::string& line : RosterRule()) out << line << '\n';
  out << '\n';
  char row[256];
  // The column widths repeat those of the row format in the loop; change both together or the
  // headings drift from their values.
  std::snprintf(row, sizeof row, "%-5s %-12s %6s %-5s %10s %6s %6s %7s %6s %6s %5s  %s\n", "index", "name",
                "number", "type", "resistance", "speed", "health", "stamina", "force", "runs", "walls",
                "dominant");
  out << row;
  for (std::size_t i = 0; i < summon.allDinos.size(); ++i) {
    const Dino* d = summon.allDinos[i].Get();
    if (!d) {
      // A missing entry still gets a row, so the index stays the position in allDinos.
      std::snprintf(row, sizeof row, "%-5zu (missing template)\n", i);
      out << row;
      continue;
    }
    // The "speed" column is the colour share the matching uses, while "runs" is dino_Speed, the
    // race stat.
    std::snprintf(row, sizeof row, "%-5zu %-12s %6d %-5s %10.4f %6.4f %6.4f %7.4f %6.4f %6.2f %5s  %s\n", i,
                  d->dinoName.c_str(), static_cast<int>(d->dinoInventoryIndex), TypeName(d->dinoType),
                  static_cast<double>(d->resistance), static_cast<double>(d->speed),
                  static_cast<double>(d->health), static_cast<double>(d->stamina),
                  static_cast<double>(d->force), static_cast<double>(d->dino_Speed),
                  d->canDestroyWall ? "yes" : "no", DominantStats(*d).c_str());
    out << row;
  }
}

std::vector<std::string> RosterNames() {
  platform::Scene scene(platform::Scene::Mode::Dormant);
  platform::LoadScene(platform::kMainScene, scene);
  std::vector<std::string> names;
  // Missing entries are skipped here, so positions can differ from the table's index: with a gap
  // between two entries, the second is at 1 here and at 2 there.
  if (const SummonManager* summon = scene.FindComponent<SummonManager>(true))
    for (const auto& ref : summon->allDinos)
      if (const Dino* d = ref.Get()) names.push_back(d->dinoName);
  return names;
}

int PrintRoster(std::ostream& out) {
  platform::Scene scene(platform::Scene::Mode::Dormant);
  platform::LoadScene(platform::kMainScene, scene);
  const SummonManager* summon = scene.FindComponent<SummonManager>(true);
  if (!summon) {
    out << "--roster: the main scene holds no SummonManager, so no roster\n";
    return 1;
  }
  WriteRosterTable(*summon, out);
  return 0;
}

}  // namespace game
