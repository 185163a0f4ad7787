/*
 * Keeps an editable copy of the display settings for the graphics screen and turns it into row
 * texts. GraphicsChoice borrows the DisplaySettings given to Take and steps the copy's fields one
 * row at a time, using the display's listed rates and modes so that a full-screen choice stays a
 * mode the display reports. GraphicsFocus moves a cursor over the five rows and Apply with key
 * repeat. GraphicsApply writes a copy into the live settings, runs the apply callback, and then
 * waits for Answer or a 15 s Update timeout, re-applying the snapshot taken before the change when
 * declined, timed out or failed.
 */
#include "frontend/results/graphics_choice.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace Frontend {

namespace {

constexpr int kQualityLevels = 3;
constexpr float kAnisotropyForMedium = 2.0f;
constexpr float kAnisotropyForHigh = 16.0f;

// A modulo that stays non-negative, e.g. Wrap(-1, 6) is 5 and Wrap(6, 6) is 0; count must be
// positive.
int Wrap(int index, int count) { return ((index % count) + count) % count; }

// Position of value in list: the last match or the first, 0 when none.
template <typename T>
int Find(const std::vector<T>& list, const T& value, bool last) {
  int found = -1;
  for (int i = 0; i < int(list.size()); ++i)
    if (list[i] == value) {
      found = i;
      if (!last) break;
    }
  // A missing value yields 0, so stepping from an unknown value lands next to the first entry.
  return found < 0 ? 0 : found;
}

// Case-insensitive whole-word test; sizeof counts the terminator, hence the -1, so "SCREEN"
// matches and "Screen 2" does not.
bool IsGenericScreenName(const std::string& name) {
  static const char kScreen[] = "screen";
  if (name.size() != sizeof kScreen - 1) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != kScreen[i]) return false;
  return true;
}

}  // namespace

// GraphicsValuesOf and WriteGraphicsValues copy the same six fields in opposite directions, the
// quality through GetQualityLevel and SetQualityLevel.
GraphicsValues GraphicsValuesOf(const DisplaySettings& settings) {
  GraphicsValues values;
  values.adapter = settings.adapter_num;
  values.fullscreen = settings.fullscreen;
  values.refreshRate = settings.refresh_rate;
  values.width = settings.width;
  values.height = settings.height;
  values.qualityLevel = settings.GetQualityLevel();
  return values;
}

void WriteGraphicsValues(const GraphicsValues& values, DisplaySettings* settings) {
  settings->adapter_num = values.adapter;
  settings->fullscreen = values.fullscreen;
  settings->refresh_rate = values.refreshRate;
  settings->width = values.width;
  settings->height = values.height;
  settings->SetQualityLevel(values.qualityLevel);
}

// Levels 1 and 2 also need caps to report anisotropy at all; negative levels and levels from 3 up
// are refused.
bool IsQualityLevelSupported(int level, const platform::RenderCaps& caps) {
  if (level == 0) return true;
  if (level < 0 || level >= kQualityLevels || !caps.anisotropy) return false;
  return caps.maxAnisotropy >= (level == 1 ? kAnisotropyForMedium : kAnisotropyForHigh);
}

GraphicsRowText GraphicsRowTextOf(GraphicsRow row, const GraphicsValues& values, const DisplaySettings& displays,
                                  const GraphicsWords& words) {
  GraphicsRowText out;
  char buffer[64];
  switch (row) {
    case GraphicsRow::Display: {
      // An unknown adapter index leaves the name empty, which then takes words.screen.
      const DisplayAdapter* adapter = displays.Adapter(values.adapter);
      std::string name = adapter ? adapter->description : std::string();
      // A monitor's own name stands as it is; the system's word for one it
      // cannot name is said in the game's language.
      if (name.empty() || IsGenericScreenName(name)) name = words.screen;
      if (name.size() > kGraphicsDisplayNameChars) {
        // Cut at a character boundary so a UTF-8 name is never left with half a character.
        size_t cut = kGraphicsDisplayNameChars;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
      }
      // Displays are numbered from 1 in the text, so adapter 0 reads for example "Screen (1)".
      std::snprintf(buffer, sizeof buffer, " (%u)", values.adapter + 1);
      out.text = name + buffer;
      break;
    }
    case GraphicsRow::FullScreen:
      out.stringId = values.fullscreen ? kGraphicsStringFullScreen : kGraphicsStringWindowed;
      break;
    case GraphicsRow::RefreshRate:
      // Windowed choices and a zero rate show a string-table entry instead of a number.
      if (!values.fullscreen || values.refreshRate == 0) {
        out.stringId = kGraphicsStringNoRefreshRate;
      } else {
        std::snprintf(buffer, sizeof buffer, "%u ", values.refreshRate);
        out.text = buffer + words.hertz;
      }
      break;
    case GraphicsRow::Resolution:
      std::snprintf(buffer, sizeof buffer, "%u x %u", values.width, values.height);
      out.text = buffer;
      break;
    case GraphicsRow::Quality:
      // Clamped so an out-of-range level still indexes the three-entry table.
      out.stringId = kGraphicsStringQuality[std::clamp(values.qualityLevel, 0, kQualityLevels - 1)];
      break;
  }
  return out;
}

