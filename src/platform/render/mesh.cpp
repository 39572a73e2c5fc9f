#include "platform/render/mesh.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/charconv.h"

namespace platform {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 24;  // around the Y axis for the round meshes

struct ProfilePoint {
  float r, y;    // distance from the Y axis, height
  float nr, ny;  // normal in the (r, y) plane
  float v;       // texture coordinate along the profile
};

std::uint32_t AddVertex(Mesh& m, const Vec3& p, const Vec3& n, const Vec2& uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// Adds a triangle wound so that its face normal agrees with the vertex normals; drops triangles
// of no area (the poles of lathed shapes).
void AddTriangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  const Vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
  if (glm::dot(n, n) < 1e-14f) return;
  const Vec3 ref = m.normals[a] + m.normals[b] + m.normals[c];
  if (glm::dot(n, ref) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// Revolves a profile about the Y axis.
void Lathe(Mesh& m, const std::vector<ProfilePoint>& profile, int segments = kSegments) {
  const std::uint32_t base = static_cast<std::uint32_t>(m.positions.size());
  const std::uint32_t ring = static_cast<std::uint32_t>(segments + 1);
  for (const ProfilePoint& p : profile) {
    for (int i = 0; i <= segments; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(segments);
      const float phi = u * 2 * kPi;
      const float c = std::cos(phi), s = std::sin(phi);
      AddVertex(m, {p.r * c, p.y, p.r * s}, glm::normalize(Vec3{p.nr * c, p.ny, p.nr * s}), {u, p.v});
    }
  }
  for (std::uint32_t j = 0; j + 1 < profile.size(); ++j) {
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
      const std::uint32_t a = base + j * ring + i, b = a + 1, c = a + ring, d = c + 1;
      AddTriangle(m, a, c, b);
      AddTriangle(m, b, c, d);
    }
  }
}

// A flat disk at height y facing up (+1) or down (-1).
void Disk(Mesh& m, float radius, float y, float facing, int segments = kSegments) {
  const Vec3 n{0, facing, 0};
  const std::uint32_t centre = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
  for (int i = 0; i <= segments; ++i) {
    const float phi = static_cast<float>(i) / static_cast<float>(segments) * 2 * kPi;
    const float c = std::cos(phi), s = std::sin(phi);
    AddVertex(m, {radius * c, y, radius * s}, n, {0.5f + 0.5f * c, 0.5f + 0.5f * s});
  }
  for (int i = 0; i < segments; ++i)
    AddTriangle(m, centre, centre + 1 + static_cast<std::uint32_t>(i),
                centre + 2 + static_cast<std::uint32_t>(i));
}

// A flat grid centred on `centre`, spanning `u` and `v` (full edge vectors), cells x cells.
void Grid(Mesh& m, const Vec3& centre, const Vec3& u, const Vec3& v, const Vec3& normal, int cells) {
  const std::uint32_t base = static_cast<std::uint32_t>(m.positions.size());
  const std::uint32_t row = static_cast<std::uint32_t>(cells + 1);
  for (int j = 0; j <= cells; ++j) {
    for (int i = 0; i <= cells; ++i) {
      const float s = static_cast<float>(i) / static_cast<float>(cells);
      const float t = static_cast<float>(j) / static_cast<float>(cells);
      AddVertex(m, centre + u * (s - 0.5f) + v * (t - 0.5f), normal, {s, t});
    }
  }
  for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(cells); ++j) {
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(cells); ++i) {
      const std::uint32_t a = base + j * row + i, b = a + 1, c = a + row, d = c + 1;
      AddTriangle(m, a, c, b);
      AddTriangle(m, b, c, d);
    }
  }
}

std::vector<ProfilePoint> Arc(float cy, float radius, float fromAngle, float toAngle, int steps, float v0,
                              float v1) {
  std::vector<ProfilePoint> out;
  for (int k = 0; k <= steps; ++k) {
    const float t = static_cast<float>(k) / static_cast<float>(steps);
    const float a = fromAngle + (toAngle - fromAngle) * t;  // angle from -Y up to +Y
    const float nr = std::sin(a), ny = -std::cos(a);
    out.push_back({radius * nr, cy + radius * ny, nr, ny, v0 + (v1 - v0) * t});
  }
  return out;
}

