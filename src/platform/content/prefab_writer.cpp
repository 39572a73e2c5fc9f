/*
 * Walks an object tree and turns it into ordered JSON by reflection. WriteObject recurses through
 * the children and hands a FieldWriter to each component's Reflect; the writer passes each visited
 * field to WriteValue, which starts further writers for array elements and records. A Frame
 * travels down unchanged and decides how references are spelled. Destroyed children, components
 * and scene roots are left out.
 */
#include "platform/content/prefab_writer.h"

#include "platform/content/json_util.h"
#include "platform/content/resource_store.h"
#include "platform/content/resources.h"
#include "platform/core/scene.h"

namespace platform {
namespace {

using content_json::Json;
using content_json::Number;

/// Where references are written relative to: one root object, or every root of a scene.
struct Frame {
  const SceneObject* root = nullptr;  // prefab: paths from here
  const Scene* scene = nullptr;       // scene file: paths from a root's name
};

/// The names from the frame's root down to `o`, or nullopt when `o` lies outside the frame.
std::optional<std::string> PathInFrame(const SceneObject* o, const Frame& frame) {
  std::string path;
  for (const SceneObject* at = o; at; at = at->parent()) {
    // The root's own name is not part of a prefab path: Head under Body under the root gives
    // "Body/Head", and the root itself gives ".".
    if (frame.root && at == frame.root) return path.empty() ? "." : path;
    path = path.empty() ? at->name : at->name + "/" + path;
    // In a scene frame the root's name comes first, as in "Canvas/Menu". The scene comparison
    // keeps out objects whose root stands in another scene, such as templates; for them the loop
    // runs out and the result is nullopt.
    if (frame.scene && !at->parent() && &at->scene() == frame.scene) return path;
  }
  return std::nullopt;
}

Json WriteValue(const FieldInfo& f, const Frame& frame);

class FieldWriter final : public FieldVisitor {
 public:
  explicit FieldWriter(const Frame& frame) : frame_(frame) {}
  Json out = Json::object();
  Json single;  // an array element arrives without a name
  void Visit(const FieldInfo& f) override {
    if (f.name)
      out[f.name] = WriteValue(f, frame_);
    else
      single = WriteValue(f, frame_);
  }

