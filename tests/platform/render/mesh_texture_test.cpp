#include <gtest/gtest.h>

#include <cstring>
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
      ASSERT_LT(std::max({a, b, cc}), m->positions.size());
      const Vec3 n = glm::cross(m->positions[b] - m->positions[a], m->positions[cc] - m->positions[a]);
      ASSERT_GT(glm::dot(n, m->normals[a] + m->normals[b] + m->normals[cc]), 0) << "triangle " << t / 3;
      // For the convex shapes the faces also look away from the centre.
      if (c.name != "Torus" && c.name != "Plane" && c.name != "Quad") {
        const Vec3 mid = (m->positions[a] + m->positions[b] + m->positions[cc]) / 3.0f;
        ASSERT_GT(glm::dot(n, mid - centre), 0) << "triangle " << t / 3;
      }
    }
  }
  EXPECT_EQ(Mesh::Builtin("Dodecahedron"), nullptr);
  EXPECT_LT(glm::dot(Mesh::Builtin("Quad")->normals[0], axis::Forward), 0)
      << "a quad faces a camera looking +Z";
}

namespace {
std::vector<std::uint8_t> EncodePng(int w, int h, int channels, const std::vector<std::uint8_t>& topDown) {
  std::vector<std::uint8_t> out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* o = static_cast<std::vector<std::uint8_t>*>(ctx);
        o->insert(o->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
      },
      &out, w, h, channels, topDown.data(), w * channels);
  return out;
}
}  // namespace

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

  const auto v = tex->version();
  tex->SetPixel(1, 1, Color::Black());
  EXPECT_GT(tex->version(), v);

  std::vector<std::uint8_t> truncated(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
  std::vector<std::uint8_t> garbage(64, 0x5a);
  EXPECT_EQ(Texture::Decode(truncated, "Textures/Cut.png"), nullptr);
  EXPECT_EQ(Texture::Decode(garbage, "Textures/Noise.png"), nullptr);
  EXPECT_EQ(Texture::Decode({}, "Textures/Empty.png"), nullptr);
  // A header claiming 100000 pixels across is refused before the decoder reserves memory for it.
  std::vector<std::uint8_t> huge = png;
  huge[17] = 0x01;  // IHDR width 0x0186a0, big-endian
  huge[18] = 0x86;
  huge[19] = 0xa0;
  std::string error;
  EXPECT_EQ(Texture::DecodeOrError(huge, error), nullptr);
  EXPECT_EQ(error, "picture of 100000 x 2 pixels; at most 8192 a side");
  std::vector<std::uint8_t> lying = png;
  lying[8] = 0x7f;  // the IHDR chunk claims two gigabytes
  EXPECT_EQ(Texture::DecodeOrError(lying, error), nullptr);
  EXPECT_EQ(error, "a chunk runs past the end of the file");
  EXPECT_TRUE(world.Logged("Textures/Cut.png"));
  EXPECT_TRUE(world.Logged("Textures/Noise.png"));
  EXPECT_TRUE(world.Logged("Textures/Empty.png"));
}

TEST(Sprite, WholeTextureRectAndUvs) {
  auto tex = std::make_shared<Texture>(200, 100);
  auto s = Sprite::Whole(tex);
  EXPECT_EQ(s->UvRect(), Vec4(0, 0, 1, 1));
  EXPECT_EQ(s->WorldSize(), Vec2(2, 1));
  s->rect = {50, 25, 100, 50};
  EXPECT_EQ(s->UvRect(), Vec4(0.25f, 0.25f, 0.75f, 0.75f));
  EXPECT_FALSE(s->hasBorder());
  s->border = {4, 0, 4, 0};
  EXPECT_TRUE(s->hasBorder());
}