Mesh MakeCube() {
  Mesh m;
  const std::array<Vec3, 3> axes{axis::kRight, axis::kUp, axis::kForward};
  for (int a = 0; a < 3; ++a) {
    for (float sign : {1.0f, -1.0f}) {
      const Vec3 n = axes[a] * sign;
      const Vec3 u = axes[(a + 1) % 3], v = axes[(a + 2) % 3];
      Grid(m, n * 0.5f, u, v, n, 1);
    }
  }
  return m;
}

Mesh MakeSphere() {
  Mesh m;
  Lathe(m, Arc(0, 0.5f, 0, kPi, 16, 0, 1));
  // Sixteen sides stray from the circle by 2% of the radius: under half a pixel, and shaded
  // alike, up to a radius of 20 pixels on screen (the strand's balls at 540 x 960 are bigger).
  auto low = std::make_shared<Mesh>();
  Lathe(*low, Arc(0, 0.5f, 0, kPi, 8, 0, 1), 16);
  low->name = "Sphere (low detail)";
  low->RecalculateBounds();
  m.lowDetail = std::move(low);
  m.lowDetailPixels = 20;
  return m;
}

Mesh MakeCapsule() {
  Mesh m;
  // Height 2: two hemispheres of radius 0.5 and a straight part of length 1.
  auto profile = Arc(-0.5f, 0.5f, 0, kPi / 2, 8, 0, 0.25f);
  auto top = Arc(0.5f, 0.5f, kPi / 2, kPi, 8, 0.75f, 1);
  profile.insert(profile.end(), top.begin(), top.end());
  Lathe(m, profile);
  return m;
}

Mesh MakeCylinder() {
  Mesh m;
  Lathe(m, {{0.5f, -1, 1, 0, 0}, {0.5f, 1, 1, 0, 1}});
  Disk(m, 0.5f, 1, 1);
  Disk(m, 0.5f, -1, -1);
  return m;
}

Mesh MakeCone() {
  Mesh m;
  // The side rises 1 over a run of 0.5: its outward normal in the (r, y) plane is (1, 0.5).
  const float len = std::sqrt(1.25f);
  Lathe(m, {{0.5f, -0.5f, 1 / len, 0.5f / len, 0}, {0.0f, 0.5f, 1 / len, 0.5f / len, 1}});
  Disk(m, 0.5f, -0.5f, -1);
  return m;
}

Mesh MakeTorus() {
  Mesh m;
  std::vector<ProfilePoint> tube;
  constexpr int kSteps = 16;
  for (int k = 0; k <= kSteps; ++k) {
    const float t = static_cast<float>(k) / kSteps;
    const float a = t * 2 * kPi;
    tube.push_back({0.5f + 0.15f * std::cos(a), 0.15f * std::sin(a), std::cos(a), std::sin(a), t});
  }
  Lathe(m, tube, 32);
  return m;
}

Mesh MakePlane() {
  Mesh m;
  Grid(m, {0, 0, 0}, {10, 0, 0}, {0, 0, 10}, axis::kUp, 10);
  return m;
}

Mesh MakeQuad() {
  Mesh m;
  Grid(m, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, -axis::kForward, 1);
  return m;
}

constexpr std::array<std::string_view, 8> kBuiltinNames{"Cube", "Sphere", "Capsule", "Cylinder",
                                                        "Cone", "Torus",  "Plane",   "Quad"};

}  // namespace

SubMesh Mesh::GetSubMesh(std::size_t i) const {
  if (subMeshes.empty()) return {0, static_cast<std::uint32_t>(indices.size())};
  return i < subMeshes.size() ? subMeshes[i] : SubMesh{};
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vec3(0));
  for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
    const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
    if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
    const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
    normals[a] += n;
    normals[b] += n;
    normals[c] += n;
  }
  for (Vec3& n : normals) n = glm::dot(n, n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0);
  MarkChanged();
}

void Mesh::RecalculateBounds() {
  if (positions.empty()) {
    boundsMin = boundsMax = Vec3(0);
    return;
  }
  boundsMin = boundsMax = positions[0];
  for (const Vec3& p : positions) {
    boundsMin = glm::min(boundsMin, p);
    boundsMax = glm::max(boundsMax, p);
  }
}

std::shared_ptr<Mesh> Mesh::Builtin(std::string_view name) {
  static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> cache;
  if (auto it = cache.find(name); it != cache.end()) return it->second;
  static const std::map<std::string_view, Mesh (*)()> makers{
      {"Cube", &MakeCube}, {"Sphere", &MakeSphere}, {"Capsule", &MakeCapsule}, {"Cylinder", &MakeCylinder},
      {"Cone", &MakeCone}, {"Torus", &MakeTorus},   {"Plane", &MakePlane},     {"Quad", &MakeQuad}};
  auto maker = makers.find(name);
  if (maker == makers.end()) return nullptr;
  auto mesh = std::make_shared<Mesh>(maker->second());
  mesh->name = std::string(name);
  mesh->RecalculateBounds();
  cache.emplace(std::string(name), mesh);
  return mesh;
}

