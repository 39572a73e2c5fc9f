// The field side of ObjectReader: component and record fields, and every kind of value.

#include <cfloat>
#include <cmath>

#include "platform/content/object_reader.h"
#include "platform/content/resources.h"

namespace platform::content_detail {
namespace {

using content_json::Describe;
using content_json::Hint;
using content_json::Pointer;

// N comes from the caller's array, and the JSON array must have exactly that length. A bad element
// stops the read with the earlier ones already in out, so callers use out only when this returns
// true.
template <int N>
bool ReadFloats(const Json& v, float (&out)[N]) {
  if (!v.is_array() || v.size() != N) return false;
  for (int i = 0; i < N; ++i)
    if (!ReadNumber(v[static_cast<std::size_t>(i)], out[i])) return false;
  return true;
}

/// [r, g, b], [r, g, b, a], "#RRGGBB" or "#RRGGBBAA" (bytes over 255).
bool ReadColor(const Json& v, Color& out) {
  if (v.is_string()) return ParseHexColor(v.get_ref<const std::string&>(), out);
  // Alpha starts at 1, so [1, 0, 0] reads as opaque red.
  float ch[4] = {0, 0, 0, 1};
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
  for (std::size_t i = 0; i < v.size(); ++i)
    if (!ReadNumber(v[i], ch[i])) return false;
  out = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}

std::string EnumChoices(std::span<const EnumEntry> entries) {
  std::string out;
  for (const auto& e : entries) {
    if (!out.empty()) out += ", ";
    out += e.name;
  }
  return out;
}

/// Hands each element of an array field, as the array's element visit presents it, to the reader.
class ElementReader final : public FieldVisitor {
 public:
  ElementReader(ObjectReader& r, const Json& v, const std::string& ptr) : r_(r), v_(v), ptr_(ptr) {}
  // f points at one element of the array, so the element goes through the same ReadValue as a
  // plain field. This is how arrays of records or of arrays work.
  void Visit(const FieldInfo& f) override { r_.ReadValue(f, v_, ptr_); }

