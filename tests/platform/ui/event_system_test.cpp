#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/view/camera.h"
#include "support/test_world.h"
#include "ui_test_util.h"

using namespace platform;
using testing_support::TestWorld;

namespace {

// Records every pointer event it gets as "<name>.<kind>@x,y".
class PointerProbe : public Component,
                     public PointerDownHandler,
                     public PointerDragHandler,
                     public PointerUpHandler {
 public:
  static constexpr const char* kTypeName = "TestPointerProbe";
  std::vector<std::string>* out = nullptr;
  void OnPointerDown(const PointerEventData& e) override { Add("down", e); }
  void OnDrag(const PointerEventData& e) override { Add("drag", e); }
  void OnPointerUp(const PointerEventData& e) override { Add("up", e); }

 private:
  void Add(const char* kind, const PointerEventData& e) {
    out->push_back(sceneObject().name + "." + kind + "@" + std::to_string(static_cast<int>(e.position.x)) +
                   "," + std::to_string(static_cast<int>(e.position.y)));
  }
};

struct ButtonWorld {
  TestWorld world;
  Canvas* canvas = ui_test::MakeCanvas(world.scene());
  std::vector<std::string> clicks;

  Button* AddButton(const char* name, Vec2 position, Vec2 size = {200, 100}, Transform* parent = nullptr) {
    RectTransform* rt =
        ui_test::MakeRect(world.scene(), name, parent ? *parent : canvas->transform(), position, size);
    rt->sceneObject().AddComponent<Image>();
    auto* b = rt->sceneObject().AddComponent<Button>();
    b->onClick.AddListener([this, name] { clicks.emplace_back(name); });
    return b;
  }
};

// A 200x200 pad at the canvas centre whose probe logs into `log`, stepped once.
struct PadWorld {
  TestWorld world;
  std::vector<std::string> log;

  PadWorld() {
    Canvas* canvas = ui_test::MakeCanvas(world.scene());
    RectTransform* pad = ui_test::MakeRect(world.scene(), "Pad", canvas->transform(), {0, 0}, {200, 200});
    pad->sceneObject().AddComponent<Image>();
    pad->sceneObject().AddComponent<PointerProbe>()->out = &log;
    world.Step();
  }
};

}  // namespace

TEST(ButtonClick, DownAndUpOnTheSameButtonClicksOnce) {
  ButtonWorld w;
  w.AddButton("A", {0, 0});
  w.world.Step();
  w.world.PointerDown(624, 1344);
  w.world.PointerUp(630, 1350);
  w.world.Step();
  EXPECT_EQ(w.clicks, std::vector<std::string>{"A"});
}

TEST(ButtonClick, DownOnOneAndUpOnAnotherClicksNeither) {
  ButtonWorld w;
  w.AddButton("A", {0, 0});
  w.AddButton("B", {0, 300});
  w.world.Step();
  w.world.PointerDown(624, 1344);
  w.world.Step();
  w.world.PointerMove(624, 1644);
  w.world.PointerUp(624, 1644);
  w.world.Step();
  EXPECT_TRUE(w.clicks.empty());
  // Leaving and coming back before lifting still clicks: the press never left its button.
  w.world.PointerDown(624, 1344);
  w.world.PointerMove(624, 1644);
  w.world.PointerMove(624, 1344);
  w.world.PointerUp(624, 1344);
  w.world.Step();
  EXPECT_EQ(w.clicks, std::vector<std::string>{"A"});
}

TEST(ButtonClick, PressedTintLastsUntilTheUpAndNotInteractableTakesNoClick) {
  ButtonWorld w;
  Button* a = w.AddButton("A", {0, 0});
  Image* image = a->sceneObject().GetComponent<Image>();
  image->color = Color(1, 0.5f, 0.5f, 1);
  w.world.Step();
  w.world.PointerDown(624, 1344);
  w.world.Step();
  EXPECT_TRUE(a->pressed());
  EXPECT_EQ(image->drawColor(), Color(0.78f, 0.39f, 0.39f, 1));
  EXPECT_EQ(image->color, Color(1, 0.5f, 0.5f, 1));  // the authored colour is left alone
  w.world.PointerUp(624, 1344);
  w.world.Step();
  EXPECT_EQ(image->drawColor(), Color(1, 0.5f, 0.5f, 1));

  a->SetInteractable(false);
  w.world.PointerDown(624, 1344);
  w.world.PointerUp(624, 1344);
  w.world.Step();
  EXPECT_EQ(w.clicks, std::vector<std::string>{"A"});
  EXPECT_FLOAT_EQ(image->drawColor().a, 0.5f);
}