bool GraphicsFocus::Set(int focus) {
  // Out-of-range or unchanged focus is left alone and reports false.
  if (focus < 0 || focus > kApply || focus == focus_) return false;
  focus_ = focus;
  return true;
}

void GraphicsFocus::Press(int direction) {
  if (direction == 0) return;
  // Six positions, rows 0..4 and Apply at 5; Down from 5 wraps to 0 and Up from 0 to 5. Resetting
  // held_ restarts the repeat wait.
  focus_ = Wrap(focus_ + (direction > 0 ? 1 : -1), kApply + 1);
  held_ = 0.0f;
}

bool GraphicsFocus::Hold(int direction, float dt) {
  if (direction == 0) return false;
  held_ += dt;
  // Once held_ passes 0.2 s the focus moves and Press resets held_, so each further move needs
  // another 0.2 s of holding.
  if (held_ <= kRepeatSeconds) return false;
  Press(direction);
  return true;
}

// The choice starts again from the displays' current settings, discarding any unapplied edits;
// caps are copied.
void GraphicsChoice::Take(const DisplaySettings& displays, const platform::RenderCaps& caps, LandscapeQuery landscape) {
  displays_ = &displays;
  caps_ = caps;
  landscape_ = std::move(landscape);
  values_ = GraphicsValuesOf(displays);
}

void GraphicsChoice::Step(GraphicsRow row, int direction) {
  // Before any Take there are no displays, so stepping does nothing; any nonzero direction counts
  // as one step.
  if (!displays_ || direction == 0) return;
  direction = direction > 0 ? 1 : -1;
  switch (row) {
    case GraphicsRow::Display:
      StepDisplay(direction);
      break;
    case GraphicsRow::FullScreen:
      ToggleFullScreen();
      break;
    case GraphicsRow::RefreshRate:
      StepRefreshRate(direction);
      break;
    case GraphicsRow::Resolution:
      StepResolution(direction);
      break;
    case GraphicsRow::Quality:
      StepQuality(direction);
      break;
  }
}

void GraphicsChoice::StepDisplay(int direction) {
  const int count = int(displays_->adapters.size());
  if (count < 2) return;
  // e.g. with 3 adapters, Right from adapter 2 goes to 0.
  values_.adapter = uint32_t(Wrap(int(values_.adapter) + direction, count));
  // A newly chosen display starts in full screen when it can.
  values_.fullscreen = false;
  values_.refreshRate = 0;
  values_.width = kGraphicsWindowSizes[0].first;
  values_.height = kGraphicsWindowSizes[0].second;
  ToggleFullScreen();
}

// Only full screen changes: a window keeps the size (and the rate, unused
// while windowed), and going back to full screen keeps them when the display
// has that mode.
void GraphicsChoice::ToggleFullScreen() {
  if (values_.fullscreen) {
    values_.fullscreen = false;
    return;
  }
  std::vector<uint32_t> rates;
  // A display with no usable mode has nothing to go full screen in.
  if (displays_->ListRefreshRates(values_.adapter, &rates) == 0) return;
  values_.fullscreen = true;
  // The current size and rate survive only when the display has that exact mode; otherwise the
  // first listed rate is taken and GetModeSize picks a size for it in the display's orientation.
  if (displays_->HasMode(values_.adapter, values_.width, values_.height, values_.refreshRate)) return;
  values_.refreshRate = rates.front();
  displays_->GetModeSize(&values_.width, &values_.height, values_.adapter, values_.refreshRate, Landscape() ? 1 : 0);
}

