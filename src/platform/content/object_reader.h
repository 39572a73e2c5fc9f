#pragma once
// ObjectReader: one content file being built into a scene (the machinery behind
// prefab_reader.h). Objects and prefab instances are built first, with every error noted against
// the object it breaks; then references are resolved, broken objects left out, errors reported,
// and, in a live scene, hooks released. Split over object_reader.cpp (objects, instances, paths)
// and field_reader.cpp (component fields and their values).

#include <string>
#include <string_view>
#include <vector>

#include "platform/content/json_util.h"
#include "platform/content/resource_store.h"
#include "platform/core/scene.h"

namespace platform::content_detail {

using content_json::Json;

/// Collects the fields a Reflect list visits, to look them up by name.
class FieldList final : public FieldVisitor {
 public:
  std::vector<FieldInfo> fields;
  void Visit(const FieldInfo& f) override { fields.push_back(f); }
  const FieldInfo* Find(std::string_view name) const;
  std::vector<std::string> Names() const;
};

/// A JSON number that fits a float.
bool ReadNumber(const Json& v, float& out);

class ObjectReader {
 public:
  /// `file` names the file in messages and must outlive the reader.
  ObjectReader(ResourceStore& store, const std::string& file, Scene& scene);
  ~ObjectReader();
  ObjectReader(const ObjectReader&) = delete;
  ObjectReader& operator=(const ObjectReader&) = delete;

  SceneObject* ReadPrefab(std::string_view text, Transform* parent);
  std::vector<SceneObject*> ReadScene(std::string_view text);

  // ---- fields (field_reader.cpp) ----
  /// Reads the keys of `obj` into the fields of `fl` (`owner` names the type in messages).
  void ReadFields(const FieldList& fl, const Json& obj, const std::string& ptr, const std::string& owner,
                  bool skipType);
  void ReadValue(const FieldInfo& f, const Json& v, const std::string& ptr);

 private:
  struct PendingRef {
    RefBase* ref;
    const RefTypeInfo* info;
    std::string path;
    std::string pointer;
    Ref<SceneObject> holder;
  };
  /// Sets `current_` (the object new errors leave out) for a scope.
  struct CurrentObject {
    ObjectReader& r;
    Ref<SceneObject> saved;
    CurrentObject(ObjectReader& reader, SceneObject* o) : r(reader), saved(reader.current_) {
      r.current_ = o;
    }
    ~CurrentObject() { r.current_ = saved; }
  };

  bool Parse(std::string_view text, Json& doc);
  void Error(const std::string& ptr, std::string message);
  void FileError(const std::string& ptr, std::string message);
  /// Takes over errors found elsewhere (the store); they leave out the current object unless
  /// `breaksObject` is false.
  void Forward(std::vector<ContentError>& errors, bool breaksObject = true);
  void CheckKeys(const Json& j, const std::string& ptr, const std::vector<std::string>& known,
                 const char* what);

  SceneObject* BuildObject(const Json& j, const std::string& ptr, Transform* parent, int depth);
  void BuildChildren(const Json& j, const std::string& ptr, SceneObject& o, int depth);
  SceneObject* BuildInstance(const Json& j, const std::string& ptr, Transform* parent, int depth);
  void ApplyOverrides(SceneObject& instance, const Json& list, const std::string& ptr);
  void ApplyPlacement(SceneObject& o, const Json& j, const std::string& ptr, bool nameSet);
  void ApplyLayer(SceneObject& o, const Json& value, const std::string& ptr);
  void ReadComponents(SceneObject& o, const Json& j, const std::string& ptr, bool overriding);
  const ComponentType* ComponentTypeOf(const Json& cj, const std::string& ptr);

  SceneObject* FindPath(SceneObject& from, const std::string& path, const std::string& ptr, const char* what);
  SceneObject* Walk(const std::vector<SceneObject*>& start, const std::string& path, const std::string& ptr,
                    const char* what, bool startIsLevel);
  SceneObject* ResolvePath(const std::string& path, const std::string& ptr);

  std::vector<SceneObject*> Finish(const std::vector<SceneObject*>& built);
  void Report();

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
  std::size_t objectsMade_ = 0;  // by this file, instance copies included (see kMaxObjectsPerFile)
  /// Components read from this file, with their latest place in it, for the checker's
  /// CheckContent calls (filled only while errors are being collected).
  std::vector<std::pair<Ref<Component>, std::string>> checked_;
};

}  // namespace platform::content_detail
