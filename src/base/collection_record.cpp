/*
 * Keeps two entries for each template, a found flag and a bit set of skins, and reads both through
 * one range check, so a damaged entry counts as nothing found. MarkSummoned is the writer and
 * builds on those checked reads.
 */
#include "base/collection_record.h"

#include <climits>

#include "base/data_manager.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/host/preferences.h"

namespace game {

int CollectionRecord::Checked(const std::string& key, int high, const char* expected) const {
  // A missing entry is normal and gives 0 without a log line.
  if (!_data.HasKey(key)) return 0;
  // An entry of another type reads as the default: the smallest int, which no range holds.
  const int v = _data.GetInt(key, INT_MIN);
  if (v >= 0 && v <= high) return v;
  const std::string& file = _data.scene().System<platform::Preferences>().path();
  platform::LogLine("[DataManager] ", file.empty() ? std::string("the preferences") : file, ": ",
                    _data.GetKey(key), " holds ",
                    v == INT_MIN ? std::string("no whole number") : std::to_string(v), ", expected ",
                    expected, ": read as none");
  // The bad entry stays stored, so later reads log it again until MarkSummoned overwrites it.
  return 0;
}

bool CollectionRecord::IsFound(const std::string& templateName) const {
  return Checked(FOUND + templateName, 1, "0 or 1") == 1;
}

int CollectionRecord::SkinsSeen(const std::string& templateName) const {
  return Checked(SKINS + templateName, ALL_SKINS, "a set of skins, 0 to 7");
}

void CollectionRecord::MarkSummoned(const std::string& templateName, int skin) {
  if (templateName.empty()) return;
  if (!IsFound(templateName)) _data.SetInt(FOUND + templateName, 1);
  // The template is already marked found here; an out-of-range skin only leaves the set untouched.
  if (skin < 0 || skin > 2) return;
  const int seen = SkinsSeen(templateName);
  // Skin 2 added to a set of 1 gives 1 | 4 = 5.
  const int now = seen | (1 << skin);
  if (now != seen || !_data.HasKey(SKINS + templateName)) _data.SetInt(SKINS + templateName, now);
}

int CollectionRecord::FoundCount(const std::vector<std::string>& templates) const {
  int n = 0;
  for (const std::string& t : templates) n += IsFound(t) ? 1 : 0;
  return n;
}

}  // namespace game
