#pragma once
// TrueTypeProblem: whether the glyph baker may read a font file. stb_truetype trusts every offset,
// count and outline of a font, so a cut or tampered file makes it read (or write) past its
// buffers; this walks what the baker reads (the table directory, head, hhea, maxp, hmtx, the cmap
// subtable it picks, loca and every glyph outline) and refuses the file when anything points
// outside its table. Only TrueType outlines ('glyf') are read.

#include <span>
#include <string>

namespace platform {

/// What makes `bytes` unfit to bake glyphs from, in a few words ("the 'glyf' table runs past the
/// end of the file"), or "" when the font may be read.
std::string TrueTypeProblem(std::span<const unsigned char> bytes);

}  // namespace platform
