/*
 * Plays each summonable dinosaur on each level in a child process of its own and tabulates how the
 * races ended. RunBalance reads the dinosaurs and levels from the game's content, queues one race
 * per pair, keeps up to a set number of children running, and turns the line each child leaves in
 * its folder into a row. The rows go out as a tab-separated table and a heat map. The table can be
 * read back into rows, which are then checked against what a level's kind explains or compared
 * with another table's rows.
 */
#include "app/balance.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "dna/dna_element_bt.h"
#include "frame/resources_manager.h"
#include "platform/content/content_check.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/resources.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/host/preference_store.h"
#include "summon/dino.h"
#include "summon/summon_manager.h"
#include "summon/summon_proof.h"

namespace app {
namespace {

// Walk leaves the switch and shares the final return, so a value outside the three cases also
// reads "Walk". DesignedLosses compares these words literally.
const char* TypeName(game::DinoType type) {
  switch (type) {
    case game::DinoType::Fly:
      return "Fly";
    case game::DinoType::Swim:
      return "Swim";
    case game::DinoType::Walk:
      break;
  }
  return "Walk";
}

// Splits on runs of whitespace. RowFromLevelLine counts words by position, so it relies on level
// and dinosaur names being single words.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

/// A fresh folder under $TMPDIR (or /tmp), removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    // mkdtemp overwrites the six X characters in place, so the pattern must be a writable string.
    // path_ is set only on success, and RunBalance takes an empty path as failure.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/strandsaur-balance-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  // A copy would remove the same folder when it is destroyed, while the other still uses it.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

/// One race: its own data folder with a save at the level, the game started on it.
struct Race {
  std::size_t level = 0, dino = 0;
  std::string folder;
  pid_t pid = -1;
};

// Writes the save, then forks. The parent gets the child's pid, or -1 when the fork fails; the
// child replaces itself with the game and does not return.
pid_t StartRace(const BalanceSetup& setup, const Race& race, int levelNumber, const BalanceDino& dino,
                const std::vector<std::string>& unlocked) {
  std::error_code ec;
  std::filesystem::create_directories(race.folder, ec);
  // The save: the stored level (counted from 1: level 1 plays Map0) and every colour open, under
  // the keys the game's data manager builds (name and version 1).
  platform::PreferenceStore prefs;
  prefs.Open(race.folder + "/prefs.json");
  // Level numbers here count from 0 and the stored ones from 1, so Map6, passed as 6, is saved as
  // 7.
  prefs.SetInt("LEVEL1", levelNumber + 1);
  for (const std::string& label : unlocked) prefs.SetInt(label + "1", 1);
  // The save must be on disk before the fork, because the game reads it from the race's folder.
  prefs.Save();
  // One level per run makes the autoplayer stop after a single level line, and the shared seed
  // gives the races the same setting.
  const std::vector<std::string> args = {
      setup.executable, "--headless", "--quiet",   "--seed",         std::to_string(setup.seed),
      "--data-dir",     race.folder,  "--content", setup.contentDir, "--autoplay-dino",
      dino.name,        "--levels",   "1"};
  const std::string out = race.folder + "/race.txt";
  const pid_t child = ::fork();
  // Both the parent and a failed fork leave here; what follows runs in the child alone.
  if (child != 0) return child;
  std::vector<char*> argv;
  // execv takes pointers to non-const characters but does not change them. The strings in args
  // must outlive the call, and the array must end in a null pointer.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int nullFd = ::open("/dev/null", O_WRONLY);
  // The level line printed on standard output lands in race.txt, where finish looks for it; error
  // output is dropped.
  if (outFd >= 0) ::dup2(outFd, STDOUT_FILENO);
  if (nullFd >= 0) ::dup2(nullFd, STDERR_FILENO);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

// The row of a race without a usable result. RowFromLevelLine also starts from it, to fill in the
// pair's fields before it overwrites outcome and cause.
BalanceRow Unended(const BalanceLevel& level, const BalanceDino& dino, const std::string& why) {
  BalanceRow row;
  row.level = level.name;
  row.kind = level.kind;
  row.dino = dino.name;
  row.type = dino.type;
  row.breaker = dino.breaker;
  row.outcome = "stuck";
  row.cause = why;
  return row;
}

}  // namespace

// Clears the content first, then fills it from the main scene and the level catalogue. On false,
// error says why and content may be partly filled, so it must not be used.
bool ReadBalanceContent(BalanceContent& content, std::string& error) {
  content = BalanceContent{};
  std::vector<BalanceDino>& dinos = content.dinos;
  std::vector<BalanceLevel>& levels = content.levels;
  platform::Scene scene(platform::Scene::Mode::Dormant);
  platform::LoadScene(platform::kMainScene, scene);
  const game::SummonManager* summon = scene.FindComponent<game::SummonManager>(true);
  if (!summon) {
    error = "the main scene holds no SummonManager, so no roster";
    return false;
  }
  // Several elements may share a label; each label is kept once, in the order found, and StartRace
  // stores one key for it.
  for (const game::DnaElementBt* e : scene.FindComponents<game::DnaElementBt>(true))
    if (!e->baseSkill && !e->unlockLabel.empty() &&
        std::find(content.unlockLabels.begin(), content.unlockLabels.end(), e->unlockLabel) ==
            content.unlockLabels.end())
      content.unlockLabels.push_back(e->unlockLabel);
  std::vector<const game::Dino*> roster;
  // Null entries stay in the roster so that its indices match those UnreachedEntries returns; the
  // loop below skips them.
  for (const auto& ref : summon->allDinos) roster.push_back(ref.Get());
  // The strand's length decides which dinosaurs can be summoned at all. A template that yields no
  // balls falls back to the default length.
  int balls = game::StrandBallCount(platform::Resources::LoadTemplate(game::SummonManager::STRAND_TEMPLATE));
  if (balls == 0) balls = game::DEFAULT_STRAND_BALLS;
  const std::vector<std::size_t> unreached = game::UnreachedEntries(roster, balls);
  for (std::size_t i = 0; i < roster.size(); ++i) {
    if (!roster[i] || std::find(unreached.begin(), unreached.end(), i) != unreached.end()) continue;
    dinos.push_back({roster[i]->dinoName, TypeName(roster[i]->dinoType), roster[i]->canDestroyWall});
  }
  const int count = game::ResourcesManager::CountMaps(platform::Resources::Store());
  for (int k = 0; k < count; ++k) {
    const std::string name = "Map" + std::to_string(k);
    const game::Map* map = platform::Resources::Load<game::Map>(game::ResourcesManager::PATH_MAP + name);
    // A map that fails to load still gets its level, with an empty kind, so the numbering stays
    // unbroken.
    levels.push_back({name, map ? game::Map::KindName(map->kind) : ""});
  }
  if (dinos.empty() || levels.empty()) {
    error = dinos.empty() ? "no roster entry can be summoned" : "the catalogue holds no level";
    return false;
  }
  return true;
}

// Reads one line of the autoplayer's output, and gives nothing for a line of another form or
// another level. "level 3 Map2 Sicklefoot won frames 1246 seconds 17.3" has nine words: the name
// is word 3, the outcome word 4, and "frames" stands at 5.
std::optional<BalanceRow> RowFromLevelLine(const std::string& line, const BalanceLevel& level,
                                           const BalanceDino& dino) {
  const std::vector<std::string> w = Words(line);
  if (w.size() < 9 || w[0] != "level" || w[2] != level.name) return std::nullopt;
  BalanceRow row = Unended(level, dino, "");
  row.outcome = w[4];
  std::size_t at = 5;
  // A loss carries one more word, its cause, which moves "frames" to 6 and makes ten words.
  // Without a cause, "frames" itself is taken as the cause and the count below rejects the line.
  if (row.outcome == "lost") row.cause = w[at++];
  if (w.size() != at + 4 || w[at] != "frames" || w[at + 2] != "seconds") return std::nullopt;
  if (row.outcome != "won" && row.outcome != "lost" && row.outcome != "stuck") return std::nullopt;
  try {
    row.frames = std::stoll(w[at + 1]);
    row.seconds = std::stod(w[at + 3]);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // Another dinosaur than the one aimed for: the race says nothing of this one.
  if (w[3] != dino.name) {
    row.outcome = "other";
    row.cause = w[3];
  }
  return row;
}

// Writes an empty cause as "-", which ParseBalanceTsv turns back into an empty one. Seconds keep
// two decimals, so a row read back may differ slightly there.
std::string BalanceTsv(const std::vector<BalanceRow>& rows) {
  std::string out = "level\tkind\tdinosaur\ttype\tbreaks_walls\toutcome\tcause\tseconds\tframes\n";
  for (const BalanceRow& r : rows) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", r.seconds);
    out += r.level + "\t" + r.kind + "\t" + r.dino + "\t" + r.type + "\t" + (r.breaker ? "yes" : "no") +
           "\t" + r.outcome + "\t" + (r.cause.empty() ? "-" : r.cause) + "\t" + seconds + "\t" +
           std::to_string(r.frames) + "\n";
  }
  return out;
}

// Drops the first line unchecked as the header, and skips a line without exactly nine fields or
// with numbers that do not parse.
std::vector<BalanceRow> ParseBalanceTsv(const std::string& text) {
  std::vector<BalanceRow> rows;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string v; std::getline(fields, v, '\t');) f.push_back(v);
    if (f.size() != 9) continue;
    BalanceRow r;
    r.level = f[0];
    r.kind = f[1];
    r.dino = f[2];
    r.type = f[3];
    r.breaker = f[4] == "yes";
    r.outcome = f[5];
    r.cause = f[6] == "-" ? "" : f[6];
    try {
      r.seconds = std::stod(f[7]);
      r.frames = std::stoll(f[8]);
    } catch (const std::exception&) {
      continue;
    }
    rows.push_back(r);
  }
  return rows;
}

