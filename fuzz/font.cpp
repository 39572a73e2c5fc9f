// Font files as a player's install could hold them broken: every input goes through the check
// the content and the renderer share, and then, when the check lets it through, is baked into a
// glyph atlas and lays out a text. Nothing may read outside the input, crash or hang.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/font_file.h"
#include "platform/render/gl/font.h"
#include "platform/render/truetype_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (platform::Log::SetQuiet(true), true);
  (void)quiet;
  const std::span<const unsigned char> bytes(data, size);
  const std::string problem = platform::TrueTypeProblem(bytes);
  std::string error;
  const bool loaded =
      platform::FontFile::FromBytes(std::string(bytes.begin(), bytes.end()), error) != nullptr;
  // The content's loader and the renderer refuse the same files.
  if (loaded != problem.empty()) __builtin_trap();
  if (!problem.empty()) return 0;
  // Letters beyond Latin-1 as the content's texts bring them (Cyrillic, an emoji).
  static const std::vector<char32_t> extra = {U'\u0416', U'\u044F', U'\u20AC', U'\U0001F600'};
  auto font = platform::gl::Font::FromBytes(std::vector<unsigned char>(bytes.begin(), bytes.end()),
                                            "fuzz.ttf", extra);
  if (!font) return 0;
  platform::gl::StripBatch batch;
  platform::gl::TextStyle style;
  style.rectMax = {200, 100};
  font->AppendText(batch, "Strandsaur \xC3\x89t\xC3\xA9 \xD0\x96\n?", style);
  if (batch.vertices.size() % 6 != 0) __builtin_trap();
  return 0;
}
