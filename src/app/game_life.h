#pragma once
// The game's answers to the app's life on a phone (and a desktop window's part of it): the music
// stops with the app, or with a desktop window minimised or out of focus, and comes back with it
// (where the music switch still allows it and no advert is on screen), low memory
// releases the cached assets that can be read again from the content folder, and a race that was
// running waits for a touch when the app comes back.

#include "app/host.h"

namespace app {

AppLifeHooks GameAppLife();

}  // namespace app