namespace {

/// The causes the level's kind gives a loss of this dinosaur (none when it gives none): a flyer
/// meets a low roof's curtain on every course over floor, and a wall on a walls course as any
/// body that does not break it.
std::vector<std::string> DesignedLosses(const BalanceRow& r) {
  const bool flyer = r.type == "Fly", swimmer = r.type == "Swim";
  // Air is settled first, so the roof rule below does not reach it. As an example of the rest, a
  // flyer that breaks no walls may lose to "roof" or "wall" on a Walls level, while a swimmer on
  // Water has no designed loss.
  if (r.kind == "Air") return flyer ? std::vector<std::string>{} : std::vector<std::string>{"fall"};
  std::vector<std::string> out;
  if (flyer) out.emplace_back("roof");
  if (r.kind == "Water" && !swimmer && !flyer) out.emplace_back("water");
  if (r.kind == "Walls" && !r.breaker) out.emplace_back("wall");
  return out;
}

// The number after "Map", as 12 for "Map12", or -1 when the name has no such prefix or number.
// BalanceProblems exempts a level with -1 from the rules that depend on the number.
int LevelNumber(const std::string& level) {
  if (level.rfind("Map", 0) != 0) return -1;
  try {
    return std::stoi(level.substr(3));
  } catch (const std::exception&) {
    return -1;
  }
}

}  // namespace

