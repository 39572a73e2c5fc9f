#include <cstdio>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "platform/core/log.h"
#include "platform/render/gl/gl_renderer.h"

namespace platform::gl {

bool WritePng(const PixelImage& image, const std::string& path) {
  if (image.width <= 0 || image.height <= 0) {
    LogLine("Screenshot ", path, ": there is no frame to write");
    return false;
  }
  std::vector<std::uint8_t> rows = image.TopDownRows();
  for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;  // a screenshot is opaque
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, rows.data(), image.width * 4)) {
    LogLine("Screenshot ", path, ": cannot be written");
    return false;
  }
  return true;
}

}  // namespace platform::gl
