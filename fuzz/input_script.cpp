// The input-script reader on arbitrary bytes: it never crashes, reports errors on a real line,
// and every script it accepts reads back the same from its formatted events.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  app::InputScript script;
  app::ScriptError error;
  if (!app::ParseInputScript(text, script, error)) {
    const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (error.line < 1 || error.line > lines || error.message.empty()) std::abort();
    return 0;
  }
  std::string written;
  for (const auto& e : script.events) written += app::FormatScriptEvent(e) + "\n";
  app::InputScript again;
  if (!app::ParseInputScript(written, again, error) || again.events.size() != script.events.size())
    std::abort();
  for (std::size_t i = 0; i < script.events.size(); ++i) {
    const auto& a = script.events[i];
    const auto& b = again.events[i];
    if (a.frame != b.frame || a.kind != b.kind || a.position != b.position || a.key != b.key ||
        a.seconds != b.seconds || a.text != b.text)
      std::abort();
  }
  return 0;
}
