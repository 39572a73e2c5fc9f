/*
 * Pins the rules of lifetime, lookup and ordering for scene objects and their components. Small
 * component types defined here record which hooks ran, and the tests change a TestWorld's scene
 * and read references, lookups, lists and counters around each Step. The Step matters: destruction
 * marks its target at once but empties references at the end of the frame, and a component created
 * during an update waits for the next frame.
 */
#include <gtest/gtest.h>

#include "support/test_world.h"

using namespace platform;
using testing_support::Recorder;
using testing_support::TestWorld;

namespace {
class Marker : public Component {
 public:
  static constexpr const char* kTypeName = "TestMarker";
  int id = 0;
};

/// Mirrors the game's quit-aware base: remembers the quit notice, tells destruction apart.
class QuitAware : public Component {
 public:
  static constexpr const char* kTypeName = "TestQuitAware";
  bool isQuitting = false;
  // A counter owned by the test; while it is null, destruction is not counted.
  int* destroyedDuringPlay = nullptr;
  void OnQuit() override { isQuitting = true; }
  void OnDestroy() override {
    // This works only if the quit notice arrives before destruction does.
    if (!isQuitting && destroyedDuringPlay) ++*destroyedDuringPlay;
  }
};

/// On its first update, spawns the next generation and destroys itself.
struct Spawner : Component {
  static constexpr const char* kTypeName = "TestSpawner";
  int generation = 0;
  int updates = 0;
  // Dereferenced without a check, so it must be set before the first update; each spawner hands it
  // on to the one it creates.
  int* totalUpdates = nullptr;
  void OnUpdate() override {
    ++*totalUpdates;
    // The old value is tested: 0 lets the first update through and leaves 1, so a second update
    // would be counted but would spawn nothing.
    if (updates++ > 0) return;
    auto* next = scene().CreateObject("Spawned")->AddComponent<Spawner>();
    next->generation = generation + 1;
    next->totalUpdates = totalUpdates;
    // Destruction waits for the end of the frame, so this component still exists when the call
    // returns.
    scene().Destroy(&sceneObject());
  }
};
}  // namespace

TEST(Ref, LiveUntilTheEndOfTheFrameThenEmptyForGood) {
  TestWorld world;
  SceneObject* o = world.Create("O");
  auto* m = o->AddComponent<Marker>();
  // One reference to the object, one to a component and one to its transform: destroying the
  // object must empty all three.
  Ref<SceneObject> objectRef = o;
  Ref<Marker> componentRef = m;
  Ref<Transform> transformRef = &o->transform();
  EXPECT_TRUE(objectRef && componentRef && transformRef);

  world.scene().Destroy(o);
  EXPECT_TRUE(objectRef) << "destruction is deferred to the end of the frame";
  EXPECT_TRUE(objectRef->destroyed());
  world.Step();
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(componentRef);
  EXPECT_FALSE(transformRef);
  EXPECT_EQ(componentRef.Get(), nullptr);

  // A new object may reuse the slot; the old handle must not see it.
  SceneObject* again = world.Create("Again");
  EXPECT_FALSE(objectRef);
  EXPECT_TRUE(Ref<SceneObject>(again));
}

TEST(Ref, DestroyedComponentLeavesItsObject) {
  TestWorld world;
  SceneObject* o = world.Create("O");
  Ref<Marker> m = o->AddComponent<Marker>();
  // Destroying a component takes away that component alone; its object keeps living under its
  // name.
  world.scene().Destroy(m.Get());
  world.Step();
  EXPECT_FALSE(m);
  EXPECT_EQ(o->GetComponent<Marker>(), nullptr);
  EXPECT_EQ(o->name, "O");
}

