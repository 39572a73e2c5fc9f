#pragma once
// The content reader: JSON object trees into scene objects.
//
// A prefab file is one object; a scene file (content/scenes/<Name>.json) is an array of root
// objects. An object's keys, all optional:
//   "name", "tag", "layer" (0 to 31 or a name from layers.json), "active",
//   "position" [x, y, z], "rotation" [x, y, z] (Euler degrees), "scale" [x, y, z] or one number,
//   "anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta" (an interface rectangle:
//   any of them, or a parent with a rectangle, gives the object a RectTransform),
//   "components": [{"type": "Hoop", "<field>": value, ...}, ...]   ("type" is required),
//   "children": [object, ...].
// A child may be an instance of a template from the resource tree:
//   {"prefab": "Course/Hoop", "name": "Hoop2", "position": [0, 0, 40], "active": false,
//    "components": [{"type": "Hoop", "boost": 3}],          // fields of the root's first Hoop
//                                                           // (added when the root has none)
//    "overrides": [{"path": "Ring/Glow", "active": false,   // a descendant, by names
//                   "components": [{"type": "Light", "range": 2}]}],
//    "children": [object, ...]}                             // added under the instance root
// Templates may hold instances to any depth; a template that contains itself is an error, and so
// is a file that would build more than kMaxObjectsPerFile objects, its instances' copies included
// (templates of ten instances of templates of ten instances multiply without end in sight).
//
// Field values: numbers, booleans, strings; enums by name or number; vectors as arrays; colours
// as [r, g, b] / [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA"; rotations as Euler degrees [x, y, z]
// (or a quaternion [x, y, z, w]); arrays; records as objects; asset fields as a resource path
// ("Sounds/Effects/Pop", "@" allowed) or null; references as null, "@Effects/Storm" (a template; its root
// or a component on it), or a path of names inside the same file: from the file's root object
// ("Body/Head"; "." is the root itself), or, in a scene file, from a root's name
// ("Canvas/MenuHome"). The reference's type decides whether the object, its transform or its
// first fitting component is meant.
//
// Errors name the file, the JSON pointer and what was expected. An object with errors is left
// out (with its children) and the rest of the file loads: at run time one log line per object
// left out; under a collecting store (the checker) every error is kept. A missing asset file
// is the one exception: its field stays empty and the object stays, with one log line.
//
// In a live scene no lifecycle hook runs until the whole file is built; then each root is
// activated as Instantiate does (creation hooks in scene order, starts on the next frame).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// The most objects one content file may build, the copies of its prefab instances included.
inline constexpr std::size_t kMaxObjectsPerFile = 100000;

class ResourceStore;
class Scene;
class SceneObject;
class Transform;

/// Builds the object of prefab text `text` under `parent`; nullptr when the file or its root
/// object is broken. `display` names the file in messages.
SceneObject* ReadPrefabText(ResourceStore& store, std::string_view text, const std::string& display,
                            Scene& scene, Transform* parent = nullptr);
/// Builds the root objects of scene text `text` into `scene`; broken roots are left out.
std::vector<SceneObject*> ReadSceneText(ResourceStore& store, std::string_view text,
                                        const std::string& display, Scene& scene);

/// The same through Resources' store, for snippets in code and tests.
SceneObject* ReadPrefabText(std::string_view text, Scene& scene, Transform* parent = nullptr,
                            const std::string& display = "<text>");

/// Loads content/scenes/<name>.json of the current content root into `scene`. Returns its roots
/// (empty, with one log line, when the file is missing or broken).
std::vector<SceneObject*> LoadScene(std::string_view name, Scene& scene);
/// The same for a store (the checker reads every scene with its own).
std::vector<SceneObject*> LoadScene(ResourceStore& store, std::string_view name, Scene& scene);

}  // namespace platform
