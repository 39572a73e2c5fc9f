// The publisher layer's content files: the configuration (KVConfig) and the language tables.
// Every input goes through both readers; none may crash, hang or throw, and a refusal always
// says why.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/core/log.h"
#include "publisher/i18n_manager.h"
#include "publisher/kv_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (platform::Log::SetQuiet(true), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (!game::ParseKVConfig(text, error) && error.empty()) __builtin_trap();
  error.clear();
  if (!game::ParseI18nTables(text, error) && error.empty()) __builtin_trap();
  return 0;
}
