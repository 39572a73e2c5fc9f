// The preference-file reader on arbitrary bytes: it never crashes, and whatever it accepts is
// written back as a file that reads as the same entries.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/host/preference_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using platform::PreferenceStore;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = PreferenceStore::Parse(text);
  if (parsed.fatal) {
    if (!parsed.entries.empty() || parsed.badEntries != 0) std::abort();
    return 0;
  }
  const std::string written = PreferenceStore::Serialize(parsed.entries);
  const auto reread = PreferenceStore::Parse(written);
  if (reread.fatal || reread.badEntries != 0 || reread.entries.size() != parsed.entries.size()) std::abort();
  // Compared as text so that NaN entries count as equal.
  if (PreferenceStore::Serialize(reread.entries) != written) std::abort();
  return 0;
}
