/*
 * Spins the strand, tallies its painted balls and turns their colours into shares, a sorted key
 * and a score. OnStart collects the balls and hands each a link back, through which a ball reports
 * its first painting to AddNCheckFullyColored. Accelerate only changes two fields; OnUpdate then
 * raises the speed frame by frame until it passes maxSpeedTostop, where the strand stops, raises
 * OnBurst if the game is still Playing, and deactivates itself. Shares are counted afresh from the
 * balls at each call and divided by dnaBallsToColor, so they mean nothing before OnStart has run.
 */
#include "dna/dna.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "base/game_flow.h"
#include "base/palette_source.h"
#include "dna/dna_ball.h"
#include "dna/input_controller.h"
#include "platform/content/content_checks.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace game {

namespace {
/// Score multiplier of each palette slot: the powers of 20, with resistance (slot 0, and every
/// colour outside the palette) at 20^3.
constexpr float SLOT_MULTIPLIERS[] = {8000, 20, 1, 160000, 400};
constexpr float FALLBACK_MULTIPLIER = 8000;

// Null while no palette source is registered. CreateKey then returns an empty key, the score stays
// 0 and each multiplier is the fallback.
const std::vector<platform::Color>* Palette() {
  const PaletteSource* source = PaletteSource::Registered();
  return source ? &source->Palette() : nullptr;
}

std::string ColorText(const platform::Color& c) {
  std::ostringstream out;
  out << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
  return out.str();
}
}  // namespace

void Dna::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "canRotate", canRotate);
  Field(v, "rotationSpeed", rotationSpeed);
  Field(v, "decelerationRate", decelerationRate);
  Field(v, "acceleratingToShowDino", acceleratingToShowDino);
  Field(v, "maxSpeedTostop", maxSpeedTostop);
  Field(v, "dnaBalls", dnaBalls);
  Field(v, "dnaBallsToColor", dnaBallsToColor);
  Field(v, "coloredDnaBalls", coloredDnaBalls);
  Field(v, "isFullyColored", isFullyColored);
  Field(v, "showedCreateButton", showedCreateButton);
  Field(v, "highlightUnslectedColor", highlightUnslectedColor);
  Field(v, "fxPos", fxPos);
  Field(v, "score", score);
}

void Dna::CheckContent(platform::ContentChecks& checks) const {
  if (sceneObject().GetComponentsInChildren<DnaBall>(true).empty())
    checks.Error("", "a strand needs at least one DnaBall under it, found none");
}

void Dna::OnStart() {
  // Whatever the reflected list held is dropped, so the count below always matches the balls found
  // under the strand.
  dnaBalls.clear();
  for (DnaBall* ball : sceneObject().GetComponentsInChildren<DnaBall>(true)) dnaBalls.emplace_back(ball);
  dnaBallsToColor = static_cast<std::int32_t>(dnaBalls.size());
  if (dnaBallsToColor == 0)
    platform::LogLine("[Dna] strand \"", sceneObject().name, "\" has no DnaBall: nothing to paint");
  SetDnaBallBnaParent();
  // Kept because OnUpdate goes on changing rotationSpeed; this value is the ceiling the spin
  // recovers to once the finger lifts.
  _initRotationSpeed = rotationSpeed;
  OnStarted().Raise(*this);
}

void Dna::OnUpdate() {
  const float dt = platform::Time::deltaTime();
  if (canRotate) transform().Rotate({0, rotationSpeed * dt, 0}, platform::Space::Self);

  GameFlow* g = GameFlow::Registered();
  const InputController* input = g ? g->StrandInput() : nullptr;
  // With the default rate of 1, a one-second drag takes the spin from 50 to 49. After Accelerate
  // the same branch brakes at 900, so a finger held down puts off the burst.
  if (input && input->panDown())
    rotationSpeed -= decelerationRate * dt;
  else
    rotationSpeed += decelerationRate * dt;

  if (!acceleratingToShowDino) {
    // The inner max keeps the upper bound from falling below 0 when the starting speed is
    // negative, since std::clamp needs its bounds in order.
    rotationSpeed = std::clamp(rotationSpeed, 0.0f, std::max(0.0f, _initRotationSpeed));
  } else if (rotationSpeed > maxSpeedTostop) {
    canRotate = false;
    // A strand that ends after the run was left (back to home, a new level) summons nothing: the
    // follow view and the race button would otherwise come up over the home screen.
    if (g && g->state() == States::Playing) ShowDino();
    // The strand is moved and switched off only after ShowDino, which hands it to the OnBurst
    // listeners.
    if (g)
      if (platform::Transform* trash = g->LevelTrash()) transform().SetParent(trash);
    sceneObject().SetActive(false);
    return;
  }

  if (platform::Input::GetKeyDown(platform::Key::Space))
    platform::LogLine("[Dna] score ", CalculateDnaScore());
}

