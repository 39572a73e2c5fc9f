/*
 * These tests cover the data that drawing starts from: meshes, textures and sprites. Built-in
 * shapes are checked triangle by triangle, and mesh files are parsed twice, directly and through
 * the general JSON reader, and compared bit for bit. Pictures are encoded to PNG in memory,
 * decoded again, then damaged at chosen bytes to see how the decoder refuses them. The bodies of
 * stb_image_write are compiled here, without its stdio functions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "support/test_world.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

using namespace platform;

// For every built-in shape this checks bounds, array sizes, index range and winding.
TEST(Mesh, BuiltinMeshesAreClosedConsistentAndWoundOutwards) {
  struct Case {
    std::string_view name;
    Vec3 min, max;
  } cases[] = {{"Cube", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
               {"Sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
               {"Capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
               {"Cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
               {"Cone", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
               {"Torus", {-0.65f, -0.15f, -0.65f}, {0.65f, 0.15f, 0.65f}},
               {"Plane", {-5, 0, -5}, {5, 0, 5}},
               {"Quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}};
  // The counts must agree, so a new built-in shape fails here until it gets a row with its bounds.
  ASSERT_EQ(Mesh::BuiltinNames().size(), std::size(cases));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    auto m = Mesh::Builtin(c.name);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Mesh::Builtin(c.name), m) << "built-in meshes are shared";
    ASSERT_EQ(m->normals.size(), m->positions.size());
    ASSERT_EQ(m->uvs.size(), m->positions.size());
    ASSERT_FALSE(m->indices.empty());
    ASSERT_EQ(m->indices.size() % 3, 0u);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(m->boundsMin[k], c.min[k], 1e-3f);
      EXPECT_NEAR(m->boundsMax[k], c.max[k], 1e-3f);
    }
    const Vec3 centre = (c.min + c.max) * 0.5f;
    for (std::size_t t = 0; t < m->indices.size(); t += 3) {
      const std::uint32_t a = m->indices[t], b = m->indices[t + 1], cc = m->indices[t + 2];
      // The index check is an ASSERT because the next lines read positions and normals at these
      // indices; carrying on after a failure would read outside the arrays.
      ASSERT_LT(std::max({a, b, cc}), m->positions.size());
      // The cross product points to the side the corner order faces, and its length is twice the
      // area. Its dot product with the summed normals is negative for a reversed triangle and zero
      // for a degenerate one, so both fail.
      const Vec3 n = glm::cross(m->positions[b] - m->positions[a], m->positions[cc] - m->positions[a]);
      ASSERT_GT(glm::dot(n, m->normals[a] + m->normals[b] + m->normals[cc]), 0) << "triangle " << t / 3;
      // For the convex shapes the faces also look away from the centre.
      if (c.name != "Torus" && c.name != "Plane" && c.name != "Quad") {
        // The vector from the centre to the triangle's middle stands for "outwards". That does not
        // work for the torus, whose inner faces look towards the centre, nor for the flat shapes,
        // whose triangles lie in the same plane as it.
        const Vec3 mid = (m->positions[a] + m->positions[b] + m->positions[cc]) / 3.0f;
        ASSERT_GT(glm::dot(n, mid - centre), 0) << "triangle " << t / 3;
      }
    }
  }
  EXPECT_EQ(Mesh::Builtin("Dodecahedron"), nullptr);
  EXPECT_LT(glm::dot(Mesh::Builtin("Quad")->normals[0], axis::kForward), 0)
      << "a quad faces a camera looking +Z";
}

namespace {
// Rows are given top first and tightly packed, so the stride is w * channels bytes.
std::vector<std::uint8_t> EncodePng(int w, int h, int channels, const std::vector<std::uint8_t>& topDown) {
  std::vector<std::uint8_t> out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        // The encoder takes a plain function pointer, so the lambda cannot capture; the output
        // vector travels through ctx instead.
        auto* o = static_cast<std::vector<std::uint8_t>*>(ctx);
        o->insert(o->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
      },
      &out, w, h, channels, topDown.data(), w * channels);
  return out;
}
}  // namespace

namespace {

// The mesh read back through the general JSON reader: a key it does not know sends it there.
std::shared_ptr<platform::Mesh> ParseThroughJson(std::string text, std::string& error) {
  // The extra key goes right after the first brace and ends in a comma, so the object must already
  // hold at least one key, or the result is not valid JSON.
  text.insert(text.find('{') + 1, R"("note": "read in full",)");
  return platform::Mesh::Parse(text, error);
}

// Compares bytes rather than values, so 0 and -0 count as different. The test for empty keeps
// memcmp from being handed a null data pointer.
template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

::testing::AssertionResult SameMesh(const platform::Mesh& a, const platform::Mesh& b) {
  // Each part is paired with its name so that a failure says which array differs. Submesh sizes
  // are compared first because this form of std::equal reads as many entries from b as a has.
  const std::pair<const char*, bool> parts[] = {
      {"positions", SameBits(a.positions, b.positions)},
      {"normals", SameBits(a.normals, b.normals)},
      {"uvs", SameBits(a.uvs, b.uvs)},
      {"indices", SameBits(a.indices, b.indices)},
      {"boneIndices", SameBits(a.boneIndices, b.boneIndices)},
      {"boneWeights", SameBits(a.boneWeights, b.boneWeights)},
      {"subMeshes", a.subMeshes.size() == b.subMeshes.size() &&
                        std::equal(a.subMeshes.begin(), a.subMeshes.end(), b.subMeshes.begin(),
                                   [](const platform::SubMesh& x, const platform::SubMesh& y) {
                                     return x.indexStart == y.indexStart && x.indexCount == y.indexCount;
                                   })}};
  for (const auto& [name, same] : parts)
    if (!same) return ::testing::AssertionFailure() << name << " differ";
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Mesh, ShippedMeshesReadTheSameAsThroughTheGeneralJsonReader) {
  int read = 0;
  const std::filesystem::path root = std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content" / "Resources";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".mesh") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that names a built-in shape is passed over, since this test is about geometry read
    // from the file.
    if (text.find("\"builtin\"") != std::string::npos) continue;
    SCOPED_TRACE(entry.path().string());
    std::string error, jsonError;
    const auto plain = platform::Mesh::Parse(text, error);
    const auto general = ParseThroughJson(text, jsonError);
    // Both results must exist before they are dereferenced below; the message carries the error of
    // either reader.
    ASSERT_TRUE(plain && general) << error << " / " << jsonError;
    EXPECT_TRUE(SameMesh(*plain, *general));
    ++read;
  }
  // Without this count the test would pass with nothing compared if no file matched the extension.
  EXPECT_GT(read, 0) << "no mesh file found under " << root;
}

TEST(Mesh, NumbersInEveryJsonFormReadAsTheGeneralJsonReaderReadsThem) {
  // The list goes to the edges of float: 3.4028235e38 is the largest one, 1e-50 is too small and
  // becomes zero, and 16777217 is the first whole number a float cannot hold. The last entry
  // rounds to 1 when read through a double, but to the next float above 1 when read directly, so
  // both readers must round the same way.
  const char* numbers[] = {"0", "-0", "7", "-12", "0.1", "-0.0", "1e-3", "2.5E+1", "1E2", "3.4028235e38",
                           "1e-50", "123456789012345678", "0.30000000000000004", "16777217",
                           // just above halfway between two floats, but halfway once a double
                           "1.000000059604644775390625000000001"};
  for (const char* n : numbers) {
    SCOPED_TRACE(n);
    // The number is placed before a comma and before a closing bracket, and in both positions and
    // uvs, so its end is found in either setting.
    const std::string text = std::string(R"({"positions": [[)") + n + ", 0, 0], [0, 1, 0], [1, 0, " + n +
                             R"(]], "uvs": [[)" + n + R"(, 1], [0, 0], [1, 1]], "indices": [0, 1, 2]})";
    std::string error, jsonError;
    const auto plain = platform::Mesh::Parse(text, error);
    const auto general = ParseThroughJson(text, jsonError);
    ASSERT_TRUE(plain && general) << error << " / " << jsonError;
    EXPECT_TRUE(SameMesh(*plain, *general));
  }
}

TEST(Mesh, BrokenMeshFilesAreRefusedWithTheirFault) {
  // Indices must be written as plain whole numbers: 0.0 and -0 are refused although both equal
  // zero. A submesh is a start and a count, so [0, 6] runs past a list of three indices.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "not valid JSON"},
      {"[1, 2]", "expected a JSON object"},
      {R"({"positions": [[0,0,0]], "indices": [0, 0, 0]} trailing)", "not valid JSON"},
      {R"({"positions": [[0,0,0], [0,1]], "indices": [0, 0, 0]})", "\"positions\"[1] expects 3 numbers"},
      {R"({"positions": [[0,0,"x"]], "indices": [0, 0, 0]})", "\"positions\"[0] expects numbers"},
      {R"({"positions": 3, "indices": [0, 0, 0]})", "\"positions\" expects an array"},
      {R"({"positions": [[0,0,0]]})", "\"indices\" expects an array of vertex indices, three a triangle"},
      {R"({"positions": [[0,0,0]], "indices": [0, 0, 1]})",
       "\"indices\" holds an index that names no vertex"},
      {R"({"positions": [[0,0,0]], "indices": [0, 0, 0.0]})",
       "\"indices\" holds an index that names no vertex"},
      {R"({"positions": [[0,0,0]], "indices": [0, 0, -0]})",
       "\"indices\" holds an index that names no vertex"},
      {R"({"positions": [[0,0,0]], "indices": [0, 0, 0], "subMeshes": [[0, 6]]})",
       "\"subMeshes\" runs past the indices"},
      {R"({"positions": [[0,0,0]], "uvs": [[0,0],[1,1]], "indices": [0, 0, 0]})",
       "\"uvs\" must have one entry per position"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_EQ(platform::Mesh::Parse(c.text, error), nullptr);
    // The whole message is compared, so rewording an error in the parser means changing this table
    // too.
    EXPECT_EQ(error, c.error);
  }
  // Keys given twice: the general reader keeps the last.
  std::string error;
  const auto twice = platform::Mesh::Parse(
      R"({"positions": [[5,5,5]], "positions": [[1,2,3]], "indices": [0, 0, 0]})", error);
  ASSERT_NE(twice, nullptr) << error;
  ASSERT_EQ(twice->positions.size(), 1u);
  EXPECT_EQ(twice->positions[0], platform::Vec3(1, 2, 3));
}

TEST(Texture, DecodesPngBottomRowFirstAndRejectsBrokenFiles) {
  testing_support::TestWorld world;
  // 2 x 2, top row red and green, bottom row blue and half-transparent white.
  const std::vector<std::uint8_t> rgba{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  auto png = EncodePng(2, 2, 4, rgba);
  auto tex = Texture::Decode(png, "Textures/Test.png");
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width(), 2);
  EXPECT_EQ(tex->height(), 2);
  EXPECT_EQ(tex->GetPixel(0, 0), Color(0, 0, 1, 1)) << "row 0 is the bottom row";
  EXPECT_EQ(tex->GetPixel(0, 1), Color(1, 0, 0, 1));
  EXPECT_NEAR(tex->GetPixel(1, 0).a, 128 / 255.0f, 1e-6f);

  // Grey without alpha comes out as opaque RGBA.
  auto grey = Texture::Decode(EncodePng(1, 1, 1, {100}), "Textures/Grey.png");
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(grey->pixels(), (std::vector<std::uint8_t>{100, 100, 100, 255}));

  // Writing a pixel must raise the version, by which a user of the texture can tell that its copy
  // is out of date.
  const auto v = tex->version();
  tex->SetPixel(1, 1, Color::Black());
  EXPECT_GT(tex->version(), v);

  // The first half still has a valid signature and header, while the garbage has neither, so the
  // two fail at different stages.
  std::vector<std::uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  std::vector<std::uint8_t> garbage(64, 0x5a);
  EXPECT_EQ(Texture::Decode(truncated, "Textures/Cut.png"), nullptr);
  EXPECT_EQ(Texture::Decode(garbage, "Textures/Noise.png"), nullptr);
  EXPECT_EQ(Texture::Decode({}, "Textures/Empty.png"), nullptr);
  // A header claiming 100000 pixels across is refused before the decoder reserves memory for it.
  std::vector<std::uint8_t> huge = png;
  // A PNG starts with 8 signature bytes, then a chunk's 4-byte length and 4-byte type, which puts
  // the width at bytes 16 to 19. Byte 16 is already 0. The chunk's checksum is not updated, so the
  // size has to be reported regardless of it.
  huge[17] = 0x01;  // IHDR width 0x0186a0, big-endian
  huge[18] = 0x86;
  huge[19] = 0xa0;
  std::string error;
  EXPECT_EQ(Texture::DecodeOrError(huge, error), nullptr);
  EXPECT_EQ(error, "picture of 100000 x 2 pixels; at most 8192 a side");
  std::vector<std::uint8_t> lying = png;
  // Byte 8 is the highest byte of the first chunk's length, turning 13 into 0x7f00000d.
  lying[8] = 0x7f;  // the IHDR chunk claims two gigabytes
  EXPECT_EQ(Texture::DecodeOrError(lying, error), nullptr);
  EXPECT_EQ(error, "a chunk runs past the end of the file");
  // Decode() logs a failure under the name it was given, whereas DecodeOrError() hands the text
  // back to the caller.
  EXPECT_TRUE(world.Logged("Textures/Cut.png"));
  EXPECT_TRUE(world.Logged("Textures/Noise.png"));
  EXPECT_TRUE(world.Logged("Textures/Empty.png"));
}

TEST(Sprite, WholeTextureRectAndUvs) {
  auto tex = std::make_shared<Texture>(200, 100);
  auto s = Sprite::Whole(tex);
  EXPECT_EQ(s->UvRect(), Vec4(0, 0, 1, 1));
  // 200 x 100 pixels come out as 2 x 1 units, so the default is 100 pixels to a unit.
  EXPECT_EQ(s->WorldSize(), Vec2(2, 1));
  s->rect = {50, 25, 100, 50};
  // The rect is x, y, width and height, but the result holds two corners: 50 / 200 and 25 / 100,
  // then (50 + 100) / 200 and (25 + 50) / 100.
  EXPECT_EQ(s->UvRect(), Vec4(0.25f, 0.25f, 0.75f, 0.75f));
  EXPECT_FALSE(s->hasBorder());
  s->border = {4, 0, 4, 0};
  EXPECT_TRUE(s->hasBorder());
}
