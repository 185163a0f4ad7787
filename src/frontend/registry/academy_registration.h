// The academy's registration, run after the screen table's: "AcademyMenu",
// then, when "academy/settings.lua" gives the pass score, the screens of the
// warm-up chain and of the four lesson chains (Academy::BuildAcademyPlan):
// teaching clips as VideoScreens (back to "AcademyMenu", the chain's title as
// caption, info bar shown), each game as an action screen that writes its
// set-up and the song screen that grades it, and the unlock actions.
//
// Without the settings only the menu is made, and it offers no item. A chain
// whose songs the catalogue lacks (the song, its video or the note track of
// the same id) is left out with a message; the others are still made.
//
// The lessons' songs come from the world's content database. Main thread
// only; the screens go to `owned`, as the registry's do.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "frontend/game/lyrvan_game_screen.h"
#include "frontend/screen.h"

namespace Frontend {

class ScreenManager;

struct AcademySources {
  // The pass score ("academy/settings.lua" in the game); false, or null: none.
  std::function<bool(uint32_t* score)> successScore;
  // What the lessons' song screens reach of the game.
  GameScreenWorld gameWorld;
};

bool RegisterAcademyScreens(ScreenManager& manager, const ScreenWorld& world,
                            std::vector<std::unique_ptr<Screen>>& owned, const AcademySources& sources = {});

}  // namespace Frontend
