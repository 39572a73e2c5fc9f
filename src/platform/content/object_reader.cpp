/*
 * Builds the object tree of one prefab or scene file inside a Scene. ReadPrefab and ReadScene
 * parse the text and hand each root to BuildObject, which recurses through the children and passes
 * objects with a "prefab" key to BuildInstance. References wait in pending_ until Finish, since
 * they may name objects built later. errors_ and errorObjects_ run in parallel: entry i of the
 * second is the object to leave out for error i, or empty. Finish resolves references, runs
 * content checks, reports, removes the broken objects and only then lets hooks run; that order
 * matters.
 */
#include "platform/content/object_reader.h"

#include <algorithm>
#include <map>

#include "platform/content/content_checks.h"
#include "platform/content/prefab_reader.h"
#include "platform/content/registration.h"

namespace platform::content_detail {
namespace {

using content_json::Describe;
using content_json::Hint;
using content_json::Pointer;

// Deeper trees are refused: the engine walks hierarchies recursively.
constexpr int kMaxDepth = 64;

// One of these keys on an object is enough to make BuildObject give it a RectTransform.
const std::vector<std::string> kRectKeys = {"anchorMin", "anchorMax", "pivot", "anchoredPosition",
                                            "sizeDelta"};
const std::vector<std::string> kPlacementKeys = {"name",     "tag",      "layer", "active",
                                                 "position", "rotation", "scale"};

// Builds the list of keys CheckKeys accepts: placement and rectangle keys are allowed on objects,
// instances and overrides alike, and extra adds what only that kind may have. A new key has to be
// listed here, or content that uses it is reported as unknown.
std::vector<std::string> KeysWith(std::initializer_list<const char*> extra) {
  std::vector<std::string> k = kPlacementKeys;
  k.insert(k.end(), kRectKeys.begin(), kRectKeys.end());
  for (const char* e : extra) k.emplace_back(e);
  return k;
}

bool HasAnyKey(const Json& j, const std::vector<std::string>& keys) {
  for (const auto& k : keys)
    if (j.contains(k)) return true;
  return false;
}

// On failure out may already hold the first numbers, so callers use it only when this returns
// true.
bool ReadVec3(const Json& v, Vec3& out) {
  if (!v.is_array() || v.size() != 3) return false;
  for (int i = 0; i < 3; ++i)
    if (!ReadNumber(v[static_cast<std::size_t>(i)], out[i])) return false;
  return true;
}

// Null when no such type is registered; callers test for that before they rely on it.
const ComponentType* RectType() {
  return ComponentRegistry::Find("RectTransform");
}

/// Reflected fields that a transform type adds to the plain placement (a RectTransform's
/// rectangle), which content writes as keys of the object itself.
const std::vector<std::string>& ExtraTransformKeys(const ComponentType& type) {
  // Finding the keys takes a throwaway component, so it is done once for each type and kept for
  // the life of the process.
  static std::map<const ComponentType*, std::vector<std::string>> cache;
  auto it = cache.find(&type);
  if (it != cache.end()) return it->second;
  std::vector<std::string> keys;
  auto probe = type.create();
  FieldList fl;
  probe->Reflect(fl);
  // The three local fields are left out because content writes them as "position", "rotation" and
  // "scale", which ApplyPlacement reads itself.
  for (const auto& n : fl.Names())
    if (n != "localPosition" && n != "localRotation" && n != "localScale" && n != "enabled")
      keys.push_back(n);
  return cache.emplace(&type, std::move(keys)).first->second;
}

// Counts the object itself too, so a template without children counts as 1.
std::size_t CountSubtree(const SceneObject& o) {
  std::size_t n = 1;
  for (Transform* c : o.transform().children()) n += CountSubtree(c->sceneObject());
  return n;
}

}  // namespace

const FieldInfo* FieldList::Find(std::string_view name) const {
  for (const auto& f : fields)
    if (f.name && name == f.name) return &f;
  return nullptr;
}

std::vector<std::string> FieldList::Names() const {
  std::vector<std::string> out;
  for (const auto& f : fields)
    if (f.name) out.emplace_back(f.name);
  return out;
}

// In a live scene the hooks are held back from here until Finish, so no component code sees a
// half-built tree. A dormant scene is left as it is.
ObjectReader::ObjectReader(ResourceStore& store, const std::string& file, Scene& scene)
    : store_(store), file_(file), scene_(scene) {
  RegisterAllComponents();
  if (!scene_.dormant()) {
    scene_.SuspendHooks();
    suspended_ = true;
  }
}

ObjectReader::~ObjectReader() {
  // Takes effect only when the reader goes away before Finish resumed the hooks; Finish clears
  // suspended_, so they are not resumed twice.
  if (suspended_) scene_.ResumeHooks();
}

// ---- files ----------------------------------------------------------------------------------

SceneObject* ObjectReader::ReadPrefab(std::string_view text, Transform* parent) {
  // Each way out goes through Finish, even with nothing built, because Finish is what reports the
  // errors and resumes the hooks.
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
  // Decides how ResolvePath reads reference paths: below the single root here, from the names of
  // the roots in a scene file.
  sceneFile_ = false;
  SceneObject* root = BuildObject(doc, "", parent, 0);
  auto kept = Finish({root});
  // The root is missing from kept when an error was laid to it, or when a hook destroyed it; the
  // caller then gets null although a tree was built.
  return kept.empty() ? nullptr : kept.front();
}

// A root that cannot be built is skipped and the others still load. Pointers count positions in
// the file, so the third root is "/2" even if the second one failed.
std::vector<SceneObject*> ObjectReader::ReadScene(std::string_view text) {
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

bool ObjectReader::Parse(std::string_view text, Json& doc) {
  std::string error;
  if (content_json::Parse(text, doc, error)) return true;
  FileError("", error);
  return false;
}

// ---- errors ---------------------------------------------------------------------------------

void ObjectReader::Error(const std::string& ptr, std::string message) {
  // Both vectors must grow together, or later errors would be laid to the wrong object. current_
  // is the object being read; while it is empty the error removes nothing.
  errors_.push_back({file_, ptr, std::move(message)});
  errorObjects_.push_back(current_);
}

// For errors that belong to no object: the empty entry keeps the two vectors in step and leaves
// nothing out.
void ObjectReader::FileError(const std::string& ptr, std::string message) {
  errors_.push_back({file_, ptr, std::move(message)});
  errorObjects_.emplace_back();
}

// Takes over errors gathered elsewhere and empties the caller's list. With breaksObject they count
// against the current object, otherwise they are only reported.
void ObjectReader::Forward(std::vector<ContentError>& errors, bool breaksObject) {
  for (auto& e : errors) {
    errors_.push_back(std::move(e));
    errorObjects_.push_back(breaksObject ? current_ : Ref<SceneObject>());
  }
  errors.clear();
}

void ObjectReader::CheckKeys(const Json& j, const std::string& ptr, const std::vector<std::string>& known,
                             const char* what) {
  for (const auto& [key, value] : j.items())
    if (std::find(known.begin(), known.end(), key) == known.end())
      Error(Pointer(ptr, key), "unknown key \"" + key + "\" of " + what + Hint(key, known));
}

// ---- objects and instances ------------------------------------------------------------------

SceneObject* ObjectReader::BuildObject(const Json& j, const std::string& ptr, Transform* parent, int depth) {
  // Until the object exists its errors leave out only itself, not the parent.
  CurrentObject scope(*this, nullptr);
  // Each early return up to the creation below yields null with the error already recorded, so
  // callers need only skip the object.
  if (!j.is_object()) {
    Error(ptr, "expected an object, got " + Describe(j));
    return nullptr;
  }
  if (depth >= kMaxDepth) {
    Error(ptr, "objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
    return nullptr;
  }
  if (j.contains("prefab")) return BuildInstance(j, ptr, parent, depth);

  static const std::vector<std::string> kKeys = KeysWith({"components", "children"});
  std::string name = "Object";
  // A name that is not a string is passed over here and reported by ApplyPlacement, once the
  // object exists to be blamed for it.
  if (auto it = j.find("name"); it != j.end() && it->is_string()) name = it->get<std::string>();
  // Interface objects: a rectangle key, or a parent that is one.
  const bool parentIsRect = parent && parent->type() && parent->type() == RectType();
  // A child of an interface object becomes one even without rectangle keys of its own, so a plain
  // group between two rectangles does not break the chain.
  const bool wantsRect = HasAnyKey(j, kRectKeys) || parentIsRect;
  const ComponentType* transformType =
      wantsRect && RectType() ? RectType() : &ComponentRegistry::Register<Transform>();

  if (objectsMade_ + 1 > kMaxObjectsPerFile) {
    Error(ptr, "this file would build more than " + std::to_string(kMaxObjectsPerFile) + " objects");
    return nullptr;
  }
  SceneObject* o = scene_.CreateObject(name, parent, *transformType);
  ++objectsMade_;
  ++store_.objectsBuilt;
  // From here on errors count against this object, and Finish will remove it with its subtree.
  // Setting this before the object is created would lay them to nothing.
  current_ = o;
  if (wantsRect && !RectType())
    Error(ptr, "an interface rectangle needs the RectTransform type, which is not registered");
  CheckKeys(j, ptr, kKeys, "an object");
  // The name was given at creation, so true tells ApplyPlacement only to check its type.
  ApplyPlacement(*o, j, ptr, true);
  ReadComponents(*o, j, ptr, false);
  BuildChildren(j, ptr, *o, depth);
  return o;
}

void ObjectReader::BuildChildren(const Json& j, const std::string& ptr, SceneObject& o, int depth) {
  auto it = j.find("children");
  if (it == j.end()) return;
  const std::string chptr = Pointer(ptr, "children");
  if (!it->is_array()) {
    Error(chptr, "expected an array of objects, got " + Describe(*it));
    return;
  }
  // The result is not needed: the child hangs on its parent already, and a child that failed has
  // recorded its error without marking the parent.
  for (std::size_t i = 0; i < it->size(); ++i)
    BuildObject((*it)[i], Pointer(chptr, i), &o.transform(), depth + 1);
}

SceneObject* ObjectReader::BuildInstance(const Json& j, const std::string& ptr, Transform* parent,
                                         int depth) {
  static const std::vector<std::string> kKeys = KeysWith({"prefab", "components", "children", "overrides"});
  // BuildObject has already found this key, so the lookup cannot miss.
  const Json& pj = *j.find("prefab");
  if (!pj.is_string()) {
    Error(Pointer(ptr, "prefab"), "expected a prefab path, got " + Describe(pj));
    return nullptr;
  }
  std::vector<ContentError> errs;
  SceneObject* tmpl = store_.LoadPrefabFor(pj.get<std::string>(), file_, Pointer(ptr, "prefab"), errs);
  Forward(errs);
  if (!tmpl) return nullptr;
  // Counted before copying: a tree of templates that multiply must stop here, not after the copy.
  const std::size_t copies = CountSubtree(*tmpl);
  if (objectsMade_ + copies > kMaxObjectsPerFile) {
    Error(Pointer(ptr, "prefab"), "prefab \"" + pj.get<std::string>() + "\" (" + std::to_string(copies) +
                                      " objects) would take this file past " +
                                      std::to_string(kMaxObjectsPerFile) + " objects");
    return nullptr;
  }
  // The copy comes first and the instance's own keys are laid over it, so what the file does not
  // mention keeps the template's value.
  SceneObject* o = scene_.Instantiate(*tmpl, parent);
  objectsMade_ += copies;
  store_.objectsBuilt += copies;
  current_ = o;  // restored by the caller's scope
  CheckKeys(j, ptr, kKeys, "a prefab instance");
  ApplyPlacement(*o, j, ptr, false);
  ReadComponents(*o, j, ptr, true);
  BuildChildren(j, ptr, *o, depth);
  // Overrides come last, so their paths can also reach the children this instance has just added.
  if (auto it = j.find("overrides"); it != j.end()) ApplyOverrides(*o, *it, Pointer(ptr, "overrides"));
  return o;
}

// Each entry names one object by its path from the instance and changes it in place. A bad entry
// is reported and skipped, and the rest still apply.
void ObjectReader::ApplyOverrides(SceneObject& instance, const Json& list, const std::string& ptr) {
  static const std::vector<std::string> kKeys = KeysWith({"path", "components"});
  if (!list.is_array()) {
    Error(ptr, "expected an array of overrides, got " + Describe(list));
    return;
  }
  std::vector<const SceneObject*> seen;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& oj = list[i];
    const std::string p = Pointer(ptr, i);
    auto path = oj.is_object() ? oj.find("path") : oj.end();
    if (!oj.is_object() || path == oj.end() || !path->is_string()) {
      Error(p, "expected an object with a \"path\" to a descendant, got " + Describe(oj));
      continue;
    }
    const std::string& name = path->get_ref<const std::string&>();
    SceneObject* target = FindPath(instance, name, Pointer(p, "path"), "override path");
    if (!target) continue;
    // Compares the objects found, not the path texts. The second entry is refused whole, so the
    // result does not depend on which one was applied last.
    if (std::find(seen.begin(), seen.end(), target) != seen.end()) {
      Error(Pointer(p, "path"), "\"" + name + "\" is overridden twice");
      continue;
    }
    seen.push_back(target);
    // Errors inside the entry now leave out the target alone; those above, where no target was
    // certain, count against the whole instance.
    CurrentObject inner(*this, target);
    CheckKeys(oj, p, kKeys, "an override");
    ApplyPlacement(*target, oj, p, false);
    ReadComponents(*target, oj, p, true);
  }
}

// Applies only the keys that are present, which lets the same code place a new object, an instance
// and an override target. A value of the wrong type is reported and the old one stays.
void ObjectReader::ApplyPlacement(SceneObject& o, const Json& j, const std::string& ptr, bool nameSet) {
  Transform& t = o.transform();
  Vec3 v{};
  if (auto it = j.find("name"); it != j.end()) {
    if (!it->is_string())
      Error(Pointer(ptr, "name"), "expected a string, got " + Describe(*it));
    else if (!nameSet)
      o.name = it->get<std::string>();
  }
  if (auto it = j.find("tag"); it != j.end()) {
    if (!it->is_string())
      Error(Pointer(ptr, "tag"), "expected a string, got " + Describe(*it));
    else
      o.tag = it->get<std::string>();
  }
  if (auto it = j.find("layer"); it != j.end()) ApplyLayer(o, *it, Pointer(ptr, "layer"));
  if (auto it = j.find("active"); it != j.end()) {
    if (!it->is_boolean())
      Error(Pointer(ptr, "active"), "expected true or false, got " + Describe(*it));
    else
      o.SetActive(it->get<bool>());
  }
  if (auto it = j.find("position"); it != j.end()) {
    if (!ReadVec3(*it, v))
      Error(Pointer(ptr, "position"), "expected an array of 3 numbers, got " + Describe(*it));
    else
      t.SetLocalPosition(v);
  }
  if (auto it = j.find("rotation"); it != j.end()) {
    if (!ReadVec3(*it, v))
      Error(Pointer(ptr, "rotation"), "expected Euler degrees [x, y, z], got " + Describe(*it));
    else
      t.SetLocalRotation(QuatFromEuler(v));
  }
  if (auto it = j.find("scale"); it != j.end()) {
    // One number scales all axes alike: 2 becomes (2, 2, 2).
    float s = 0;
    if (ReadNumber(*it, s))
      t.SetLocalScale({s, s, s});
    else if (ReadVec3(*it, v))
      t.SetLocalScale(v);
    else
      Error(Pointer(ptr, "scale"), "expected an array of 3 numbers or one number, got " + Describe(*it));
  }
  const bool plain = t.type() == &ComponentRegistry::Register<Transform>();
  if (HasAnyKey(j, kRectKeys) && !plain) {
    // The rectangle fields are written through reflection, straight into the transform, so its
    // setters do not notice; the last statement of this method makes up for that.
    FieldList fl;
    t.Reflect(fl);
    for (const std::string& key : ExtraTransformKeys(*t.type()))
      if (auto it = j.find(key); it != j.end())
        if (const FieldInfo* f = fl.Find(key)) ReadValue(*f, *it, Pointer(ptr, key));
  } else if (HasAnyKey(j, kRectKeys) && RectType()) {
    // With RectTransform registered, only instances and overrides get here: their transform type
    // came with the copy, while BuildObject picks the type to suit the keys.
    Error(ptr, "an interface rectangle on \"" + o.name + "\", which is not an interface object");
  }
  // A transform subclass lays itself out when its placement changes: also when the rectangle
  // was written behind the setters' back, or when nothing was written at all.
  if (!plain) t.SetLocalPosition(t.localPosition());
}

void ObjectReader::ApplyLayer(SceneObject& o, const Json& value, const std::string& ptr) {
  if (value.is_number_integer()) {
    // Read as a 64-bit number so that the range test sees the true value; in 32 bits 4294967300
    // would wrap to 4 and pass.
    const auto n = value.get<long long>();
    if (n < 0 || n >= LayerTable::kCount)
      Error(ptr, "expected a layer from 0 to 31, got " + Describe(value));
    else
      o.SetLayer(static_cast<int>(n));
    return;
  }
  if (!value.is_string()) {
    Error(ptr, "expected a layer number or name, got " + Describe(value));
    return;
  }
  const std::string& name = value.get_ref<const std::string&>();
  const int n = store_.layers().NameToLayer(name);
  if (n >= 0) {
    o.SetLayer(n);
    return;
  }
  // Gathers the names that are set, so the hint can offer a near one.
  std::vector<std::string> names;
  for (int i = 0; i < LayerTable::kCount; ++i)
    if (!store_.layers().LayerToName(i).empty()) names.push_back(store_.layers().LayerToName(i));
  Error(ptr, "unknown layer name " + Describe(value) + " (not in layers.json)" + Hint(name, names));
}

// With overriding false each entry adds a component, so a type may be listed twice. With
// overriding true an entry changes the first component of its type, and only the fields it names.
void ObjectReader::ReadComponents(SceneObject& o, const Json& j, const std::string& ptr, bool overriding) {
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
    if (overriding) {
      // An instance's entry names the first component of its type, added when there is none.
      for (const auto& c : o.components())
        if (c->type() == type && !c->destroyed()) {
          target = c.get();
          break;
        }
      // This also catches a repeated type that the object lacked: the first entry adds the
      // component and the second one finds it. A null target means nothing was found and is no
      // repeat.
      if (std::find(seen.begin(), seen.end(), target) != seen.end() && target) {
        Error(Pointer(p, "type"), "\"" + type->name + "\" is overridden twice on \"" + o.name + "\"");
        continue;
      }
    }
    if (!target) target = o.AddComponent(*type);
    seen.push_back(target);
    FieldList fl;
    target->Reflect(fl);
    ReadFields(fl, cj, p, type->name, true);
    if (store_.checking()) {
      // One component can be read twice in a file, through the instance's "components" and again
      // through an override with the path ".". It keeps a single entry with the latest place, so
      // its check runs once and points there.
      auto known = std::find_if(checked_.begin(), checked_.end(),
                                [target](const auto& entry) { return entry.first.Get() == target; });
      if (known != checked_.end())
        known->second = p;
      else
        checked_.emplace_back(Ref<Component>(target), p);
    }
  }
}

// Null means the error has been recorded and the caller skips the entry.
const ComponentType* ObjectReader::ComponentTypeOf(const Json& cj, const std::string& ptr) {
  if (!cj.is_object()) {
    Error(ptr, "expected a component object with a \"type\", got " + Describe(cj));
    return nullptr;
  }
  auto t = cj.find("type");
  if (t == cj.end()) {
    Error(ptr, "a component needs a \"type\"");
    return nullptr;
  }
  if (!t->is_string()) {
    Error(Pointer(ptr, "type"), "expected a component type name, got " + Describe(*t));
    return nullptr;
  }
  const std::string& name = t->get_ref<const std::string&>();
  const ComponentType* type = ComponentRegistry::Find(name);
  if (!type) {
    Error(Pointer(ptr, "type"),
          "unknown component type \"" + name + "\"" + Hint(name, ComponentRegistry::Names()));
    return nullptr;
  }
  // An object gets its transform when it is created, so a second one must not come in through the
  // list.
  if (type->isTransform) {
    Error(Pointer(ptr, "type"),
          "\"" + name + "\" is not listed as a component: the object's own keys place it");
    return nullptr;
  }
  return type;
}

// ---- paths ----------------------------------------------------------------------------------

SceneObject* ObjectReader::FindPath(SceneObject& from, const std::string& path, const std::string& ptr,
                                    const char* what) {
  // "." stands for the start object itself, which Walk could not return because it looks among
  // children.
  if (path == ".") return &from;
  return Walk({&from}, path, ptr, what, false);
}

// Follows path one name at a time and demands exactly one living match at each level. Null means
// the error has been recorded.
SceneObject* ObjectReader::Walk(const std::vector<SceneObject*>& start, const std::string& path,
                                const std::string& ptr, const char* what, bool startIsLevel) {
  // The objects the next name is looked for among: the start objects themselves (the roots of a
  // scene file), or the children of the one start object.
  std::vector<SceneObject*> level;
  if (startIsLevel) {
    level = start;
  } else {
    for (Transform* c : start.front()->transform().children()) level.push_back(&c->sceneObject());
  }
  std::string walked;
  std::size_t begin = 0;
  while (true) {
    // Without a further "/" the part runs to the end of the path. "Body/Arm" gives "Body" (0 to
    // 4), then "Arm" (5 to 8). "Body/" gives "Body" and then an empty part, which is an error, as
    // is an empty path.
    const std::size_t end = std::min(path.find('/', begin), path.size());
    const std::string part = path.substr(begin, end - begin);
    if (part.empty()) {
      Error(ptr, std::string(what) + " \"" + path + "\" has an empty part");
      return nullptr;
    }
    SceneObject* found = nullptr;
    // The search goes on after the first match, since a second object of the same name makes the
    // path ambiguous; picking the first would make the result depend on sibling order.
    int matches = 0;
    for (SceneObject* c : level)
      if (!c->destroyed() && c->name == part) {
        if (!found) found = c;
        ++matches;
      }
    const std::string under =
        walked.empty() ? (startIsLevel ? "among the roots" : "under the root") : "under \"" + walked + "\"";
    if (matches == 0) {
      // A common slip: starting a prefab's path with the root's own name.
      const bool rootName = walked.empty() && !startIsLevel && part == start.front()->name;
      Error(ptr, std::string(what) + " \"" + path + "\" finds nothing: no \"" + part + "\" " + under +
                     (rootName ? " (paths start below the root, whose name they leave out)" : ""));
      return nullptr;
    }
    if (matches > 1) {
      Error(ptr, std::string(what) + " \"" + path + "\" is ambiguous: " + std::to_string(matches) +
                     " objects named \"" + part + "\" " + under);
      return nullptr;
    }
    // The part just matched reached the end of the path, so its object is the answer.
    if (end >= path.size()) return found;
    walked += walked.empty() ? part : "/" + part;
    level.clear();
    for (Transform* c : found->transform().children()) level.push_back(&c->sceneObject());
    begin = end + 1;
  }
}

// A scene file has many roots, so its paths begin with a root's name. A prefab has one, and its
// paths begin below it, with "." for the root itself.
SceneObject* ObjectReader::ResolvePath(const std::string& path, const std::string& ptr) {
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
  return root ? FindPath(*root, path, ptr, "reference") : nullptr;
}

// ---- the end of a file ------------------------------------------------------------------------

std::vector<SceneObject*> ObjectReader::Finish(const std::vector<SceneObject*>& built) {
  // Must come before the references: ResolvePath looks the roots up in roots_.
  for (SceneObject* r : built) roots_.emplace_back(r);
  for (PendingRef& p : pending_) {
    if (!p.holder) continue;
    // A reference that fails is laid to the object that holds it, not to the one it names.
    current_ = p.holder;
    SceneObject* o = ResolvePath(p.path, p.pointer);
    if (!o) continue;
    // The path names an object, but the field may want something on it, so the target is looked up
    // by the field's declared type.
    Object* target = ResolveRefTarget(*p.info, o);
    if (!target) {
      Error(p.pointer, "\"" + p.path + "\" has no " + p.info->typeName + " for this reference");
      continue;
    }
    p.ref->SetObject(target);
  }
  current_ = {};
  // Runs after the references are set, because a component's check may follow them.
  for (const auto& [component, pointer] : checked_) {
    if (const Component* c = component.Get(); c && !c->destroyed()) {
      ContentChecks checks(store_, file_, pointer, errors_);
      // ContentChecks writes straight into errors_, past Error, so errorObjects_ has to be filled
      // up afterwards: with 3 errors before and 5 after, it gains two empty entries.
      const std::size_t before = errors_.size();
      c->CheckContent(checks);
      // A check concerns the whole content, not this object: nothing is left out for it.
      errorObjects_.resize(errorObjects_.size() + (errors_.size() - before));
    }
  }
  // Has to run before the removal below, as the printed lines take the names from the objects
  // themselves.
  Report();
  // Leave out every object with an error, with its subtree; references to it read empty.
  for (const auto& ref : errorObjects_)
    if (SceneObject* o = ref.Get(); o && !o->destroyed()) scene_.DestroyImmediate(o);
  // Resuming after the removal keeps hooks from running on objects that were left out.
  if (suspended_) {
    // The whole file stands; now its hooks run, as after Instantiate.
    scene_.ResumeHooks();
    suspended_ = false;
    for (const auto& r : roots_)
      if (SceneObject* o = r.Get(); o && !o->destroyed()) scene_.RefreshActivation(*o);
  }
  // Creation hooks may destroy roots; give back what the file built and still stands.
  std::vector<SceneObject*> kept;
  // Goes through the references in roots_ rather than the pointers passed in, which may be
  // dangling by now.
  for (const auto& r : roots_)
    if (SceneObject* o = r.Get(); o && !o->destroyed()) kept.push_back(o);
  return kept;
}

void ObjectReader::Report() {
  if (errors_.empty()) return;
  std::vector<std::string> lines;
  // While the store is collecting, lines stays empty and the errors are handed over as they are.
  if (!store_.collecting()) {
    // One line per object left out: its first error, and how many more it had.
    std::vector<std::size_t> firstOf;
    std::map<const SceneObject*, std::size_t> countOf;
    for (std::size_t i = 0; i < errors_.size(); ++i) {
      const SceneObject* o = errorObjects_[i].Get();
      // Errors without an object each get their own line, and the test on o keeps null out of the
      // map. If errors 0 and 2 belong to one object and error 1 to none, firstOf is {0, 1} and the
      // object's line ends with "1 more error".
      if (!o || countOf[o]++ == 0) firstOf.push_back(i);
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
  // The store gets the full list of errors even when the lines shorten it.
  store_.Report(errors_, lines);
}

}  // namespace platform::content_detail