 private:
  // Held by reference, so the frame must outlive the writer.
  const Frame& frame_;
};

Json Floats(std::initializer_list<float> values) {
  Json a = Json::array();
  for (float v : values) a.push_back(Number(v));
  return a;
}

Json WriteValue(const FieldInfo& f, const Frame& frame) {
  switch (f.kind) {
    case FieldKind::Bool:
      return *static_cast<const bool*>(f.ptr);
    case FieldKind::Int:
      return *static_cast<const std::int32_t*>(f.ptr);
    case FieldKind::Float:
      return Number(*static_cast<const float*>(f.ptr));
    case FieldKind::String:
      return *static_cast<const std::string*>(f.ptr);
    case FieldKind::Vec2: {
      const auto& v = *static_cast<const Vec2*>(f.ptr);
      return Floats({v.x, v.y});
    }
    case FieldKind::Vec3: {
      const auto& v = *static_cast<const Vec3*>(f.ptr);
      return Floats({v.x, v.y, v.z});
    }
    case FieldKind::Vec4: {
      const auto& v = *static_cast<const Vec4*>(f.ptr);
      return Floats({v.x, v.y, v.z, v.w});
    }
    case FieldKind::Quat: {
      // Three numbers mean Euler degrees to the reader, four a quaternion.
      const Vec3 e = EulerFromQuat(*static_cast<const Quat*>(f.ptr));
      return Floats({e.x, e.y, e.z});
    }
    case FieldKind::Color: {
      const auto& c = *static_cast<const Color*>(f.ptr);
      return Floats({c.r, c.g, c.b, c.a});
    }
    case FieldKind::Enum: {
      const std::int32_t v = *static_cast<const std::int32_t*>(f.ptr);
      // The first entry with this value gives the name, so of two names for one value the earlier
      // is written. A value without an entry goes out as a number, which the reader accepts too.
      for (const auto& e : f.enumEntries)
        if (e.value == v) return std::string(e.name);
      return v;
    }
    case FieldKind::Ref: {
      Object* target = static_cast<const RefBase*>(f.ptr)->GetObject();
      SceneObject* owner = OwnerSceneObject(target);
      if (!owner) return nullptr;
      // The frame is tried before the template path, so a template that refers to itself while
      // being written gets "." and not "@" with its own path. A component is written as the path
      // of its object; the type of the reference tells the reader what to pick there.
      if (auto path = PathInFrame(owner, frame)) return *path;
      // Outside the frame only a template's root has a path. An object deeper in a template ends
      // as null.
      if (const std::string res = Resources::PathOf(owner); !res.empty()) return "@" + res;
      return nullptr;
    }
    case FieldKind::Asset: {
      const auto asset = static_cast<const AssetRefBase*>(f.ptr)->GetAsset();
      // An asset without a resource path cannot be named in JSON and becomes null.
      if (!asset || asset->path.empty()) return nullptr;
      return asset->path;
    }
    case FieldKind::Array: {
      Json a = Json::array();
      const std::size_t n = f.array->Size(f.ptr);
      for (std::size_t i = 0; i < n; ++i) {
        // Each element gets a fresh writer, because its value is moved out of `single` afterwards.
        FieldWriter w(frame);
        f.array->VisitElement(f.ptr, i, w);
        a.push_back(std::move(w.single));
      }
      return a;
    }
    case FieldKind::Record: {
      FieldWriter w(frame);
      f.record->Reflect(f.ptr, w);
      return std::move(w.out);
    }
  }
  return nullptr;
}

Json WriteComponent(const Component& c, const Frame& frame) {
  FieldWriter w(frame);
  // Set before Reflect so that "type" stands first in the ordered output.
  w.out["type"] = c.TypeName();
  const_cast<Component&>(c).Reflect(w);  // Reflect lists fields for reading and writing alike
  return std::move(w.out);
}

Json WriteObject(const SceneObject& o, const Frame& frame) {
  Json j = Json::object();
  j["name"] = o.name;
  // Tag, layer and active state are written only when they differ from "Untagged", 0 and true;
  // name and placement are always written. A layer without a name falls back to its number.
  if (o.tag != "Untagged") j["tag"] = o.tag;
  if (o.layer() != 0) {
    const std::string& layerName = Resources::Store().layers().LayerToName(o.layer());
    if (layerName.empty())
      j["layer"] = o.layer();
    else
      j["layer"] = layerName;
  }
  if (!o.activeSelf()) j["active"] = false;
  const Transform& t = o.transform();
  j["position"] = Floats({t.localPosition().x, t.localPosition().y, t.localPosition().z});
  const Vec3 e = t.localEulerAngles();
  j["rotation"] = Floats({e.x, e.y, e.z});
  j["scale"] = Floats({t.localScale().x, t.localScale().y, t.localScale().z});
  {
    // Whatever the transform type adds to the placement (an interface rectangle) is written
    // as keys of the object itself.
    FieldWriter w(frame);
    const_cast<Transform&>(t).Reflect(w);
    for (auto& [key, value] : w.out.items())
      if (key != "localPosition" && key != "localRotation" && key != "localScale" && key != "enabled")
        j[key] = value;
  }
  Json components = Json::array();
  for (const auto& c : o.components())
    if (c.get() != &o.transform() && !c->destroyed()) components.push_back(WriteComponent(*c, frame));
  if (!components.empty()) j["components"] = std::move(components);
  Json children = Json::array();
  for (const Transform* child : t.children())
    if (!child->sceneObject().destroyed()) children.push_back(WriteObject(child->sceneObject(), frame));
  if (!children.empty()) j["children"] = std::move(children);
  return j;
}

const SceneObject& TopOf(const SceneObject& o) {
  const SceneObject* at = &o;
  while (at->parent()) at = at->parent();
  return *at;
}

}  // namespace

nlohmann::ordered_json WriteObjectJson(const SceneObject& root) {
  // The temporary Frame lives until WriteObject has returned, long enough for the writers that
  // refer to it.
  return WriteObject(root, Frame{&root, nullptr});
}

std::string WritePrefabText(const SceneObject& root) {
  return WriteObjectJson(root).dump(2) + "\n";
}

nlohmann::ordered_json WriteSceneJson(const Scene& scene) {
  Json a = Json::array();
  // With no root set, PathInFrame climbs to the top and starts paths with a root's name.
  const Frame frame{nullptr, &scene};
  for (const SceneObject* r : scene.roots())
    if (!r->destroyed()) a.push_back(WriteObject(*r, frame));
  return a;
}

std::string WriteSceneText(const Scene& scene) {
  return WriteSceneJson(scene).dump(2) + "\n";
}

std::string ComponentJson(const Component& component) {
  // Starting at the topmost ancestor gives references to siblings and parents a path, where a
  // frame at the object itself would lose them.
  return WriteComponent(component, Frame{&TopOf(component.sceneObject()), nullptr}).dump();
}

}  // namespace platform