TEST(HitTesting, TopmostRaycastTargetTakesThePointer) {
  ButtonWorld w;
  w.AddButton("Below", {0, 0});
  w.AddButton("Above", {50, 0});  // later sibling: drawn over "Below" where they overlap
  // A plain picture over both that is no raycast target lets the pointer through ...
  RectTransform* glass =
      ui_test::MakeRect(w.world.scene(), "Glass", w.canvas->transform(), {0, 0}, {1000, 1000});
  glass->sceneObject().AddComponent<Image>()->raycastTarget = false;
  w.world.Step();
  w.world.PointerDown(674, 1344);
  w.world.PointerUp(674, 1344);
  w.world.PointerDown(540, 1344);  // only "Below" is there
  w.world.PointerUp(540, 1344);
  w.world.Step();
  EXPECT_EQ(w.clicks, (std::vector<std::string>{"Above", "Below"}));

  // ... one that is a target blocks what lies under it, even fully transparent.
  auto* img = glass->sceneObject().GetComponent<Image>();
  img->raycastTarget = true;
  img->color.a = 0;
  w.clicks.clear();
  w.world.PointerDown(674, 1344);
  w.world.PointerUp(674, 1344);
  w.world.Step();
  EXPECT_TRUE(w.clicks.empty());
}

TEST(HitTesting, CanvasOrderThenModeThenHierarchy) {
  TestWorld world;
  Canvas* high = ui_test::MakeCanvas(world.scene(), "High", 5);
  Canvas* low = ui_test::MakeCanvas(world.scene(), "Low", 0);  // created later, sorted lower
  Canvas* cameraSpace = ui_test::MakeCanvas(world.scene(), "CameraSpace", 99);
  cameraSpace->renderMode = CanvasRenderMode::CameraSpace;  // no camera: laid out as an overlay
  for (Canvas* c : {high, low, cameraSpace})
    ui_test::MakeRect(world.scene(), c->sceneObject().name.c_str(), c->transform(), {0, 0}, {100, 100})
        ->sceneObject()
        .AddComponent<Image>();
  world.Step();
  const auto items = CollectUiDrawItems(world.scene());
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].graphic->sceneObject().name, "CameraSpace");  // camera-space canvases draw first
  EXPECT_EQ(items[1].graphic->sceneObject().name, "Low");
  EXPECT_EQ(items[2].graphic->sceneObject().name, "High");
  EXPECT_EQ(RaycastTopmost(world.scene(), {624, 1344})->sceneObject().name, "High");

  high->SetEnabled(false);
  EXPECT_EQ(RaycastTopmost(world.scene(), {624, 1344})->sceneObject().name, "Low");
  low->sceneObject().SetActive(false);
  EXPECT_EQ(RaycastTopmost(world.scene(), {624, 1344})->sceneObject().name, "CameraSpace");
}

TEST(HitTesting, LabelOnAButtonPassesThePressToTheButton) {
  ButtonWorld w;
  Button* a = w.AddButton("A", {0, 0});
  RectTransform* label = ui_test::MakeRect(w.world.scene(), "Label", a->transform(), {0, 0}, {180, 80});
  label->sceneObject().AddComponent<Text>()->raycastTarget = true;
  w.world.Step();
  w.world.PointerDown(624, 1344);
  w.world.PointerUp(624, 1344);
  w.world.Step();
  EXPECT_EQ(w.clicks, std::vector<std::string>{"A"});
}

TEST(PointerEvents, ReceiverGetsDownEveryDragAndTheUpWherever) {
  PadWorld w;
  TestWorld& world = w.world;
  const std::vector<std::string>& log = w.log;
  world.PointerDown(624, 1344);
  world.PointerMove(624, 1344);  // a move without movement is still a drag
  world.PointerMove(900, 2000);  // far outside the pad
  world.Step();
  world.PointerUp(1000, 10);
  world.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Pad.down@624,1344", "Pad.drag@624,1344", "Pad.drag@900,2000",
                                           "Pad.up@1000,10"}));
}

