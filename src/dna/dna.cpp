#include "dna/dna.h"

#include "dna/dna_ball.h"

namespace game {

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

// SKELETON: bodies to be written.
void Dna::OnStart() {}
void Dna::OnUpdate() {}
void Dna::SetDnaBallBnaParent() {}
void Dna::AddNCheckFullyColored() {}
std::int32_t Dna::GetColorCount(const platform::Color&) const {
  return 0;
}
float Dna::GetColorPercent(const platform::Color&) const {
  return 0;
}
std::vector<ColorPercentage> Dna::CreateKey() const {
  return {};
}
void Dna::DisplayColorPercentage(const ColorPercentage&) const {}
float Dna::CalculateDnaScore() {
  return 0;
}
float Dna::UnitColorScoreMultiplier(const platform::Color&) const {
  return 0;
}
void Dna::Accelerate() {}
void Dna::ShowDino() {}

}  // namespace game
