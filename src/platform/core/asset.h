#pragma once
// Assets: shared, immutable-by-convention data loaded from the resource tree (clips, textures,
// sprites, materials, meshes, text). Components hold them through AssetRef<T>.

#include <memory>
#include <string>
#include <typeindex>

namespace platform {

/// Assets live in shared_ptr; weak_from_this() lets code that was handed a plain reference (a
/// tween of a renderer's material) tell later whether the asset still exists.
class Asset : public std::enable_shared_from_this<Asset> {
 public:
  virtual ~Asset() = default;
  /// File name without folder or extension ("Pop" for "Sounds/Effects/Pop.wav").
  std::string name;
  /// Resource path it was loaded from ("Sounds/Effects/Pop"), empty when made in code.
  std::string path;
};

class AssetRefBase {
 public:
  std::shared_ptr<Asset> GetAsset() const { return asset_; }
  void SetAsset(std::shared_ptr<Asset> a) { asset_ = std::move(a); }
  explicit operator bool() const { return asset_ != nullptr; }

 protected:
  std::shared_ptr<Asset> asset_;
};

template <class T>
class AssetRef : public AssetRefBase {
 public:
  AssetRef() = default;
  AssetRef(std::nullptr_t) {}
  AssetRef(std::shared_ptr<T> a) { asset_ = std::move(a); }
  T* Get() const { return static_cast<T*>(asset_.get()); }
  T* operator->() const { return Get(); }
  std::shared_ptr<T> Shared() const { return std::static_pointer_cast<T>(asset_); }
};

}  // namespace platform