TEST(PointerEvents, OddSequencesAreRepaired) {
  PadWorld w;
  TestWorld& world = w.world;
  const std::vector<std::string>& log = w.log;
  world.PointerMove(624, 1344);  // no press: nothing
  world.PointerUp(624, 1344);    // no press: nothing
  world.PointerDown(624, 1344);
  world.PointerDown(630, 1344);  // second down: the first press ends first
  world.PointerUp(630, 1344);
  world.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"Pad.down@624,1344", "Pad.up@624,1344", "Pad.down@630,1344",
                                           "Pad.up@630,1344"}));
}

TEST(PointerEvents, ReceiverDestroyedOrHiddenMidPressGetsNothingMore) {
  ButtonWorld w;
  Button* a = w.AddButton("A", {0, 0});
  w.world.Step();
  w.world.PointerDown(624, 1344);
  w.world.Step();
  a->sceneObject().SetActive(false);
  w.world.PointerUp(624, 1344);
  w.world.Step();
  EXPECT_TRUE(w.clicks.empty());
  EXPECT_FALSE(a->pressed());  // hiding cleared the pressed look

  a->sceneObject().SetActive(true);
  w.world.PointerDown(624, 1344);
  w.world.Step();
  w.world.scene().Destroy(&a->sceneObject());
  w.world.Step();
  w.world.PointerMove(624, 1344);
  w.world.PointerUp(624, 1344);
  w.world.Step();
  EXPECT_TRUE(w.clicks.empty());
}

TEST(PointerEvents, ClickListenerOwnedByADestroyedComponentIsDropped) {
  ButtonWorld w;
  Button* a = w.AddButton("A", {0, 0});
  SceneObject* listenerObject = w.world.Create("Listener");
  auto* owner = listenerObject->AddComponent<testing_support::Recorder>();
  int calls = 0;
  a->onClick.AddListener(*owner, [&calls] { ++calls; });
  w.world.scene().Destroy(listenerObject);
  w.world.Step();
  w.world.PointerDown(624, 1344);
  w.world.PointerUp(624, 1344);
  w.world.Step();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(w.clicks, std::vector<std::string>{"A"});
  EXPECT_EQ(a->onClick.listenerCount(), 1u);
}

TEST(HitTesting, WorldSpaceButtonIsPressedThroughTheMainCamera) {
  TestWorld world;
  Input::SetScreenSize({1000, 1000});
  SceneObject* camObject = world.Create("Camera");
  auto* cam = camObject->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 5;  // 100 pixels per world unit
  camObject->transform().SetPosition({0, 0, -10});
  Canvas* canvas = ui_test::MakeCanvas(world.scene(), "Sign");
  canvas->renderMode = CanvasRenderMode::WorldSpace;  // no worldCamera: the main camera
  // Enabled as an overlay, it was placed at the screen centre: put it at the origin.
  canvas->rectTransform()->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {4, 4});
  canvas->rectTransform()->SetLocalScale({1, 1, 1});
  RectTransform* rt = ui_test::MakeRect(world.scene(), "Button", canvas->transform(), {1, 1}, {1, 1});
  rt->sceneObject().AddComponent<Image>();
  int clicks = 0;
  rt->sceneObject().AddComponent<Button>()->onClick.AddListener([&clicks] { ++clicks; });
  world.Step();
  world.PointerDown(600, 600);  // world (1, 1)
  world.PointerUp(600, 600);
  world.PointerDown(500, 500);  // the canvas centre: no button there
  world.PointerUp(500, 500);
  world.Step();
  EXPECT_EQ(clicks, 1);
}

namespace {

// "name x,y x,y x,y x,y; ..." of each item, corners rounded to whole pixels.
std::string Describe(const std::vector<UiDrawItem>& items) {
  std::string out;
  for (const UiDrawItem& item : items) {
    out += item.graphic->sceneObject().name;
    for (Vec2 c : item.corners)
      out += " " + std::to_string(std::lround(c.x)) + "," + std::to_string(std::lround(c.y));
    out += "; ";
  }
  return out;
}

// Runs `action` when pressed: a menu button that changes the interface under the next press.
class ActionOnDown : public Component, public PointerDownHandler {
 public:
  static constexpr const char* kTypeName = "TestActionOnDown";
  std::function<void()> action;
  void OnPointerDown(const PointerEventData&) override { action(); }
};

// Two canvases over the screen centre, each with a probed pad there ("Over" on the upper
// canvas), and a switch button low on the lower canvas.
struct StackedCanvases {
  TestWorld world;
  std::vector<std::string> log;
  Canvas* under = ui_test::MakeCanvas(world.scene(), "Under", 0);
  Canvas* over = ui_test::MakeCanvas(world.scene(), "Over", 1);
  ActionOnDown* button = nullptr;