std::span<const std::string_view> Mesh::BuiltinNames() {
  return kBuiltinNames;
}

namespace {

// A bone index as read: a number outside 0..255 (or a fraction) reads as 256, refused below.
glm::u16vec4 BoneIndexOf(const float* v) {
  glm::u16vec4 out;
  for (int k = 0; k < 4; ++k)
    out[k] = v[k] >= 0 && v[k] <= 255 && v[k] == std::floor(v[k]) ? static_cast<std::uint16_t>(v[k]) : 256;
  return out;
}

// The bone arrays come together, one entry a vertex; weights are finite, non-negative and not
// all zero, and are scaled to sum to 1 so that a skinned vertex never shrinks towards the origin.
bool CheckSkin(Mesh& m, const std::vector<glm::u16vec4>& indices, std::string& error) {
  if (indices.empty() && m.boneWeights.empty()) return true;
  if (indices.size() != m.positions.size() || m.boneWeights.size() != m.positions.size()) {
    error = "\"boneIndices\" and \"boneWeights\" must both have one entry per position";
    return false;
  }
  m.boneIndices.resize(indices.size());
  for (std::size_t i = 0; i < indices.size(); ++i) {
    Vec4& w = m.boneWeights[i];
    const float sum = w.x + w.y + w.z + w.w;
    if (!(w.x >= 0 && w.y >= 0 && w.z >= 0 && w.w >= 0) || !(sum > 0) || !std::isfinite(sum)) {
      error = "\"boneWeights\"[" + std::to_string(i) + "] expects weights of at least 0, not all 0";
      return false;
    }
    for (int k = 0; k < 4; ++k) {
      if (indices[i][k] > 255) {
        error = "\"boneIndices\"[" + std::to_string(i) + "] expects whole numbers from 0 to 255";
        return false;
      }
      m.boneIndices[i][k] = static_cast<std::uint8_t>(indices[i][k]);
    }
    w /= sum;
  }
  return true;
}

// A sub-mesh as read: fractions are cut off; a negative, huge or infinite number (or NaN) reads
// as past the end, which the check on the indices refuses.
SubMesh SubMeshOf(const float* v) {
  auto count = [](float x) {
    return x >= 0 && x < 4.0e9f ? static_cast<std::uint32_t>(x) : std::numeric_limits<std::uint32_t>::max();
  };
  return {count(v[0]), count(v[1])};
}

// What every mesh read goes through once its arrays are in: the indices against the sub-meshes,
// the uvs, the skin, then normals and bounds.
std::shared_ptr<Mesh> FinishMesh(std::shared_ptr<Mesh> m, const std::vector<glm::u16vec4>& boneIndices,
                                 std::string& error) {
  for (const SubMesh& sm : m->subMeshes)
    if (static_cast<std::uint64_t>(sm.indexStart) + sm.indexCount > m->indices.size()) {
      error = "\"subMeshes\" runs past the indices";
      return nullptr;
    }
  if (!m->uvs.empty() && m->uvs.size() != m->positions.size()) {
    error = "\"uvs\" must have one entry per position";
    return nullptr;
  }
  if (m->uvs.empty()) m->uvs.assign(m->positions.size(), Vec2(0));
  if (!CheckSkin(*m, boneIndices, error)) return nullptr;
  if (m->normals.size() != m->positions.size()) m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

// The mesh files as the content tools write them: one object holding only the known arrays of
// plain numbers, each key once, every index naming a vertex. Read straight from the text to the
// values the general JSON reader gives, for a dinosaur's mesh holds some 20,000 numbers.
// Anything else (a built-in, an unknown key, a broken file) is left to the general reader, which
// also words the errors.
class PlainMeshReader {
 public:
  explicit PlainMeshReader(std::string_view text) : s_(text) {}

  bool Read(Mesh& m, std::vector<glm::u16vec4>& boneIndices) {
    std::vector<std::uint64_t> indices;
    unsigned seen = 0;
    if (!Take('{')) return false;
    if (!Take('}')) {
      do {
        std::string_view key;
        if (!Key(key) || !Take(':')) return false;
        const int which = KeyIndex(key);
        if (which < 0 || (seen & (1u << which)) != 0) return false;
        seen |= 1u << which;
        if (!Value(which, m, boneIndices, indices)) return false;
      } while (Take(','));
      if (!Take('}')) return false;
    }
    SkipSpace();
    if (pos_ != s_.size() || (seen & (1u << kIndices)) == 0) return false;
    m.indices.reserve(indices.size());
    for (std::uint64_t i : indices) {
      if (i >= m.positions.size()) return false;
      m.indices.push_back(static_cast<std::uint32_t>(i));
    }
    return true;
  }

 private:
  static constexpr int kIndices = 6;

  static int KeyIndex(std::string_view key) {
    static constexpr std::array<std::string_view, 7> kKeys = {
        "positions", "normals", "uvs", "subMeshes", "boneIndices", "boneWeights", "indices"};
    for (std::size_t i = 0; i < kKeys.size(); ++i)
      if (key == kKeys[i]) return static_cast<int>(i);
    return -1;
  }

  bool Value(int which, Mesh& m, std::vector<glm::u16vec4>& boneIndices,
             std::vector<std::uint64_t>& indices) {
    switch (which) {
      case 0:
        return Tuples(3, [&](const float* v) { m.positions.emplace_back(v[0], v[1], v[2]); });
      case 1:
        return Tuples(3, [&](const float* v) { m.normals.emplace_back(v[0], v[1], v[2]); });
      case 2:
        return Tuples(2, [&](const float* v) { m.uvs.emplace_back(v[0], v[1]); });
      case 3:
        return Tuples(2, [&](const float* v) { m.subMeshes.push_back(SubMeshOf(v)); });
      case 4:
        return Tuples(4, [&](const float* v) { boneIndices.push_back(BoneIndexOf(v)); });
      case 5:
        return Tuples(4, [&](const float* v) { m.boneWeights.emplace_back(v[0], v[1], v[2], v[3]); });
      default:
        return Indices(indices);
    }
  }

  void SkipSpace() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\n' || s_[pos_] == '\r' || s_[pos_] == '\t'))
      ++pos_;
  }
  bool Take(char c) {
    SkipSpace();
    if (pos_ >= s_.size() || s_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  bool Digit() const { return pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9'; }
  void Digits() {
    while (Digit()) ++pos_;
  }
  // An integer part as JSON has it: 0, or digits not starting with 0.
  bool IntegerPart() {
    if (!Digit()) return false;
    if (s_[pos_] == '0')
      ++pos_;
    else
      Digits();
    return true;
  }

  bool Key(std::string_view& key) {
    if (!Take('"')) return false;
    const std::size_t start = pos_;
    while (pos_ < s_.size() && s_[pos_] != '"') {
      if (s_[pos_] == '\\' || static_cast<unsigned char>(s_[pos_]) < 0x20) return false;
      ++pos_;
    }
    if (pos_ >= s_.size()) return false;
    key = s_.substr(start, pos_ - start);
    ++pos_;
    return true;
  }

  // A JSON number converted as the general reader converts it to float: an integer through a
  // 64-bit integer, any other through a double.
  bool Number(float& out) {
    SkipSpace();
    const std::size_t start = pos_;
    if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
    if (!IntegerPart()) return false;
    bool integer = true;
    if (pos_ < s_.size() && s_[pos_] == '.') {
      integer = false;
      ++pos_;
      if (!Digit()) return false;
      Digits();
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      integer = false;
      ++pos_;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      if (!Digit()) return false;
      Digits();
    }
    const char* first = s_.data() + start;
    const char* last = s_.data() + pos_;
    if (integer) {
      std::int64_t v = 0;
      const auto r = platform::FromChars(first, last, v);
      if (pos_ - start > 18 || r.ec != std::errc() || r.ptr != last) return false;
      out = static_cast<float>(v);
      return true;
    }
    double v = 0;
    const auto r = platform::FromChars(first, last, v);
    if (r.ec != std::errc() || r.ptr != last) return false;
    out = static_cast<float>(v);
    return true;
  }

  template <class Emit>
  bool Tuples(std::size_t n, Emit emit) {
    if (!Take('[')) return false;
    if (Take(']')) return true;
    do {
      float v[4] = {0, 0, 0, 0};
      if (!Take('[')) return false;
      for (std::size_t k = 0; k < n; ++k)
        if ((k > 0 && !Take(',')) || !Number(v[k])) return false;
      if (!Take(']')) return false;
      emit(v);
    } while (Take(','));
    return Take(']');
  }

  bool Indices(std::vector<std::uint64_t>& out) {
    if (!Take('[')) return false;
    if (Take(']')) return true;
    do {
      SkipSpace();
      const std::size_t start = pos_;
      if (!IntegerPart()) return false;
      // A fraction or an exponent makes the general reader's number a float, which it refuses.
      if (pos_ < s_.size() && (s_[pos_] == '.' || s_[pos_] == 'e' || s_[pos_] == 'E')) return false;
      std::uint64_t v = 0;
      const auto r = platform::FromChars(s_.data() + start, s_.data() + pos_, v);
      if (pos_ - start > 18 || r.ec != std::errc()) return false;
      out.push_back(v);
    } while (Take(','));
    return Take(']');
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

}  // namespace

std::size_t Mesh::boneCount() const {
  std::size_t n = 0;
  for (std::size_t i = 0; i < boneIndices.size() && i < boneWeights.size(); ++i)
    for (int k = 0; k < 4; ++k)
      if (boneWeights[i][k] > 0) n = std::max<std::size_t>(n, boneIndices[i][k] + 1u);
  return n;
}

std::shared_ptr<Mesh> Mesh::Parse(std::string_view text, std::string& error) {
  {
    auto plain = std::make_shared<Mesh>();
    std::vector<glm::u16vec4> boneIndices;
    if (PlainMeshReader(text).Read(*plain, boneIndices))
      return FinishMesh(std::move(plain), boneIndices, error);
  }
  using Json = nlohmann::json;
  const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = doc.is_discarded() ? "not valid JSON" : "expected a JSON object";
    return nullptr;
  }
  if (auto b = doc.find("builtin"); b != doc.end()) {
    auto m = b->is_string() ? Builtin(b->get<std::string>()) : nullptr;
    if (!m)
      error =
          "\"builtin\" names no built-in mesh (Cube, Sphere, Capsule, Cylinder, Cone, Torus, Plane, Quad)";
    return m;
  }
  auto m = std::make_shared<Mesh>();
  std::vector<glm::u16vec4> boneIndices;  // checked against the weights once both are read
  // Reads an array of fixed-size number tuples; false (with `error`) on any bad entry.
  auto tuples = [&](const char* key, std::size_t n, auto emit) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;
    if (!it->is_array()) return error = std::string("\"") + key + "\" expects an array", false;
    for (std::size_t i = 0; i < it->size(); ++i) {
      const Json& e = (*it)[i];
      if (!e.is_array() || e.size() != n)
        return error = std::string("\"") + key + "\"[" + std::to_string(i) + "] expects " +
                       std::to_string(n) + " numbers",
               false;
      float v[4] = {0, 0, 0, 0};
      for (std::size_t k = 0; k < n; ++k) {
        if (!e[k].is_number())
          return error = std::string("\"") + key + "\"[" + std::to_string(i) + "] expects numbers", false;
        v[k] = e[k].get<float>();
      }
      emit(v);
    }
    return true;
  };
  if (!tuples("positions", 3, [&](const float* v) { m->positions.emplace_back(v[0], v[1], v[2]); }) ||
      !tuples("normals", 3, [&](const float* v) { m->normals.emplace_back(v[0], v[1], v[2]); }) ||
      !tuples("uvs", 2, [&](const float* v) { m->uvs.emplace_back(v[0], v[1]); }) ||
      !tuples("subMeshes", 2, [&](const float* v) { m->subMeshes.push_back(SubMeshOf(v)); }) ||
      !tuples("boneIndices", 4, [&](const float* v) { boneIndices.push_back(BoneIndexOf(v)); }) ||
      !tuples("boneWeights", 4, [&](const float* v) { m->boneWeights.emplace_back(v[0], v[1], v[2], v[3]); }))
    return nullptr;
  auto idx = doc.find("indices");
  if (idx == doc.end() || !idx->is_array() || idx->size() % 3 != 0) {
    error = "\"indices\" expects an array of vertex indices, three a triangle";
    return nullptr;
  }
  for (const Json& i : *idx) {
    if (!i.is_number_unsigned() || i.get<std::uint64_t>() >= m->positions.size()) {
      error = "\"indices\" holds an index that names no vertex";
      return nullptr;
    }
    m->indices.push_back(static_cast<std::uint32_t>(i.get<std::uint64_t>()));
  }
  return FinishMesh(std::move(m), boneIndices, error);
}

}  // namespace platform
