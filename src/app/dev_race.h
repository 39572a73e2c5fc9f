#pragma once
// DevRace: a development start straight into a race, for scripted runs and screenshots. It
// plays the level template `course` (under "Maps/") and races the roster entry named `dino` on
// it, with no menu pressed: the level starts, the entry is summoned where the strand would have
// put it, and the run begins. Keys and gamepad then steer it as in any race. A course or an entry
// that does not exist is logged once and the game goes on as it was.

#include <string>

#include "base/kv_behaviour.h"
#include "platform/core/reflect.h"

namespace game {

class DevRace : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "DevRace";

  std::string course;
  std::string dino;

  void Reflect(platform::FieldVisitor& v) override;
  void OnUpdate() override;

 private:
  void LoadCourse();
  /// The entry summoned at the controller; false when there is none to race.
  bool Summon();
  void StartRun();

  int step_ = 0;
  bool summoned_ = false;
};

}  // namespace game