void Dna::SetDnaBallBnaParent() {
  for (const auto& ref : dnaBalls)
    if (DnaBall* ball = ref.Get()) ball->SetDnaParent(this);
}

// Relies on each ball calling once, which DnaBall ensures with firstTouched. The test is for
// equality: with 3 balls only the third call passes it.
void Dna::AddNCheckFullyColored() {
  coloredDnaBalls += 1;
  if (coloredDnaBalls != dnaBallsToColor) return;
  isFullyColored = true;
  if (showedCreateButton) return;
  showedCreateButton = true;
  OnFullyColored().Raise(*this);
}

// Goes by the logical innerColor, not the material, so a ball still tweening already counts as its
// new colour and an unpainted one as its authored colour.
std::int32_t Dna::GetColorCount(const platform::Color& color) const {
  std::int32_t count = 0;
  for (const auto& ref : dnaBalls)
    if (const DnaBall* ball = ref.Get(); ball && ball->innerColor == color) ++count;
  return count;
}

float Dna::GetColorPercent(const platform::Color& color) const {
  // An empty strand is a content error; its shares read 0 rather than NaN.
  if (dnaBallsToColor <= 0) return 0;
  return static_cast<float>(GetColorCount(color)) / static_cast<float>(dnaBallsToColor);
}

// Unused palette colours stay in the key with share 0. The shares add up to less than 1 when some
// ball has a colour outside the palette.
std::vector<ColorPercentage> Dna::CreateKey() const {
  std::vector<ColorPercentage> key;
  if (const auto* palette = Palette()) {
    key.reserve(palette->size());
    for (const platform::Color& c : *palette) key.emplace_back(c, GetColorPercent(c));
  }
  std::stable_sort(key.begin(), key.end(), [](const ColorPercentage& a, const ColorPercentage& b) {
    return a.percentage > b.percentage;
  });
  return key;
}

void Dna::DisplayColorPercentage(const ColorPercentage& cp) const {
  platform::LogLine(ColorText(cp.color), " == ", cp.percentage);
}

// Rebuilds the score from 0 and stores it in the field as well as returning it. A strand half slot
// 0 and half slot 1 scores 8000 * 10 + 20 * 10 = 80200.
float Dna::CalculateDnaScore() {
  score = 0;
  if (const auto* palette = Palette())
    for (const platform::Color& c : *palette)
      score += UnitColorScoreMultiplier(c) * (GetColorPercent(c) * 20.0f);
  return score;
}

float Dna::UnitColorScoreMultiplier(const platform::Color& color) const {
  const auto* palette = Palette();
  if (!palette) return FALLBACK_MULTIPLIER;
  // The first exact match on all four channels is the colour's slot.
  const auto slot = std::find_if(palette->begin(), palette->end(), [&](const platform::Color& c) {
    return c.r == color.r && c.g == color.g && c.b == color.b && c.a == color.a;
  });
  const auto index = static_cast<std::size_t>(slot - palette->begin());
  // A palette slot past the end of the table also takes the fallback, so the table is not read out
  // of range.
  return index < std::size(SLOT_MULTIPLIERS) ? SLOT_MULTIPLIERS[index] : FALLBACK_MULTIPLIER;
}

// Lifts the clamp in OnUpdate and swaps in the faster rate. From 50 with the default limit of 1000
// and no finger down, the burst comes after about 950 / 900 = 1.06 seconds.
void Dna::Accelerate() {
  acceleratingToShowDino = true;
  decelerationRate = ACCELERATION_RATE;
}

// One event shared by all strands, built at first use, so a listener can subscribe before any
// strand exists; the argument tells it which strand is meant.
platform::Event<Dna&>& Dna::OnStarted() {
  static platform::Event<Dna&> started;
  return started;
}

platform::Event<Dna&>& Dna::OnFullyColored() {
  static platform::Event<Dna&> painted;
  return painted;
}

platform::Event<Dna&>& Dna::OnBurst() {
  static platform::Event<Dna&> burst;
  return burst;
}

void Dna::ShowDino() {
  OnBurst().Raise(*this);
}

}  // namespace game
