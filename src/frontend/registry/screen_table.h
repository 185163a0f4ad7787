// The table of every screen the frontend registers at start-up: its name, the
// class that serves it, its scene script, and, for a screen whose class is not
// part of the game yet, where its stand-in lets the player go next.
//
// The order of the table is the order of registration. Plain data; the
// registry (screen_registry.h) turns it into screens.
#pragma once

#include <string>
#include <vector>

namespace Frontend {

struct ScreenTableEntry {
  const char* name;       // exact case; screens find each other by it
  const char* className;  // the class that serves the name
  const char* script;     // the screen's scene script; "" builds from the shared script alone
  // Where the stand-in's Accept leads (Up and Down choose among several).
  std::vector<const char*> roads;
  // Where its Back leads; "" goes back to the screen it came from.
  const char* back = "";
  // The stand-in starts the menu video on entry, as the real screen does.
  bool startsMenuVideo = false;
};

// Every registered screen, in registration order.
const std::vector<ScreenTableEntry>& GetScreenTable();
// The screen entered first.
inline constexpr const char* kFirstScreenName = "QuelvinLogo";

}  // namespace Frontend
