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
// Main thread only; the screens go to `owned`, as the registry's do.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "frontend/screen.h"

class ContentDatabase;

namespace Frontend {

class ScreenManager;

struct AcademySources {
  // The pass score; false when there is none. Null: "academy/settings.lua".
  std::function<bool(uint32_t* score)> successScore;
  // Null: the game's content database.
  const ContentDatabase* content = nullptr;
};

bool RegisterAcademyScreens(ScreenManager& manager, const ScreenWorld& world,
                            std::vector<std::unique_ptr<Screen>>& owned, const AcademySources& sources = {});

}  // namespace Frontend
