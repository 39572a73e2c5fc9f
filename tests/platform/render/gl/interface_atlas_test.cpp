/*
 * Checks that interface batches with different pictures can be drawn from one shared texture
 * without changing what appears on screen. Gradient makes pictures whose pixels name their own
 * position, Batch wraps one in a single quad, and Pack then rewrites the layers in place, giving
 * batches the atlas texture and new coordinates. Under reads the atlas back, so the results are
 * compared as pixels and no test depends on where a picture was placed. The last test keeps one
 * atlas over several frames, because its build count carries over from call to call.
 */
#include "platform/render/gl/interface_atlas.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace platform;
using namespace platform::gl;

namespace {

// A picture whose every pixel tells where it is: red = x, green = y.
std::shared_ptr<Texture> Gradient(int w, int h) {
  auto t = std::make_shared<Texture>(w, h);
  // One step in x or y changes a channel by 1/255, about 0.0039, so the 1e-3 tolerance used below
  // catches a read that is a single pixel off.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel(x, y, {x / 255.0f, y / 255.0f, 0.5f, 1});
  return t;
}

StripBatch Batch(std::shared_ptr<const Texture> texture, Vec4 uv = {0, 0, 1, 1}) {
  StripBatch b;
  b.texture = std::move(texture);
  // The state is the same for each batch, so only the texture or the coordinates can keep two of
  // them apart.
  b.state = {Blend::SrcAlpha, Blend::OneMinusSrcAlpha, false, false, false, 3000};
  AppendQuad(b, {0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, uv, Color::White());
  return b;
}

/// The atlas's pixel under texture coordinate `uv`.
Color Under(const Texture& atlas, Vec2 uv) {
  // The cast truncates, so a coordinate of exactly 1 would name the column or row just past the
  // last; callers pass points inside a picture.
  return atlas.GetPixel(static_cast<int>(uv.x * static_cast<float>(atlas.width())),
                        static_cast<int>(uv.y * static_cast<float>(atlas.height())));
}

TEST(InterfaceAtlas, AlternatingTexturesDrawAsOneBatchThatShowsTheSamePixels) {
  const auto a = Gradient(40, 20), b = Gradient(16, 64);
  std::vector<UiLayer> layers(1);
  // Sprite, glyphs, sprite, plain white, sprite: five batches before.
  for (const auto& t : {a, b, a, std::shared_ptr<Texture>(), b})
    layers[0].batches.push_back(Batch(t, {0.25f, 0.5f, 0.75f, 1}));
  // Copied first, since Pack overwrites the textures and coordinates that the loop below compares
  // against.
  const std::vector<StripBatch> before = layers[0].batches;
  InterfaceAtlas atlas;
  atlas.Pack(layers);
  ASSERT_EQ(layers[0].batches.size(), 1u);
  ASSERT_TRUE(atlas.texture());
  EXPECT_EQ(layers[0].batches[0].texture, atlas.texture());
  ASSERT_EQ(layers[0].batches[0].vertices.size(), before.size() * 6) << "every quad kept, in order";
  // Each vertex, moved a little inside its quad so that it names a pixel of the picture, shows
  // in the atlas what it showed in its own texture.
  for (std::size_t q = 0; q < before.size(); ++q) {
    // A batch without a texture stands for plain white.
    const Texture& own = before[q].texture ? *before[q].texture : *Texture::White();
    for (std::size_t k = 0; k < 6; ++k) {
      const Vec2 centre{0.5f, 0.75f};
      const Vec2 was = before[q].vertices[k].uv, now = layers[0].batches[0].vertices[q * 6 + k].uv;
      // A corner at v = 1 in the 64-high picture would read row 64, past the last; a tenth of the
      // way to the centre gives 0.975, row 62.
      const Vec2 inside = was + (centre - was) * 0.1f;
      // The same step in the atlas, scaled by the picture's share of it.
      const Vec2 scale{static_cast<float>(own.width()) / static_cast<float>(atlas.texture()->width()),
                       static_cast<float>(own.height()) / static_cast<float>(atlas.texture()->height())};
      const Vec2 inAtlas = now + (inside - was) * scale;
      const Color expected = own.GetPixel(static_cast<int>(inside.x * static_cast<float>(own.width())),
                                          static_cast<int>(inside.y * static_cast<float>(own.height())));
      const Color got = Under(*atlas.texture(), inAtlas);
      EXPECT_NEAR(got.r, expected.r, 1e-3f) << "quad " << q << " vertex " << k;
      EXPECT_NEAR(got.g, expected.g, 1e-3f) << "quad " << q << " vertex " << k;
      EXPECT_NEAR(got.b, expected.b, 1e-3f) << "quad " << q << " vertex " << k;
    }
  }
}

TEST(InterfaceAtlas, PicturesThatCannotShareKeepTheirOwnTexture) {
  const auto shared = Gradient(8, 8);
  const auto point = Gradient(8, 8);
  point->filterMode = FilterMode::Point;
  const auto huge = Gradient(InterfaceAtlas::kMaxSide, 4);
  struct Case {
    const char* what;
    std::shared_ptr<const Texture> texture;
    Vec4 uv;
  };
  // The repeated case uses the same picture as its neighbours, so there only its u range up to 3
  // can keep it out.
  const Case cases[] = {
      {"point-filtered", point, {0, 0, 1, 1}},
      {"repeated", shared, {0, 0, 3, 1}},
      {"wider than the atlas with its edges", huge, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    std::vector<UiLayer> layers(1);
    layers[0].batches = {Batch(shared), Batch(c.texture, c.uv), Batch(shared)};
    InterfaceAtlas atlas;
    atlas.Pack(layers);
    // The outer two share the atlas yet must not merge across the middle one, or the drawing order
    // would change.
    ASSERT_EQ(layers[0].batches.size(), 3u) << c.what;
    EXPECT_EQ(layers[0].batches[0].texture, atlas.texture()) << c.what;
    EXPECT_EQ(layers[0].batches[1].texture, c.texture) << c.what;
    EXPECT_EQ(layers[0].batches[1].vertices[0].uv, Batch(c.texture, c.uv).vertices[0].uv) << c.what;
    EXPECT_EQ(layers[0].batches[2].texture, atlas.texture()) << c.what;
  }
}

TEST(InterfaceAtlas, IsMadeAgainOnlyForANewOrChangedPicture) {
  const auto a = Gradient(8, 8), b = Gradient(8, 8);
  InterfaceAtlas atlas;
  auto frame = [&](std::vector<std::shared_ptr<Texture>> textures) {
    std::vector<UiLayer> layers(2);
    // Textures alternate between the two layers: {a, b} puts a in the first and b in the second.
    for (std::size_t i = 0; i < textures.size(); ++i) layers[i % 2].batches.push_back(Batch(textures[i]));
    atlas.Pack(layers);
    return layers;
  };
  frame({a, b});
  EXPECT_EQ(atlas.builds(), 1) << "once for a frame's every layer";
  frame({a, b});
  frame({b});
  EXPECT_EQ(atlas.builds(), 1) << "the same pictures again";
  a->SetPixel(0, 0, Color::White());
  frame({a});
  EXPECT_EQ(atlas.builds(), 2) << "a changed picture";
  // The first vertex sits on the corner of pixel (0, 0), whose red was 0 before the change; the
  // small nudge keeps rounding from picking the pixel before it.
  EXPECT_NEAR(Under(*atlas.texture(), frame({a})[0].batches[0].vertices[0].uv + Vec2(1e-4f)).r, 1, 1e-3f)
      << "its new pixels are in the atlas";
  const auto c = Gradient(4, 4);
  frame({c});
  EXPECT_EQ(atlas.builds(), 3) << "a new picture";
}

}  // namespace
