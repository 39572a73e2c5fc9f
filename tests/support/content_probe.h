#pragma once
// Probe: a component with a field of every kind the content reader knows, so that tests and the
// content fuzz target reach every value reader with one type. It needs only the platform layer.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/content/text_asset.h"
#include "platform/core/asset.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"

namespace content_test {

enum class Gait : std::int32_t { Walk = 0, Fly = 1, Swim = 2 };

struct Stat {
  float value = 0;
  platform::Ref<platform::SceneObject> holder;
  std::vector<std::int32_t> codes;
  void Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "value", value);
    platform::Field(v, "holder", holder);
    platform::Field(v, "codes", codes);
  }
};

/// A field of every kind; OnCreate notes which references were already set (the file must be
/// complete before creation hooks run).
class Probe : public platform::Component {
 public:
  static constexpr const char* kTypeName = "TestContentProbe";
  bool flag = false;
  std::int32_t count = 0;
  float speed = 0;
  std::string label;
  platform::Vec2 size{0, 0};
  platform::Vec3 offset{0, 0, 0};
  platform::Vec4 bounds{0, 0, 0, 0};
  platform::Quat turn{1, 0, 0, 0};
  platform::Color tint{1, 1, 1, 1};
  Gait gait = Gait::Walk;
  platform::Ref<platform::SceneObject> target;
  platform::Ref<platform::Transform> head;
  platform::Ref<Probe> peer;
  platform::AssetRef<platform::TextAsset> notes;
  std::vector<float> weights;
  std::vector<Stat> stats;
  std::vector<std::vector<float>> grid;
  Stat main;

  bool targetSetAtCreate = false;
  static inline std::vector<std::string>* createLog = nullptr;

  void Reflect(platform::FieldVisitor& v) override {
    Component::Reflect(v);
    platform::Field(v, "flag", flag);
    platform::Field(v, "count", count);
    platform::Field(v, "speed", speed);
    platform::Field(v, "label", label);
    platform::Field(v, "size", size);
    platform::Field(v, "offset", offset);
    platform::Field(v, "bounds", bounds);
    platform::Field(v, "turn", turn);
    platform::Field(v, "tint", tint);
    platform::Field(v, "gait", gait);
    platform::Field(v, "target", target);
    platform::Field(v, "head", head);
    platform::Field(v, "peer", peer);
    platform::Field(v, "notes", notes);
    platform::Field(v, "weights", weights);
    platform::Field(v, "stats", stats);
    platform::Field(v, "grid", grid);
    platform::Field(v, "main", main);
  }
  void OnCreate() override {
    targetSetAtCreate = static_cast<bool>(target);
    if (createLog) createLog->push_back(sceneObject().name);
  }
};

}  // namespace content_test

template <>
struct platform::EnumNames<content_test::Gait> {
  static constexpr EnumEntry entries[] = {{"Walk", 0}, {"Fly", 1}, {"Swim", 2}};
};
