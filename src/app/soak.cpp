#include "app/soak.h"

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <fstream>

#include "frame/game.h"
#include "frame/resources_manager.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC defines this macro, while Clang answers through __has_feature. That test sits in an #if of
// its own because a preprocessor without __has_feature could not parse the call.
#define STRANDSAUR_SOAK_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STRANDSAUR_SOAK_HEAP 1
#endif
#endif
#ifdef STRANDSAUR_SOAK_HEAP
// The sanitizer runtime's own count of the heap in use (its header is not installed everywhere).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {
namespace {

// Always signed, one decimal: 0.0059 becomes "+0.6%". JudgeSoak cuts the first character off to
// print the tolerance without its sign.
std::string Percent(double fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%+.1f%%", fraction * 100.0);
  return text;
}

}  // namespace

bool AddressSanitized() {
#ifdef STRANDSAUR_SOAK_HEAP
  return true;
#else
  return false;
#endif
}

// The first two fields of statm are the total and the resident size in pages: 7801 pages of 4096
// bytes make 31204 KiB.
std::int64_t ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long long size = 0, resident = 0;
  if (!(statm >> size >> resident)) return -1;
  const long page = ::sysconf(_SC_PAGESIZE);
  if (page <= 0) return -1;
  return static_cast<std::int64_t>(resident) * page / 1024;
}

std::int64_t HeapKb() {
#ifdef STRANDSAUR_SOAK_HEAP
  return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes() / 1024);
#elif defined(__GLIBC__)
  // Large blocks that glibc maps on their own are not part of uordblks, so hblkhd is added to
  // count them.
  const struct mallinfo2 info = ::mallinfo2();
  return static_cast<std::int64_t>((info.uordblks + info.hblkhd) / 1024);
#else
  return -1;
#endif
}

// Checks memory and kept objects separately and reports both in one line, so a failure of one does
// not hide the other.
SoakVerdict JudgeSoak(const std::vector<SoakSample>& samples, const SoakOptions& options) {
  SoakVerdict verdict;
  const SoakSample* base = nullptr;
  for (const SoakSample& s : samples)
    if (s.level == options.baselineLevel) base = &s;
  // A base that was found proves samples is not empty, so back() is valid in the second test. A
  // run that ends on the baseline level itself fails, as it would be compared with itself.
  if (!base || samples.back().level <= options.baselineLevel) {
    verdict.line = "soak FAILED: " + std::to_string(samples.empty() ? 0 : samples.back().level) +
                   " levels played; the check compares the last level with level " +
                   std::to_string(options.baselineLevel) + ", so it needs more";
    return verdict;
  }
  const SoakSample& last = samples.back();
  const bool heap = options.compareHeap;
  const char* what = heap ? "heap_kb" : "rss_kb";
  const std::int64_t before = heap ? base->heapKb : base->residentKb;
  const std::int64_t after = heap ? last.heapKb : last.residentKb;
  // Catches the -1 of a failed reading and also keeps the division below from a zero.
  if (before <= 0 || after <= 0) {
    verdict.line = "soak FAILED: the process's memory cannot be read here";
    return verdict;
  }
  const double growth = static_cast<double>(after) / static_cast<double>(before) - 1.0;
  std::string memory = std::string(what) + " " + std::to_string(after) + " after level " +
                       std::to_string(last.level) + ", " + std::to_string(before) + " after level " +
                       std::to_string(base->level) + " (" + Percent(growth);
  bool ok = true;
  // Only growth beyond the tolerance fails: 31204 to 35120 is +12.5% and fails at 5%, while a
  // smaller figure at the end passes.
  if (growth > options.memoryTolerance) {
    memory += ", more than " + Percent(options.memoryTolerance).substr(1);
    ok = false;
  }
  memory += ")";
  // What stays from level to level may not grow after the baseline: a level that leaves an
  // object behind outside its own would show here level after level.
  std::string objects = "kept objects steady at " + std::to_string(base->kept);
  for (const SoakSample& s : samples) {
    // No tolerance here: one kept object more than at the baseline, on any later level, fails the
    // soak. Only the first such level is named.
    if (s.level <= base->level || s.kept <= base->kept) continue;
    objects = "kept objects grew: " + std::to_string(base->kept) + " after level " +
              std::to_string(base->level) + ", " + std::to_string(s.kept) + " after level " +
              std::to_string(s.level) + " (" + s.map + ")";
    ok = false;
    break;
  }
  verdict.ok = ok;
  verdict.line = std::string(ok ? "soak ok: " : "soak FAILED: ") + memory + "; " + objects;
  return verdict;
}

