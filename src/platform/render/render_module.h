#pragma once
// Registration of the render data types: the renderer components for the component registry
// and the resource loaders of textures, sprites, materials and meshes.

namespace platform {

/// Registers MeshRenderer, SkinnedMeshRenderer, LineRenderer, TrailRenderer and SpriteRenderer,
/// and the resource loaders: ".png" textures and sprites, ".sprite" sprite settings, ".mat"
/// materials (JSON, see Material::Parse) and ".mesh" meshes (JSON, see Mesh::Parse; the
/// built-in meshes are content/Resources/Meshes/<Name>.mesh, named "@Meshes/Cube" in content).
/// Safe to call more than once.
void RegisterRenderComponents();

}  // namespace platform
