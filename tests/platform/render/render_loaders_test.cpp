/*
 * These tests write small content folders to disk and load them back by resource path, so file
 * parsing, references between files and component creation are exercised together.
 * RegisterRenderComponents() runs first in each test, before anything is loaded. For broken files
 * the same fault is sought twice: in the result of CheckContent and in the log of a run-time load,
 * which must return null.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/content/content_check.h"
#include "platform/content/content_fixture.h"
#include "platform/content/resources.h"
#include "platform/core/scene.h"
#include "platform/render/font_file.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_module.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

using namespace platform;

namespace {
// One red pixel on the left and one blue on the right, in a row of 8 bytes. The picture is wide
// enough for a sprite to cut out half of it.
std::string Png2x1() {
  const unsigned char rgba[8] = {255, 0, 0, 255, 0, 0, 255, 255};
  std::string out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        // The size is passed along because PNG data contains zero bytes, at which a plain C string
        // would end.
        static_cast<std::string*>(ctx)->append(static_cast<char*>(data), size);
      },
      &out, 2, 1, 4, rgba, 8);
  return out;
}
}  // namespace

TEST(RenderLoaders, ContentNamesMaterialsTexturesSpritesAndMeshesByPath) {
  RegisterRenderComponents();
  testing_support::TestWorld world;
  content_test::ContentDir dir;
  dir.Write("Resources/Textures/Stripe.png", Png2x1());
  dir.Write("Resources/Materials/Ground.mat",
            R"({"color": [0, 1, 0, 1], "mainTexture": "Textures/Stripe", "mainTextureScale": [10, 4]})");
  dir.Write("Resources/Sprites/Flag.sprite",
            R"({"texture": "Textures/Stripe", "rect": [1, 0, 1, 1], "border": [0, 0, 0, 0]})");
  dir.Write("Resources/Meshes/Cube.mesh", R"({"builtin": "Cube"})");
  dir.Write("Resources/Meshes/Tri.mesh", R"({"positions": [[0,0,0],[0,1,0],[1,0,0]], "indices": [0, 1, 2]})");
  // One position but indices up to 2, so the mesh has to be refused and the file named in the log.
  dir.Write("Resources/Meshes/Bad.mesh", R"({"positions": [[0,0,0]], "indices": [0, 1, 2]})");
  // Values starting with "@" are resource paths, written without a file extension, and become the
  // loaded objects when the prefab is instantiated.
  dir.Write("Resources/Floor.json", R"({"name": "Floor", "components": [
      {"type": "MeshRenderer", "mesh": "@Meshes/Cube", "materials": ["@Materials/Ground"], "castShadow": true},
      {"type": "SpriteRenderer", "sprite": "@Sprites/Flag"}]})");

  auto tex = Resources::Load<Texture>("Textures/Stripe");
  ASSERT_NE(tex, nullptr);
  EXPECT_EQ(tex->width(), 2);
  auto mat = Resources::Load<Material>("Materials/Ground");
  ASSERT_NE(mat, nullptr);
  EXPECT_EQ(mat->mainTexture(), tex.get()) << "the material shares the cached texture";
  EXPECT_EQ(mat->mainTextureScale(), Vec2(10, 4));
  // Pointers are compared: a file that names a built-in shape gives the shared mesh itself, not a
  // copy of it.
  EXPECT_EQ(Resources::Load<Mesh>("Meshes/Cube"), Mesh::Builtin("Cube"));
  auto tri = Resources::Load<Mesh>("Meshes/Tri");
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->normals.size(), 3u) << "normals computed when the file has none";
  EXPECT_EQ(Resources::Load<Mesh>("Meshes/Bad"), nullptr);
  EXPECT_TRUE(world.Logged("Meshes/Bad.mesh"));
  // The same path was loaded as a Texture above. Asked for as a Sprite, a picture with no sprite
  // file gives a sprite on that same cached texture.
  auto whole = Resources::Load<Sprite>("Textures/Stripe");
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->texture.Get(), tex.get());
  auto flag = Resources::Load<Sprite>("Sprites/Flag");
  ASSERT_NE(flag, nullptr);
  // The rect starts at pixel 1 of 2 and is 1 wide, so u runs from 0.5 to 1, and v covers the full
  // height.
  EXPECT_EQ(flag->UvRect(), Vec4(0.5f, 0, 1, 1));

  SceneObject* floor = Resources::Instantiate("Floor", world.scene());
  ASSERT_NE(floor, nullptr);
  auto* mr = floor->GetComponent<MeshRenderer>();
  ASSERT_NE(mr, nullptr);
  // The prefab's references must lead to the very objects loaded above, which shows that loading
  // by path and through "@" share one cache.
  EXPECT_EQ(mr->mesh.Get(), Mesh::Builtin("Cube").get());
  EXPECT_EQ(mr->sharedMaterial(), mat.get());
  EXPECT_TRUE(mr->castShadow);
  EXPECT_EQ(floor->GetComponent<SpriteRenderer>()->sprite.Get(), flag.get());
}

TEST(RenderLoaders, BuiltinMeshFilesShipWithTheGame) {
  RegisterRenderComponents();
  testing_support::TestWorld world;
  Resources::SetContentRoot(std::filesystem::path(STRANDSAUR_SOURCE_DIR) / "content");
  // Every built-in name needs a mesh file of the same name in the content folder, so adding a
  // shape without its file fails here.
  for (std::string_view name : Mesh::BuiltinNames())
    EXPECT_EQ(Resources::Load<Mesh>("Meshes/" + std::string(name)), Mesh::Builtin(name)) << name;
}

// A sprite file whose values have the wrong type is a content error at the value, for the
// checker and at run time alike; nothing throws.
TEST(RenderLoaders, SpriteSettingsOfTheWrongTypeAreContentErrorsAtTheirPlace) {
  RegisterRenderComponents();
  struct Case {
    const char* settings;
    const char* error;
  };
  // The expected text begins with the path of the faulty value inside the file, counting array
  // entries from 0, so /rect/2 is the third number. In the last case the document itself is at
  // fault and there is no path.
  const Case cases[] = {
      {R"({"texture": 3})", "/texture: expected a texture's resource path, got 3"},
      {R"({"texture": ["Textures/Stripe"]})",
       "/texture: expected a texture's resource path, got an array of 1"},
      {R"({"texture": "Textures/Stripe", "rect": [0, 0, "w", 1]})", "/rect/2: expected a number, got \"w\""},
      {R"({"texture": "Textures/Stripe", "pivot": 0.5})", "/pivot: expected an array of 2 numbers, got 0.5"},
      {R"({"texture": "Textures/Stripe", "border": {"left": 1}})",
       "/border: expected an array of 4 numbers, got an object"},
      {R"({"texture": "Textures/Stripe", "pixelsPerUnit": "many"})",
       "/pixelsPerUnit: expected a number above 0, got \"many\""},
      {R"({"texure": "Textures/Stripe"})",
       "/texure: unknown key \"texure\" of sprite settings (did you mean \"texture\"?)"},
      {R"({"texture": "Textures/Nope"})", "/texture: texture \"Textures/Nope\" not found"},
      {R"([1, 2])", "expected a JSON object of sprite settings, got an array of 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    testing_support::TestWorld world;
    content_test::ContentDir dir;
    // Messages name files starting from the content folder's own name, so that name is put in
    // front.
    const std::string file = dir.root().filename().string() + "/Resources/Sprites/Bad.sprite";
    dir.Write("scenes/Main.json", "[]");
    dir.Write("Resources/Textures/Stripe.png", Png2x1());
    dir.Write("Resources/Sprites/Bad.sprite", c.settings);

    const ContentCheckResult r = CheckContent(dir.root());
    std::vector<std::string> atSprite;
    // Errors of other files are left out, but the comparison below still demands exactly one error
    // for the sprite.
    for (const auto& e : r.errors)
      if (e.file == file) atSprite.push_back(e.ToString());
    EXPECT_EQ(atSprite, std::vector<std::string>{file + ": " + c.error});

    // The run-time load goes over the same file again and must log the same text as the checker
    // reported.
    EXPECT_EQ(Resources::Load<Sprite>("Sprites/Bad"), nullptr);
    EXPECT_TRUE(world.Logged(file + ": " + c.error));
  }
}

// A font file is read as its bytes; a file named .ttf that is no font, or a font cut short (whose
// tables would send the glyph baker past its end), is an error naming it, for the checker and at
// run time alike.
TEST(RenderLoaders, FontFilesAreReadAsTheirBytesAndAFakeOrCutOneIsAnError) {
  RegisterRenderComponents();
  testing_support::TestWorld world;
  content_test::ContentDir dir;
  // The complete error list is compared below, so the scene is an empty array that adds no error
  // of its own.
  dir.Write("scenes/Main.json", "[]");
  std::ifstream shipped(std::string(STRANDSAUR_SOURCE_DIR) + "/content/Resources/Fonts/DejaVuSans-Bold.ttf",
                        std::ios::binary);
  const std::string font{std::istreambuf_iterator<char>(shipped), std::istreambuf_iterator<char>()};
  // A font that could not be opened reads as an empty string; stopping here keeps the later checks
  // from running on nothing.
  ASSERT_GT(font.size(), 1000u);
  dir.Write("Resources/Fonts/Face.ttf", font);
  dir.Write("Resources/Fonts/Fake.ttf", "<html>not a font</html>");
  // The first three tenths keep the start of the file, where the tables are listed, but not all
  // the data that the list points to.
  dir.Write("Resources/Fonts/Cut.ttf", font.substr(0, font.size() * 3 / 10));
  std::vector<std::string> errors;
  for (const auto& e : CheckContent(dir.root()).errors) errors.push_back(e.ToString());
  const std::string folder = dir.root().filename().string();
  // The order counts as well: Cut comes before Fake although it was written after it, and the
  // intact Face adds no entry.
  EXPECT_EQ(errors, (std::vector<std::string>{
                        folder + "/Resources/Fonts/Cut.ttf: the 'glyf' table runs past the end of the file",
                        folder + "/Resources/Fonts/Fake.ttf: not a TrueType font"}));
  auto face = Resources::Load<FontFile>("Fonts/Face");
  ASSERT_TRUE(face);
  EXPECT_EQ(std::string(face->bytes.begin(), face->bytes.end()), font);
  EXPECT_FALSE(Resources::Load<FontFile>("Fonts/Fake"));
  EXPECT_FALSE(Resources::Load<FontFile>("Fonts/Cut"));
  EXPECT_TRUE(world.Logged("Cut.ttf"));
  EXPECT_TRUE(world.Logged("Fake.ttf")) << "one line at run time";
}