// Checks the rows one by one, then the levels as a whole: from Map2 on, a level needs at least one
// win and one loss. An empty result means the table keeps these rules.
std::vector<std::string> BalanceProblems(const std::vector<BalanceRow>& rows) {
  std::vector<std::string> problems;
  std::vector<std::string> order;
  std::map<std::string, std::pair<int, int>> tally;  // won, lost
  for (const BalanceRow& r : rows) {
    // This must come before the lookup below, which inserts the level. The order list keeps the
    // levels as they first appear, where the map would put Map10 before Map2.
    if (!tally.contains(r.level)) order.push_back(r.level);
    auto& [won, lost] = tally[r.level];
    const std::string race =
        r.level + " (" + r.kind + "), " + r.dino + " (" + r.type + (r.breaker ? ", breaker" : "") + "): ";
    if (r.outcome == "won") {
      ++won;
      continue;
    }
    // Stuck, crashed and mismatched races are reported here and count towards neither side of the
    // tally.
    if (r.outcome != "lost") {
      problems.push_back(race + r.outcome + (r.cause.empty() ? "" : " " + r.cause));
      continue;
    }
    ++lost;
    // On Map0 and Map1 any loss is a problem whatever its cause, so the check of causes is
    // skipped.
    if (LevelNumber(r.level) >= 0 && LevelNumber(r.level) < 2) {
      problems.push_back(race + "lost (" + r.cause + ") a level every dinosaur must win");
      continue;
    }
    const std::vector<std::string> causes = DesignedLosses(r);
    std::string designed;
    for (const std::string& c : causes) designed += (designed.empty() ? "" : " or ") + c;
    if (std::find(causes.begin(), causes.end(), r.cause) == causes.end())
      problems.push_back(race + "lost to " + r.cause + ", which the level's kind does not explain" +
                         (designed.empty() ? "" : " (it explains " + designed + ")"));
  }
  for (const std::string& level : order) {
    if (LevelNumber(level) < 2) continue;
    const auto [won, lost] = tally[level];
    if (won == 0) problems.push_back(level + ": won by no dinosaur");
    if (lost == 0) problems.push_back(level + ": lost by no dinosaur");
  }
  return problems;
}

