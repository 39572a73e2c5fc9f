#pragma once
// AutoplayTally: what a run of the bot printed, one line a level
//   level 6 Map5 Sicklefoot lost water frames 588 seconds 4.8
// read back into the levels played, the game time they took and the levels won.

#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace bench_support {

struct LevelLine {
  int count = 0;
  std::string level;
  std::string dino;
  std::string outcome;  // won, lost or stuck
  std::string cause;    // what ended a lost level; empty otherwise
  long frames = 0;
  double seconds = 0;
};

/// The bot's line for one level; nothing for any other line.
inline std::optional<LevelLine> ParseLevelLine(std::string_view text) {
  std::vector<std::string> t;
  std::istringstream in{std::string(text)};
  for (std::string word; in >> word;) t.push_back(word);
  // level N LEVEL DINO OUTCOME [CAUSE...] frames F seconds S
  if (t.size() < 9 || t[0] != "level" || t[t.size() - 4] != "frames" || t[t.size() - 2] != "seconds")
    return std::nullopt;
  auto whole = [](const std::string& s, long& out) {
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && *end == '\0' && out >= 0;
  };
  LevelLine line;
  long count = 0;
  if (!whole(t[1], count) || !whole(t[t.size() - 3], line.frames)) return std::nullopt;
  char* end = nullptr;
  line.seconds = std::strtod(t.back().c_str(), &end);
  if (*end != '\0' || line.seconds < 0) return std::nullopt;
  line.count = static_cast<int>(count);
  line.level = t[2];
  // The dinosaur's name may hold spaces: the outcome is the first outcome word after it.
  std::size_t outcome = 4;
  const std::size_t last = t.size() - 4;
  while (outcome < last && t[outcome] != "won" && t[outcome] != "lost" && t[outcome] != "stuck") ++outcome;
  if (outcome == last) return std::nullopt;
  for (std::size_t i = 3; i < outcome; ++i) line.dino += (i > 3 ? " " : "") + t[i];
  line.outcome = t[outcome];
  for (std::size_t i = outcome + 1; i < last; ++i) line.cause += (i > outcome + 1 ? " " : "") + t[i];
  return line;
}

class AutoplayTally {
 public:
  /// Takes one line of the bot's output; true when it was a level line.
  bool Add(std::string_view text) {
    const auto line = ParseLevelLine(text);
    if (!line) return false;
    ++levels_;
    frames_ += line->frames;
    gameSeconds_ += line->seconds;
    if (line->outcome == "won") {
      won_.insert(line->level);
      ++wins_;
    }
    if (line->outcome == "stuck") ++stuck_;
    return true;
  }

  int levels() const { return levels_; }
  long frames() const { return frames_; }
  double gameSeconds() const { return gameSeconds_; }
  int stuck() const { return stuck_; }
  int won() const { return wins_; }
  int distinctWon() const { return static_cast<int>(won_.size()); }
  /// Every template Map0 .. Map<maps-1> won at least once.
  bool WonAll(int maps) const {
    for (int i = 0; i < maps; ++i)
      if (!won_.count("Map" + std::to_string(i))) return false;
    return maps > 0;
  }

 private:
  int levels_ = 0;
  long frames_ = 0;
  double gameSeconds_ = 0;
  int stuck_ = 0;
  int wins_ = 0;
  std::set<std::string> won_;
};

}  // namespace bench_support
