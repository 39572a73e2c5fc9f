#include "platform/content/prefab_reader.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>

#include "platform/content/json_util.h"
#include "platform/content/registration.h"
#include "platform/content/resource_store.h"
#include "platform/content/resources.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace platform {
namespace {

using content_json::Describe;
using content_json::Hint;
using content_json::Json;
using content_json::Pointer;

// Deeper trees are refused: the engine walks hierarchies recursively.
constexpr int kMaxDepth = 64;

const std::vector<std::string> kRectKeys = {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"};
const std::vector<std::string> kPlacementKeys = {"name", "tag", "layer", "active", "position", "rotation", "scale"};

class FieldList final : public FieldVisitor {
 public:
  std::vector<FieldInfo> fields;
  void Visit(const FieldInfo& f) override { fields.push_back(f); }
  const FieldInfo* Find(std::string_view name) const {
    for (const auto& f : fields)
      if (f.name && name == f.name) return &f;
    return nullptr;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& f : fields)
      if (f.name) out.emplace_back(f.name);
    return out;
  }
};

std::vector<std::string> Concat(std::initializer_list<const std::vector<std::string>*> lists) {
  std::vector<std::string> out;
  for (const auto* l : lists) out.insert(out.end(), l->begin(), l->end());
  return out;
}

bool HasAnyKey(const Json& j, const std::vector<std::string>& keys) {
  for (const auto& k : keys)
    if (j.contains(k)) return true;
  return false;
}

bool ReadNumber(const Json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!(std::fabs(d) <= static_cast<double>(FLT_MAX))) return false;
  out = static_cast<float>(d);
  return true;
}

