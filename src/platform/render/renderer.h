#pragma once
// Renderer: the base of everything drawn in the 3D world. It holds a list of material slots.
//
// Shared and own materials: the slots start as the shared materials that the content names
// (sharedMaterial). The first call of material() / GetMaterial(i) / GetMaterials() replaces
// the slot by a copy that belongs to this renderer alone, so that changing one instance leaves
// the template, and every other instance made from it, as they were. A copy made by Instantiate
// starts from the slots as they are and makes its own copy on its own first access.

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/material.h"

namespace platform {

class Renderer : public Component {
 public:
  /// Read by the render phase (see ComponentType::drawn).
  static constexpr bool kDrawn = true;
  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    Field(v, "materials", materials_);
    Field(v, "castShadow", castShadow);
    Field(v, "sortingOrder", sortingOrder);
  }

  /// The renderer's own material of slot 0, copied from the shared one on first access. With no
  /// slot at all a default material of DefaultShader() is made.
  Material* material() { return GetMaterial(0); }
  /// The renderer's own material of slot `i`; nullptr when there is no such slot (other than 0).
  Material* GetMaterial(std::size_t i);
  /// The renderer's own materials of every slot.
  std::vector<Material*> GetMaterials();
  /// Puts `m` in slot 0 as this renderer's own material (no copy is made of it later).
  void SetMaterial(std::shared_ptr<Material> m);

  /// Slot 0 as it is, without copying; nullptr when there is no slot.
  Material* sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0].Get(); }
  /// Puts a shared material in slot 0 (a later material() call copies it).
  void SetSharedMaterial(std::shared_ptr<Material> m);
  const std::vector<AssetRef<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<AssetRef<Material>> materials);
  /// Whether slot `i` already holds this renderer's own copy.
  bool OwnsMaterial(std::size_t i) const { return i < owned_.size() && owned_[i]; }

  /// The GL side draws a soft round shadow on the ground under the renderer's bounds.
  bool castShadow = false;
  /// Draw order among blended renderers of the same queue (higher later).
  std::int32_t sortingOrder = 0;

 protected:
  /// Shader of the material made when a renderer with no slot is asked for its material.
  virtual const char* DefaultShader() const { return "Standard"; }

 private:
  std::vector<AssetRef<Material>> materials_;
  std::vector<bool> owned_;  // not reflected: a copy made by Instantiate owns nothing yet
};

}  // namespace platform
