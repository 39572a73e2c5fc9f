#pragma once
// Font: a TrueType face baked once into a glyph atlas (stb_truetype), and the layout of texts in
// a rectangle. The atlas is a plain texture (white, coverage in alpha), so glyphs draw through the
// same path as images. No OpenGL here.

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/gl/draw_list.h"
#include "platform/render/texture.h"

namespace platform::gl {

enum class TextAnchorH { Left, Center, Right };
enum class TextAnchorV { Top, Middle, Bottom };

struct TextStyle {
  /// Rectangle the text is laid out in, y up (interface pixels, or canvas units).
  Vec2 rectMin{0, 0};
  Vec2 rectMax{0, 0};
  /// Font size: the em height in the rectangle's units.
  float size = 32;
  Color color = Color::White();
  TextAnchorH horizontal = TextAnchorH::Left;
  TextAnchorV vertical = TextAnchorV::Top;
  /// Break lines at spaces to fit the rectangle's width.
  bool wrap = true;
  float lineSpacing = 1.0f;
};

class Font {
 public:
  /// The font shipped with the content (resource path), used when none is configured.
  static constexpr const char* kContentFont = "Fonts/DejaVuSans-Bold";
  /// The same face as installed by the system's font package, the last resort.
  static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  /// The letters every atlas holds: printable ASCII and Latin-1.
  static std::vector<char32_t> BaseCodePoints();
  /// Reads and bakes a .ttf file; nullptr and one log line naming the file when it cannot.
  static std::shared_ptr<Font> Load(const std::string& path, std::span<const char32_t> extra = {});
  /// Bakes a font from the bytes of a .ttf file: the base letters and the `extra` code points
  /// (those the face has no glyph for are named in one log line and drawn as '?').
  static std::shared_ptr<Font> FromBytes(std::vector<unsigned char> bytes, std::string_view fileForLog,
                                         std::span<const char32_t> extra = {});
  ~Font();

  /// True when `c` has a glyph of its own in the atlas (anything else draws as '?').
  bool Covers(char32_t c) const;
  std::size_t glyphCount() const;

  const std::shared_ptr<Texture>& atlas() const { return atlas_; }
  /// Width of one line of `text` at `size`, in the same units as the size.
  float MeasureLine(std::string_view text, float size) const;
  /// Glyph quads of `text` laid out by `style`, appended to `batch` (which should use atlas()).
  void AppendText(StripBatch& batch, std::string_view text, const TextStyle& style) const;
  /// Line height at `size` (ascent - descent + gap).
  float LineHeight(float size) const;

 private:
  struct Baked;
  Font() = default;
  std::unique_ptr<Baked> baked_;
  std::shared_ptr<Texture> atlas_;
};

/// Where shown texts are read from when nothing narrower is given: every JSON file of the scenes
/// and of the resources.
inline const std::vector<std::string> kEveryTextSource = {"scenes", "Resources"};

/// Every code point above ASCII in the strings of the JSON files under content root `root` that
/// `sources` names (content-relative files, and folders read with their subfolders), sorted and
/// without repeats: what the atlas must bake beyond the base letters. Sources that are not there
/// are skipped; so is a broken file (the content checker reports it).
std::vector<char32_t> ContentCodePoints(const std::filesystem::path& root,
                                        std::span<const std::string> sources = kEveryTextSource);

/// Decodes UTF-8; malformed bytes become U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view text);

}  // namespace platform::gl
