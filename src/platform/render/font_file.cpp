#include "platform/render/font_file.h"

#include <array>
#include <cstring>

namespace platform {

std::shared_ptr<FontFile> FontFile::FromBytes(const std::string& bytes, std::string& error) {
  // The sfnt version tags of TrueType ("\0\1\0\0", "true") and OpenType ("OTTO") fonts, and of
  // a font collection ("ttcf").
  static constexpr std::array<const char*, 4> kTags = {"\x00\x01\x00\x00", "true", "OTTO", "ttcf"};
  bool tagged = false;
  if (bytes.size() >= 12)
    for (const char* tag : kTags) tagged = tagged || std::memcmp(bytes.data(), tag, 4) == 0;
  if (!tagged) {
    error = "not a TrueType font";
    return nullptr;
  }
  auto font = std::make_shared<FontFile>();
  font->bytes.assign(bytes.begin(), bytes.end());
  return font;
}

}  // namespace platform
