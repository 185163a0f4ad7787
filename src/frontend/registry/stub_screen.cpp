/*
 * Shows any table entry as a simple menu. The constructor copies the entry's class name, roads and
 * back into strings; HandleInput moves a wrapping cursor over the roads and changes screen; Render
 * lists the name, the class and the roads, with the chosen road highlighted. OnEnterBegin puts the
 * cursor on the first road unless IsBack() holds, in which case the last choice stays.
 */
#include "frontend/registry/stub_screen.h"

#include "app/pad.h"
#include "frontend/sound_events.h"
#include "render/renderer2d.h"
#include "render/text.h"

namespace Frontend {

namespace {
constexpr float kTitleY = 300.0f;         // layout units
constexpr float kClassY = 375.0f;         // layout units
constexpr float kClassSize = 24.0f;       // layout units
constexpr float kRoadsY = 440.0f;         // layout units
constexpr float kRoadSpacing = 56.0f;     // layout units
constexpr float kLayoutWidth = 1707.0f;   // layout units
constexpr float kTitleSize = 64.0f;       // layout units
constexpr float kRoadSize = 36.0f;        // layout units
constexpr int kCentred = 2 | 8;           // text flags: centre both ways
constexpr uint32_t kTitleColour = 0xFFFFFFFFu;
constexpr uint32_t kRoadColour = 0x8A8AA0FFu;      // muted grey
constexpr uint32_t kSelectedColour = 0xB8A2FFFFu;  // the highlight colour
}  // namespace

StubScreen::StubScreen(const ScreenTableEntry& entry, ScreenWorld world)
    : Screen(entry.name, entry.script, std::move(world)),
      className_(entry.className),
      back_(entry.back),
      startsMenuVideo_(entry.startsMenuVideo) {
  for (const char* road : entry.roads) roads_.emplace_back(road);
  SetFadeDurations(kFadeSeconds, kFadeSeconds);
}

void StubScreen::OnEnterBegin() {
  Screen::OnEnterBegin();
  if (!IsBack()) selected_ = 0;
  if (startsMenuVideo_ && GetWorld().setMenuVideoPaused) GetWorld().setMenuVideoPaused(false);
}

void StubScreen::HandleInput() {
  Pad* pad = GetActivePad();
  if (!pad) return;
  const int count = static_cast<int>(roads_.size());
  // Only one button is handled per frame, Back first. A sound plays only when the change of screen
  // succeeds.
  if (pad->IsPressed(PadButton::Back)) {
    if (back_.empty() ? GoBack() : ChangeScreen(back_)) PlaySoundEvent(SoundEvent::Back);
  } else if (pad->IsPressed(PadButton::Accept) || pad->IsPressed(PadButton::Start)) {
    // count > 0 keeps an entry with no roads from indexing an empty list; there Accept does
    // nothing.
    if (count > 0 && ChangeScreen(roads_[static_cast<size_t>(selected_)])) PlaySoundEvent(SoundEvent::MenuSelect);
  } else if (count > 0 && pad->IsPressed(PadButton::Up)) {
    // Adding count - 1 instead of subtracting 1 keeps the value non-negative: with 3 roads, 0 goes
    // to (0 + 2) % 3 = 2, the last road.
    selected_ = (selected_ + count - 1) % count;
    PlaySoundEvent(SoundEvent::Navigate);
  } else if (count > 0 && pad->IsPressed(PadButton::Down)) {
    // With 3 roads, 2 goes to (2 + 1) % 3 = 0.
    selected_ = (selected_ + 1) % count;
    PlaySoundEvent(SoundEvent::Navigate);
  }
}

void StubScreen::Render() {
  Screen::Render();
  TextStyle title;
  title.size = kTitleSize;
  title.colour = kTitleColour;
  DrawTextString(0.0f, kTitleY, 0, kLayoutWidth, kTitleSize * 1.5f, GetName().c_str(), title, kCentred);
  TextStyle className;
  className.size = kClassSize;
  className.colour = kRoadColour;
  DrawTextString(0.0f, kClassY, 0, kLayoutWidth, kClassSize * 1.5f, ("(" + className_ + ")").c_str(), className,
                 kCentred);
  for (size_t i = 0; i < roads_.size(); ++i) {
    TextStyle road;
    road.size = kRoadSize;
    road.colour = static_cast<int>(i) == selected_ ? kSelectedColour : kRoadColour;
    // Road i starts at kRoadsY + kRoadSpacing * i, so the third road (i = 2) starts at 440 + 112 =
    // 552.
    DrawTextString(0.0f, kRoadsY + kRoadSpacing * static_cast<float>(i), 0, kLayoutWidth, kRoadSpacing,
                   roads_[i].c_str(), road, kCentred);
  }
  // Drawn last so the fade covers all the text.
  DrawFadeQuad();
}

}  // namespace Frontend
