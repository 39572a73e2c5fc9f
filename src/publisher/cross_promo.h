#pragma once
// CrossPromo: where the game hands over to the publisher's cross-promotion (a video box that
// advertises other games). The game asks nothing of it; the services find it with the root, and a
// scene without one leaves BaseManager::IsInit false, so every later service walks the scene again.

#include "publisher/base_manager.h"

namespace game {

class CrossPromo : public BaseManager {
 public:
  static constexpr const char* kTypeName = "CrossPromo";
};

}  // namespace game
