#include "frontend/registry/screen_registry.h"

#include "content/player_profile.h"
#include "frontend/registry/stub_screen.h"
#include "frontend/screen_manager.h"

namespace Frontend {

namespace {

constexpr const char* kMemoryCardName = "MemoryCard";

// The memory-card screen applies the profile's skin as it is left after start-up.
void ApplyProfileSkin() { PlayerProfile::Get().ApplySkin(); }

}  // namespace

const ScreenClasses& GetBuiltScreenClasses() {
  // Each screen class adds its maker here as it joins the game.
  static const ScreenClasses classes;
  return classes;
}

bool RegisterScreens(ScreenManager& manager, const ScreenWorld& world, const ScreenClasses& classes,
                     std::vector<std::unique_ptr<Screen>>& owned) {
  bool ok = true;
  for (const ScreenTableEntry& entry : GetScreenTable()) {
    std::unique_ptr<Screen> screen;
    auto maker = classes.find(entry.className);
    if (maker != classes.end() && maker->second) screen = maker->second(entry, world);
    if (!screen) {
      screen = std::make_unique<StubScreen>(entry, world);
      // Until the memory-card screen is built, its stand-in does this part of its work.
      if (std::string(entry.name) == kMemoryCardName) screen->SetLeaveCallback(ApplyProfileSkin);
    }
    if (manager.AddScreen(screen.get()) < 0) {
      ok = false;
      continue;
    }
    owned.push_back(std::move(screen));
  }
  return manager.GoToScreen(kFirstScreenName) && ok;
}

}  // namespace Frontend
