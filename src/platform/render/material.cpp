/*
 * Keeps a material's colours, numbers, textures, keywords and tags in name-keyed containers,
 * answers lookups with a default when a name is unset, and builds materials from JSON text.
 * Setters end in Touch(), which moves the version on so that a reader comparing versions sees the
 * change; the keyword setters do so only when the set really changes. Parse fills a fresh material
 * mostly by writing the members directly, with ReadNumbers, ReadColor and ReadVec2 checking each
 * value's shape before it is stored.
 */
#include "platform/render/material.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace platform {

// "_Color" is stored here rather than left to GetColor's fallback, so HasProperty("_Color") is
// true and colors() lists it from the start.
Material::Material() {
  colors_["_Color"] = Color::White();
}

Material::Material(std::string shader) : Material() {
  shader_ = std::move(shader);
}

// The copy constructor brings the source's version along, so it is set back to 1: the copy counts
// its own changes from there.
std::shared_ptr<Material> Material::Clone() const {
  auto copy = std::make_shared<Material>(*this);
  copy->name = name + " (Instance)";
  copy->version_ = 1;
  return copy;
}

void Material::SetShader(std::string shader) {
  shader_ = std::move(shader);
  Touch();
}

Color Material::GetColor(std::string_view name) const {
  if (auto it = colors_.find(name); it != colors_.end()) return it->second;
  return name == "_EmissionColor" ? Color::Black() : Color::White();
}

void Material::SetColor(std::string_view name, const Color& c) {
  colors_.insert_or_assign(std::string(name), c);
  Touch();
}

float Material::GetFloat(std::string_view name, float fallback) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? fallback : it->second;
}

void Material::SetFloat(std::string_view name, float value) {
  floats_.insert_or_assign(std::string(name), value);
  Touch();
}

// Numbers are stored as floats, so the value is rounded, not cut off: 2.9999 gives 3, where a
// plain cast would give 2.
int Material::GetInt(std::string_view name, int fallback) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? fallback : static_cast<int>(std::lround(it->second));
}

// A texture slot counts even when it holds no texture, for example after only SetTextureScale was
// called for that name.
bool Material::HasProperty(std::string_view name) const {
  return colors_.contains(name) || floats_.contains(name) || textures_.contains(name);
}

Texture* Material::GetTexture(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second.texture.Get();
}

std::shared_ptr<Texture> Material::GetTextureShared(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second.texture.Shared();
}

// Only the texture of the slot is replaced; a scale or offset set earlier stays. A null texture
// empties the slot but does not remove it.
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
  textures_[std::string(name)].texture = AssetRef<Texture>(std::move(t));
  Touch();
}

Vec2 Material::GetTextureScale(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? Vec2(1, 1) : it->second.scale;
}

// Creates the slot if needed, so scale and offset may be set before the texture.
void Material::SetTextureScale(std::string_view name, const Vec2& s) {
  textures_[std::string(name)].scale = s;
  Touch();
}

Vec2 Material::GetTextureOffset(std::string_view name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? Vec2(0, 0) : it->second.offset;
}

void Material::SetTextureOffset(std::string_view name, const Vec2& o) {
  textures_[std::string(name)].offset = o;
  Touch();
}

void Material::EnableKeyword(std::string_view keyword) {
  if (keywords_.emplace(keyword).second) Touch();
}

void Material::DisableKeyword(std::string_view keyword) {
  if (auto it = keywords_.find(keyword); it != keywords_.end()) {
    keywords_.erase(it);
    Touch();
  }
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return keywords_.contains(keyword);
}

// Anything below -1 becomes -1, so EffectiveRenderQueue has a single value to test for "not set".
void Material::SetRenderQueue(int queue) {
  renderQueue_ = queue < render_queue::kFromShader ? render_queue::kFromShader : queue;
  Touch();
}

int Material::EffectiveRenderQueue() const {
  if (renderQueue_ != render_queue::kFromShader) return renderQueue_;
  // The shader's queue is judged from its name, case-sensitively: "Sprites/Default" matches by
  // prefix and gives 3000, "Custom/Transparent" matches anywhere in the name, and "Standard" falls
  // through to 2000.
  const std::string_view s = shader_;
  const bool blended = s.starts_with("Particles") || s.starts_with("Sprites") || s.starts_with("UI") ||
                       s.find("Transparent") != std::string_view::npos;
  if (blended) return render_queue::kTransparent;
  return render_queue::kGeometry;
}

void Material::SetOverrideTag(std::string_view tag, std::string_view value) {
  if (value.empty()) {
    if (auto it = tags_.find(tag); it != tags_.end()) tags_.erase(it);
  } else {
    tags_.insert_or_assign(std::string(tag), std::string(value));
  }
  Touch();
}

std::string Material::GetTag(std::string_view tag) const {
  auto it = tags_.find(tag);
  return it == tags_.end() ? std::string() : it->second;
}

// A keyword is enough by itself: "Standard" with "_ALPHABLEND_ON" is transparent although its
// effective queue stays 2000.
bool Material::IsTransparent() const {
  return EffectiveRenderQueue() >= render_queue::kTransparent || IsKeywordEnabled("_ALPHABLEND_ON") ||
         IsKeywordEnabled("_ALPHAPREMULTIPLY_ON");
}

// ---- the material file --------------------------------------------------------------------