  StackedCanvases() {
    for (Canvas* c : {under, over}) AddPad(*c, c->sceneObject().name.c_str(), {0, 0});
    RectTransform* b = ui_test::MakeRect(world.scene(), "Switch", under->transform(), {0, -800}, {200, 100});
    b->sceneObject().AddComponent<Image>();
    button = b->sceneObject().AddComponent<ActionOnDown>();
  }
  void AddPad(Canvas& canvas, const char* name, Vec2 position) {
    RectTransform* pad = ui_test::MakeRect(world.scene(), name, canvas.transform(), position, {200, 200});
    pad->sceneObject().AddComponent<Image>();
    pad->sceneObject().AddComponent<PointerProbe>()->out = &log;
  }
  /// Presses the switch, then the screen centre, all in one frame; who took the centre.
  std::string PressSwitchThenCentre() {
    world.PointerDown(624, 544);
    world.PointerUp(624, 544);
    world.PointerDown(624, 1344);
    world.PointerUp(624, 1344);
    world.Step();
    return log.empty() ? std::string("nobody") : log.front().substr(0, log.front().find('.'));
  }
};

}  // namespace

// The event system learns of canvases from their own hooks; a change made by one press is seen
// by the next press of the same frame.
TEST(CanvasRegistry, CanvasChangedByAPressIsHitOrNotByTheNextPressOfTheFrame) {
  struct Case {
    const char* label;
    void (*arrange)(StackedCanvases&);  // before the first frame
    void (*change)(StackedCanvases&);   // by the switch
    const char* taker;
  };
  const Case cases[] = {
      {"nothing changes", nullptr, [](StackedCanvases&) {}, "Over"},
      {"upper canvas disabled", nullptr, [](StackedCanvases& s) { s.over->SetEnabled(false); }, "Under"},
      {"upper canvas deactivated", nullptr,
       [](StackedCanvases& s) { s.over->sceneObject().SetActive(false); }, "Under"},
      {"upper canvas destroyed", nullptr,
       [](StackedCanvases& s) { s.world.scene().Destroy(&s.over->sceneObject()); }, "Under"},
      {"upper canvas sorted below", nullptr, [](StackedCanvases& s) { s.over->sortingOrder = -1; }, "Under"},
      {"upper canvas enabled", [](StackedCanvases& s) { s.over->SetEnabled(false); },
       [](StackedCanvases& s) { s.over->SetEnabled(true); }, "Over"},
      {"new canvas on top", nullptr,
       [](StackedCanvases& s) {
         s.AddPad(*ui_test::MakeCanvas(s.world.scene(), "New", 5), "New", {0, 0});
       },
       "New"},
  };
  for (const Case& c : cases) {
    StackedCanvases s;
    if (c.arrange) c.arrange(s);
    s.button->action = [&s, &c] { c.change(s); };
    s.world.Step();
    EXPECT_EQ(s.PressSwitchThenCentre(), c.taker) << c.label;
    // Frames later (a destroyed canvas has gone from the registry by now) the change holds.
    s.button->action = [] {};
    s.log.clear();
    s.world.Step();
    EXPECT_EQ(s.PressSwitchThenCentre(), c.taker) << c.label << ", a frame later";
  }
}

