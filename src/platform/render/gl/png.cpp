/*
 * Encodes RGBA pixels as a PNG held wholly in memory, then puts that buffer on disk in one write.
 * A captured image is turned into top-down rows and made opaque before it reaches the encoder;
 * callers with rows of their own enter one step later, at WritePngRows. Failures come back as
 * false with a reason in the error string, which WritePng logs.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include "platform/core/log.h"
#include "platform/render/gl/gl_renderer.h"

namespace platform::gl {
namespace {

void Append(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // Copied, because stb frees its own buffer once the callback returns.
  out->insert(out->end(), bytes, bytes + size);
}

// stb's own file writer ignores failed writes (a full disk, /dev/full): the bytes are written
// here, and the write, the flush and the close are each checked.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
  // The reason is read before fclose, which may overwrite errno.
  if (!written) error = std::strerror(errno);
  const bool closed = std::fclose(f) == 0;
  if (written && !closed) error = std::strerror(errno);
  return written && closed;
}

}  // namespace

bool WritePngRows(int width, int height, const std::uint8_t* rgba, const std::string& path,
                  std::string& error) {
  std::vector<std::uint8_t> png;
  // The stride of width * 4 means rows without padding: 100 pixels take 400 bytes.
  if (width <= 0 || height <= 0 ||
      !stbi_write_png_to_func(&Append, &png, width, height, 4, rgba, width * 4)) {
    error = "the picture cannot be encoded";
    return false;
  }
  return WriteFile(path, png, error);
}

bool WritePng(const PixelImage& image, const std::string& path) {
  if (image.width <= 0 || image.height <= 0) {
    LogLine("Screenshot ", path, ": there is no drawn frame to write");
    return false;
  }
  std::vector<std::uint8_t> rows = image.TopDownRows();
  for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;  // a screenshot is opaque
  std::string error;
  if (!WritePngRows(image.width, image.height, rows.data(), path, error)) {
    LogLine("Screenshot ", path, ": cannot be written (", error, ")");
    return false;
  }
  return true;
}

}  // namespace platform::gl
