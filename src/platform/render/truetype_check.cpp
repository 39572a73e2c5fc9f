/*
 * Walks a TrueType font held in memory and returns the first reason to refuse it, or an empty
 * string when it finds none. A Checker is built over the caller's bytes and run once: table
 * directory, header fields, metrics, glyph locations, outlines and last the character map. The
 * order matters, because each stage leans on what earlier ones stored: the table list, the 'loca'
 * format, the glyph count and each glyph's byte range. Checks answer with a message, empty for
 * success, and callers hand a non-empty one straight up. The raw reads test nothing, so a range
 * has to be proved before it is read.
 */
#include "platform/render/truetype_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {
namespace {

// Past these a font is refused rather than read: compound glyphs nest a few levels in real fonts,
// and the baker holds a glyph's whole outline in memory at once.
constexpr int kMaxCompoundDepth = 16;
// 131072 points, counted over all the parts of a compound glyph together.
constexpr std::uint64_t kMaxOutlinePoints = std::uint64_t{1} << 17;
// The baker keeps outline coordinates in 16 bits; a compound's transform must not leave them.
constexpr double kMaxCoordinate = 32766.0;

// A bounded view of the file: every read says whether it fitted.
class Bytes {
 public:
  // Keeps a view and no copy, so the caller's buffer must outlive this object.
  explicit Bytes(std::span<const unsigned char> b) : b_(b) {}
  std::size_t size() const { return b_.size(); }
  // Written as a subtraction so that huge offsets cannot wrap: the first test guarantees that size
  // minus offset is not negative. With 100 bytes, offset 96 takes length 4 but not 5.
  bool Has(std::uint64_t offset, std::uint64_t length) const {
    return offset <= b_.size() && length <= b_.size() - offset;
  }
  // This and the wider reads below do no range check; call Has, or compare with a proven end,
  // first.
  std::uint8_t U8(std::uint64_t at) const { return b_[at]; }
  // Fonts store the high byte first: bytes 1 and 2 read as 258.
  std::uint16_t U16(std::uint64_t at) const { return static_cast<std::uint16_t>(b_[at] << 8 | b_[at + 1]); }
  std::int16_t I16(std::uint64_t at) const { return static_cast<std::int16_t>(U16(at)); }
  // The high half is widened to unsigned before the shift, so a set top bit never lands in a
  // signed int.
  std::uint32_t U32(std::uint64_t at) const {
    return static_cast<std::uint32_t>(U16(at)) << 16 | static_cast<std::uint32_t>(U16(at + 2));
  }
  // Does its own range check, so a tag past the end simply does not match.
  bool Tag(std::uint64_t at, const char* tag) const {
    return Has(at, 4) && std::equal(tag, tag + 4, b_.begin() + static_cast<std::ptrdiff_t>(at));
  }

 private:
  std::span<const unsigned char> b_;
};

// A byte range, its offset counted from the start of the file. It serves for whole tables and for
// single glyphs.
struct Table {
  std::uint64_t offset = 0, length = 0;
};

std::string Quoted(const char* tag) {
  return std::string("the '") + tag + "' table";
}

// What one glyph outline needs of the baker: its largest coordinate and how many points it gives.
struct Outline {
  // Largest distance from zero on either axis, so one number bounds both x and y.
  double extent = 0;
  std::uint64_t points = 0;
};

// Meant for a single Run: the table list is appended to and glyph states are left as they ended.
class Checker {
 public:
  explicit Checker(std::span<const unsigned char> bytes) : f_(bytes) {}

