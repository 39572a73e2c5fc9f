#include "platform/core/scene.h"

int main() {
  platform::Scene scene;
  for (int i = 0; i < 600; ++i) scene.Frame(1.0f / 60.0f);
  scene.Quit();
  return 0;
}
