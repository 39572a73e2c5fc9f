/*
 * Hands out registry slots and takes them back, reusing the most recently freed index first.
 * Raising the generation on release is what makes old handles stop matching: slot 5 freed at
 * generation 1 is next handed out as {5, 2}, and {5, 1} reads empty.
 */
#include "platform/core/object.h"

namespace platform {

ObjectRegistry::Handle ObjectRegistry::Add(Object* object) {
  auto& slots = Slots();
  auto& freeList = FreeList();
  std::uint32_t index;
  if (!freeList.empty()) {
    index = freeList.back();
    freeList.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots.size());
    slots.push_back({});
  }
  slots[index].object = object;
  return {index, slots[index].generation};
}

void ObjectRegistry::Remove(Handle handle) {
  auto& slots = Slots();
  if (handle.index == 0 || handle.index >= slots.size()) return;
  Slot& slot = slots[handle.index];
  // A stale handle stops here, so an index cannot enter the free list twice.
  if (slot.generation != handle.generation) return;
  slot.object = nullptr;
  // Skip 0 on wrap-around so that an empty handle never matches.
  if (++slot.generation == 0) slot.generation = 1;
  FreeList().push_back(handle.index);
}

std::size_t ObjectRegistry::LiveCount() {
  std::size_t n = 0;
  for (const auto& s : Slots())
    if (s.object) ++n;
  return n;
}

}  // namespace platform