// The kept draw list (and so the renderer's interface pass and the ray casts) matches one built
// afresh after each kind of change made after it was built in the frame.
TEST(SharedDrawList, KeptListMatchesAFreshOneAfterEachChange) {
  struct Case {
    const char* label;
    void (*change)(StackedCanvases&);
  };
  const Case cases[] = {
      {"pad moved",
       [](StackedCanvases& s) {
         ui_test::Rt(s.world.scene(), "Over/Over")->SetAnchoredPosition({300, 0});
       }},
      {"pad resized",
       [](StackedCanvases& s) {
         ui_test::Rt(s.world.scene(), "Over/Over")->SetSizeDelta({20, 20});
       }},
      {"canvas rescaled",
       [](StackedCanvases& s) {
         s.over->SetScaleFactor(2);
         s.over->Refresh();
       }},
      {"graphic disabled",
       [](StackedCanvases& s) {
         s.world.scene().Find("Over/Over")->GetComponent<Image>()->SetEnabled(false);
       }},
      {"graphic destroyed",
       [](StackedCanvases& s) {
         s.world.scene().Destroy(s.world.scene().Find("Over/Over")->GetComponent<Image>());
       }},
      {"object deactivated", [](StackedCanvases& s) { s.world.scene().Find("Over/Over")->SetActive(false); }},
      {"graphic added",
       [](StackedCanvases& s) { s.world.scene().Find("Under/Switch")->AddComponent<Text>()->text = "Go"; }},
      {"siblings reordered",
       [](StackedCanvases& s) { s.world.scene().Find("Under/Switch")->transform().SetAsFirstSibling(); }},
      {"canvas order changed", [](StackedCanvases& s) { s.under->sortingOrder = 3; }},
      {"canvas mode changed", [](StackedCanvases& s) { s.under->renderMode = CanvasRenderMode::WorldSpace; }},
      {"canvas disabled", [](StackedCanvases& s) { s.over->SetEnabled(false); }},
      {"screen resized",
       [](StackedCanvases&) {
         Input::SetScreenSize({1000, 2000});
       }},
  };
  for (const Case& c : cases) {
    StackedCanvases s;
    s.world.Step();
    s.world.PointerDown(624, 1344);  // builds the frame's list for its ray cast
    s.world.Step();
    EventSystem& events = s.world.scene().System<EventSystem>();
    ASSERT_FALSE(events.drawItems().empty()) << c.label;
    c.change(s);  // as an update or a tween would, later in the frame

    std::vector<UiDrawItem> kept;
    for (const UiDrawItem& item : events.drawItems())
      if (UiDrawItemLive(item)) kept.push_back(item);
    EXPECT_EQ(Describe(kept), Describe(CollectUiDrawItems(s.world.scene()))) << c.label;
    for (Vec2 p : {Vec2{624, 1344}, Vec2{924, 1344}, Vec2{624, 544}, Vec2{500, 1000}})
      EXPECT_EQ(events.RaycastObject(p), RaycastTopmost(s.world.scene(), p)
                                             ? &RaycastTopmost(s.world.scene(), p)->sceneObject()
                                             : nullptr)
          << c.label << " at " << p.x << "," << p.y;
  }
}

// Canvases of one mode and sorting order draw in scene order, the later on top; moving one, or
// a plain object holding one, among its siblings changes who is on top at once.
TEST(CanvasRegistry, EqualCanvasesStackInSceneOrderAsItChanges) {
  struct Case {
    const char* label;
    bool underPlainParents;
  };
  for (const Case c : {Case{"root canvases", false}, Case{"canvases under plain objects", true}}) {
    TestWorld world;
    Canvas* canvases[2];
    Transform* moved[2];
    for (int i = 0; i < 2; ++i) {
      const char* name = i == 0 ? "First" : "Second";
      Canvas* canvas = ui_test::MakeCanvas(world.scene(), name);
      if (c.underPlainParents) canvas->transform().SetParent(&world.Create("Holder")->transform(), false);
      ui_test::MakeRect(world.scene(), name, canvas->transform(), {0, 0}, {200, 200})
          ->sceneObject()
          .AddComponent<Image>();
      canvases[i] = canvas;
      moved[i] = c.underPlainParents ? canvas->transform().parent() : &canvas->transform();
    }
    world.Step();
    EventSystem& events = world.scene().System<EventSystem>();
    ASSERT_NE(events.RaycastObject({624, 1344}), nullptr) << c.label;
    EXPECT_EQ(events.RaycastObject({624, 1344})->name, "Second") << c.label;
    moved[1]->SetAsFirstSibling();
    EXPECT_EQ(events.RaycastObject({624, 1344})->name, "First") << c.label;
    ASSERT_EQ(events.drawItems().size(), 2u) << c.label;
    EXPECT_EQ(events.drawItems()[0].canvas, canvases[1]) << c.label;
  }
}
