#pragma once
// SettingsPanel: the services root's handle on the settings panel. The panel itself is drawn by
// the menus above the services; the root only finds it under itself and hands it on, so it
// knows it by this base and never by the panel's own type.

#include "publisher/base_manager.h"

namespace game {

class SettingsPanel : public BaseManager {
 public:
  static constexpr const char* kTypeName = "SettingsPanel";
};

}  // namespace game
