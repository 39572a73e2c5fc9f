/*
 * Builds sprites from a whole texture or from JSON settings, and converts their pixel rectangle to
 * texture coordinates and world units. Parse checks the keys, resolves the texture, starts from
 * the sprite that Whole makes and then overrides the values the settings name. The first problem
 * ends the parse with nullptr and a message that starts with the place in the document, except for
 * errors in the JSON text itself or a document that is not an object.
 */
#include "platform/render/sprite.h"

#include <algorithm>
#include <vector>

#include "platform/content/json_util.h"

namespace platform {
namespace {
using content_json::Describe;
using content_json::Json;

/// Reads an array of exactly `n` numbers into `out`; on a mismatch sets `error` at `key`.
bool ReadNumbers(const Json& doc, const char* key, float* out, std::size_t n, std::string& error) {
  // An absent key counts as success and leaves out as it was, which is how defaults survive. On a
  // bad element the earlier ones are already written, so the caller must drop the target on
  // failure.
  auto it = doc.find(key);
  if (it == doc.end()) return true;
  const std::string ptr = content_json::Pointer("", key);
  if (!it->is_array() || it->size() != n) {
    error = ptr + ": expected an array of " + std::to_string(n) + " numbers, got " + Describe(*it);
    return false;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const Json& v = (*it)[i];
    if (!v.is_number()) {
      error = content_json::Pointer(ptr, i) + ": expected a number, got " + Describe(v);
      return false;
    }
    out[i] = v.get<float>();
  }
  return true;
}
}  // namespace

Vec4 Sprite::UvRect() const {
  const Texture* t = texture.Get();
  // Without a texture, or with one of zero size, the division below has no meaning, so the full 0
  // to 1 range is returned.
  if (!t || t->width() == 0 || t->height() == 0) return {0, 0, 1, 1};
  const float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
  // On a 64 x 64 texture the rect x 16, y 0, width 16, height 32 gives (0.25, 0, 0.5, 0.5).
  return {rect.x / w, rect.y / h, (rect.x + rect.width) / w, (rect.y + rect.height) / h};
}

Vec2 Sprite::WorldSize() const {
  // A zero or negative scale falls back to 100, so a 50 pixel width becomes 0.5 units.
  const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  return {rect.width / ppu, rect.height / ppu};
}

std::shared_ptr<Sprite> Sprite::Whole(std::shared_ptr<Texture> texture) {
  auto s = std::make_shared<Sprite>();
  if (texture) {
    s->rect = {0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    s->name = texture->name;
    s->path = texture->path;
  }
  // Moved last, because the size, name and path above are read through the same pointer.
  s->texture = AssetRef<Texture>(std::move(texture));
  return s;
}

std::shared_ptr<Sprite> Sprite::Parse(std::string_view text, std::string_view defaultTexture,
                                      const TextureResolver& resolveTexture, std::string& error) {
  static const std::vector<std::string> kKeys = {"texture", "rect", "pivot", "border", "pixelsPerUnit"};
  Json doc;
  if (!content_json::Parse(text, doc, error)) return nullptr;
  if (!doc.is_object()) {
    error = "expected a JSON object of sprite settings, got " + Describe(doc);
    return nullptr;
  }
  // Refusing unknown keys turns a misspelt setting into an error instead of a silent default.
  for (const auto& [key, value] : doc.items()) {
    if (std::find(kKeys.begin(), kKeys.end(), key) != kKeys.end()) continue;
    error = content_json::Pointer("", key) + ": unknown key \"" + key + "\" of sprite settings" +
            content_json::Hint(key, kKeys);
    return nullptr;
  }
  std::string texPath(defaultTexture);
  if (auto it = doc.find("texture"); it != doc.end()) {
    if (!it->is_string()) {
      error = "/texture: expected a texture's resource path, got " + Describe(*it);
      return nullptr;
    }
    texPath = it->get<std::string>();
  }
  auto tex = resolveTexture ? resolveTexture(texPath) : nullptr;
  if (!tex) {
    error = "/texture: texture \"" + texPath + "\" not found";
    return nullptr;
  }
  auto sprite = Whole(std::move(tex));
  // Seeded with the whole picture, so settings without "rect" write the same values back.
  float rect[4] = {sprite->rect.x, sprite->rect.y, sprite->rect.width, sprite->rect.height};
  // Pivot and border are filled in place through their first component, so the array order is x, y
  // and then z, w.
  if (!ReadNumbers(doc, "rect", rect, 4, error) || !ReadNumbers(doc, "pivot", &sprite->pivot.x, 2, error) ||
      !ReadNumbers(doc, "border", &sprite->border.x, 4, error))
    return nullptr;
  sprite->rect = {rect[0], rect[1], rect[2], rect[3]};
  if (auto it = doc.find("pixelsPerUnit"); it != doc.end()) {
    // The test is made on the float, so a number too small for one, such as 1e-60, becomes 0 and
    // is refused too.
    if (!it->is_number() || !(it->get<float>() > 0)) {
      error = "/pixelsPerUnit: expected a number above 0, got " + Describe(*it);
      return nullptr;
    }
    sprite->pixelsPerUnit = it->get<float>();
  }
  return sprite;
}

}  // namespace platform
