// The screen registry: creates every screen of the screen table once, in the
// table's order, registers each with the screen manager and makes the first
// screen pending. Each name is made by the maker of the class the table names;
// a name whose class has no maker is not registered (and said so).
//
// Main thread only. The caller owns the screens (they outlive their
// registration in the manager).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontend/registry/screen_table.h"
#include "frontend/screen.h"

namespace Frontend {

class ScreenManager;

// Makes the screen for one entry of the table.
using ScreenMaker = std::function<std::unique_ptr<Screen>(const ScreenTableEntry& entry, const ScreenWorld& world)>;
// Class name -> its maker. A class serves every name the table gives it.
using ScreenClasses = std::map<std::string, ScreenMaker>;

// The screen classes of the game: one maker for every class the table names.
const ScreenClasses& GetBuiltScreenClasses();

// Screens registered after the table's, before the first screen is chosen
// (the academy's menu and lesson chains); each adds its own and says whether
// all were registered.
using LateRegistrar =
    std::function<bool(ScreenManager& manager, const ScreenWorld& world, std::vector<std::unique_ptr<Screen>>& owned)>;
const std::vector<LateRegistrar>& GetLateRegistrars();

// Creates, registers and owns (through owned) every screen of the table, then
// runs the late registrars, then makes the first screen pending. False when a
// screen could not be made or registered.
bool RegisterScreens(ScreenManager& manager, const ScreenWorld& world, const ScreenClasses& classes,
                     std::vector<std::unique_ptr<Screen>>& owned,
                     const std::vector<LateRegistrar>& late = GetLateRegistrars());

}  // namespace Frontend
