#pragma once
// SummonReveal: the new dinosaur's moment after the burst. It is shown big: the follow camera
// frames it close while the dinosaur turns to face the player and roars ("Attack"), and the card
// under its name tells its kind and what it is strongest in, how many of the roster have been
// found, and "New!" the first time this entry is ever summoned. After `holdSeconds` the camera
// swings out to the race view and the dinosaur turns back; a tap anywhere or the race press ends
// the moment at once. The race button comes when the summon gives it, whatever the reveal does.
//
// Only the camera's distance changes, never its turn (all the steering reads), and the model
// turns, never the body: the race is the same with or without the reveal. With reduced motion
// the close framing and the turn are left out; the card stays.

#include <string>

#include "base/kv_behaviour.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class FramingBody;
class SceneObject;
class Text;
class Transform;
}  // namespace platform

namespace game {

class Dino;

class SummonReveal : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "SummonReveal";

  /// The lines shown with the name card: kind and strength, the found count, the "New!" badge.
  platform::Ref<platform::SceneObject> card;
  platform::Ref<platform::Text> tKind;
  platform::Ref<platform::Text> tFound;
  platform::Ref<platform::SceneObject> badgeNew;
  /// Seconds the close view holds before swinging out, and the swing's and the turn's seconds.
  float holdSeconds = 1.3f;
  float swingSeconds = 0.45f;
  float turnSeconds = 0.25f;
  /// The follow camera's distance in the close view, world units.
  float closeDistance = 7.5f;
  /// Seconds after the summon the dinosaur roars.
  float roarAt = 0.35f;

  void Reflect(platform::FieldVisitor& v) override;
  void OnStart() override;
  void OnDisable() override;
  void OnLateUpdate() override;

  /// The moment of `dino`, just summoned: `isNew` the first summon of its entry ever; `found` of
  /// `total` entries found so far, this one counted.
  void Begin(Dino& dino, bool isNew, int found, int total);
  /// Ends the moment: the camera swings out (at once when `cut`) and the dinosaur turns back.
  void End(bool cut);
  /// The moment is on (from Begin to its end).
  bool revealing() const { return _phase == Phase::Close; }
  /// The swing out is under way.
  bool swinging() const { return _phase == Phase::Swing; }

  /// Language keys: the kind of `dino` ("DINO_FLY", ...), the name of a palette slot's stat
  /// ("HEALTH" for slot 2), and the stat `dino` is strongest in ("SPEED", ...).
  static const char* KindKey(const Dino& dino);
  static std::string StatKey(int slot);
  static std::string StrengthKey(const Dino& dino);

 private:
  enum class Phase { Off, Close, Swing };
  platform::FramingBody* FollowBody() const;
  bool Reduced() const;
  std::string Say(const std::string& key) const;
  void WriteDistance(float distance);

  Phase _phase = Phase::Off;
  float _elapsed = 0;
  float _baseDistance = 0;
  float _swingFrom = 0;
  float _written = 0;
  bool _roared = false;
  bool _turned = false;
  platform::Ref<Dino> _dino;
  /// The summoned dinosaur last seen, so that each summon begins one moment.
  platform::Ref<Dino> _seen;
};

}  // namespace game
