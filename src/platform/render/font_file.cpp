/*
 * Builds a FontFile asset from raw bytes, copying them only after TrueTypeProblem accepts them.
 */
#include "platform/render/font_file.h"

#include "platform/render/truetype_check.h"

namespace platform {

std::shared_ptr<FontFile> FontFile::FromBytes(const std::string& bytes, std::string& error) {
  // Assigned on success too, so any old text in `error` is cleared.
  error = TrueTypeProblem(std::span(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
  if (!error.empty()) return nullptr;
  auto font = std::make_shared<FontFile>();
  font->bytes.assign(bytes.begin(), bytes.end());
  return font;
}

}  // namespace platform
