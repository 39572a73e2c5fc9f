#include "platform/host/preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/core/time.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

using platform::Preferences;
using platform::PreferenceStore;
using testing_support::TempDir;
using testing_support::TestWorld;

namespace {

/// Writes the frame number during chosen frames, and marks its quit and destroy hooks.
class PrefsWriter : public platform::Component {
 public:
  static constexpr const char* kTypeName = "TestPrefsWriter";
  long firstFrame = 1, lastFrame = 0;
  void OnUpdate() override {
    const long f = platform::Time::frameCount();
    if (f >= firstFrame && f <= lastFrame) scene().System<Preferences>().SetInt("frame", static_cast<int>(f));
  }
  void OnQuit() override { scene().System<Preferences>().SetInt("quit", 1); }
  void OnDestroy() override {
    if (scene().quitting()) scene().System<Preferences>().SetInt("destroyed", 1);
  }
};

/// Another engine service that records something at the end of every frame.
class FrameCounterSystem : public platform::SceneSystem {
 public:
  using SceneSystem::SceneSystem;
  void EndFrame() override { scene().System<Preferences>().SetInt("endFrames", ++frames_); }

 private:
  int frames_ = 0;
};

/// The int under `key` in the file as a fresh store reads it (-1 when absent).
int Stored(const std::string& path, const char* key) {
  PreferenceStore s;
  s.Open(path);
  return s.GetInt(key, -1);
}

}  // namespace

TEST(Preferences, ChangesReachTheFileAtTheEndOfTheirFrame) {
  TempDir dir;
  const std::string path = dir / "prefs.json";
  auto world = std::make_unique<TestWorld>();
  world->scene().System<Preferences>().Open(path);
  auto* writer = world->Create("Writer")->AddComponent<PrefsWriter>();
  writer->firstFrame = 2;
  writer->lastFrame = 3;

  // Frames of a whole second each, so that no write is held back by the once-a-second spacing.
  constexpr float kSecond = 1.0f;
  world->Step(1, kSecond);
  EXPECT_FALSE(std::filesystem::exists(path)) << "nothing changed in frame 1";
  world->scene().System<FrameCounterSystem>();
  world->Step(1, kSecond);
  EXPECT_EQ(Stored(path, "frame"), 2);
  world->Step(1, kSecond);
  EXPECT_EQ(Stored(path, "frame"), 3);
  EXPECT_EQ(Stored(path, "endFrames"), 2) << "a write from another system's EndFrame goes out the same frame";
  EXPECT_FALSE(world->scene().System<Preferences>().dirty());

  world->scene().Quit();
  EXPECT_EQ(Stored(path, "quit"), 1) << "values set in OnQuit are saved by the quit";
  world.reset();
  EXPECT_EQ(Stored(path, "destroyed"), 1) << "values set while the scene is torn down are saved too";
}

TEST(Preferences, ASceneWithoutAFileKeepsValuesInMemory) {
  TestWorld world;
  auto& prefs = world.scene().System<Preferences>();
  prefs.SetString("PSEUDO1", "Rex");
  world.Step();
  EXPECT_TRUE(prefs.path().empty());
  EXPECT_EQ(prefs.GetString("PSEUDO1"), "Rex");
  EXPECT_EQ(&world.scene().System<Preferences>(), &prefs) << "one store per scene";
}