namespace {
using Json = nlohmann::json;

// `out` must have room for maxCount floats. Entries past the array's length keep what the caller
// put there, and a failure midway leaves `out` partly written, so callers pass a local array.
bool ReadNumbers(const Json& j, float* out, std::size_t minCount, std::size_t maxCount) {
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

bool ReadColor(const Json& j, Color& c) {
  if (j.is_string()) return ParseHexColor(j.get_ref<const std::string&>(), c);
  // The preset 1 is the alpha of a three-number colour: [1, 0, 0] reads as opaque red.
  float v[4] = {0, 0, 0, 1};
  if (!ReadNumbers(j, v, 3, 4)) return false;
  c = {v[0], v[1], v[2], v[3]};
  return true;
}

bool ReadVec2(const Json& j, Vec2& out) {
  float v[2] = {0, 0};
  if (!ReadNumbers(j, v, 2, 2)) return false;
  out = {v[0], v[1]};
  return true;
}
}  // namespace

std::shared_ptr<Material> Material::Parse(std::string_view text, std::string_view file,
                                          const TextureResolver& resolveTexture, std::string& error) {
  // The final false turns exceptions off; broken text comes back as a discarded value, tested
  // next.
  Json root = Json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    error = root.is_discarded() ? "not valid JSON" : "expected a JSON object of material settings";
    return nullptr;
  }
  auto m = std::make_shared<Material>();
  auto bad = [&](std::string_view key, std::string_view expected) {
    LogLine("Material ", file, ": key \"", key, "\" expects ", expected, "; skipped");
  };
  auto texture = [&](std::string_view key, const Json& j, std::string_view slot) {
    if (j.is_null()) return;
    if (!j.is_string()) return bad(key, "a resource path");
    // An empty resolver is never called; each path then counts as not found.
    auto t = resolveTexture ? resolveTexture(j.get<std::string>()) : nullptr;
    if (!t)
      LogLine("Material ", file, ": key \"", key, "\": texture \"", j.get<std::string>(), "\" not found");
    // A texture that was not found still gets its slot, holding null. SetTexture also moves the
    // version, so a parsed material may start above 1.
    m->SetTexture(slot, std::move(t));
  };

  // The JSON object iterates in sorted key order, not file order, which settles overlaps: "colors"
  // comes after "color" and can override "_Color", "ints" overrides "floats", and "textures"
  // overrides "mainTexture".
  for (const auto& [key, value] : root.items()) {
    if (key == "shader") {
      if (value.is_string())
        m->shader_ = value.get<std::string>();
      else
        bad(key, "a string");
    } else if (key == "color" || key == "emissionColor") {
      Color c;
      if (ReadColor(value, c))
        m->colors_[key == "color" ? "_Color" : "_EmissionColor"] = c;
      else
        bad(key, "[r, g, b], [r, g, b, a], \"#RRGGBB\" or \"#RRGGBBAA\"");
    } else if (key == "mainTexture") {
      texture(key, value, "_MainTex");
    } else if (key == "mainTextureScale" || key == "mainTextureOffset") {
      Vec2 v;
      if (!ReadVec2(value, v))
        bad(key, "[x, y]");
      else if (key == "mainTextureScale")
        m->textures_["_MainTex"].scale = v;
      else
        m->textures_["_MainTex"].offset = v;
    } else if (key == "colors") {
      if (!value.is_object())
        bad(key, "an object of colours");
      else
        for (const auto& [n, cj] : value.items()) {
          Color c;
          if (ReadColor(cj, c))
            m->colors_[n] = c;
          else
            bad(key + "." + n, "[r, g, b] or [r, g, b, a]");
        }
    } else if (key == "floats" || key == "ints") {
      if (!value.is_object())
        bad(key, "an object of numbers");
      else
        for (const auto& [n, nj] : value.items()) {
          // Both keys share this branch, so a fraction under "ints" is kept: 1.5 is stored as it
          // is and GetInt later gives 2.
          if (nj.is_number())
            m->floats_[n] = nj.get<float>();
          else
            bad(key + "." + n, "a number");
        }
    } else if (key == "textures") {
      if (!value.is_object())
        bad(key, "an object of resource paths");
      else
        for (const auto& [n, tj] : value.items()) texture(key + "." + n, tj, n);
    } else if (key == "keywords") {
      if (!value.is_array())
        bad(key, "an array of strings");
      else
        for (const auto& kj : value) {
          // Entries are judged one by one; a bad one is logged and the other keywords still count.
          if (kj.is_string())
            m->keywords_.insert(kj.get<std::string>());
          else
            bad(key, "an array of strings");
        }
    } else if (key == "renderQueue") {
      // A number written with a fraction, even 3000.0, is not an integer to the JSON reader and is
      // refused.
      if (value.is_number_integer())
        m->renderQueue_ = std::max(value.get<int>(), render_queue::kFromShader);
      else
        bad(key, "an integer");
    } else if (key == "tags") {
      if (!value.is_object())
        bad(key, "an object of strings");
      else
        for (const auto& [n, sj] : value.items()) {
          if (sj.is_string()) {
            // Empty values are not stored, in line with SetOverrideTag, where an empty value means
            // no tag.
            if (!sj.get<std::string>().empty()) m->tags_[n] = sj.get<std::string>();
          } else {
            bad(key + "." + n, "a string");
          }
        }
    } else {
      LogLine("Material ", file, ": unknown key \"", key, "\"; skipped");
    }
  }
  return m;
}

}  // namespace platform