TEST(Ref, TargetOfAnotherTypeReadsAsEmpty) {
  TestWorld world;
  SceneObject* o = world.Create("O");
  auto* marker = o->AddComponent<Marker>();
  auto* other = o->AddComponent<QuitAware>();
  // Reflection and re-pointing set references through the untyped base, as a broken content file
  // or a careless caller can.
  const std::pair<const char*, Object*> wrong[] = {{"another component", other}, {"its scene object", o}};
  for (auto [what, target] : wrong) {
    Ref<Marker> ref;
    // SetObject accepts any Object, so the type has to be checked when the reference is read.
    ref.SetObject(target);
    EXPECT_EQ(ref.Get(), nullptr) << what;
    EXPECT_EQ(ref.operator->(), nullptr) << what;
    EXPECT_FALSE(ref) << what;
    // Alive asks whether the target lives, not whether its type fits, so it can be true where the
    // reference itself reads as empty.
    EXPECT_TRUE(Alive(ref)) << what << ": the target itself lives";

    // Reading this reference before copying it matters: a type check that has already passed must
    // not carry over to the copy's new target.
    Ref<Marker> checked = marker;
    ASSERT_EQ(checked.Get(), marker);
    Ref<Marker> copy = checked;
    copy.SetObject(target);
    EXPECT_EQ(copy.Get(), nullptr) << what << ": a reference read once and then re-pointed is checked again";
    EXPECT_EQ(checked.Get(), marker);
  }
  Ref<Component> base;
  base.SetObject(marker);
  EXPECT_EQ(base.Get(), marker) << "a derived target reads through a base reference";
  Ref<Marker> assigned;
  assigned.SetObject(other);
  // Assigning a pointer of the right type makes the reference readable again after a wrong target.
  assigned = marker;
  EXPECT_EQ(assigned.Get(), marker);
}

TEST(ComponentLookup, ChildrenParentsAndInactive) {
  TestWorld world;
  SceneObject* root = world.Create("Root");
  SceneObject* a = world.Create("A", &root->transform());
  SceneObject* b = world.Create("B", &a->transform());
  // The deeper marker is added first, so finding id 1 below shows that the search follows the tree
  // and not the order of creation.
  b->AddComponent<Marker>()->id = 2;
  a->AddComponent<Marker>()->id = 1;
  EXPECT_EQ(root->GetComponentInChildren<Marker>()->id, 1) << "depth first";
  EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 2u);
  // The search upwards starts at the object itself: B finds its own marker, and C, which has none,
  // finds B's and not A's.
  EXPECT_EQ(b->GetComponentInParent<Marker>()->id, 2);
  EXPECT_EQ(world.Create("C", &b->transform())->GetComponentInParent<Marker>()->id, 2);
  a->SetActive(false);
  // Switching A off hides its own marker and the one on B below it; passing true brings both back.
  EXPECT_EQ(root->GetComponentInChildren<Marker>(), nullptr);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
  // Find takes a full path or a bare name, and still finds B while its parent is inactive.
  EXPECT_EQ(world.scene().Find("Root/A/B"), b);
  EXPECT_EQ(world.scene().Find("B"), b);
  EXPECT_EQ(world.scene().Find("Root/X"), nullptr);
}

TEST(QuitHook, QuitTellsTeardownApartFromDestructionDuringPlay) {
  TestWorld world;
  int destroyedDuringPlay = 0;
  auto* early = world.Create("Early")->AddComponent<QuitAware>();
  auto* late = world.Create("Late")->AddComponent<QuitAware>();
  SceneObject* inactive = world.Create("Inactive");
  auto* sleeping = inactive->AddComponent<QuitAware>();
  for (auto* q : {early, late, sleeping}) q->destroyedDuringPlay = &destroyedDuringPlay;
  // Switched off before the first frame, to check that a component out of play is not counted at
  // the quit either.
  inactive->SetActive(false);
  world.Step();
  world.scene().Destroy(&early->sceneObject());
  world.Step();
  // Only the early one has been destroyed so far, and it had received no quit notice.
  EXPECT_EQ(destroyedDuringPlay, 1);
  bool hookRan = false;
  world.scene().AddQuitHook([&] { hookRan = true; });
  world.scene().Quit();
  EXPECT_TRUE(hookRan);
  EXPECT_EQ(destroyedDuringPlay, 1) << "components torn down by the quit know that the process ends";
  EXPECT_TRUE(world.scene().roots().empty());
}

TEST(Destroy, HooksMayDestroyAndCreateDuringIteration) {
  TestWorld world;
  int totalUpdates = 0;
  world.Create("First")->AddComponent<Spawner>()->totalUpdates = &totalUpdates;
  // Generation 0 updates in the first frame and generation 9 in the tenth, where it creates
  // generation 10, the one left over.
  world.Step(10);
  // Each spawner destroys itself on its first update and spawns one more: a chain, never a crash.
  // A spawned one joins the updates on the next frame, so the chain grows by one a frame.
  ASSERT_EQ(world.scene().roots().size(), 1u);
  auto* last = world.scene().roots().front()->GetComponent<Spawner>();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->generation, 10) << "every spawned spawner updated, one generation a frame";
  EXPECT_EQ(last->updates, 0) << "the newest waits for the next frame";
  EXPECT_EQ(totalUpdates, 10) << "each destroyed spawner updated exactly once";
}

