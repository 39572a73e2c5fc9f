#pragma once
// Shared pieces of the content tests: a throwaway content root on disk and, from
// support/content_probe.h, a component type with a field of every kind the reader knows.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/content/resources.h"
#include "platform/content/text_asset.h"
#include "platform/core/scene.h"
#include "support/content_probe.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace content_test {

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
