#pragma once
// Registration of the render data types: the renderer components for the component registry
// and, once the resource loader is present, the loaders of textures, sprites and materials.

namespace platform {

/// Registers MeshRenderer, SkinnedMeshRenderer, LineRenderer, TrailRenderer and SpriteRenderer.
/// Safe to call more than once.
void RegisterRenderComponents();

}  // namespace platform
