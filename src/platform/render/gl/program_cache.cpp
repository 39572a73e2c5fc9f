/*
 * Keeps driver-made program binaries in a map and turns that map into one block of bytes and back.
 * Serialize writes through Put, Load reads the same fields in the same order through Reader, so a
 * change to one needs the same change in the other and a new kFormat. Load fills a map of its own
 * and moves it in only after the last check. Both the source keys and the file's checksum come
 * from Fnv1a.
 */
#include "platform/render/gl/program_cache.h"

#include <algorithm>
#include <cstring>

#include "platform/render/gl/gl_api.h"

namespace platform::gl {
namespace {
constexpr char kMagic[4] = {'S', 'P', 'G', 'C'};
constexpr std::uint32_t kFormat = 1;

// The product wraps modulo 2^64, as the hash intends. Passing an earlier result as `h` continues
// that hash, which is how KeyOf chains its sources.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t h = 14695981039346656037ull) {
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

template <typename T>
void Put(std::string& out, T value) {
  // Lowest byte first, whatever the machine's own order: the 32-bit value 258 goes out as 2, 1, 0,
  // 0.
  for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Reads the file front to back; any read past its end leaves it failed.
struct Reader {
  std::string_view data;
  std::size_t at = 0;
  bool failed = false;
  template <typename T>
  T Get() {
    T v = 0;
    // `at` never passes data.size(), so the subtraction cannot wrap, while at + sizeof(T) > size
    // could for a huge length in Bytes. A failed read moves nothing and returns 0.
    if (data.size() - at < sizeof(T)) return failed = true, v;
    for (std::size_t i = 0; i < sizeof(T); ++i)
      v |= static_cast<T>(static_cast<unsigned char>(data[at + i])) << (8 * i);
    at += sizeof(T);
    return v;
  }
  // The view borrows from `data`; what must outlive the file's bytes has to be copied.
  std::string_view Bytes(std::size_t n) {
    if (data.size() - at < n) return failed = true, std::string_view();
    const std::string_view v = data.substr(at, n);
    at += n;
    return v;
  }
};

std::string GlText(GLenum name) {
  const auto* s = reinterpret_cast<const char*>(glGetString(name));
  // glGetString gives null on an error, and a std::string must not be built from null.
  return s ? s : "?";
}
}  // namespace

// Needs a current context. Load compares this text whole, so a change in any of the four parts
// discards the file.
std::string ProgramCache::DriverIdentity() {
  return GlText(GL_VENDOR) + " | " + GlText(GL_RENDERER) + " | " + GlText(GL_VERSION) + " | " +
         GlText(GL_SHADING_LANGUAGE_VERSION);
}

bool ProgramCache::DriverKeepsBinaries() {
  // ES 3.0 and desktop 4.1 have program binaries; a 3.3 context may have them as an extension.
  if (epoxy_is_desktop_gl() && epoxy_gl_version() < 41 &&
      !epoxy_has_gl_extension("GL_ARB_get_program_binary"))
    return false;
  // A driver may have the calls and yet offer no format, in which case nothing could be stored.
  GLint formats = 0;
  glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
  return formats > 0;
}

std::uint64_t ProgramCache::KeyOf(std::initializer_list<std::string_view> sources) {
  std::uint64_t h = Fnv1a({});
  for (std::string_view s : sources) {
    h = Fnv1a(s, h);
    // The length is given because a plain "\0" would make an empty view and add nothing to the
    // hash.
    h = Fnv1a(std::string_view("\0", 1), h);  // "ab" + "c" is not "a" + "bc"
  }
  return h;
}

std::optional<std::string> ProgramCache::Load(std::string_view file) {
  // Cleared before any check, so a refused file leaves the cache empty rather than holding older
  // entries.
  binaries_.clear();
  changed_ = false;
  if (file.empty()) return "empty";
  Reader r{file};
  const std::string_view magic = r.Bytes(sizeof kMagic);
  // `failed` is tested first: a short file gives a view with no data for memcmp to read.
  if (r.failed || std::memcmp(magic.data(), kMagic, sizeof kMagic) != 0) return "not a program cache";
  const auto format = r.Get<std::uint32_t>();
  const auto total = r.Get<std::uint64_t>();
  if (r.failed) return "cut short";
  if (format != kFormat) return "of another format (" + std::to_string(format) + ")";
  // The size is checked before the checksum so that a truncated file is reported as cut short, not
  // as damaged.
  if (file.size() < total)
    return "cut short (" + std::to_string(file.size()) + " of " + std::to_string(total) + " bytes)";
  if (file.size() != total || total < sizeof(std::uint64_t)) return "damaged (its size is wrong)";
  Reader tail{file.substr(total - sizeof(std::uint64_t))};
  if (tail.Get<std::uint64_t>() != Fnv1a(file.substr(0, total - sizeof(std::uint64_t))))
    return "damaged (its checksum does not match)";
  const auto identityLength = r.Get<std::uint32_t>();
  const std::string_view identity = r.Bytes(identityLength);
  if (r.failed) return "damaged";
  if (identity != identity_) return "made by another driver (" + std::string(identity) + ")";
  const auto count = r.Get<std::uint32_t>();
  std::unordered_map<std::uint64_t, Binary> read;
  for (std::uint32_t i = 0; i < count && !r.failed; ++i) {
    const auto key = r.Get<std::uint64_t>();
    Binary b;
    b.format = r.Get<std::uint32_t>();
    // A length beyond the file's end fails the reader and gives an empty view, so nothing that
    // large is allocated; the loop then stops.
    const std::string_view bytes = r.Bytes(r.Get<std::uint32_t>());
    b.bytes.assign(bytes.begin(), bytes.end());
    read[key] = std::move(b);
  }
  // The entries must end exactly where the checksum begins; bytes left over mean damage too.
  if (r.failed || r.at != total - sizeof(std::uint64_t)) return "damaged";
  binaries_ = std::move(read);
  return std::nullopt;
}

std::string ProgramCache::Serialize() const {
  std::string out(kMagic, sizeof kMagic);
  Put<std::uint32_t>(out, kFormat);
  const std::size_t totalAt = out.size();
  Put<std::uint64_t>(out, 0);  // the total, filled in below
  Put<std::uint32_t>(out, static_cast<std::uint32_t>(identity_.size()));
  out += identity_;
  // In key order: the same programs give the same file.
  std::vector<std::uint64_t> keys;
  for (const auto& [key, b] : binaries_) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  Put<std::uint32_t>(out, static_cast<std::uint32_t>(keys.size()));
  for (std::uint64_t key : keys) {
    const Binary& b = binaries_.at(key);
    Put<std::uint64_t>(out, key);
    Put<std::uint32_t>(out, b.format);
    Put<std::uint32_t>(out, static_cast<std::uint32_t>(b.bytes.size()));
    out.append(reinterpret_cast<const char*>(b.bytes.data()), b.bytes.size());
  }
  // The total includes the checksum still to come. With a 10-byte identity and one 100-byte binary
  // it is 16 + 4 + 10 + 4 + (16 + 100) + 8 = 158.
  const std::uint64_t total = out.size() + sizeof(std::uint64_t);
  for (std::size_t i = 0; i < sizeof total; ++i)
    out[totalAt + i] = static_cast<char>((total >> (8 * i)) & 0xff);
  // Comes after the total is filled in, because the checksum covers those bytes as well.
  Put<std::uint64_t>(out, Fnv1a(out));
  return out;
}

// The pointer stays good while other keys are stored, as the map does not move its elements, but
// ends with a Drop of this key or a Load.
const ProgramCache::Binary* ProgramCache::Find(std::uint64_t key) const {
  const auto it = binaries_.find(key);
  return it == binaries_.end() ? nullptr : &it->second;
}

void ProgramCache::Store(std::uint64_t key, Binary binary) {
  binaries_[key] = std::move(binary);
  changed_ = true;
}

void ProgramCache::Drop(std::uint64_t key) {
  // erase stands first so that it runs even when changed_ is already true; dropping an unknown key
  // leaves the flag as it was.
  changed_ = binaries_.erase(key) > 0 || changed_;
}

}  // namespace platform::gl