// Pairs rows by level and dinosaur and compares outcome and cause; seconds and frames may differ
// freely. The map points into b, and where b repeats a pair its last row counts.
std::vector<std::string> BalanceDifferences(const std::vector<BalanceRow>& a,
                                            const std::vector<BalanceRow>& b) {
  std::vector<std::string> out;
  std::map<std::pair<std::string, std::string>, const BalanceRow*> second;
  for (const BalanceRow& r : b) second[{r.level, r.dino}] = &r;
  for (const BalanceRow& r : a) {
    const auto it = second.find({r.level, r.dino});
    if (it == second.end()) {
      out.push_back(r.level + ", " + r.dino + ": raced in one table only");
      continue;
    }
    const BalanceRow& o = *it->second;
    if (o.outcome != r.outcome || o.cause != r.cause)
      out.push_back(r.level + ", " + r.dino + ": " + r.outcome + (r.cause.empty() ? "" : " " + r.cause) +
                    " against " + o.outcome + (o.cause.empty() ? "" : " " + o.cause));
    // Matched rows are removed, so what remains after the loop was raced in b alone.
    second.erase(it);
  }
  for (const auto& [key, row] : second)
    out.push_back(key.first + ", " + key.second + ": raced in one table only");
  return out;
}

// "runs/a.tsv" gives "runs/a.png", while "runs/a.txt" gives "runs/a.txt.png", so the image does
// not take the name of a table ending in .tsv or .txt.
std::string HeatMapPathFor(const std::string& tsvPath) {
  std::filesystem::path p(tsvPath);
  if (p.extension() == ".tsv") return p.replace_extension(".png").string();
  return tsvPath + ".png";
}