 private:
  ObjectReader& r_;
  const Json& v_;
  const std::string& ptr_;
};

}  // namespace

bool ReadNumber(const Json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  // Written as "not within" rather than "greater than" so that NaN fails too. FLT_MAX is about
  // 3.4e38, so 1e39 is refused here instead of going into a cast that cannot hold it. out is
  // untouched on failure.
  if (!(std::fabs(d) <= static_cast<double>(FLT_MAX))) return false;
  out = static_cast<float>(d);
  return true;
}

// Walks the keys of the JSON, not the list of fields: a field the file leaves out keeps the value
// it had, and a key with no field is reported. An error does not end the loop, so one pass finds
// the problems of all keys. With skipType the key "type" is passed over instead of being looked up
// as a field.
void ObjectReader::ReadFields(const FieldList& fl, const Json& obj, const std::string& ptr,
                              const std::string& owner, bool skipType) {
  for (const auto& [key, value] : obj.items()) {
    if (skipType && key == "type") continue;
    const std::string p = Pointer(ptr, key);
    if (const FieldInfo* f = fl.Find(key))
      ReadValue(*f, value, p);
    else
      Error(p, "unknown field \"" + key + "\" of " + owner + Hint(key, fl.Names()));
  }
}

void ObjectReader::ReadValue(const FieldInfo& f, const Json& v, const std::string& ptr) {
  float n[4];
  switch (f.kind) {
    case FieldKind::Bool:
      if (!v.is_boolean()) return Error(ptr, "expected true or false, got " + Describe(v));
      *static_cast<bool*>(f.ptr) = v.get<bool>();
      return;
    case FieldKind::Int: {
      // Judged by value, not by spelling: 3.0 is taken as 3, while 3.5 is refused.
      if (!v.is_number() || std::floor(v.get<double>()) != v.get<double>())
        return Error(ptr, "expected an integer, got " + Describe(v));
      const double d = v.get<double>();
      // Must come before the cast, because converting a double outside the range of int32 is
      // undefined behaviour.
      if (d < -2147483648.0 || d > 2147483647.0) return Error(ptr, "integer out of range: " + Describe(v));
      *static_cast<std::int32_t*>(f.ptr) = static_cast<std::int32_t>(d);
      return;
    }
    case FieldKind::Float:
      if (!ReadNumber(v, n[0])) return Error(ptr, "expected a number, got " + Describe(v));
      *static_cast<float*>(f.ptr) = n[0];
      return;
    case FieldKind::String:
      if (!v.is_string()) return Error(ptr, "expected a string, got " + Describe(v));
      *static_cast<std::string*>(f.ptr) = v.get<std::string>();
      return;
    case FieldKind::Vec2: {
      // Read into a local array first, so that a bad second number cannot leave the field half
      // changed.
      float a[2];
      if (!ReadFloats(v, a)) return Error(ptr, "expected an array of 2 numbers, got " + Describe(v));
      *static_cast<Vec2*>(f.ptr) = {a[0], a[1]};
      return;
    }
    case FieldKind::Vec3: {
      float a[3];
      if (!ReadFloats(v, a)) return Error(ptr, "expected an array of 3 numbers, got " + Describe(v));
      *static_cast<Vec3*>(f.ptr) = {a[0], a[1], a[2]};
      return;
    }
    case FieldKind::Vec4:
      if (!ReadFloats(v, n)) return Error(ptr, "expected an array of 4 numbers, got " + Describe(v));
      *static_cast<Vec4*>(f.ptr) = {n[0], n[1], n[2], n[3]};
      return;
    case FieldKind::Quat: {
      float a[3];
      // The length of the array decides the meaning: three numbers are Euler angles, four a
      // quaternion.
      if (ReadFloats(v, a)) {
        *static_cast<Quat*>(f.ptr) = QuatFromEuler({a[0], a[1], a[2]});
        return;
      }
      // Four zeros describe no rotation, so they fall through to the error. The file puts w last
      // but glm's constructor takes it first, hence n[3] in front. Any other length is normalised:
      // [0, 0, 0, 2] becomes the identity.
      if (ReadFloats(v, n) && (n[0] != 0 || n[1] != 0 || n[2] != 0 || n[3] != 0)) {
        *static_cast<Quat*>(f.ptr) = glm::normalize(Quat(n[3], n[0], n[1], n[2]));
        return;
      }
      return Error(ptr, "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], got " + Describe(v));
    }
    case FieldKind::Color: {
      Color c;
      if (!ReadColor(v, c))
        return Error(ptr,
                     "expected a colour [r, g, b, a] or \"#RRGGBB\" / \"#RRGGBBAA\", got " + Describe(v));
      *static_cast<Color*>(f.ptr) = c;
      return;
    }
    case FieldKind::Enum: {
      // The value is written as 32 bits, so an enum used as a field must have an underlying type
      // of that size.
      auto* out = static_cast<std::int32_t*>(f.ptr);
      if (v.is_string()) {
        const std::string& name = v.get_ref<const std::string&>();
        // Names must match exactly, including case. A near miss gets the full list of choices and,
        // if one is close enough, a suggestion.
        for (const auto& e : f.enumEntries)
          if (e.name == name) {
            *out = e.value;
            return;
          }
        std::vector<std::string> names;
        for (const auto& e : f.enumEntries) names.emplace_back(e.name);
        const std::string nearest = content_json::Nearest(name, names);
        return Error(ptr, "unknown enum name \"" + name + "\" (one of " + EnumChoices(f.enumEntries) +
                              (nearest.empty() ? "" : "; did you mean \"" + nearest + "\"?") + ")");
      }
      // By number any value goes: flag sets combine the named ones.
      if (v.is_number_integer() && v.get<long long>() >= INT32_MIN && v.get<long long>() <= INT32_MAX) {
        *out = static_cast<std::int32_t>(v.get<long long>());
        return;
      }
      return Error(ptr,
                   "expected one of " + EnumChoices(f.enumEntries) + " or its number, got " + Describe(v));
    }
    case FieldKind::Ref: {
      auto* ref = static_cast<RefBase*>(f.ptr);
      // "" reads as none, as null does.
      if (v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty())) return ref->Reset();
      if (!v.is_string())
        return Error(ptr, "expected a reference: a path of names, \"@resource\" or null, got " + Describe(v));
      const std::string& s = v.get_ref<const std::string&>();
      // s cannot be empty here, as "" was handled above, so reading s[0] is valid. For a path
      // inside the file, pending_ keeps the field's address, which must therefore stay the same
      // until the path is resolved.
      if (s[0] != '@') {
        // Paths inside the file wait until the whole file stands.
        pending_.push_back({ref, f.ref, s, ptr, current_});
        return;
      }
      std::vector<ContentError> errs;
      // The "@" is cut off: "@Maps/Map3" asks for the template "Maps/Map3". If no template comes
      // back, the reference keeps its value.
      SceneObject* t = store_.LoadPrefabFor(s.substr(1), file_, ptr, errs);
      Forward(errs);
      if (!t) return;
      // The loaded template is a scene object, but the field may want another type found on its
      // root, so the target is looked up by the field's own type.
      Object* target = ResolveRefTarget(*f.ref, t);
      if (!target)
        return Error(ptr, "template \"" + s.substr(1) + "\" has no " + f.ref->typeName + " on its root");
      ref->SetObject(target);
      return;
    }
    case FieldKind::Asset: {
      auto* asset = static_cast<AssetRefBase*>(f.ptr);
      if (v.is_null()) return asset->SetAsset(nullptr);
      if (!v.is_string()) return Error(ptr, "expected a resource path or null, got " + Describe(v));
      std::string path = v.get<std::string>();
      if (path.empty()) return asset->SetAsset(nullptr);
      // The "@" is optional for assets: "@Sounds/Hit" and "Sounds/Hit" name the same one. The
      // empty test above has to come first, since path[0] is read here.
      if (path[0] == '@') path.erase(0, 1);
      if (const std::string bad = ResourceStore::CheckPath(path); !bad.empty())
        return Error(ptr, "resource path \"" + path + "\" has " + bad);
      // Asked before loading, so that a type without a loader is reported as that and not as a
      // problem with the file.
      if (!Resources::FindLoader(f.asset->type))
        return Error(ptr, std::string("no loader is registered for asset type ") + f.asset->typeName);
      std::vector<ContentError> errs;
      asset->SetAsset(store_.LoadAssetFor(f.asset->type, f.asset->typeName, path, file_, ptr, errs));
      // A missing file leaves the field empty and the object in place, as a missing resource
      // does at run time.
      Forward(errs, false);
      return;
    }
    case FieldKind::Array: {
      if (!v.is_array()) return Error(ptr, "expected an array, got " + Describe(v));
      // Sized once, before any element is read. A reference inside an element leaves its address
      // in pending_, and a resize after that could move the element away from it. Old elements
      // beyond the new size are dropped.
      f.array->Resize(f.ptr, v.size());
      for (std::size_t i = 0; i < v.size(); ++i) {
        const std::string p = Pointer(ptr, i);
        // Holds references to v[i] and p, so it is made anew for each element and used only within
        // this pass. For element 2 of "/points", p is "/points/2".
        ElementReader er(*this, v[i], p);
        f.array->VisitElement(f.ptr, i, er);
      }
      return;
    }
    case FieldKind::Record: {
      if (!v.is_object()) return Error(ptr, "expected an object (a record of fields), got " + Describe(v));
      FieldList fl;
      // The list is built from the record at f.ptr, so ReadFields writes straight into it, and
      // records inside records come back through ReadValue.
      f.record->Reflect(f.ptr, fl);
      // Records without a kTypeName come out as "Object", which tells an author nothing.
      const std::string owner = std::string(f.record->typeName) == "Object" ? "a record" : f.record->typeName;
      // false, because in a record "type" is a key like any other: it must match a field or it is
      // an error.
      ReadFields(fl, v, ptr, owner, false);
      return;
    }
  }
}

}  // namespace platform::content_detail
