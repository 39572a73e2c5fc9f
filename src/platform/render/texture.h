#pragma once
// Texture: CPU pixels of a picture (RGBA8). The GL side uploads them and uploads again whenever
// version() has moved on since its last upload.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/math.h"

namespace platform {

enum class FilterMode : std::int32_t { Point, Bilinear };
enum class WrapMode : std::int32_t { Repeat, Clamp };

class Texture : public Asset {
 public:
  static constexpr const char* kTypeName = "Texture";

  Texture() = default;
  /// A width x height texture filled with `fill`.
  Texture(int width, int height, Color fill = Color::White());

  int width() const { return width_; }
  int height() const { return height_; }
  /// Four bytes a pixel (R, G, B, A), rows from the bottom row up, so that texture coordinate
  /// (0, 0) is the bottom-left pixel and row y holds v = (y + 0.5) / height.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  /// Writable pixels; call MarkChanged() after editing them.
  std::vector<std::uint8_t>& mutablePixels() { return pixels_; }

  /// x from the left, y from the bottom; clamped to the picture.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  /// Replaces the whole picture (pixels as described above, width * height * 4 bytes).
  void SetPixels(int width, int height, std::vector<std::uint8_t> rgba);
  /// Lets go of the pixels of a picture only the GPU reads, once the renderer has it: the size and
  /// version stay, pixels() is empty, GetPixel reads clear and SetPixel does nothing until the
  /// next SetPixels.
  void ReleasePixels();
  bool hasPixels() const {
    return pixels_.size() == static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
  }

  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Repeat;

  /// Moves on with every change of the pixels (starts at 1).
  std::uint64_t version() const { return version_; }
  void MarkChanged() { ++version_; }

  /// Decodes a PNG (at most 8192 pixels a side) into a texture. On broken data returns nullptr
  /// and logs one line naming `fileForLog`.
  static std::shared_ptr<Texture> Decode(std::span<const std::uint8_t> bytes, std::string_view fileForLog);
  /// The same without logging: on broken data returns nullptr and sets `error`.
  static std::shared_ptr<Texture> DecodeOrError(std::span<const std::uint8_t> bytes, std::string& error);
  /// The shared 1 x 1 white texture that stands in for "no texture".
  static const std::shared_ptr<Texture>& White();
  /// A soft round spot, `side` pixels square and clamped at its edges, named `name`: each pixel is
  /// `colorAt(a)`, where `a` falls from 1 at the centre to 0 on the inscribed circle and beyond.
  static std::shared_ptr<Texture> RadialSpot(int side, Color (*colorAt)(float a), std::string name);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 1;
};

}  // namespace platform
