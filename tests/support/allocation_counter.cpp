/*
 * Replaces the global new and delete of the program it is linked into, so that allocations can be
 * tallied without changing the code under test. Each form of new passes through Note, which
 * records the request in thread-local state only while that thread is armed. An AllocationCounter
 * holds no data itself: it resets, arms, disarms and reads that state, so it must be read on the
 * thread that built it.
 */
#include "support/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace testing_support {
namespace {

constexpr std::size_t kKeptSizes = 16;

// Per thread, so that a helper thread of some library is never counted against the frame.
struct CounterState {
  bool armed = false;
  std::size_t count = 0;
  // A fixed array, because a growing container would call operator new from inside operator new.
  std::size_t sizes[kKeptSizes] = {};
};
thread_local CounterState t_state;

void Note(std::size_t size) {
  CounterState& s = t_state;
  if (!s.armed) return;
  // Past the sixteenth allocation only the count grows: after 20, count is 20 and sizes holds the
  // first 16.
  if (s.count < kKeptSizes) s.sizes[s.count] = size;
  ++s.count;
}

void* Allocate(std::size_t size) {
  Note(size);
  // malloc(0) may return null, which would pass for exhausted memory, so an empty request asks for
  // one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  Note(size);
  const auto a = static_cast<std::size_t>(align);
  // aligned_alloc wants a size that is a multiple of the alignment.
  const std::size_t rounded = (size + a - 1) / a * a;
  if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
  throw std::bad_alloc();
}

}  // namespace

AllocationCounter::AllocationCounter() {
  // Old entries in sizes may stay, since Sizes() reads no further than count.
  t_state.count = 0;
  t_state.armed = true;
}

AllocationCounter::~AllocationCounter() {
  Stop();
}

void AllocationCounter::Stop() {
  t_state.armed = false;
}

std::size_t AllocationCounter::count() const {
  return t_state.count;
}

std::string AllocationCounter::Sizes() const {
  const bool wasArmed = t_state.armed;
  t_state.armed = false;  // building the text allocates
  std::string out;
  for (std::size_t i = 0; i < t_state.count && i < kKeptSizes; ++i) {
    if (i) out += ", ";
    out += std::to_string(t_state.sizes[i]);
  }
  if (t_state.count > kKeptSizes) out += ", ...";
  // Restores the earlier state, so a call in mid-count neither ends the counting nor adds to it.
  t_state.armed = wasArmed;
  return out;
}

}  // namespace testing_support

// The replaced global allocation functions. Every form of new ends in Allocate or
// AllocateAligned, every form of delete in free, so that memory from one form may be released
// by any other that the standard allows.
void* operator new(std::size_t size) {
  return testing_support::Allocate(size);
}
void* operator new[](std::size_t size) {
  return testing_support::Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // Allocate reports failure by throwing, which must not leave a noexcept function; the caller
  // gets null instead. The failed attempt is still counted.
  try {
    return testing_support::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return testing_support::Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align) {
  return testing_support::AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return testing_support::AllocateAligned(size, align);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return testing_support::AllocateAligned(size, align);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
  try {
    return testing_support::AllocateAligned(size, align);
  } catch (...) {
    return nullptr;
  }
}

void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
// Memory from aligned_alloc is released by plain free, so the alignment is not needed here.
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
