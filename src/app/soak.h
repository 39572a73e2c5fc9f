#pragma once
// The soak: the autoplay bot plays level after level while the run watches what the process
// holds. After each level one line on the output:
//   soak level 12 Map8 rss_kb 31204 heap_kb 15533 objects 456 kept 157 live 11051
// (resident memory, the heap in use, the scene's objects, those not the level's own, every live
// engine object), and at the end one verdict:
//   soak ok: rss_kb 31388 after level 1000, 31204 after level 50 (+0.6%); kept objects steady at 157
//   soak FAILED: rss_kb 35120 after level 1000, 31204 after level 50 (+12.5%, more than 5.0%); ...
// The objects that stay from level to level (all but the level's course and the spawns under its
// Trash container) may not grow after the baseline. In a build with the address sanitizer, whose
// quarantine keeps freed memory resident, the memory check compares the heap the program holds
// instead of the resident memory.

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/autoplay.h"

namespace platform {
class Scene;
}

namespace app {

/// True in a build with the address sanitizer.
bool AddressSanitized();

struct SoakOptions {
  /// The level whose memory the last level's is compared with.
  std::int64_t baselineLevel = 50;
  /// How much more memory the last level may hold than the baseline, as a fraction.
  double memoryTolerance = 0.05;
  /// Compare the heap in use rather than the resident memory.
  bool compareHeap = AddressSanitized();
};

/// What the process held when a level ended.
struct SoakSample {
  int level = 0;
  std::string map;
  std::int64_t residentKb = 0;
  /// The heap in use, where the allocator tells it, else -1.
  std::int64_t heapKb = -1;
  /// The scene's objects, and those of them that are not the level's own (its course and the
  /// Trash container's spawns): what stays from one level to the next.
  std::size_t objects = 0;
  std::size_t kept = 0;
  std::size_t live = 0;
};

struct SoakVerdict {
  bool ok = false;
  /// One line saying what was compared and how it came out.
  std::string line;
};

/// Judges a soak's samples, one a level in order of play.
SoakVerdict JudgeSoak(const std::vector<SoakSample>& samples, const SoakOptions& options);

/// Resident memory of this process in KiB (/proc/self/statm), or -1 where it cannot be read.
std::int64_t ResidentKb();
/// The heap in use in KiB where the allocator tells it (the sanitizer's, glibc's), else -1.
std::int64_t HeapKb();

class Soak : public InputDriver {
 public:
  Soak(platform::Scene& scene, AutoplayOptions bot, SoakOptions options, std::ostream& out);
  /// A run that ended before the bot's last level (--frames, a quit) says so.
  ~Soak() override;
  bool BeforeFrame(std::int64_t frame) override;
  void AfterFrame() override;
  /// The bot's status when it failed (a stuck level), else 1 when the soak's checks failed.
  int exitCode() const override;
  const std::vector<SoakSample>& samples() const { return samples_; }

 private:
  void Sample();
  void Finish();

  platform::Scene& scene_;
  std::unique_ptr<Autoplay> bot_;
  SoakOptions options_;
  std::ostream& out_;
  std::vector<SoakSample> samples_;
  int seenLevels_ = 0;
  bool finished_ = false;
  bool failed_ = false;
};

}  // namespace app
