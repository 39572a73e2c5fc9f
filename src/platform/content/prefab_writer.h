#pragma once
// The content writer: any object tree back to JSON in the reader's format, through the same
// reflection (see prefab_reader.h). Prefab instances come out expanded: the writer sees objects,
// not where they came from. References into the written tree become paths from its root (from a
// root's name for a whole scene), references to a template root "@<resource path>", anything
// else null; asset fields their resource path.

#include <nlohmann/json.hpp>
#include <string>

namespace platform {

class Component;
class Scene;
class SceneObject;

nlohmann::ordered_json WriteObjectJson(const SceneObject& root);
/// Indented text of WriteObjectJson, ready for a .json file.
std::string WritePrefabText(const SceneObject& root);

/// A scene's roots as a scene file (an array of objects).
nlohmann::ordered_json WriteSceneJson(const Scene& scene);
std::string WriteSceneText(const Scene& scene);

/// One component as compact JSON text, {"type": "Hoop", "enabled": true, ...}: what diagnostics
/// log. References are written as paths from the component's own object's root.
std::string ComponentJson(const Component& component);

}  // namespace platform
