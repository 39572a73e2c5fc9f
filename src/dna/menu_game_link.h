#pragma once
// MenuGameOf: the in-game menu the game holds. The game's field still holds it by the menus'
// base type; the one cast lives here so that it goes in one place once the field is typed.

#include "frame/game.h"
#include "presentation/menu_game.h"

namespace game {

inline MenuGame* MenuGameOf(Game& g) {
  return dynamic_cast<MenuGame*>(g.menuGame.Get());
}

}  // namespace game
