// Frames that only move what already exists (idle, a finger dragging over the interface, a body
// moving while particles play) make no heap allocation: the frame loop, the particle systems,
// physics and the event system reuse what they hold. Anything that spawns, schedules or loads
// may allocate, and is kept out of the counted frames.

#include <gtest/gtest.h>

#include "platform/fx/particle_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_test_util.h"
#include "support/allocation_counter.h"
#include "support/test_world.h"

using namespace platform;
using testing_support::AllocationCounter;
using testing_support::TestWorld;

namespace {

// Keeps where the finger was last dragged to, without allocating.
class DragProbe : public Component, public PointerDownHandler, public PointerDragHandler {
 public:
  static constexpr const char* kTypeName = "TestDragProbe";
  int drags = 0;
  Vec2 last{0, 0};
  void OnPointerDown(const PointerEventData&) override {}
  void OnDrag(const PointerEventData& e) override {
    ++drags;
    last = e.position;
  }
};

// A canvas with a button and a drag pad, a looping particle system, and a ball sliding along a
// floor.
struct BusyScene {
  TestWorld world;
  DragProbe* pad = nullptr;
  ParticleSystem* particles = nullptr;
  Rigidbody* ball = nullptr;

  BusyScene() {
    Scene& scene = world.scene();
    Canvas* canvas = ui_test::MakeCanvas(scene);
    RectTransform* button = ui_test::MakeRect(scene, "Button", canvas->transform(), {0, 600}, {300, 120});
    button->sceneObject().AddComponent<Image>();
    button->sceneObject().AddComponent<Button>();
    RectTransform* padRect = ui_test::MakeRect(scene, "Pad", canvas->transform(), {0, 0}, {800, 800});
    padRect->sceneObject().AddComponent<Image>();
    pad = padRect->sceneObject().AddComponent<DragProbe>();

    SceneObject* effect = scene.CreateObject("Effect");
    particles = effect->AddComponent<ParticleSystem>();
    particles->startLifetime = MinMaxFloat(0.5f, 1.0f);
    particles->emission.rateOverTime = 60;
    particles->sizeOverLifetime.enabled = true;
    particles->sizeOverLifetime.size.keys = {{0, 1}, {1, 0}};

    SceneObject* floor = scene.CreateObject("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {200, 1, 200};
    SceneObject* body = scene.CreateObject("Ball");
    body->transform().SetPosition({0, 0.5f, 0});
    body->AddComponent<SphereCollider>();
    ball = body->AddComponent<Rigidbody>();
    ball->drag = 0;
  }
};

}  // namespace

TEST(FrameAllocations, FramesThatOnlyMoveWhatExistsAllocateNothing) {
  // Each case warms up for a second (containers reach their working size), then counts.
  struct Case {
    const char* what;
    bool finger;
  };
  const Case cases[] = {{"idle interface, particles playing, ball sliding", false},
                        {"a finger dragging over the interface as well", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BusyScene s;
    s.world.Step();
    s.ball->AddForce({4, 0, 0}, ForceMode::VelocityChange);
    float x = 400;
    if (c.finger) s.world.PointerDown(x, 1344);
    const auto moveFinger = [&] {
      if (!c.finger) return;
      x += 4;
      s.world.PointerMove(x, 1344);
    };
    for (int i = 0; i < 60; ++i) {
      moveFinger();
      s.world.Step();
    }
    const int dragsBefore = s.pad->drags;
    const Vec3 ballBefore = s.ball->transform().position();

    AllocationCounter counter;
    for (int i = 0; i < 100; ++i) {
      moveFinger();
      s.world.Step();
    }
    counter.Stop();

    EXPECT_EQ(counter.count(), 0u) << "sizes: " << counter.Sizes();
    // The frames did what they claim, so that the count is not zero for want of work.
    EXPECT_GT(s.particles->particleCount(), 10);
    EXPECT_GT(s.ball->transform().position().x - ballBefore.x, 1.0f);
    if (c.finger) {
      EXPECT_EQ(s.pad->drags - dragsBefore, 100);
      EXPECT_FLOAT_EQ(s.pad->last.x, x);
    }
  }
}

TEST(FrameAllocations, TheCounterSeesAnAllocationMadeWhileArmed) {
  AllocationCounter counter;
  auto* kept = new std::vector<int>(64);
  counter.Stop();
  const std::size_t seen = counter.count();
  delete kept;
  EXPECT_EQ(seen, 2u) << "the vector object and its buffer";
}
