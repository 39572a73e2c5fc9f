#pragma once
// TextAsset: the text of a resource file, as written (JSON configuration, language tables).
// Loaded from "<path>.json", "<path>.txt" or "<path>.html"; parsing is left to whoever reads it.

#include <string>

#include "platform/core/asset.h"

namespace platform {

class TextAsset : public Asset {
 public:
  static constexpr const char* kTypeName = "TextAsset";
  std::string text;
};

}  // namespace platform