template <int N>
bool ReadFloats(const Json& v, float (&out)[N]) {
  if (!v.is_array() || v.size() != N) return false;
  for (int i = 0; i < N; ++i)
    if (!ReadNumber(v[static_cast<std::size_t>(i)], out[i])) return false;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ReadColor(const Json& v, Color& out) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float ch[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
      const int hi = HexDigit(s[i + 1]), lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
      if (hi < 0 || lo < 0) return false;
      ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
  }
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
  float ch[4] = {0, 0, 0, 1};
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

/// Reflected fields that a transform type adds to the plain placement (a RectTransform's
/// rectangle), which content writes as keys of the object itself.
const std::vector<std::string>& ExtraTransformKeys(const ComponentType& type) {
  static std::map<const ComponentType*, std::vector<std::string>> cache;
  auto it = cache.find(&type);
  if (it != cache.end()) return it->second;
  std::vector<std::string> keys;
  auto probe = type.create();
  FieldList fl;
  probe->Reflect(fl);
  for (const auto& n : fl.Names())
    if (n != "localPosition" && n != "localRotation" && n != "localScale" && n != "enabled") keys.push_back(n);
  return cache.emplace(&type, std::move(keys)).first->second;
}

struct PendingRef {
  RefBase* ref;
  const RefTypeInfo* info;
  std::string path;
  std::string pointer;
  Ref<SceneObject> holder;
};

class Reader {
 public:
  Reader(ResourceStore& store, const std::string& file, Scene& scene) : store_(store), file_(file), scene_(scene) {
    RegisterAllComponents();
    if (!scene_.dormant()) {
      scene_.SuspendHooks();
      suspended_ = true;
    }
  }
  ~Reader() {
    if (suspended_) scene_.ResumeHooks();
  }

  SceneObject* ReadPrefab(std::string_view text, Transform* parent) {
    Json doc;
    if (!Parse(text, doc)) {
      Finish({});
      return nullptr;
    }
    if (!doc.is_object()) {
      FileError("", "expected an object (one object tree), got " + Describe(doc));
      Finish({});
      return nullptr;
    }
    sceneFile_ = false;
    SceneObject* root = BuildObject(doc, "", parent, 0);
    auto kept = Finish({root});
    return kept.empty() ? nullptr : kept.front();
  }

  std::vector<SceneObject*> ReadScene(std::string_view text) {
    Json doc;
    if (!Parse(text, doc)) return Finish({});
    if (!doc.is_array()) {
      FileError("", "expected an array of root objects, got " + Describe(doc));
      return Finish({});
    }
    sceneFile_ = true;
    std::vector<SceneObject*> roots;
    for (std::size_t i = 0; i < doc.size(); ++i)
      if (SceneObject* r = BuildObject(doc[i], Pointer("", i), nullptr, 0)) roots.push_back(r);
    return Finish(roots);
  }

  void ReadValue(const FieldInfo& f, const Json& v, const std::string& ptr);

 private:
  bool Parse(std::string_view text, Json& doc) {
    std::string error;
    if (content_json::Parse(text, doc, error)) return true;
    FileError("", error);
    return false;
  }

  void Error(const std::string& ptr, std::string message) {
    errors_.push_back({file_, ptr, std::move(message)});
    errorObjects_.push_back(current_);
  }
  void FileError(const std::string& ptr, std::string message) {
    errors_.push_back({file_, ptr, std::move(message)});
    errorObjects_.emplace_back();
  }
  void Forward(std::vector<ContentError>& errs) {
    for (auto& e : errs) {
      errors_.push_back(std::move(e));
      errorObjects_.push_back(current_);
    }
    errs.clear();
  }

  /// Sets `current_` for the span of one object's own keys.
  struct CurrentObject {
    Reader& r;
    Ref<SceneObject> saved;
    CurrentObject(Reader& reader, SceneObject* o) : r(reader), saved(reader.current_) { r.current_ = o; }
    ~CurrentObject() { r.current_ = saved; }
  };

  const ComponentType* RectType() const { return ComponentRegistry::Find("RectTransform"); }

  void CheckKeys(const Json& j, const std::string& ptr, const std::vector<std::string>& known, const char* what) {
    for (const auto& [key, value] : j.items())
      if (std::find(known.begin(), known.end(), key) == known.end())
        Error(Pointer(ptr, key), "unknown key \"" + key + "\" of " + what + Hint(key, known));
  }

  SceneObject* BuildObject(const Json& j, const std::string& ptr, Transform* parent, int depth) {
    // Until the object exists its errors leave out only itself, not the parent.
    CurrentObject scope(*this, nullptr);
    if (!j.is_object()) {
      Error(ptr, "expected an object, got " + Describe(j));
      return nullptr;
    }
    if (depth >= kMaxDepth) {
      Error(ptr, "objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
      return nullptr;
    }
    if (j.contains("prefab")) return BuildInstance(j, ptr, parent, depth);

    static const std::vector<std::string> kKeys = [] {
      auto k = Concat({&kPlacementKeys, &kRectKeys});
      k.push_back("components");
      k.push_back("children");
      return k;
    }();
    std::string name = "Object";
    if (auto it = j.find("name"); it != j.end()) {
      if (it->is_string()) name = it->get<std::string>();
    }
    const ComponentType* transformType = &ComponentRegistry::Register<Transform>();
    const bool parentIsRect = parent && parent->type() && parent->type() == RectType();
    const bool wantsRect = HasAnyKey(j, kRectKeys) || parentIsRect;
    if (wantsRect && RectType()) transformType = RectType();

    SceneObject* o = scene_.CreateObject(name, parent, *transformType);
    ++store_.objectsBuilt;
    current_ = o;
    if (wantsRect && !RectType())
      Error(ptr, "an interface rectangle needs the RectTransform type, which is not registered");
    CheckKeys(j, ptr, kKeys, "an object");
    ApplyPlacement(*o, j, ptr, true);

    if (auto it = j.find("components"); it != j.end()) {
      const std::string cptr = Pointer(ptr, "components");
      if (!it->is_array()) {
        Error(cptr, "expected an array of components, got " + Describe(*it));
      } else {
        for (std::size_t i = 0; i < it->size(); ++i) {
          const Json& cj = (*it)[i];
          const std::string p = Pointer(cptr, i);
          const ComponentType* type = ComponentTypeOf(cj, p);
          if (!type) continue;
          Component* c = o->AddComponent(*type);
          ReadComponentFields(*c, *type, cj, p);
        }
      }
    }
    BuildChildren(j, ptr, *o, depth);
    return o;
  }

  void BuildChildren(const Json& j, const std::string& ptr, SceneObject& o, int depth) {
    auto it = j.find("children");
    if (it == j.end()) return;
    const std::string chptr = Pointer(ptr, "children");
    if (!it->is_array()) {
      Error(chptr, "expected an array of objects, got " + Describe(*it));
      return;
    }
    for (std::size_t i = 0; i < it->size(); ++i) BuildObject((*it)[i], Pointer(chptr, i), &o.transform(), depth + 1);
  }

  SceneObject* BuildInstance(const Json& j, const std::string& ptr, Transform* parent, int depth) {
    static const std::vector<std::string> kKeys = [] {
      auto k = Concat({&kPlacementKeys, &kRectKeys});
      for (const char* extra : {"prefab", "components", "children", "overrides"}) k.emplace_back(extra);
      return k;
    }();
    const Json& pj = *j.find("prefab");
    if (!pj.is_string()) {
      Error(Pointer(ptr, "prefab"), "expected a prefab path, got " + Describe(pj));
      return nullptr;
    }
    std::vector<ContentError> errs;
    SceneObject* tmpl = store_.LoadPrefabFor(pj.get<std::string>(), file_, Pointer(ptr, "prefab"), errs);
    Forward(errs);
    if (!tmpl) return nullptr;
    SceneObject* o = scene_.Instantiate(*tmpl, parent);
    store_.objectsBuilt += CountSubtree(*o);
    current_ = o;  // restored by the caller's scope
    CheckKeys(j, ptr, kKeys, "a prefab instance");
    ApplyPlacement(*o, j, ptr, false);
    ApplyComponentOverrides(*o, j, ptr);
    BuildChildren(j, ptr, *o, depth);

    if (auto it = j.find("overrides"); it != j.end()) {
      static const std::vector<std::string> kOverrideKeys = [] {
        auto k = Concat({&kPlacementKeys, &kRectKeys});
        k.emplace_back("path");
        k.emplace_back("components");
        return k;
      }();
      const std::string optr = Pointer(ptr, "overrides");
      if (!it->is_array()) {
        Error(optr, "expected an array of overrides, got " + Describe(*it));
        return o;
      }
      std::vector<const SceneObject*> seen;
      for (std::size_t i = 0; i < it->size(); ++i) {
        const Json& oj = (*it)[i];
        const std::string p = Pointer(optr, i);
        if (!oj.is_object() || !oj.contains("path") || !oj["path"].is_string()) {
          Error(p, "expected an object with a \"path\" to a descendant, got " + Describe(oj));
          continue;
        }
        const std::string path = oj["path"].get<std::string>();
        SceneObject* target = FindPath(*o, path, Pointer(p, "path"), "override path");
        if (!target) continue;
        if (std::find(seen.begin(), seen.end(), target) != seen.end()) {
          Error(Pointer(p, "path"), "\"" + path + "\" is overridden twice");
          continue;
        }
        seen.push_back(target);
        CurrentObject inner(*this, target);
        CheckKeys(oj, p, kOverrideKeys, "an override");
        ApplyPlacement(*target, oj, p, false);
        ApplyComponentOverrides(*target, oj, p);
      }
    }
    return o;
  }

  static std::size_t CountSubtree(const SceneObject& o) {
    std::size_t n = 1;
    for (Transform* c : o.transform().children()) n += CountSubtree(c->sceneObject());
    return n;
  }

  /// Walks `path` (names joined by "/") down from `from`; "." is `from` itself.
  SceneObject* FindPath(SceneObject& from, const std::string& path, const std::string& ptr, const char* what) {
    if (path == ".") return &from;
    return Walk({&from}, path, ptr, what, false);
  }

  /// Follows the names of `path` from the objects in `start` (their children, or `start` itself
  /// for the first name when `startIsLevel`). Reports nothing-found and two-found.
  SceneObject* Walk(const std::vector<SceneObject*>& start, const std::string& path, const std::string& ptr,
                    const char* what, bool startIsLevel) {
    std::vector<SceneObject*> level;
    if (startIsLevel) {
      level = start;
    } else {
      for (Transform* c : start.front()->transform().children()) level.push_back(&c->sceneObject());
    }
    std::string walked;
    SceneObject* found = nullptr;
    std::size_t begin = 0;
    while (true) {
      const std::size_t end = std::min(path.find('/', begin), path.size());
      const std::string part = path.substr(begin, end - begin);
      if (part.empty()) {
        Error(ptr, std::string(what) + " \"" + path + "\" has an empty part");
        return nullptr;
      }
      found = nullptr;
      int matches = 0;
      for (SceneObject* c : level)
        if (!c->destroyed() && c->name == part) {
          if (!found) found = c;
          ++matches;
        }
      const std::string under = walked.empty() ? (startIsLevel ? "among the roots" : "under the root")
                                               : "under \"" + walked + "\"";
      if (matches == 0) {
        Error(ptr, std::string(what) + " \"" + path + "\" finds nothing: no \"" + part + "\" " + under);
        return nullptr;
      }
      if (matches > 1) {
        Error(ptr, std::string(what) + " \"" + path + "\" is ambiguous: " + std::to_string(matches) +
                       " objects named \"" + part + "\" " + under);
        return nullptr;
      }
      if (end >= path.size()) return found;
      walked += walked.empty() ? part : "/" + part;
      level.clear();
      for (Transform* c : found->transform().children()) level.push_back(&c->sceneObject());
      begin = end + 1;
    }
  }

  void ApplyPlacement(SceneObject& o, const Json& j, const std::string& ptr, bool nameSet) {
    Transform& t = o.transform();
    float v3[3];
    if (auto it = j.find("name"); it != j.end()) {
      if (!it->is_string()) Error(Pointer(ptr, "name"), "expected a string, got " + Describe(*it));
      else if (!nameSet) o.name = it->get<std::string>();
    }
    if (auto it = j.find("tag"); it != j.end()) {
      if (!it->is_string()) Error(Pointer(ptr, "tag"), "expected a string, got " + Describe(*it));
      else o.tag = it->get<std::string>();
    }
    if (auto it = j.find("layer"); it != j.end()) {
      const std::string p = Pointer(ptr, "layer");
      if (it->is_number_integer()) {
        const auto n = it->get<long long>();
        if (n < 0 || n >= LayerTable::kCount) Error(p, "expected a layer from 0 to 31, got " + Describe(*it));
        else o.SetLayer(static_cast<int>(n));
      } else if (it->is_string()) {
        const int n = store_.layers().NameToLayer(it->get<std::string>());
        if (n < 0) {
          std::vector<std::string> names;
          for (int i = 0; i < LayerTable::kCount; ++i)
            if (!store_.layers().LayerToName(i).empty()) names.push_back(store_.layers().LayerToName(i));
          Error(p, "unknown layer name " + Describe(*it) + " (not in layers.json)" + Hint(it->get<std::string>(), names));
        } else {
          o.SetLayer(n);
        }
      } else {
        Error(p, "expected a layer number or name, got " + Describe(*it));
      }
    }
    if (auto it = j.find("active"); it != j.end()) {
      if (!it->is_boolean()) Error(Pointer(ptr, "active"), "expected true or false, got " + Describe(*it));
      else o.SetActive(it->get<bool>());
    }
    if (auto it = j.find("position"); it != j.end()) {
      if (!ReadFloats(*it, v3)) Error(Pointer(ptr, "position"), "expected an array of 3 numbers, got " + Describe(*it));
      else t.SetLocalPosition({v3[0], v3[1], v3[2]});
    }
    if (auto it = j.find("rotation"); it != j.end()) {
      if (!ReadFloats(*it, v3))
        Error(Pointer(ptr, "rotation"), "expected Euler degrees [x, y, z], got " + Describe(*it));
      else t.SetLocalRotation(QuatFromEuler({v3[0], v3[1], v3[2]}));
    }
    if (auto it = j.find("scale"); it != j.end()) {
      float s = 0;
      if (ReadNumber(*it, s)) t.SetLocalScale({s, s, s});
      else if (ReadFloats(*it, v3)) t.SetLocalScale({v3[0], v3[1], v3[2]});
      else Error(Pointer(ptr, "scale"), "expected an array of 3 numbers or one number, got " + Describe(*it));
    }
    const bool plain = t.type() == &ComponentRegistry::Register<Transform>();
    if (HasAnyKey(j, kRectKeys) && !plain) {
      FieldList fl;
      t.Reflect(fl);
      for (const std::string& key : ExtraTransformKeys(*t.type()))
        if (auto it = j.find(key); it != j.end())
          if (const FieldInfo* f = fl.Find(key)) ReadValue(*f, *it, Pointer(ptr, key));
    } else if (HasAnyKey(j, kRectKeys) && RectType()) {
      Error(ptr, "an interface rectangle on \"" + o.name + "\", which is not an interface object");
    }
    // A transform subclass lays itself out when its placement changes: also when the rectangle
    // was written behind the setters' back, or when nothing was written at all.
    if (!plain) t.SetLocalPosition(t.localPosition());
  }

  const ComponentType* ComponentTypeOf(const Json& cj, const std::string& p) {
    if (!cj.is_object()) {
      Error(p, "expected a component object with a \"type\", got " + Describe(cj));
      return nullptr;
    }
    auto t = cj.find("type");
    if (t == cj.end()) {
      Error(p, "a component needs a \"type\"");
      return nullptr;
    }
    if (!t->is_string()) {
      Error(Pointer(p, "type"), "expected a component type name, got " + Describe(*t));
      return nullptr;
    }
    const std::string& name = t->get_ref<const std::string&>();
    const ComponentType* type = ComponentRegistry::Find(name);
    if (!type) {
      Error(Pointer(p, "type"), "unknown component type \"" + name + "\"" + Hint(name, ComponentRegistry::Names()));
      return nullptr;
    }
    if (type->isTransform) {
      Error(Pointer(p, "type"), "\"" + name + "\" is not listed as a component: the object's own keys place it");
      return nullptr;
    }
    return type;
  }

  void ReadComponentFields(Component& c, const ComponentType& type, const Json& cj, const std::string& p) {
    FieldList fl;
    c.Reflect(fl);
    ReadFields(fl, cj, p, type.name, true);
  }

  void ApplyComponentOverrides(SceneObject& o, const Json& j, const std::string& ptr) {
    auto it = j.find("components");
    if (it == j.end()) return;
    const std::string cptr = Pointer(ptr, "components");
    if (!it->is_array()) {
      Error(cptr, "expected an array of components, got " + Describe(*it));
      return;
    }
    std::vector<const Component*> seen;
    for (std::size_t i = 0; i < it->size(); ++i) {
      const Json& cj = (*it)[i];
      const std::string p = Pointer(cptr, i);
      const ComponentType* type = ComponentTypeOf(cj, p);
      if (!type) continue;
      Component* target = nullptr;
      for (const auto& c : o.components())
        if (c->type() == type && !c->destroyed()) {
          target = c.get();
          break;
        }
      if (!target) target = o.AddComponent(*type);
      if (std::find(seen.begin(), seen.end(), target) != seen.end()) {
        Error(Pointer(p, "type"), "\"" + type->name + "\" is overridden twice on \"" + o.name + "\"");
        continue;
      }
      seen.push_back(target);
      ReadComponentFields(*target, *type, cj, p);
    }
  }

 public:
  void ReadFields(const FieldList& fl, const Json& obj, const std::string& ptr, const std::string& owner,
                  bool skipType) {
    for (const auto& [key, value] : obj.items()) {
      if (skipType && key == "type") continue;
      const std::string p = Pointer(ptr, key);
      if (const FieldInfo* f = fl.Find(key)) ReadValue(*f, value, p);
      else Error(p, "unknown field \"" + key + "\" of " + owner + Hint(key, fl.Names()));
    }
  }

 private:
  SceneObject* ResolvePath(const std::string& path, const std::string& ptr) {
    if (sceneFile_) {
      if (path == ".") {
        Error(ptr, "\".\" names the root of a prefab; in a scene file a reference starts with a root's name");
        return nullptr;
      }
      std::vector<SceneObject*> roots;
      for (const auto& r : roots_)
        if (SceneObject* o = r.Get()) roots.push_back(o);
      return Walk(roots, path, ptr, "reference", true);
    }
    SceneObject* root = roots_.empty() ? nullptr : roots_.front().Get();
    if (!root) return nullptr;
    return FindPath(*root, path, ptr, "reference");
  }

  std::vector<SceneObject*> Finish(const std::vector<SceneObject*>& built) {
    for (SceneObject* r : built) roots_.emplace_back(r);
    for (PendingRef& p : pending_) {
      if (!p.holder) continue;
      current_ = p.holder;
      SceneObject* o = ResolvePath(p.path, p.pointer);
      if (!o) continue;
      Object* target = ResolveRefTarget(*p.info, o);
      if (!target) {
        Error(p.pointer, "\"" + p.path + "\" has no " + p.info->typeName + " for this reference");
        continue;
      }
      p.ref->SetObject(target);
    }
    current_ = {};
    Report();
    // Leave out every object with an error, with its subtree.
    for (const auto& ref : errorObjects_)
      if (SceneObject* o = ref.Get(); o && !o->destroyed()) scene_.DestroyImmediate(o);
    if (suspended_) {
      // The whole file stands; now its hooks run, as after Instantiate.
      scene_.ResumeHooks();
      suspended_ = false;
      for (const auto& r : roots_)
        if (SceneObject* o = r.Get(); o && !o->destroyed()) scene_.RefreshActivation(*o);
    }
    // Creation hooks may destroy or add roots; report what the file built and still stands.
    std::vector<SceneObject*> kept;
    for (const auto& r : roots_)
      if (SceneObject* o = r.Get(); o && !o->destroyed()) kept.push_back(o);
    return kept;
  }

  void Report() {
    if (errors_.empty()) return;
    std::vector<std::string> lines;
    if (!store_.collecting()) {
      // One line per object left out: its first error, and how many more it had.
      std::vector<std::size_t> firstOf;
      std::map<const SceneObject*, std::size_t> countOf;
      for (std::size_t i = 0; i < errors_.size(); ++i) {
        const SceneObject* o = errorObjects_[i].Get();
        if (!o) {
          firstOf.push_back(i);
        } else if (countOf[o]++ == 0) {
          firstOf.push_back(i);
        }
      }
      for (std::size_t i : firstOf) {
        std::string line = errors_[i].ToString();
        if (const SceneObject* o = errorObjects_[i].Get()) {
          line += " (object \"" + o->name + "\" left out";
          if (const std::size_t more = countOf[o] - 1; more > 0)
            line += ", " + std::to_string(more) + (more == 1 ? " more error" : " more errors");
          line += ")";
        }
        lines.push_back(std::move(line));
      }
    }
    store_.Report(errors_, lines);
  }

  ResourceStore& store_;
  const std::string& file_;
  Scene& scene_;
  bool sceneFile_ = false;
  bool suspended_ = false;
  Ref<SceneObject> current_;
  std::vector<Ref<SceneObject>> roots_;
  std::vector<ContentError> errors_;
  std::vector<Ref<SceneObject>> errorObjects_;  // the object each error leaves out (empty: none)
  std::vector<PendingRef> pending_;
};

/// Hands each element of an array field, as the array's element visit presents it, to the reader.
class ElementReader final : public FieldVisitor {
 public:
  ElementReader(Reader& r, const Json& v, const std::string& ptr) : r_(r), v_(v), ptr_(ptr) {}
  void Visit(const FieldInfo& f) override { r_.ReadValue(f, v_, ptr_); }

 private:
  Reader& r_;
  const Json& v_;
  const std::string& ptr_;
};

void Reader::ReadValue(const FieldInfo& f, const Json& v, const std::string& ptr) {
  float n[4];
  switch (f.kind) {
    case FieldKind::Bool:
      if (!v.is_boolean()) return Error(ptr, "expected true or false, got " + Describe(v));
      *static_cast<bool*>(f.ptr) = v.get<bool>();
      return;
    case FieldKind::Int: {
      double d = 0;
      if (v.is_number()) d = v.get<double>();
      if (!v.is_number() || std::floor(d) != d) return Error(ptr, "expected an integer, got " + Describe(v));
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
      if (ReadFloats(v, a)) {
        *static_cast<Quat*>(f.ptr) = QuatFromEuler({a[0], a[1], a[2]});
        return;
      }
      if (ReadFloats(v, n) && (n[0] != 0 || n[1] != 0 || n[2] != 0 || n[3] != 0)) {
        *static_cast<Quat*>(f.ptr) = glm::normalize(Quat(n[3], n[0], n[1], n[2]));
        return;
      }
      return Error(ptr, "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], got " + Describe(v));
    }
    case FieldKind::Color: {
      Color c;
      if (!ReadColor(v, c))
        return Error(ptr, "expected a colour [r, g, b, a] or \"#RRGGBB\" / \"#RRGGBBAA\", got " + Describe(v));
      *static_cast<Color*>(f.ptr) = c;
      return;
    }
    case FieldKind::Enum: {
      auto* out = static_cast<std::int32_t*>(f.ptr);
      if (v.is_string()) {
        const std::string& name = v.get_ref<const std::string&>();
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
      if (v.is_number_integer() && v.get<long long>() >= INT32_MIN && v.get<long long>() <= INT32_MAX) {
        *out = static_cast<std::int32_t>(v.get<long long>());
        return;
      }
      return Error(ptr, "expected one of " + EnumChoices(f.enumEntries) + " or its number, got " + Describe(v));
    }
    case FieldKind::Ref: {
      auto* ref = static_cast<RefBase*>(f.ptr);
      if (v.is_null()) return ref->Reset();
      if (!v.is_string() || v.get_ref<const std::string&>().empty())
        return Error(ptr, "expected a reference: a path of names, \"@resource\" or null, got " + Describe(v));
      const std::string& s = v.get_ref<const std::string&>();
      if (s[0] == '@') {
        std::vector<ContentError> errs;
        SceneObject* t = store_.LoadPrefabFor(s.substr(1), file_, ptr, errs);
        Forward(errs);
        if (!t) return;
        Object* target = ResolveRefTarget(*f.ref, t);
        if (!target) return Error(ptr, "template \"" + s.substr(1) + "\" has no " + f.ref->typeName + " on its root");
        ref->SetObject(target);
        return;
      }
      pending_.push_back({ref, f.ref, s, ptr, current_});
      return;
    }
    case FieldKind::Asset: {
      auto* asset = static_cast<AssetRefBase*>(f.ptr);
      if (v.is_null()) return asset->SetAsset(nullptr);
      if (!v.is_string()) return Error(ptr, "expected a resource path or null, got " + Describe(v));
      std::string path = v.get<std::string>();
      if (!path.empty() && path[0] == '@') path.erase(0, 1);
      std::vector<ContentError> errs;
      auto a = store_.LoadAssetFor(f.asset->type, f.asset->typeName, path, file_, ptr, errs);
      Forward(errs);
      asset->SetAsset(std::move(a));
      return;
    }
    case FieldKind::Array: {
      if (!v.is_array()) return Error(ptr, "expected an array, got " + Describe(v));
      f.array->Resize(f.ptr, v.size());
      for (std::size_t i = 0; i < v.size(); ++i) {
        const std::string p = Pointer(ptr, i);
        ElementReader er(*this, v[i], p);
        f.array->VisitElement(f.ptr, i, er);
      }
      return;
    }
    case FieldKind::Record: {
      if (!v.is_object())
        return Error(ptr, "expected an object (a record of fields), got " + Describe(v));
      FieldList fl;
      f.record->Reflect(f.ptr, fl);
      // Records without a kTypeName come out as "Object", which tells an author nothing.
      const std::string owner = std::string(f.record->typeName) == "Object" ? "a record" : f.record->typeName;
      ReadFields(fl, v, ptr, owner, false);
      return;
    }
  }
}

}  // namespace

SceneObject* ReadPrefabText(ResourceStore& store, std::string_view text, const std::string& display, Scene& scene,
                            Transform* parent) {
  Reader r(store, display, scene);
  return r.ReadPrefab(text, parent);
}

std::vector<SceneObject*> ReadSceneText(ResourceStore& store, std::string_view text, const std::string& display,
                                        Scene& scene) {
  Reader r(store, display, scene);
  return r.ReadScene(text);
}

SceneObject* ReadPrefabText(std::string_view text, Scene& scene, Transform* parent, const std::string& display) {
  return ReadPrefabText(Resources::Store(), text, display, scene, parent);
}

std::vector<SceneObject*> LoadScene(ResourceStore& store, std::string_view name, Scene& scene) {
  const std::string display = store.Display(std::filesystem::path("scenes") / (std::string(name) + ".json"));
  if (const std::string bad = ResourceStore::CheckPath(name); !bad.empty()) {
    store.Report({store.Display("scenes"), "", "scene name \"" + std::string(name) + "\" has " + bad});
    return {};
  }
  AssetFile f{store.root() / "scenes" / (std::string(name) + ".json"), std::string(name), display};
  std::error_code ec;
  if (!std::filesystem::is_regular_file(f.file, ec)) {
    store.Report({display, "", "missing scene \"" + std::string(name) + "\""});
    return {};
  }
  auto text = f.ReadAll();
  ++store.filesRead;
  if (!text) {
    store.Report({display, "", "cannot be read"});
    return {};
  }
  return ReadSceneText(store, *text, display, scene);
}

std::vector<SceneObject*> LoadScene(std::string_view name, Scene& scene) {
  return LoadScene(Resources::Store(), name, scene);
}

}  // namespace platform
