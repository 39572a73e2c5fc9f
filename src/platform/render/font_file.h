#pragma once
// FontFile: the bytes of a TrueType font shipped with the content ("Fonts/DejaVuSans-Bold" is
// content/Resources/Fonts/DejaVuSans-Bold.ttf). The renderer bakes its glyph atlas from them.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/asset.h"

namespace platform {

class FontFile : public Asset {
 public:
  static constexpr const char* kTypeName = "FontFile";
  std::vector<unsigned char> bytes;

  /// The bytes as a font file, or nullptr with `error` saying why they are none: not a TrueType
  /// font, or one the glyph baker cannot read safely (see TrueTypeProblem).
  static std::shared_ptr<FontFile> FromBytes(const std::string& bytes, std::string& error);
};

}  // namespace platform
