#pragma once
// STRANDSAUR_ASSERT(condition, message): stops the program when a programmer error shows (a
// component used without its object, a service set to nothing), in the builds that define
// STRANDSAUR_DEBUG_ASSERTS (the debug and asan presets). Elsewhere the condition is not even
// evaluated. Bad content and bad input are never asserted: they are logged and the game goes on.

namespace platform {

/// Writes "<file>:<line>: assertion `condition` failed: message" to standard error and the log,
/// then aborts.
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace platform

#if defined(STRANDSAUR_DEBUG_ASSERTS)
#define STRANDSAUR_ASSERT(condition, message) \
  ((condition) ? static_cast<void>(0) : ::platform::AssertFailed(#condition, message, __FILE__, __LINE__))
#else
// sizeof keeps the condition compiled (its names checked, no unused-variable warnings) but
// never run.
#define STRANDSAUR_ASSERT(condition, message) static_cast<void>(sizeof(!(condition)))
#endif
