#pragma once
// The content that holds texts the player sees: the language tables, the scenes (the labels of
// the interface) and the roster (a summoned dinosaur's name is shown). Courses, decors and effects
// hold none, so the font atlas does not read them when the first text is drawn.

#include <string>
#include <vector>

namespace game {

inline const std::vector<std::string>& ShownTextSources() {
  static const std::vector<std::string> sources = {"Resources/I18n.json", "scenes", "Resources/Dinos"};
  return sources;
}

}  // namespace game
