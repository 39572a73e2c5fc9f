/*
 * Holds the GLSL text of the programs that draw meshes, strips, the sky and the shadow map's
 * depth. Each source is incomplete until the text from Preamble stands before it, and the mesh
 * vertex stage pairs with either the lit fragment stage or the empty depth one. Stages pass values
 * by matching `out` and `in` names, so a varying has to be renamed on both sides. Vertex inputs
 * are bound by their location numbers, which the vertex arrays must follow.
 */
#include "platform/render/gl/shaders.h"

namespace platform::gl::shaders {

// GLSL wants the version line ahead of everything but blanks and comments, so any define, such as
// ALPHA_TEST, has to go between this text and the source. Both strings end in a newline, so the
// next piece can be appended directly.
const char* Preamble(bool gles) {
  // GLSL ES 3.00 and GLSL 3.30 share everything the programs use. highp is the default of both
  // stages here; each fragment source lowers it to mediump (half the register cost on a phone)
  // and keeps highp only for positions, distances and texture coordinates. Desktop GLSL takes
  // the precision words and computes everything in full.
  return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

// Bone indices arrive as floats; adding 0.5 before the cut to int rounds them, so 2.9999 picks
// bone 3, and the clamp keeps a stray index among the u_boneCount matrices, which may number 32 at
// most. Weights are not normalised here: they must sum to 1, or the position's w drifts and
// v_world, taken without a divide, is wrong. Texture scale applies before the offset: a coordinate
// of 1 with scale 4 and offset 0.5 gives 4.5.
const char* const kMeshVertex = R"(layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_model0;
layout(location = 4) in vec4 i_model1;
layout(location = 5) in vec4 i_model2;
layout(location = 6) in vec4 i_model3;
layout(location = 7) in vec3 i_normal0;
layout(location = 8) in vec3 i_normal1;
layout(location = 9) in vec3 i_normal2;
layout(location = 10) in vec4 i_color;
layout(location = 11) in vec4 i_emission;
layout(location = 12) in vec4 a_boneIndices;
layout(location = 13) in vec4 a_boneWeights;
// The texture's repeats over the mesh: per instance, so that bodies tiled to their own sizes
// still share one draw.
layout(location = 14) in vec2 i_textureScale;
uniform mat4 u_viewProjection;
// The sun's view of the world for the shadow map (clip space).
uniform mat4 u_lightViewProjection;
uniform vec2 u_textureOffset;
// A skinned body's bone matrices (model space; SkinnedMeshRenderer::kMaxGpuBones of them);
// u_boneCount 0 draws the mesh as it is.
uniform mat4 u_bones[32];
uniform int u_boneCount;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_emission;
out vec4 v_shadow;
void main() {
  vec4 local = vec4(a_position, 1.0);
  vec3 normal = a_normal;
  if (u_boneCount > 0) {
    ivec4 b = clamp(ivec4(a_boneIndices + 0.5), 0, u_boneCount - 1);
    mat4 skin = a_boneWeights.x * u_bones[b.x] + a_boneWeights.y * u_bones[b.y] +
                a_boneWeights.z * u_bones[b.z] + a_boneWeights.w * u_bones[b.w];
    local = skin * local;
    normal = mat3(skin) * normal;
  }
  vec4 world = mat4(i_model0, i_model1, i_model2, i_model3) * local;
  v_world = world.xyz;
  v_normal = mat3(i_normal0, i_normal1, i_normal2) * normal;
  v_uv = a_uv * i_textureScale + u_textureOffset;
  v_color = i_color;
  v_emission = i_emission.rgb;
  v_shadow = u_lightViewProjection * world;
  gl_Position = u_viewProjection * world;
}
)";

// u_toLight must have unit length, since only the normal is normalised here. The normal is flipped
// on back faces so that two-sided surfaces are lit on the side being seen. Points outside the
// shadow map stay fully lit; inside it, three lit taps of four leave 0.75 of the diffuse light.
// Ambient light is never shadowed. Emission is added after lighting but before fog, so glowing
// surfaces fade with distance too: with fog from 10 to 50, a point 30 away is half fog colour. The
// 1e-4 floor avoids dividing by zero when start equals end.
const char* const kMeshFragment = R"(precision mediump float;
in highp vec3 v_world;
in vec3 v_normal;
in highp vec2 v_uv;
in vec4 v_color;
in vec3 v_emission;
in highp vec4 v_shadow;
uniform sampler2D u_texture;
uniform highp sampler2DShadow u_shadowMap;
// 1 / the shadow map's size in texels, or 0 when there is no shadow map (blob shadows instead).
uniform highp float u_shadowTexel;
// Depth bias in the map's units: constant, and added as the face turns from the sun.
uniform highp vec2 u_shadowBias;
uniform float u_lit;
uniform float u_alphaCutoff;
uniform vec3 u_toLight;
uniform vec3 u_lightColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform highp vec3 u_cameraPosition;
uniform vec3 u_fog;        // start, end, on (1) or off (0)
uniform vec3 u_fogColor;
out vec4 o_color;
void main() {
  vec4 albedo = texture(u_texture, v_uv) * v_color;
#ifdef ALPHA_TEST
  if (albedo.a < u_alphaCutoff) discard;
#endif
  vec3 rgb = albedo.rgb;
  if (u_lit > 0.5) {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = max(dot(n, u_toLight), 0.0);
    if (u_shadowTexel > 0.0 && diffuse > 0.0) {
      highp vec3 p = v_shadow.xyz / v_shadow.w * 0.5 + 0.5;
      if (p.x > 0.0 && p.x < 1.0 && p.y > 0.0 && p.y < 1.0 && p.z < 1.0) {
        // A slope-scaled bias keeps lit faces from shadowing themselves; four filtered taps
        // soften the edge to about two texels.
        highp float bias = u_shadowBias.x + u_shadowBias.y * (1.0 - diffuse);
        highp float t = u_shadowTexel * 0.75;
        float lit = texture(u_shadowMap, vec3(p.xy + vec2(-t, -t), p.z - bias)) +
                    texture(u_shadowMap, vec3(p.xy + vec2(t, -t), p.z - bias)) +
                    texture(u_shadowMap, vec3(p.xy + vec2(-t, t), p.z - bias)) +
                    texture(u_shadowMap, vec3(p.xy + vec2(t, t), p.z - bias));
        diffuse *= lit * 0.25;
      }
    }
    vec3 ambient = mix(u_ambientGround, u_ambientSky, n.y * 0.5 + 0.5);
    rgb = albedo.rgb * (ambient + u_lightColor * diffuse);
  }
  rgb += v_emission;
  if (u_fog.z > 0.5) {
    highp float d = distance(v_world, u_cameraPosition);
    float f = clamp((d - u_fog.x) / max(u_fog.y - u_fog.x, 1e-4), 0.0, 1.0);
    rgb = mix(rgb, u_fogColor, f);
  }
  o_color = vec4(rgb, albedo.a);
}
)";

