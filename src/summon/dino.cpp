#include "summon/dino.h"

#include "platform/anim/animator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"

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

// SKELETON: bodies to be written.
void Dino::OnStart() {}
void Dino::SetMaterials(std::int32_t) {}
float Dino::GetDinoScore() {
  return 0;
}
void Dino::SetInspectorGUIStatSliders() {}
float Dino::SkillValueToCompare(const platform::Color&) const {
  return 0;
}
bool Dino::IsDominantColor(const platform::Color&) const {
  return false;
}

}  // namespace game
