#pragma once
// Shared pieces of the content tests: a throwaway content root on disk and a component type
// with a field of every kind the reader knows.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/content/resources.h"
#include "platform/content/text_asset.h"
#include "platform/core/scene.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace content_test {

enum class Gait : std::int32_t { Walk = 0, Fly = 1, Swim = 2 };

struct Stat {
  float value = 0;
  platform::Ref<platform::SceneObject> holder;
  void Reflect(platform::FieldVisitor& v) {
    platform::Field(v, "value", value);
    platform::Field(v, "holder", holder);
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
    platform::Field(v, "main", main);
  }
  void OnCreate() override {
    targetSetAtCreate = static_cast<bool>(target);
    if (createLog) createLog->push_back(sceneObject().name);
  }
};

/// A second type, for references to one component among several.
class Marker : public platform::Component {
 public:
  static constexpr const char* kTypeName = "TestContentMarker";
  std::int32_t id = 0;
  void Reflect(platform::FieldVisitor& v) override {
    Component::Reflect(v);
    platform::Field(v, "id", id);
  }
};

void RegisterTestTypes();

/// A content root in a fresh temporary folder, made current for Resources; the source tree's
/// content is current again afterwards.
class ContentDir {
 public:
  ContentDir();
  ~ContentDir();
  /// Writes `text` to `relative` (folders are created).
  void Write(const std::string& relative, const std::string& text) const;
  const std::filesystem::path& root() const { return root_; }

 private:
  testing_support::TempDir dir_;
  std::filesystem::path root_ = dir_.path();
};

}  // namespace content_test

template <>
struct platform::EnumNames<content_test::Gait> {
  static constexpr EnumEntry entries[] = {{"Walk", 0}, {"Fly", 1}, {"Swim", 2}};
};
