// The table of every screen the frontend registers at start-up: its name, the
// class that serves it, its scene script, and the screens it leads to, which
// the registry hands to the classes that take their roads from the table.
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
  // The screens it leads on to (the first is its next screen).
  std::vector<const char*> roads;
  // Where its Back or quit leads; "" goes back to the screen it came from.
  const char* back = "";
};

// Every registered screen, in registration order.
const std::vector<ScreenTableEntry>& GetScreenTable();
// The screen entered first.
inline constexpr const char* kFirstScreenName = "QuelvinLogo";

}  // namespace Frontend