  std::string Run() {
    if (auto p = Directory(); !p.empty()) return p;
    // The later stages dereference Find for these tags without testing it, which is sound only
    // because of this check.
    for (const char* tag : {"cmap", "head", "hhea", "hmtx", "maxp"})
      if (!Find(tag)) return "no " + Quoted(tag);
    if (!Find("glyf") || !Find("loca")) return "no 'glyf' and 'loca' tables: only TrueType outlines are read";
    const Table head = *Find("head"), hhea = *Find("hhea"), maxp = *Find("maxp");
    if (head.length < 54) return Quoted("head") + " is too short";
    // The format field takes bytes 50 and 51, inside the 54 just required. Zero means 2-byte
    // 'loca' entries, one means 4-byte ones.
    locShort_ = f_.I16(head.offset + 50) == 0;
    if (!locShort_ && f_.I16(head.offset + 50) != 1) return Quoted("head") + " names no known 'loca' format";
    if (maxp.length < 6) return Quoted("maxp") + " is too short";
    glyphs_ = f_.U16(maxp.offset + 4);
    if (glyphs_ == 0) return "the font has no glyphs";
    if (hhea.length < 36) return Quoted("hhea") + " is too short";
    // The descent is normally negative: 1900 and -500 give a height of 2400. Zero or less is
    // refused.
    if (f_.I16(hhea.offset + 4) - f_.I16(hhea.offset + 6) <= 0) return "the ascent is not above the descent";
    if (auto p = Metrics(f_.U16(hhea.offset + 34)); !p.empty()) return p;
    if (auto p = Locations(); !p.empty()) return p;
    // Sized once here and never resized, so references into outlines_ stay good while Glyph
    // recurses.
    outlines_.assign(glyphs_, std::nullopt);
    state_.assign(glyphs_, 0);
    // Covers glyphs that no letter maps to as well. Those already checked as a part of an earlier
    // compound return at once.
    for (std::uint32_t g = 0; g < glyphs_; ++g)
      if (auto p = Glyph(g, 0); !p.empty()) return p;
    return CharacterMap();
  }

 private:
  Bytes f_;
  std::vector<std::pair<std::uint32_t, Table>> tables_;  // tag, place; in file order
  bool locShort_ = true;
  std::uint32_t glyphs_ = 0;
  std::vector<Table> glyphData_;                  // each glyph's bytes, inside 'glyf'
  std::vector<std::optional<Outline>> outlines_;  // filled as glyphs are checked
  std::vector<std::uint8_t> state_;               // 0 not seen, 1 being checked, 2 done