// There is no model matrix, so positions must already be in the space u_matrix starts from. Colour
// comes with each vertex, which lets differently coloured pieces share one draw.
const char* const kStripVertex = R"(layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_matrix;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_matrix * vec4(a_position, 1.0);
}
)";

// Discarding at zero alpha keeps empty texels from writing depth. It holds for every blend mode,
// so a texel with colour but no alpha adds nothing even when blending is additive.
const char* const kStripFragment = R"(precision mediump float;
in highp vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
  o_color = texture(u_texture, v_uv) * v_color;
  if (o_color.a <= 0.0) discard;
}
)";

// Reads no vertex attributes: a draw of three vertices is enough, placed by gl_VertexID. With z
// equal to w the depth comes out at 1, the far plane, so a depth test against a buffer cleared to
// 1 has to accept equal values.
const char* const kSkyVertex = R"(out vec2 v_ndc;
void main() {
  // One triangle that covers the screen: (-1,-1), (3,-1), (-1,3).
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Subtracting the unprojected near point from the far one leaves a pure direction, whatever the
// camera's position. The split at dir.y 0 also keeps pow from a negative base. The noise weights
// sum to 1, so n stays within 0 to 1: a cover of 0.4 starts cloud at 0.6 and reaches full density
// at 0.88. The 0.12 bounds the division near the horizon.
const char* const kSkyFragment = R"(precision mediump float;
in highp vec2 v_ndc;
uniform highp mat4 u_inverseViewProjection;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_ground;
// Clouds: how much of the sky they cover (0: none), their colour, and the seconds that have
// drifted them.
uniform float u_cloudCover;
uniform vec3 u_cloudColor;
uniform highp float u_time;
out vec4 o_color;
highp float Hash(highp vec2 p) {
  return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}
float Noise(highp vec2 p) {
  highp vec2 i = floor(p);
  highp vec2 f = fract(p);
  highp vec2 u = f * f * (3.0 - 2.0 * f);
  return mix(mix(Hash(i), Hash(i + vec2(1.0, 0.0)), u.x), mix(Hash(i + vec2(0.0, 1.0)), Hash(i + vec2(1.0, 1.0)), u.x),
             u.y);
}
void main() {
  highp vec4 nearPoint = u_inverseViewProjection * vec4(v_ndc, -1.0, 1.0);
  highp vec4 farPoint = u_inverseViewProjection * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
  vec3 rgb = dir.y >= 0.0 ? mix(u_horizon, u_top, pow(dir.y, 0.6))
                          : mix(u_horizon, u_ground, pow(-dir.y, 0.35));
  if (u_cloudCover > 0.0 && dir.y > 0.0) {
    // A flat layer of cloud overhead, seen in perspective, drifting along +Z and a little +X;
    // it thins into the haze towards the horizon.
    highp vec2 p = dir.xz / (dir.y + 0.12) * 1.6 + vec2(0.013, 0.031) * u_time;
    float n = Noise(p) * 0.55 + Noise(p * 2.3 + 7.1) * 0.3 + Noise(p * 5.1 + 3.7) * 0.15;
    float cloud = smoothstep(1.0 - u_cloudCover, 1.0 - u_cloudCover + 0.28, n) * smoothstep(0.0, 0.1, dir.y);
    rgb = mix(rgb, u_cloudColor, cloud * 0.85);
  }
  o_color = vec4(rgb, 1.0);
}
)";

// The shadow map keeps depth only.
const char* const kDepthFragment = R"(precision mediump float;
void main() {}
)";

}  // namespace platform::gl::shaders
