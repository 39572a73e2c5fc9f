#pragma once
// InterfaceChanges: a count of the changes that can add, remove or move an interface draw item
// (a rectangle placed or sized anew, a graphic or canvas enabled or disabled). The event system
// keeps the frame's draw list while the count stands still, so the ray casts of a frame and
// the interface pass share one list instead of each walking the interface again.
// Colours, texts, sprites and raycastTarget are read from the graphics when used, not kept in
// the list, so writing them needs no count.

#include <cstdint>

namespace platform {

class InterfaceChanges {
 public:
  static void Note() { ++count_; }
  static std::uint64_t count() { return count_; }

 private:
  static inline std::uint64_t count_ = 0;
};

}  // namespace platform
