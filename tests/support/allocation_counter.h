#pragma once
// AllocationCounter: counts the heap allocations that go through the global operator new on
// this thread while it is armed (the test programs replace operator new and delete for it).
// Frames that only move what exists should allocate nothing; a test arms a counter around
// them and expects zero.

#include <cstddef>
#include <string>

namespace testing_support {

class AllocationCounter {
 public:
  /// Armed from construction until Stop() or destruction. Counters do not nest.
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  /// Ends the counting; count() keeps its value.
  void Stop();
  std::size_t count() const;
  /// The sizes of the first few allocations counted ("32, 48, ..."), for a failure message.
  std::string Sizes() const;
};

}  // namespace testing_support
