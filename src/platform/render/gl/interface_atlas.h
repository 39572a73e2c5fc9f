#pragma once
// InterfaceAtlas: the textures of the interface's batches (sprites, the font's glyphs, plain
// white) copied side by side into one texture, so that an interface whose images and texts
// alternate draws in a few calls instead of one per change of texture. Batches whose texture
// cannot share (point-filtered, coordinates beyond the picture, no room left) keep their own.
// The atlas is made again only when a texture it has not seen, or a changed one, comes in.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/render/gl/draw_list.h"

namespace platform::gl {

class InterfaceAtlas {
 public:
  /// The atlas is at most this many pixels a side (what every OpenGL ES 3.0 device allows).
  static constexpr int kMaxSide = 2048;
  /// Pixels of repeated edge around each picture, on a grid of as many: filtering and the
  /// mipmap levels down to a sixteenth of the size (an interface drawn at an eighth of its
  /// pictures' size reads those) never reach a neighbour.
  static constexpr int kPadding = 16;

  /// Points the batches of `layers` at the atlas where they can, their texture coordinates
  /// moved into it, and merges each run of neighbours that then draw alike.
  void Pack(std::vector<UiLayer>& layers);
  /// The shared texture (nullptr before the first Pack that placed anything).
  const std::shared_ptr<Texture>& texture() const { return atlas_; }
  /// How often the atlas was made; it stays put while the same textures come in.
  int builds() const { return builds_; }
  /// Makes the atlas afresh at the next Pack (for a renderer that never had it).
  void Forget();

 private:
  struct Entry {
    std::weak_ptr<const Texture> source;
    std::uint64_t version = 0;
    Vec4 rect{0, 0, 1, 1};  // where the picture is: offset (xy) and size (zw) in atlas uv
    bool placed = false;
    std::uint64_t seen = 0;  // when it first came in: places pictures the same way every run
  };
  static bool Shareable(const StripBatch& batch);
  void Build();

  std::unordered_map<const Texture*, Entry> entries_;
  std::shared_ptr<Texture> atlas_;
  int builds_ = 0;
  std::uint64_t arrivals_ = 0;
};

}  // namespace platform::gl
