#include "summon/dino.h"

#include <cmath>

#include "base/palette_source.h"
#include "platform/anim/animator.h"
#include "platform/content/content_checks.h"
#include "platform/core/log.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "summon/matching.h"

namespace game {

void Dino::Reflect(platform::FieldVisitor& v) {
  KVBehaviour::Reflect(v);
  Field(v, "dinoName", dinoName);
  Field(v, "dinoInventoryIndex", dinoInventoryIndex);
  Field(v, "bodyTexture", bodyTexture);
  Field(v, "canDestroyWall", canDestroyWall);
  Field(v, "speed", speed);
  Field(v, "resistance", resistance);
  Field(v, "force", force);
  Field(v, "stamina", stamina);
  Field(v, "health", health);
  Field(v, "total", total);
  Field(v, "score", score);
  Field(v, "showScore", showScore);
  Field(v, "dino_Speed", dino_Speed);
  Field(v, "dino_resistance", dino_resistance);
  Field(v, "dino_force", dino_force);
  Field(v, "dino_stamina", dino_stamina);
  Field(v, "dino_Health", dino_Health);
  Field(v, "dino_Animator", dino_Animator);
  Field(v, "rend", rend);
  Field(v, "dinoType", dinoType);
  Field(v, "skin", skin);
  Field(v, "possibleMaps", possibleMaps);
}

void Dino::CheckContent(platform::ContentChecks& checks) const {
  if (!rend) checks.Error("rend", "not set: the skin the painting chooses is not applied");
  if (possibleMaps.empty()) checks.Error("possibleMaps", "expected at least one decor name, got none");
  for (std::size_t i = 0; i < possibleMaps.size(); ++i)
    if (possibleMaps[i].empty())
      checks.Error("possibleMaps", "entry " + std::to_string(i) + ": expected a decor name, got \"\"");
  const auto type = static_cast<std::int32_t>(dinoType);
  if (type < 0 || type > static_cast<std::int32_t>(DinoType::Swim))
    checks.Error("dinoType", "expected Walk, Fly or Swim, got " + std::to_string(type));
  const auto body = static_cast<std::int32_t>(bodyTexture);
  if (body < 0 || static_cast<std::size_t>(body) >= skin.size())
    checks.Error("bodyTexture", "expected a skin index, 0 to " + std::to_string(skin.size()) + " - 1, got " +
                                    std::to_string(body));
  // The summon sets any of the three skins from the painting.
  if (skin.size() < 3)
    checks.Error("skin", "expected 3 skins (SkinA, SkinB, SkinC), got " + std::to_string(skin.size()));
}

void Dino::OnStart() {
  SetMaterials(static_cast<std::int32_t>(bodyTexture));
}

void Dino::SetMaterials(std::int32_t bodyindex) {
  platform::DevLogLine("Setting Dino Skin");
  // A skin the template does not have is a content fault: the instance keeps the one it shows.
  if (bodyindex < 0 || static_cast<std::size_t>(bodyindex) >= skin.size() ||
      !skin[static_cast<std::size_t>(bodyindex)]) {
    platform::LogLine("[Dino] ", dinoName, ": bodyTexture ", bodyindex, " is beyond its ", skin.size(),
                      " skins: skin unchanged");
    return;
  }
  bodyTexture = static_cast<Skin>(bodyindex);
  platform::SkinnedMeshRenderer* body = rend.Get();
  if (!body) {
    platform::LogLine("[Dino] ", dinoName, ": no body renderer (rend): skin not applied");
    return;
  }
  // material() makes this renderer's own copy on first use, so the template's material and every
  // other instance keep their skin.
  if (platform::Material* m = body->material())
    m->SetMainTexture(skin[static_cast<std::size_t>(bodyindex)].Shared());
}

float Dino::ProfileScore() const {
  // The weights are the palette slots' multipliers, so a strand whose shares equal this profile
  // scores the same; the order of the additions is part of the result in 32-bit floats.
  return ((((health + speed * 20.0f) + force * 400.0f) + resistance * 8000.0f) + stamina * 160000.0f) * 20.0f;
}

float Dino::GetDinoScore() {
  score = ProfileScore();
  return score;
}

void Dino::SetInspectorGUIStatSliders() {
  total = speed + resistance + force + stamina + health;
  // The lower bound is tested first, so an upper bound below 0 wins over it.
  auto clampLowFirst = [](float value, float lo, float hi) {
    if (value < lo) return lo;
    if (value > hi) return hi;
    return value;
  };
  const float room = 1.0f - total;
  for (float* value : {&speed, &resistance, &force, &stamina, &health})
    *value = clampLowFirst(*value, 0.0f, *value + room);
  if (total > 1.0f)
    for (float* value : {&speed, &resistance, &force, &stamina, &health})
      *value = clampLowFirst(*value, 0.0f, 1.0f);
  GetDinoScore();
  showScore = score;
}

float Dino::SkillValueOfSlot(int slot) const {
  switch (slot) {
    case 1:
      return speed;
    case 2:
      return health;
    case 3:
      return stamina;
    case 4:
      return force;
    default:
      return resistance;
  }
}

bool Dino::IsDominantSlot(int slot) const {
  float best = resistance;
  for (float value : {speed, health, stamina, force})
    if (value > best) best = value;
  const float mine = SkillValueOfSlot(slot);
  return best == mine || (std::isnan(best) && std::isnan(mine));
}

int Dino::PaletteSlotOf(const platform::Color& color) const {
  const PaletteSource* p = PaletteSource::Registered();
  return p ? PaletteSlotIn(p->Palette(), color) : -1;
}

float Dino::SkillValueToCompare(const platform::Color& color) const {
  return SkillValueOfSlot(PaletteSlotOf(color));
}

bool Dino::IsDominantColor(const platform::Color& color) const {
  return IsDominantSlot(PaletteSlotOf(color));
}

}  // namespace game
