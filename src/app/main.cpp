#include "app/app.h"

// The game's parts join the run here: the scene setup (the main scene from content), the
// content checker and the windowed host.
int main(int argc, char** argv) {
  app::AppHooks hooks;
  return app::Main(argc, argv, hooks);
}
