#pragma once
// Dna: the strand the player paints at the start of every level. It spins, slows under a finger,
// counts painted balls, asks for the create button once every ball is painted, turns its colours
// into the colour key, and, once accelerated past its limit, bursts and summons the dinosaur.

#include <vector>

#include "base/kv_behaviour.h"
#include "dna/color_percentage.h"
#include "platform/core/event.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/reflect.h"

namespace platform {
class Transform;
}  // namespace platform

namespace game {

class DnaBall;

class Dna : public KVBehaviour {
 public:
  static constexpr const char* kTypeName = "Dna";
  /// Degrees per second squared of the spin-up once the create button is pressed.
  static constexpr float ACCELERATION_RATE = 900;

  bool canRotate = false;
  /// Degrees per second; may go negative while accelerating under a finger.
  float rotationSpeed = 50;
  /// Degrees per second squared, for slowing down and speeding up alike.
  float decelerationRate = 1;
  bool acceleratingToShowDino = false;
  float maxSpeedTostop = 1000;
  std::vector<platform::Ref<DnaBall>> dnaBalls;
  std::int32_t dnaBallsToColor = 0;
  std::int32_t coloredDnaBalls = 0;
  bool isFullyColored = false;
  bool showedCreateButton = false;
  platform::Color highlightUnslectedColor;
  platform::Ref<platform::Transform> fxPos;
  float score = 0;

  void Reflect(platform::FieldVisitor& v) override;
  void OnStart() override;
  void OnUpdate() override;
  void CheckContent(platform::ContentChecks& checks) const override;

  void SetDnaBallBnaParent();
  /// Called by a ball on its first painting. The first time every ball is painted, OnFullyColored
  /// is raised (the create button comes up).
  void AddNCheckFullyColored();
  std::int32_t GetColorCount(const platform::Color& color) const;
  float GetColorPercent(const platform::Color& color) const;
  /// One entry per palette colour, largest share first, equal shares in palette order.
  std::vector<ColorPercentage> CreateKey() const;
  void DisplayColorPercentage(const ColorPercentage& cp) const;
  float CalculateDnaScore();
  float UnitColorScoreMultiplier(const platform::Color& color) const;
  void Accelerate();
  /// The strand's last step: its painting is finished and has burst. Hands the strand (its key,
  /// its score, where its effect goes) to whoever conducts the summon, through OnBurst.
  void ShowDino();
  /// Raised by every strand at its start, once its balls are counted (it becomes the summon's
  /// current strand).
  static platform::Event<Dna&>& OnStarted();
  /// Raised by ShowDino with the strand that burst.
  static platform::Event<Dna&>& OnBurst();
  /// Raised once a strand, the first time all its balls are painted.
  static platform::Event<Dna&>& OnFullyColored();

 private:
  float _initRotationSpeed = 0;
};

}  // namespace game
