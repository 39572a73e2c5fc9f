/*
 * Keeps a picture in CPU memory as four bytes a pixel (red, green, blue, alpha) and builds such
 * pictures from PNG bytes, a plain fill or a radial function. Decode wraps DecodeOrError, which
 * checks the bytes, lets stb_image unpack them and hands the flipped rows to SetPixels. Pixel
 * access relies on the buffer holding width * height * 4 bytes, except after ReleasePixels, when
 * the size stays but the bytes are gone. Edits through SetPixel and SetPixels end in MarkChanged.
 */
#include "platform/render/texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "platform/core/log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_FAILURE_USERMSG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wpedantic"
#endif
#include <stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace platform {
namespace {
// At this limit a decoded picture takes 8192 * 8192 * 4 bytes, which is 256 MiB.
constexpr int kMaxSide = 8192;  // pixels; far above any picture of the game, far below memory limits
// The cast truncates, so adding 0.5 rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
// Clamping first keeps the result within 0 to 255.
std::uint8_t ToByte(float v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}
}  // namespace

Texture::Texture(int width, int height, Color fill) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  const std::uint8_t px[4] = {ToByte(fill.r), ToByte(fill.g), ToByte(fill.b), ToByte(fill.a)};
  for (std::size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], px, 4);
}

// Coordinates outside the picture read the nearest edge pixel, whereas SetPixel ignores them. In a
// picture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
Color Texture::GetPixel(int x, int y) const {
  if (width_ == 0 || height_ == 0 || !hasPixels()) return Color::Clear();
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || !hasPixels()) return;
  std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
  MarkChanged();
}

void Texture::SetPixels(int width, int height, std::vector<std::uint8_t> rgba) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_ = std::move(rgba);
  // Makes the buffer fit the size whatever the caller passed: missing bytes become zero and extra
  // ones are cut off.
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
  MarkChanged();
}

void Texture::ReleasePixels() {
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<std::uint8_t>().swap(pixels_);
}

std::shared_ptr<Texture> Texture::Decode(std::span<const std::uint8_t> bytes, std::string_view fileForLog) {
  std::string error;
  auto tex = DecodeOrError(bytes, error);
  if (!tex) LogLine("Texture ", fileForLog, ": ", error);
  return tex;
}

std::shared_ptr<Texture> Texture::DecodeOrError(std::span<const std::uint8_t> bytes, std::string& error) {
  // stb_image takes the length as an int, so a larger size would not survive the casts below.
  if (bytes.empty() || bytes.size() > 0x7fffffff) {
    error = "empty or oversized file";
    return nullptr;
  }
  static constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < sizeof kPngSignature ||
      std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) != 0) {
    error = "not a PNG file";
    return nullptr;
  }
  // The decoder trusts the chunk lengths (it reserves memory for what a chunk claims before
  // reading it), so the chunk list is checked against the file first.
  for (std::size_t pos = 8; pos < bytes.size();) {
    // A chunk has 12 bytes besides its data: length, type and checksum, 4 each. This test also
    // keeps the subtraction in the length check from wrapping below zero.
    if (bytes.size() - pos < 12) {
      error = "cut short inside a chunk header";
      return nullptr;
    }
    const std::uint8_t* c = bytes.data() + pos;
    const std::size_t length = static_cast<std::size_t>(c[0]) << 24 | static_cast<std::size_t>(c[1]) << 16 |
                               static_cast<std::size_t>(c[2]) << 8 | c[3];
    if (length > bytes.size() - pos - 12) {
      error = "a chunk runs past the end of the file";
      return nullptr;
    }
    if (std::memcmp(c + 4, "IDAT", 4) == 0 && length == 0) {
      error = "an empty image data chunk";
      return nullptr;
    }
    // A first chunk with 13 bytes of data moves pos from 8 to 33. c still points at the chunk just
    // checked, so the end test below reads its type.
    pos += 12 + length;
    if (std::memcmp(c + 4, "IEND", 4) == 0) break;
  }
  int w = 0, h = 0, channels = 0;
  // The header first: a picture claiming a huge size is refused before anything is allocated.
  if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels)) {
    error = std::string("cannot decode the picture (") + stbi_failure_reason() + ")";
    return nullptr;
  }
  if (w > kMaxSide || h > kMaxSide) {
    error = "picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels; at most " +
            std::to_string(kMaxSide) + " a side";
    return nullptr;
  }
  // The final 4 asks for RGBA whatever the file holds; channels still receives the file's own
  // count.
  stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
  if (!data) {
    error = std::string("cannot decode the picture (") + stbi_failure_reason() + ")";
    return nullptr;
  }
  // Files store the top row first; the texture keeps the bottom row first.
  const std::size_t row = static_cast<std::size_t>(w) * 4;
  std::vector<std::uint8_t> px(row * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y)
    std::memcpy(&px[static_cast<std::size_t>(h - 1 - y) * row], data + static_cast<std::size_t>(y) * row,
                row);
  stbi_image_free(data);
  auto tex = std::make_shared<Texture>();
  tex->SetPixels(w, h, std::move(px));
  return tex;
}

// colorAt gets 1 at the exact centre, falling linearly to 0 at the inscribed circle and staying 0
// in the corners.
std::shared_ptr<Texture> Texture::RadialSpot(int side, Color (*colorAt)(float a), std::string name) {
  auto t = std::make_shared<Texture>(side, side, Color::Clear());
  const auto n = static_cast<float>(side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // Adding 0.5 samples pixel centres, which keeps the spot symmetric: with side 4, x runs
      // -0.75, -0.25, 0.25, 0.75.
      const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1,
                  dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
      t->SetPixel(x, y, colorAt(std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f)));
    }
  t->wrapMode = WrapMode::Clamp;
  t->name = std::move(name);
  return t;
}

const std::shared_ptr<Texture>& Texture::White() {
  // Built on the first call and shared by every caller, so an edit to it shows everywhere.
  static const std::shared_ptr<Texture> white = [] {
    auto t = std::make_shared<Texture>(1, 1, Color::White());
    t->name = "White";
    return t;
  }();
  return white;
}

}  // namespace platform