void GraphicsChoice::StepRefreshRate(int direction) {
  if (!values_.fullscreen) {
    values_.refreshRate = 0;
    return;
  }
  std::vector<uint32_t> rates;
  if (displays_->ListRefreshRates(values_.adapter, &rates) < 2) return;
  // The last match of the current rate is used, and a rate not listed counts as index 0; e.g.
  // rates {60, 75, 120} at 120 with Right wrap to 60.
  const int at = Find(rates, values_.refreshRate, true);
  values_.refreshRate = rates[Wrap(at + direction, int(rates.size()))];
  // The size is replaced too, since the old size may not exist at the new rate.
  displays_->GetModeSize(&values_.width, &values_.height, values_.adapter, values_.refreshRate, Landscape() ? 1 : 0);
}

void GraphicsChoice::StepResolution(int direction) {
  std::vector<std::pair<uint32_t, uint32_t>> sizes;
  if (values_.fullscreen) {
    displays_->ListModesAtRefreshRate(values_.adapter, values_.refreshRate, &sizes);
    const bool landscape = Landscape();
    // Sizes of the wrong orientation are dropped: landscape keeps sizes at least as wide as tall,
    // portrait at least as tall as wide, and square sizes stay for both.
    std::erase_if(sizes, [landscape](const std::pair<uint32_t, uint32_t>& size) {
      return landscape ? size.second > size.first : size.first > size.second;
    });
  } else {
    sizes.assign(std::begin(kGraphicsWindowSizes), std::end(kGraphicsWindowSizes));
  }
  if (sizes.empty()) return;
  // Searching from the end when stepping right and from the start when stepping left moves past a
  // run of equal sizes in one step. With window sizes, Left from 800x600 (index 2) gives 854x480;
  // from an unlisted size Right gives index 1 and Left the last.
  const int at = Find(sizes, std::make_pair(values_.width, values_.height), direction > 0);
  const auto& size = sizes[Wrap(at + direction, int(sizes.size()))];
  values_.width = size.first;
  values_.height = size.second;
}

void GraphicsChoice::StepQuality(int direction) {
  int level = values_.qualityLevel;
  // Level 0 is always supported, so the loop stops on a supported level within three tries; e.g.
  // from 0 without anisotropy, Right tries 1, 2, then 0 and stays at 0.
  for (int tries = 0; tries < kQualityLevels; ++tries) {
    level = Wrap(level + direction, kQualityLevels);
    if (IsQualityLevelSupported(level, caps_)) break;
  }
  values_.qualityLevel = level;
}

GraphicsApply::Outcome GraphicsApply::Apply(const GraphicsValues& choice) {
  // While the keep question is open another Apply is ignored and reports the question as still
  // open.
  if (state_ != State::Editing) return Outcome::Asking;
  if (choice == GraphicsValuesOf(*settings_)) return Outcome::Unchanged;
  // restored_ is reset so an earlier failed restore no longer shows; previous_ holds the live
  // settings to return to.
  restored_ = true;
  previous_ = GraphicsValuesOf(*settings_);
  WriteGraphicsValues(choice, settings_);
  // A failed apply re-applies previous_ at once and reports Failed rather than asking.
  if (!apply_(settings_)) return Revert(Outcome::Failed);
  state_ = State::AskingToKeep;
  asked_ = 0.0f;
  return Outcome::Asking;
}

GraphicsApply::Outcome GraphicsApply::Answer(bool keep) {
  if (state_ != State::AskingToKeep) return Outcome::Unchanged;
  if (!keep) return Revert(Outcome::Reverted);
  state_ = State::Editing;
  return Outcome::Kept;
}

GraphicsApply::Outcome GraphicsApply::Update(float dt) {
  if (state_ != State::AskingToKeep) return Outcome::Unchanged;
  asked_ += dt;
  // e.g. with 0.5 s frames, the thirtieth Update reaches 15 s and reverts.
  if (asked_ >= kGraphicsKeepSeconds) return Revert(Outcome::Reverted);
  return Outcome::Asking;
}

GraphicsApply::Outcome GraphicsApply::Revert(Outcome outcome) {
  // A failed apply may have left the screen in neither state, so the
  // previous settings are put on screen again, not only written back.
  WriteGraphicsValues(previous_, settings_);
  // restored_ records whether re-applying the previous settings succeeded, as PreviousRestored
  // reports.
  restored_ = apply_(settings_);
  state_ = State::Editing;
  asked_ = 0.0f;
  return outcome;
}

}  // namespace Frontend