// Returns 0 when each race ended won or lost and both files were written, else 1. A lost race is a
// valid result, and stuck or mismatched races still appear in the table.
int RunBalance(const BalanceSetup& setup, const std::string& tsvPath, std::ostream& progress) {
  BalanceContent content;
  std::string error;
  if (!ReadBalanceContent(content, error)) {
    progress << "balance: " << error << "\n";
    return 1;
  }
  const std::vector<BalanceDino>& dinos = content.dinos;
  const std::vector<BalanceLevel>& levels = content.levels;
  ScratchFolder scratch;
  if (scratch.path().empty()) {
    progress << "balance: cannot make a scratch folder\n";
    return 1;
  }
  // With fewer than one job the loop below would start nothing and never end.
  const int jobs = std::max(1, setup.jobs);
  std::vector<BalanceRow> rows(levels.size() * dinos.size());
  // Filled completely before the first start: running holds pointers into this vector, and growing
  // it later would invalidate them.
  std::vector<Race> queue;
  for (std::size_t l = 0; l < levels.size(); ++l)
    for (std::size_t d = 0; d < dinos.size(); ++d)
      queue.push_back({l, d, scratch.path() + "/" + levels[l].name + "-" + dinos[d].name, -1});
  std::map<pid_t, const Race*> running;
  std::size_t next = 0, announced = 0;
  // Turns an ended race into its row and removes its folder, so that the scratch space holds
  // little more than the races under way. If several lines parse, the last one counts.
  auto finish = [&](const Race& race, int status) {
    const BalanceLevel& level = levels[race.level];
    const BalanceDino& dino = dinos[race.dino];
    BalanceRow row = Unended(level, dino, "no level line");
    std::ifstream in(race.folder + "/race.txt");
    for (std::string line; std::getline(in, line);)
      if (auto parsed = RowFromLevelLine(line, level, dino)) row = *parsed;
    // The game exits with 1 after a stuck level, so a failing exit is expected beside a stuck row.
    // A signal, or a failing exit after any other outcome, discards the line read and marks the
    // race as crashed.
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && row.outcome != "stuck")) {
      row = Unended(level, dino, "crashed");
    }
    // Races end in any order, but the index keeps the table sorted by level, then dinosaur: with
    // 10 dinosaurs, level 2 and dinosaur 3 fill row 23.
    rows[race.level * dinos.size() + race.dino] = row;
    std::error_code ec;
    std::filesystem::remove_all(race.folder, ec);
  };
  while (next < queue.size() || !running.empty()) {
    while (next < queue.size() && static_cast<int>(running.size()) < jobs) {
      const Race& race = queue[next++];
      // The queue runs level by level, so each level is announced once, when its first race
      // starts.
      if (race.level + 1 > announced) {
        announced = race.level + 1;
        progress << "balance: level " << announced << " of " << levels.size() << std::endl;
      }
      // next has already moved on, so next - 1 is the race just taken; race refers to the same
      // entry and sees the new pid.
      queue[next - 1].pid =
          StartRace(setup, race, static_cast<int>(race.level), dinos[race.dino], content.unlockLabels);
      if (race.pid < 0) {
        // 1 << 8 is the wait status of a child that exited with 1. With no race.txt to read, the
        // row stays stuck with "no level line".
        finish(race, 1 << 8);
        continue;
      }
      running[race.pid] = &race;
    }
    if (running.empty()) continue;
    int status = 0;
    // Waits for whichever child ends first, which frees a place for the next race. A child that is
    // not one of the races is ignored below.
    const pid_t done = ::waitpid(-1, &status, 0);
    if (done < 0) break;
    const auto it = running.find(done);
    if (it == running.end()) continue;
    const Race* race = it->second;
    running.erase(it);
    finish(*race, status);
  }
  int exit = 0;
  for (const BalanceRow& r : rows)
    if (r.outcome != "won" && r.outcome != "lost") exit = 1;
  {
    std::ofstream out(tsvPath, std::ios::binary);
    out << BalanceTsv(rows);
    // Flushing before the test brings out errors of buffered writes, such as a full disk.
    out.flush();
    if (!out) {
      progress << "balance: cannot write " << tsvPath << "\n";
      return 1;
    }
  }
  const std::string png = HeatMapPathFor(tsvPath);
  if (!WriteHeatMapPng(DrawHeatMap(rows), png, error)) {
    progress << "balance: cannot write " << png << ": " << error << "\n";
    return 1;
  }
  int won = 0;
  for (const BalanceRow& r : rows) won += r.outcome == "won";
  progress << "balance: " << rows.size() << " races, " << won << " won, " << (rows.size() - won)
           << " not; table " << tsvPath << ", heat map " << png << std::endl;
  return exit;
}

}  // namespace app
