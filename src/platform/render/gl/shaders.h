#pragma once
// GLSL sources of the renderer's programs, one set for OpenGL 3.3 core and OpenGL ES 3.0: each
// source starts after the version line, which Preamble gives for the context at hand.

namespace platform::gl::shaders {

/// The version line (and for ES the default precisions) that goes before every source.
const char* Preamble(bool gles);

/// Meshes, instanced: per instance a model matrix, a normal matrix, a colour, an emission and
/// the texture's scale. Lit by one directional light (shadowed through the shadow map when there
/// is one) and a hemisphere ambient, fogged by distance, or unlit.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
/// Pre-transformed strips: particles, trails, shadows, interface quads and glyphs.
extern const char* const kStripVertex;
extern const char* const kStripFragment;
/// A full-screen triangle painting the gradient sky by view direction, with drifting clouds.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
/// With kMeshVertex: the shadow casters' depth as the sun sees them.
extern const char* const kDepthFragment;

}  // namespace platform::gl::shaders