namespace {
/// A kind of component the render phase would read.
class DrawnMarker : public Component {
 public:
  static constexpr const char* kTypeName = "TestDrawnMarker";
  static constexpr bool kDrawn = true;
};
}  // namespace

// The scene's list of drawn components keeps scene order through additions, moves in the
// hierarchy and destruction, and leaves out every other kind.
TEST(DrawnComponents, ListedInSceneOrderThroughEveryChangeOfTheHierarchy) {
  TestWorld world;
  SceneObject* a = world.Create("A");
  auto* da = a->AddComponent<DrawnMarker>();
  SceneObject* b = world.Create("B", &a->transform());
  auto* db = b->AddComponent<DrawnMarker>();
  SceneObject* c = world.Create("C");
  c->AddComponent<Marker>();
  auto* dc = c->AddComponent<DrawnMarker>();
  using List = std::vector<Component*>;
  // Depth first: A, then its child B, then C. The plain marker on C is left out.
  EXPECT_EQ(world.scene().drawnComponents(), (List{da, db, dc}));

  c->transform().SetParent(&a->transform());
  // Moves C ahead of B under their common parent, so its component must now come before B's.
  c->transform().SetAsFirstSibling();
  EXPECT_EQ(world.scene().drawnComponents(), (List{da, dc, db}));
  // Added last but listed second: an object's own components come before those of its children, in
  // the order they were added.
  auto* second = a->AddComponent<DrawnMarker>();
  EXPECT_EQ(world.scene().drawnComponents(), (List{da, second, dc, db}));
  // Destroying the transform takes the whole object with it, which is why C's drawn component is
  // gone after the Step.
  world.scene().Destroy(&c->transform());
  EXPECT_EQ(world.scene().drawnComponents(), (List{da, second, dc, db})) << "marked, not yet gone";
  world.Step();
  EXPECT_EQ(world.scene().drawnComponents(), (List{da, second, db}));
}

// The drawn version moves with every change to which drawn components are active and enabled
// (and to their layers), and stays put for what leaves them as they were.
TEST(DrawnComponents, TheVersionChangesExactlyWhenWhatIsDrawnMayHave) {
  struct Case {
    const char* what;
    void (*change)(Scene& scene, SceneObject& parent, SceneObject& child);
    bool changes;
  };
  // The version may move although the list stays the same: adding a plain marker or creating an
  // empty object counts as a change. Setting the layer an object already has does not.
  const Case cases[] = {
      {"a frame", [](Scene& s, SceneObject&, SceneObject&) { s.Frame(1.0f / 60); }, false},
      {"a move",
       [](Scene&, SceneObject&, SceneObject& o) {
         o.transform().SetPosition({1, 2, 3});
       },
       false},
      {"a drawn component switched off",
       [](Scene&, SceneObject&, SceneObject& o) { o.GetComponent<DrawnMarker>()->SetEnabled(false); }, true},
      {"another kind switched off",
       [](Scene&, SceneObject&, SceneObject& o) { o.GetComponent<Marker>()->SetEnabled(false); }, false},
      {"the parent deactivated", [](Scene&, SceneObject& p, SceneObject&) { p.SetActive(false); }, true},
      {"a new layer", [](Scene&, SceneObject&, SceneObject& o) { o.SetLayer(4); }, true},
      {"the same layer", [](Scene&, SceneObject&, SceneObject& o) { o.SetLayer(0); }, false},
      {"marked for destruction", [](Scene& s, SceneObject&, SceneObject& o) { s.Destroy(&o); }, true},
      {"a component added", [](Scene&, SceneObject&, SceneObject& o) { o.AddComponent<Marker>(); }, true},
      {"an object created", [](Scene& s, SceneObject&, SceneObject&) { s.CreateObject("New"); }, true},
  };
  for (const Case& c : cases) {
    // A fresh world for each case keeps one change from affecting the next.
    TestWorld world;
    SceneObject* parent = world.Create("Parent");
    SceneObject* child = world.Create("Child", &parent->transform());
    child->AddComponent<DrawnMarker>();
    child->AddComponent<Marker>();
    // Lets the changes made by the set-up settle before the version is read.
    world.Step();
    const std::uint64_t before = world.scene().drawnVersion();
    c.change(world.scene(), *parent, *child);
    // Only a difference is tested, so a single change may move the version by any amount.
    EXPECT_EQ(world.scene().drawnVersion() != before, c.changes) << c.what;
  }
}
