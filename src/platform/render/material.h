#pragma once
// Material: how a surface is drawn. A shader name plus named properties, the way shaders read
// them: colours ("_Color", "_EmissionColor"), numbers ("_SrcBlend", "_DstBlend", "_ZWrite",
// "_Mode", "_Glossiness"), textures with scale and offset ("_MainTex"), keywords ("_EMISSION",
// "_ALPHABLEND_ON"), a render queue and override tags ("RenderType").
//
// Blend factors use the engine's numbering (BlendFactor below). Render queue -1 means the
// shader's own queue; 3000 and above draw after the opaque geometry, back to front.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/asset.h"
#include "platform/core/math.h"
#include "platform/render/texture.h"

namespace platform {

/// Blend factor numbers as stored in "_SrcBlend" / "_DstBlend".
enum class BlendFactor : std::int32_t {
  Zero = 0,
  One = 1,
  DstColor = 2,
  SrcColor = 3,
  OneMinusDstColor = 4,
  SrcAlpha = 5,
  OneMinusSrcColor = 6,
  DstAlpha = 7,
  OneMinusDstAlpha = 8,
  SrcAlphaSaturate = 9,
  OneMinusSrcAlpha = 10,
};

namespace render_queue {
inline constexpr int kFromShader = -1;
inline constexpr int kBackground = 1000;
inline constexpr int kGeometry = 2000;
inline constexpr int kAlphaTest = 2450;
inline constexpr int kTransparent = 3000;
inline constexpr int kOverlay = 4000;
}  // namespace render_queue

class Material : public Asset {
 public:
  static constexpr const char* kTypeName = "Material";

  struct TextureSlot {
    AssetRef<Texture> texture;
    Vec2 scale{1, 1};
    Vec2 offset{0, 0};
  };

  Material();
  /// A material of `shader` with white "_Color", everything else at its default.
  explicit Material(std::string shader);

  /// A copy of every setting (not the identity: the copy is a new asset named "<name> (Instance)").
  std::shared_ptr<Material> Clone() const;

  const std::string& shader() const { return shader_; }
  void SetShader(std::string shader);

  // ---- colours ----
  /// The main colour "_Color".
  Color color() const { return GetColor("_Color"); }
  void SetColor(const Color& c) { SetColor("_Color", c); }
  /// A colour property; white when unset (black for "_EmissionColor").
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, const Color& c);
  const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }

  // ---- numbers (ints are stored as floats, as shaders read them) ----
  float GetFloat(std::string_view name, float fallback = 0) const;
  void SetFloat(std::string_view name, float value);
  int GetInt(std::string_view name, int fallback = 0) const;
  void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
  /// Stores a blend factor ("_SrcBlend", "_DstBlend") as the number shaders read.
  void SetBlend(std::string_view name, BlendFactor f) { SetInt(name, static_cast<int>(f)); }
  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }

  /// Whether a colour, number or texture of that name is set.
  bool HasProperty(std::string_view name) const;

  // ---- textures ----
  /// "_MainTex".
  Texture* mainTexture() const { return GetTexture("_MainTex"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
  Vec2 mainTextureScale() const { return GetTextureScale("_MainTex"); }
  void SetMainTextureScale(const Vec2& s) { SetTextureScale("_MainTex", s); }
  Vec2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
  void SetMainTextureOffset(const Vec2& o) { SetTextureOffset("_MainTex", o); }
  /// nullptr when unset.
  Texture* GetTexture(std::string_view name) const;
  std::shared_ptr<Texture> GetTextureShared(std::string_view name) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t);
  Vec2 GetTextureScale(std::string_view name) const;
  void SetTextureScale(std::string_view name, const Vec2& s);
  Vec2 GetTextureOffset(std::string_view name) const;
  void SetTextureOffset(std::string_view name, const Vec2& o);
  const std::map<std::string, TextureSlot, std::less<>>& textures() const { return textures_; }

  // ---- keywords ----
  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::set<std::string, std::less<>>& keywords() const { return keywords_; }

  // ---- render queue and tags ----
  /// As set: -1 when the shader's own queue applies.
  int renderQueue() const { return renderQueue_; }
  void SetRenderQueue(int queue);
  /// The queue actually used: the set one, or the shader's (3000 for particle, sprite and
  /// interface shaders, 2000 otherwise).
  int EffectiveRenderQueue() const;
  /// Sets a tag; an empty value clears it.
  void SetOverrideTag(std::string_view tag, std::string_view value);
  /// "" when unset.
  std::string GetTag(std::string_view tag) const;
  const std::map<std::string, std::string, std::less<>>& tags() const { return tags_; }

  /// True when drawn with blending: queue 3000 or more, or "_ALPHABLEND_ON" / "_ALPHAPREMULTIPLY_ON".
  bool IsTransparent() const;

  /// Moves on with every change (the GL side re-reads its state then).
  std::uint64_t version() const { return version_; }

  /// Reads a material file. `resolveTexture` turns a resource path into a texture (nullptr when
  /// absent). A broken key is skipped with one log line naming `fileForLog` and the key; a file
  /// that is not a JSON object gives nullptr and sets `error` (not logged). The format:
  ///   { "shader": "Standard", "color": [r, g, b, a], "emissionColor": [r, g, b, a],
  ///     "mainTexture": "Textures/Grass", "mainTextureScale": [x, y], "mainTextureOffset": [x, y],
  ///     "colors": {"_Name": [r, g, b, a]}, "floats": {"_Name": 1}, "ints": {"_Name": 1},
  ///     "textures": {"_Name": "path"}, "keywords": ["_EMISSION"], "renderQueue": -1,
  ///     "tags": {"RenderType": "Opaque"} }
  using TextureResolver = std::function<std::shared_ptr<Texture>(std::string_view path)>;
  static std::shared_ptr<Material> Parse(std::string_view text, std::string_view fileForLog,
                                         const TextureResolver& resolveTexture, std::string& error);

 private:
  void Touch() { ++version_; }

  std::string shader_ = "Standard";
  std::map<std::string, Color, std::less<>> colors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, TextureSlot, std::less<>> textures_;
  std::set<std::string, std::less<>> keywords_;
  std::map<std::string, std::string, std::less<>> tags_;
  int renderQueue_ = render_queue::kFromShader;
  std::uint64_t version_ = 1;
};

}  // namespace platform
