#pragma once
// KVBehaviour: the base of every game component. It gives each of them the registry of the
// running game's singletons, a destruction hook that stays silent while the application quits,
// delayed callbacks and the screen-scale factors. AMenu is the base of the menus.
//
// Lifecycle (see platform/core/component.h): subclasses that override OnCreate call
// KVBehaviour::OnCreate() first; the singletons store themselves there, so the scene content
// creates them before anything reads them.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/scene_object.h"
#include "platform/ui/keyboard.h"

namespace game {

class Game;
class DataManager;
class ResourcesManager;
class KVManager;
class Player;
class Cam;

class KVBehaviour : public platform::Component {
 public:
  static constexpr const char* kTypeName = "KVBehaviour";

  // The registry: one entry per singleton, never cleared; a destroyed owner reads as empty.
  static inline platform::Ref<Game> GAME;
  static inline platform::Ref<DataManager> DATAMANAGER;
  static inline platform::Ref<ResourcesManager> RESOURCESMANAGER;
  static inline platform::Ref<KVManager> KVMANAGER;
  static inline platform::Ref<Player> PLAYER;
  static inline platform::Ref<Cam> CAM;
  /// The first services root of the run, which KVManager::instance names; KVMANAGER is filled
  /// from it at each creation.
  static inline platform::Ref<KVManager> KVMANAGER_INSTANCE;

  platform::Ref<Game> game() const { return GAME; }
  void SetGame(platform::Ref<Game> g) { GAME = g; }
  platform::Ref<DataManager> dataManager() const { return DATAMANAGER; }
  void SetDataManager(platform::Ref<DataManager> d) { DATAMANAGER = d; }
  platform::Ref<ResourcesManager> resourcesManager() const { return RESOURCESMANAGER; }
  void SetResourcesManager(platform::Ref<ResourcesManager> r) { RESOURCESMANAGER = r; }
  platform::Ref<KVManager> kvManager() const { return KVMANAGER; }
  /// Does nothing: only the base creation hook fills this entry, from KVManager::instance.
  void SetKvManager(platform::Ref<KVManager> /*ignored*/) {}
  platform::Ref<Player> player() const { return PLAYER; }
  void SetPlayer(platform::Ref<Player> p) { PLAYER = p; }
  platform::Ref<Cam> cam() const { return CAM; }
  void SetCam(platform::Ref<Cam> c) { CAM = c; }

  /// Whether Game, DataManager, ResourcesManager, Player and Cam are all registered and alive
  /// (defined with the game, frame/game.cpp, which knows the first three types).
  static bool IsInit();

  /// Runs `lambda` once after `delay` seconds of game time (real time with `unscaleTIme`), on a
  /// later frame even for 0; dropped when this component is destroyed or its object deactivated.
  /// A callback that must run whatever becomes of this component (the end of a run after a
  /// death or a finish) belongs to an owner that stays active: Game::LoseAfter / WinAfter.
  void InvokeCallback(float delay, std::function<void()> lambda, bool unscaleTIme = false);
  /// The same wait as a routine, for StartRoutine on any component: the clock is read when the
  /// routine is made, and `lambda` runs on the first poll at or after the due time.
  static std::function<bool()> InvokeCallbackRoutine(float delay, std::function<void()> lambda,
                                                     bool unscaleTIme);

  /// Screen size in pixels over the 1248 x 2688 portrait reference.
  static float ScreenScaleW();
  static float ScreenScaleH();

  /// Opens the on-screen text keyboard and hands the confirmed text to `action`; nothing runs
  /// when the player cancels, the focus goes elsewhere, or the platform has no keyboard.
  void OpenKeyboard(std::function<void(const std::string&)> action, const std::string& text = "",
                    platform::KeyboardType keyboardType = platform::KeyboardType::Default,
                    bool autocorrection = true, bool multiline = false, bool secure = false,
                    bool alert = false, const std::string& textPlaceholder = "", int characterLimit = 0);
  /// The per-frame watch of the open keyboard (started by OpenKeyboard).
  std::function<bool()> WaitKeyboardDone();

  /// Called when the component is destroyed while the application goes on running.
  virtual void OnDestroyNotQuitting() {}

  void OnCreate() override;
  void OnQuit() override;
  void OnDestroy() override;

 protected:
  // NOLINTNEXTLINE(readability-identifier-naming): the design's quit flag, read by subclasses.
  bool isQuitting = false;
  std::shared_ptr<platform::TextKeyboard> _keyboard;
  std::function<void(const std::string&)> _keyboardAction;
};

/// Base of the four menus: showing a menu activates its own scene object, hiding deactivates it.
class AMenu : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "AMenu";
  virtual void Display();
  virtual void Hide();
  /// The menu came on screen during the frame running now: what the player pressed in it was
  /// meant for the screen before.
  bool DisplayedThisFrame() const;

 private:
  long _displayedFrame = -1;
};

/// The menu `menu` refers to, as its own type, or nullptr when it is gone or no `M`.
template <class M>
M* MenuAs(const platform::Ref<AMenu>& menu) {
  return dynamic_cast<M*>(menu.Get());
}

struct KVTransformExtensions {
  /// Local position 0, local rotation identity, local scale 1.
  static platform::Transform& ResetLocalTransform(platform::Transform& that);
  /// World position 0, world rotation identity, local scale 1.
  static platform::Transform& ResetWorldTransform(platform::Transform& that);
};

struct KvSceneObjectExtensions {
  /// A new empty object named `n` under `that`, placed at the world origin.
  static platform::SceneObject* AddSceneObject(platform::SceneObject& that, const std::string& n);
};

}  // namespace game