Soak::Soak(platform::Scene& scene, AutoplayOptions bot, SoakOptions options, std::ostream& out)
    : scene_(scene), options_(options), out_(out) {
  // Room for every level at once: the soak's own record does not grow the heap it watches.
  if (bot.levels > 0) samples_.reserve(static_cast<std::size_t>(bot.levels));
  // The options are moved away here, so the level count has to be read before this line.
  bot_ = std::make_unique<Autoplay>(scene, std::move(bot), out);
}

Soak::~Soak() {
  if (!finished_)
    out_ << "soak FAILED: the run ended after " << seenLevels_ << " levels, before the last" << std::endl;
}

bool Soak::BeforeFrame(std::int64_t frame) {
  // Until its first loss the bot plays to lose. What the game makes once, on first use, and keeps
  // (the death and lose sounds' sources) then stands before the baseline; a bot that won every
  // level up to the baseline would meet it later and count it as growth.
  bot_->AimToLose(bot_->levelsLost() == 0);
  const bool quits = bot_->BeforeFrame(frame);
  if (bot_->levelsPlayed() > seenLevels_) {
    seenLevels_ = bot_->levelsPlayed();
    Sample();
  }
  if (quits) Finish();
  return quits;
}

void Soak::AfterFrame() {
  bot_->AfterFrame();
}

void Soak::Sample() {
  SoakSample s;
  s.level = seenLevels_;
  const game::Game* g = scene_.FindComponent<game::Game>();
  const game::Map* map = g ? g->map().Get() : nullptr;
  s.map = map ? map->sceneObject().name : "-";
  s.residentKb = ResidentKb();
  s.heapKb = HeapKb();
  s.objects = scene_.objectCount();
  // The level's own objects (its course and what was spawned for it under the Trash container)
  // go with it; the rest stays from level to level.
  std::size_t own = 0;
  if (map) own += map->sceneObject().GetComponentsInChildren<platform::Transform>(true).size();
  if (const platform::Transform* trash = g ? g->trash.Get() : nullptr)
    own += trash->sceneObject().GetComponentsInChildren<platform::Transform>(true).size();
  // The sizes are unsigned, so the min keeps the difference from wrapping around should own come
  // out larger than objects. With 456 objects, 299 of them the level's own, 157 are kept.
  s.kept = s.objects - std::min(own, s.objects);
  // Printed for the reader of the log; JudgeSoak does not look at it.
  s.live = platform::ObjectRegistry::LiveCount();
  out_ << "soak level " << s.level << " " << s.map << " rss_kb " << s.residentKb;
  if (s.heapKb >= 0) out_ << " heap_kb " << s.heapKb;
  out_ << " objects " << s.objects << " kept " << s.kept << " live " << s.live << std::endl;
  samples_.push_back(std::move(s));
}

void Soak::Finish() {
  if (finished_) return;
  finished_ = true;
  const SoakVerdict verdict = JudgeSoak(samples_, options_);
  failed_ = !verdict.ok;
  out_ << verdict.line << std::endl;
}

// The bot's own failure takes precedence over the verdict. A run that never reached Finish gives
// 1.
int Soak::exitCode() const {
  if (const int bot = bot_->exitCode(); bot != 0) return bot;
  return finished_ && !failed_ ? 0 : 1;
}

}  // namespace app
