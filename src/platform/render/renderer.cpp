/*
 * Keeps the material slots and copies a shared material the first time its slot is asked for as
 * the renderer's own. materials_ holds the slots and owned_ marks, index for index, those that
 * need no further copy; the setters update both.
 */
#include "platform/render/renderer.h"

namespace platform {

Material* Renderer::GetMaterial(std::size_t i) {
  if (materials_.empty() && i == 0) {
    auto m = std::make_shared<Material>(DefaultShader());
    m->name = "Default-Material";
    SetMaterial(std::move(m));
  }
  if (i >= materials_.size()) return nullptr;
  // owned_ is not reflected, so it can be shorter than the slots read from content; added entries
  // count as shared.
  if (owned_.size() < materials_.size()) owned_.resize(materials_.size(), false);
  if (!owned_[i]) {
    if (Material* shared = materials_[i].Get())
      materials_[i] = AssetRef<Material>(shared->Clone());
    else
      materials_[i] = AssetRef<Material>(std::make_shared<Material>(DefaultShader()));
    owned_[i] = true;
  }
  return materials_[i].Get();
}

// With no slots the list is empty; only GetMaterial(0) makes the default material.
std::vector<Material*> Renderer::GetMaterials() {
  std::vector<Material*> out;
  out.reserve(materials_.size());
  for (std::size_t i = 0; i < materials_.size(); ++i) out.push_back(GetMaterial(i));
  return out;
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
  if (materials_.empty()) materials_.emplace_back();
  if (owned_.size() < materials_.size()) owned_.resize(materials_.size(), false);
  materials_[0] = AssetRef<Material>(std::move(m));
  // A null material leaves the slot unowned, so the next GetMaterial(0) fills it with a default
  // one.
  owned_[0] = materials_[0].Get() != nullptr;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (materials_.empty()) materials_.emplace_back();
  if (owned_.size() < materials_.size()) owned_.resize(materials_.size(), false);
  materials_[0] = AssetRef<Material>(std::move(m));
  owned_[0] = false;
}

void Renderer::SetSharedMaterials(std::vector<AssetRef<Material>> materials) {
  materials_ = std::move(materials);
  owned_.assign(materials_.size(), false);
}

}  // namespace platform
