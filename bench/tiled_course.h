#pragma once
// TiledCourseContent: a content folder made at bench time that is the shipped content plus
// longer versions of one level, its course laid end to end several times (Map16x4 is Map16
// four times over). Everything but the level folder is a link to the shipped files; the folder
// goes when the object does. Nothing of it is checked in.

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace bench_support {

class TiledCourseContent {
 public:
  /// `tileLength` is how far along z one copy of the course reaches (from its first straight's
  /// start to its finish); the copies after the first one start there.
  TiledCourseContent(const std::filesystem::path& shipped, const std::string& level, float tileLength,
                     const std::vector<int>& tilings) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "strandsaur-tiled-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    root_ = pattern;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(shipped, ec))
      if (e.path().filename() != "Resources") fs::create_symlink(e.path(), root_ / e.path().filename(), ec);
    fs::create_directories(root_ / "Resources" / "Maps");
    for (const fs::directory_entry& e : fs::directory_iterator(shipped / "Resources", ec))
      if (e.path().filename() != "Maps")
        fs::create_symlink(e.path(), root_ / "Resources" / e.path().filename(), ec);
    for (const fs::directory_entry& e : fs::directory_iterator(shipped / "Resources" / "Maps", ec))
      fs::create_symlink(e.path(), root_ / "Resources" / "Maps" / e.path().filename(), ec);

    std::ifstream in(shipped / "Resources" / "Maps" / (level + ".json"));
    const nlohmann::json source = nlohmann::json::parse(in, nullptr, false);
    if (source.is_discarded() || !source.contains("children")) return;
    for (int n : tilings) {
      nlohmann::json tiled = source;
      tiled["name"] = level + "x" + std::to_string(n);
      nlohmann::json& children = tiled["children"] = nlohmann::json::array();
      for (int k = 0; k < n; ++k)
        for (nlohmann::json child : source["children"]) {
          // One start, one finish: the copies in between are course only.
          const bool start = child.value("name", "") == "Start";
          const bool finish = child.value("prefab", "") == "Course/FinishLine";
          if ((start && k > 0) || (finish && k < n - 1)) continue;
          if (!child.contains("position")) child["position"] = {0, 0, 0};
          child["position"][2] = child["position"][2].get<float>() + tileLength * static_cast<float>(k);
          children.push_back(std::move(child));
        }
      std::ofstream out(root_ / "Resources" / "Maps" / (tiled["name"].get<std::string>() + ".json"));
      out << tiled.dump();
      ok_ = static_cast<bool>(out);
    }
  }
  ~TiledCourseContent() {
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }
  TiledCourseContent(const TiledCourseContent&) = delete;
  TiledCourseContent& operator=(const TiledCourseContent&) = delete;

  bool ok() const { return ok_; }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
  bool ok_ = false;
};

}  // namespace bench_support