  // Packs the tag as U32 reads it from the file, so "head" becomes 0x68656164. Going through
  // unsigned char keeps a high byte from spreading its sign.
  static std::uint32_t TagValue(const char* tag) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(tag[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(tag[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(tag[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(tag[3]));
  }
  // The first table of a tag, as the baker finds it.
  std::optional<Table> Find(const char* tag) const {
    const std::uint32_t want = TagValue(tag);
    for (const auto& [t, table] : tables_)
      if (t == want) return table;
    return std::nullopt;
  }

  std::string Directory() {
    if (!f_.Has(0, 12)) return "too short for a font";
    // Stays 0 for a single font; a collection sets it to where its first font begins.
    std::uint64_t start = 0;
    if (f_.Tag(0, "ttcf")) {
      // A collection: the baker reads its first font.
      const std::uint32_t version = f_.U32(4);
      if (version != 0x00010000 && version != 0x00020000) return "a font collection of an unknown version";
      // The first font's offset sits in bytes 12 to 15, hence 16 bytes rather than the 12 already
      // proved.
      if (!f_.Has(0, 16) || f_.U32(8) == 0) return "a font collection without fonts";
      start = f_.U32(12);
    }
    // "OTTO" passes here, but Run still refuses such a font if it has no 'glyf' and 'loca'.
    const bool sfnt = f_.Has(start, 12) && (f_.Tag(start, "true") || f_.Tag(start, "OTTO") ||
                                            (f_.Has(start, 4) && f_.U32(start) == 0x00010000));
    if (!sfnt) return "not a TrueType font";
    const std::uint16_t count = f_.U16(start + 4);
    const std::uint64_t directory = start + 12;
    // Each record takes 16 bytes, so 10 tables need 160 after the 12-byte header.
    if (!f_.Has(directory, std::uint64_t{count} * 16))
      return "the table directory runs past the end of the file";
    for (std::uint16_t i = 0; i < count; ++i) {
      const std::uint64_t record = directory + std::uint64_t{i} * 16;
      // Table offsets count from the start of the file even inside a collection, so `start` is not
      // added.
      const Table t{f_.U32(record + 8), f_.U32(record + 12)};
      // Applies to every table listed, including ones that no later stage looks at. A zero offset
      // gets the same answer.
      if (!f_.Has(t.offset, t.length) || t.offset == 0) {
        // The tag comes from the file and may hold any bytes, so unprintable ones become '?'
        // before it enters a message. The span leaves the closing zero alone.
        char tag[5] = {static_cast<char>(f_.U8(record)), static_cast<char>(f_.U8(record + 1)),
                       static_cast<char>(f_.U8(record + 2)), static_cast<char>(f_.U8(record + 3)), 0};
        for (char& c : std::span(tag, 4))
          if (c < 32 || c > 126) c = '?';
        return Quoted(tag) + " runs past the end of the file";
      }
      tables_.emplace_back(f_.U32(record), t);
    }
    return "";
  }

  std::string Metrics(std::uint32_t longMetrics) const {
    if (longMetrics == 0) return Quoted("hhea") + " gives no horizontal metrics";
    // The first glyphs have 4-byte entries and the rest 2-byte ones: 100 glyphs with 60 long
    // entries need 240 + 80 = 320 bytes. The minimum keeps the subtraction below from wrapping
    // when the font claims more long entries than glyphs.
    const std::uint64_t longs = std::min(longMetrics, glyphs_);
    const std::uint64_t need = longs * 4 + (glyphs_ - longs) * 2;
    if (Find("hmtx")->length < need) return Quoted("hmtx") + " is shorter than its glyphs need";
    return "";
  }

  std::string Locations() {
    const Table loca = *Find("loca"), glyf = *Find("glyf");
    const std::uint64_t entry = locShort_ ? 2 : 4;
    // There is one entry more than there are glyphs: a glyph ends where the next begins, and the
    // last needs an end too.
    if (loca.length < (std::uint64_t{glyphs_} + 1) * entry)
      return Quoted("loca") + " is shorter than its glyphs need";
    auto at = [&](std::uint32_t g) -> std::uint64_t {
      const std::uint64_t p = loca.offset + g * entry;
      // Short entries hold half the offset, so a stored 50 means byte 100.
      return locShort_ ? std::uint64_t{f_.U16(p)} * 2 : f_.U32(p);
    };
    glyphData_.resize(glyphs_);
    for (std::uint32_t g = 0; g < glyphs_; ++g) {
      const std::uint64_t begin = at(g), end = at(g + 1);
      // Equal ends are allowed and mean an empty glyph. With begin no greater than end, testing
      // the end alone keeps both inside the table.
      if (begin > end || end > glyf.length)
        return "glyph " + std::to_string(g) + " lies outside " + Quoted("glyf");
      glyphData_[g] = {glyf.offset + begin, end - begin};
    }
    return "";
  }

  std::string GlyphError(std::uint32_t g, const std::string& what) const {
    return "glyph " + std::to_string(g) + ": " + what;
  }

  // Checks glyph `g` (and the glyphs it is built from), filling outlines_[g].
  std::string Glyph(std::uint32_t g, int depth) {
    // Each glyph is walked once, however many compounds use it.
    if (state_[g] == 2) return "";
    // State 1 means the glyph is still open further up the recursion, so reaching it again is a
    // loop, such as A built from B built from A.
    if (state_[g] == 1) return GlyphError(g, "a compound glyph that contains itself");
    if (depth > kMaxCompoundDepth) return GlyphError(g, "compound glyphs nested too deep");
    // Must be set before the parts are visited, or a loop would go unnoticed. A failure leaves it
    // at 1, which does no harm because Run stops at the first problem.
    state_[g] = 1;
    const Table d = glyphData_[g];
    std::string problem;
    Outline outline;
    if (d.length == 0) {
      // An empty glyph (a space): nothing to draw.
    } else if (d.length < 10) {
      // The header is five 16-bit numbers: the contour count, then the box as left, bottom, right,
      // top.
      problem = "shorter than its header";
    } else if (f_.I16(d.offset + 2) > f_.I16(d.offset + 6) || f_.I16(d.offset + 4) > f_.I16(d.offset + 8)) {
      problem = "its box is upside down";
    } else if (const std::int16_t contours = f_.I16(d.offset); contours > 0) {
      // A contour count of zero takes neither this branch nor the next and leaves an empty
      // outline.
      problem = Simple(d, static_cast<std::uint32_t>(contours), outline);
    } else if (contours < 0) {
      problem = Compound(g, d, depth, outline);
    }
    // A message from a nested part already names its glyph, so it passes unchanged and points at
    // the innermost culprit.
    if (!problem.empty()) return problem.starts_with("glyph ") ? problem : GlyphError(g, problem);
    if (outline.points > kMaxOutlinePoints) return GlyphError(g, "too many points");
    // Stored only on success; Compound reads a part's outline from here right after Glyph returns
    // empty.
    outlines_[g] = outline;
    state_[g] = 2;
    return "";
  }

  std::string Simple(Table d, std::uint32_t contours, Outline& out) const {
    const std::uint64_t end = d.offset + d.length;
    std::uint64_t p = d.offset + 10;
    // Two bytes for each contour end, plus the two that give the length of the instructions.
    if (p + contours * 2 + 2 > end) return "its contour ends run past the glyph";
    // Starting at -1 lets the first contour end at point 0. Strictly rising ends give every
    // contour at least one point.
    int last = -1;
    std::vector<int> ends(contours);
    for (std::uint32_t c = 0; c < contours; ++c) {
      const int e = f_.U16(p + c * 2);
      if (e <= last) return "its contour ends do not rise";
      ends[c] = last = e;
    }
    // The ends are point indexes, so ends of 3 and 7 mean 8 points.
    const std::uint32_t points = static_cast<std::uint32_t>(last) + 1;
    p += contours * 2;
    // This may carry p past the end. There is at least one point, so the first flag read below
    // catches it.
    p += 2 + f_.U16(p);  // the instructions, skipped
    std::vector<std::uint8_t> flags(points);
    std::uint8_t flag = 0, repeat = 0;
    for (std::uint32_t i = 0; i < points; ++i) {
      if (repeat == 0) {
        if (p >= end) return "its flags run past the glyph";
        flag = f_.U8(p++);
        // Bit value 8 says the next byte counts further points with the same flag: a count of 3
        // covers four points in all.
        if (flag & 8) {
          if (p >= end) return "its flags run past the glyph";
          repeat = f_.U8(p++);
        }
      } else {
        --repeat;
      }
      flags[i] = flag;
    }
    // A contour that starts off the curve is begun from its second point, which the baker reads
    // without looking where the contour ends.
    for (std::uint32_t c = 0; c < contours; ++c) {
      const int first = c == 0 ? 0 : ends[c - 1] + 1;
      if (first == ends[c] && !(flags[static_cast<std::size_t>(first)] & 1))
        return "a contour of one point off the curve";
    }
    // x, then y: a byte (bit 1 or 2 set; bit 4 or 5 gives the sign), nothing (the same value
    // again), or two bytes.
    for (int axis = 0; axis < 2; ++axis) {
      const std::uint8_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
      // Coordinates are stored as steps from the previous point, starting from zero on each axis.
      // All x steps come before the y steps, so p carries on from one pass to the next.
      std::int32_t value = 0;
      for (std::uint32_t i = 0; i < points; ++i) {
        if (flags[i] & shortBit) {
          if (p + 1 > end) return "its points run past the glyph";
          const int dv = f_.U8(p++);
          // In the one-byte form the second bit is the sign: a byte of 5 moves by 5 when it is set
          // and by -5 when clear.
          value += (flags[i] & sameBit) ? dv : -dv;
        } else if (!(flags[i] & sameBit)) {
          if (p + 2 > end) return "its points run past the glyph";
          value += f_.I16(p);
          p += 2;
        }
        // The baker keeps the low 16 bits.
        const auto kept = static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
        // A sum of 40000 is kept as -25536 and so counts as 25536. Taking the absolute value as a
        // double lets -32768 become 32768.
        out.extent = std::max(out.extent, std::abs(static_cast<double>(kept)));
      }
    }
    // Allows two extra points a contour over what the file stores: 8 points in 2 contours count as
    // 12.
    out.points = points + std::uint64_t{contours} * 2;
    return "";
  }

  std::string Compound(std::uint32_t g, Table d, int depth, Outline& out) {
    const std::uint64_t end = d.offset + d.length;
    std::uint64_t p = d.offset + 10;
    // Bit value 32 announces another component. Each round moves p forward by at least 6 bytes, so
    // the range checks end a list that never clears it.
    for (bool more = true; more;) {
      if (p + 4 > end) return "its components run past the glyph";
      const std::uint16_t flags = f_.U16(p), part = f_.U16(p + 2);
      p += 4;
      // Components placed by matching points are not read by the baker.
      if (!(flags & 2)) return "a component placed by matching points";
      // Bit value 1 selects two 16-bit offsets; otherwise they are two signed bytes, where 0xFE
      // means -2.
      const std::uint64_t argBytes = (flags & 1) ? 4 : 2;
      if (p + argBytes > end) return "its components run past the glyph";
      const double dx = (flags & 1) ? f_.I16(p) : static_cast<std::int8_t>(f_.U8(p));
      const double dy = (flags & 1) ? f_.I16(p + 2) : static_cast<std::int8_t>(f_.U8(p + 1));
      p += argBytes;
      double m[4] = {1, 0, 0, 1};
      // If several scale bits are set the first in this order wins, and the branches below follow
      // the same order so that the bytes skipped match those read.
      const std::uint64_t scaleBytes = (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
      if (p + scaleBytes > end) return "its components run past the glyph";
      // Fixed point with 14 fraction bits: 0x6000 is 24576, which gives 1.5.
      auto f2dot14 = [&](std::uint64_t at) { return f_.I16(at) / 16384.0; };
      if (flags & 8) {
        m[0] = m[3] = f2dot14(p);
      } else if (flags & 64) {
        m[0] = f2dot14(p);
        m[3] = f2dot14(p + 2);
      } else if (flags & 128) {
        for (int k = 0; k < 4; ++k) m[k] = f2dot14(p + 2 * static_cast<std::uint64_t>(k));
      }
      p += scaleBytes;
      more = (flags & 32) != 0;
      // Must come before the call below, which indexes the per-glyph arrays with this number.
      if (part >= glyphs_)
        return "a component names glyph " + std::to_string(part) + " of " + std::to_string(glyphs_);
      if (part == g) return "a compound glyph that contains itself";
      // The part is checked first because its extent and point count are needed next.
      if (auto problem = Glyph(part, depth + 1); !problem.empty()) return problem;
      const Outline& child = *outlines_[part];
      // The baker scales each axis by the length of its matrix column, after the transform.
      const double sx = std::sqrt(m[0] * m[0] + m[1] * m[1]), sy = std::sqrt(m[2] * m[2] + m[3] * m[3]);
      // A worst case, taking every point of the part at its full extent on both axes. With a plain
      // scale of 0.5, extent 1000 and dx 100 it gives 0.5 * (500 + 100) = 300.
      const double x = sx * ((std::abs(m[0]) + std::abs(m[2])) * child.extent + std::abs(dx));
      const double y = sy * ((std::abs(m[1]) + std::abs(m[3])) * child.extent + std::abs(dy));
      if (x > kMaxCoordinate || y > kMaxCoordinate) return "a component is moved or scaled out of range";
      // Passed up so that a compound using this one starts from the range already reached.
      out.extent = std::max({out.extent, x, y});
      out.points += child.points;
      // Tested in the loop as well as in Glyph, so the walk stops as soon as the sum is too large.
      // A part used twice counts twice.
      if (out.points > kMaxOutlinePoints) return "too many points";
    }
    return "";
  }

  // The subtable the baker picks: the last Unicode one (Windows BMP or full, or any Unicode
  // platform's).
  std::string CharacterMap() const {
    const Table cmap = *Find("cmap");
    if (cmap.length < 4) return Quoted("cmap") + " is too short";
    const std::uint16_t count = f_.U16(cmap.offset + 2);
    // A 4-byte header and 8 bytes a record: 3 subtables need 28 bytes.
    if (4 + std::uint64_t{count} * 8 > cmap.length)
      return Quoted("cmap") + " lists more subtables than it holds";
    std::optional<std::uint64_t> chosen;
    for (std::uint16_t i = 0; i < count; ++i) {
      const std::uint64_t record = cmap.offset + 4 + std::uint64_t{i} * 8;
      const std::uint16_t platformId = f_.U16(record), encoding = f_.U16(record + 2);
      // A later match overwrites an earlier one. Only the chosen subtable is checked.
      if (platformId == 0 || (platformId == 3 && (encoding == 1 || encoding == 10)))
        chosen = f_.U32(record + 4);
    }
    if (!chosen) return Quoted("cmap") + " has no Unicode subtable";
    // The offset counts from the start of 'cmap'. It is held in 64 bits, so adding 2 cannot wrap.
    if (*chosen + 2 > cmap.length) return "the Unicode subtable lies outside " + Quoted("cmap");
    // The size runs to the end of 'cmap', not to the length the subtable states for itself.
    const std::uint64_t at = cmap.offset + *chosen, size = cmap.length - *chosen;
    switch (f_.U16(at)) {
      case 0:
        return ByteMap(at, size);
      case 4:
        return SegmentMap(at, size);
      case 6:
        return TrimmedMap(at, size);
      case 12:
      case 13:
        return GroupMap(at, size, f_.U16(at) == 12);
      default:
        return "the Unicode subtable is of format " + std::to_string(f_.U16(at)) + ", which is not read";
    }
  }

  std::string Maps(std::uint64_t glyph) const {
    // Run has refused a font without glyphs, so glyph 0 always passes.
    if (glyph < glyphs_) return "";
    return Quoted("cmap") + " maps a letter to glyph " + std::to_string(glyph) + " of " +
           std::to_string(glyphs_);
  }
  static std::string Short(const char* what) {
    return "the Unicode subtable (" + std::string(what) + ") is cut short";
  }

  std::string ByteMap(std::uint64_t at, std::uint64_t size) const {
    if (size < 4) return Short("format 0");
    const std::uint64_t length = f_.U16(at + 2);
    if (length > size) return Short("format 0");
    // One glyph byte a letter after a 6-byte header: a length of 262 covers 256 letters, and 6 or
    // less checks none.
    for (std::uint64_t k = 6; k < length; ++k)
      if (auto p = Maps(f_.U8(at + k)); !p.empty()) return p;
    return "";
  }

  std::string TrimmedMap(std::uint64_t at, std::uint64_t size) const {
    if (size < 10) return Short("format 6");
    const std::uint64_t count = f_.U16(at + 8);
    // A 10-byte header and 2 bytes a letter, so 50 letters need 110 bytes.
    if (10 + count * 2 > size) return Short("format 6");
    for (std::uint64_t k = 0; k < count; ++k)
      if (auto p = Maps(f_.U16(at + 10 + k * 2)); !p.empty()) return p;
    return "";
  }

  std::string SegmentMap(std::uint64_t at, std::uint64_t size) const {
    if (size < 14) return Short("format 4");
    // The field holds twice the segment count.
    const std::uint32_t segments = f_.U16(at + 6) >> 1;
    if (segments == 0) return "the Unicode subtable (format 4) has no segments";
    // The baker's search steps by these fields, so they must be the ones the segment count gives.
    std::uint32_t power = 1, log = 0;
    // Finds the largest power of two within the count. For 39 segments that is 32 with log 5, so
    // the three fields must read 64, 5 and 14.
    while (power * 2 <= segments) {
      power *= 2;
      ++log;
    }
    if (f_.U16(at + 8) != power * 2 || f_.U16(at + 10) != log || f_.U16(at + 12) != segments * 2 - power * 2)
      return "the Unicode subtable (format 4) has search fields that disagree with its segments";
    // Four parallel arrays of 2-byte entries, with 2 bytes between the ends and the starts.
    const std::uint64_t ends = at + 14, starts = ends + segments * 2 + 2, deltas = starts + segments * 2,
                        ranges = deltas + segments * 2;
    if (ranges + segments * 2 > at + size) return Short("format 4");
    std::int64_t previousEnd = -1;
    for (std::uint32_t i = 0; i < segments; ++i) {
      const std::uint32_t last = f_.U16(ends + i * 2), first = f_.U16(starts + i * 2);
      if (static_cast<std::int64_t>(last) <= previousEnd)
        return "the Unicode subtable (format 4) has segments out of order";
      // Skipped before previousEnd moves, so an empty segment does not count towards the overlap
      // test.
      if (first > last) continue;  // maps nothing
      if (static_cast<std::int64_t>(first) <= previousEnd)
        return "the Unicode subtable (format 4) has overlapping segments";
      previousEnd = last;
      const std::uint16_t delta = f_.U16(deltas + i * 2), range = f_.U16(ranges + i * 2);
      // The counter is wider than 16 bits, so a segment ending at 65535 still ends the loop.
      for (std::uint32_t c = first; c <= last; ++c) {
        std::uint64_t glyph = 0;
        if (range == 0) {
          // The sum wraps at 65536: letter 65 with delta 65500 gives glyph 29.
          glyph = (c + delta) & 0xFFFF;
        } else {
          // The glyph is read from the array after the segments, at an offset from this entry.
          const std::uint64_t place = ranges + i * 2 + range + (c - first) * 2;
          if (place + 2 > at + size) return Short("format 4");
          glyph = f_.U16(place);
        }
        if (auto p = Maps(glyph); !p.empty()) return p;
      }
    }
    return "";
  }

  std::string GroupMap(std::uint64_t at, std::uint64_t size, bool sequential) const {
    if (size < 16) return Short(sequential ? "format 12" : "format 13");
    // Held in 64 bits so that the count times 12 cannot overflow in the test below.
    const std::uint64_t groups = f_.U32(at + 12);
    if (16 + groups * 12 > size) return Short(sequential ? "format 12" : "format 13");
    for (std::uint64_t k = 0; k < groups; ++k) {
      const std::uint64_t group = at + 16 + k * 12;
      const std::uint64_t first = f_.U32(group), last = f_.U32(group + 4), glyph = f_.U32(group + 8);
      if (first > last) continue;
      // One test covers the group. In format 12 glyphs rise with the letters, so the last is the
      // highest: letters 65 to 90 from glyph 10 reach 35. In format 13 all the letters share one
      // glyph.
      if (auto p = Maps(sequential ? glyph + (last - first) : glyph); !p.empty()) return p;
    }
    return "";
  }
};

}  // namespace

std::string TrueTypeProblem(std::span<const unsigned char> bytes) {
  // Each call gets a fresh Checker, so nothing carries over between fonts.
  return Checker(bytes).Run();
}

}  // namespace platform
