// GraphicsChoice: the graphics settings screen's private copy of the display
// choice and its five rows (display, full screen, refresh rate, resolution,
// quality) stepped left and right over the listed displays and modes.
// GraphicsApply: applying that copy, then keeping it or going back to the
// previous settings when the player declines or the question times out.
//
// No scene. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/render_device.h"
#include "render/display_settings.h"

namespace Frontend {

enum class GraphicsRow { Display, FullScreen, RefreshRate, Resolution, Quality };

// Window sizes offered when not in full screen, in the order they step.
constexpr std::pair<uint32_t, uint32_t> kGraphicsWindowSizes[] = {{640, 480},  {854, 480},  {800, 600},
                                                                  {1024, 576}, {1024, 768}, {1280, 720}};
// An unanswered keep question reverts after this long.
constexpr float kGraphicsKeepSeconds = 15.0f;

struct GraphicsValues {
  uint32_t adapter = 0;
  bool fullscreen = false;
  uint32_t refreshRate = 0;  // Hz, 0 = none (windowed)
  uint32_t width = 640;
  uint32_t height = 480;
  int qualityLevel = 0;  // 0, 1, 2
  bool operator==(const GraphicsValues&) const = default;
};

GraphicsValues GraphicsValuesOf(const DisplaySettings& settings);
void WriteGraphicsValues(const GraphicsValues& values, DisplaySettings* settings);
// Level 0 always; 1 and 2 need anisotropic filtering of at least 2, 2 at least 16.
bool IsQualityLevelSupported(int level, const platform::RenderCaps& caps);

// What a row's value box shows: a string of the string table when stringId
// is set (not negative), else text.
struct GraphicsRowText {
  int stringId = -1;
  std::string text;
};
constexpr int kGraphicsStringFullScreen = 229;
constexpr int kGraphicsStringWindowed = 224;
constexpr int kGraphicsStringNoRefreshRate = 130;
constexpr int kGraphicsStringQuality[] = {126, 127, 128};
constexpr size_t kGraphicsDisplayNameChars = 20;

// Words of the game's language the rows' texts need; English by default.
struct GraphicsWords {
  std::string screen = "Screen";  // a display the system names only "screen" (as X does)
  std::string hertz = "Hz";       // the refresh rate's unit
};
// The keys of those words in the string table.
inline constexpr const char* kGraphicsScreenKey = "GRAPHICS_Screen";
inline constexpr const char* kGraphicsHertzKey = "GRAPHICS_Hertz";

GraphicsRowText GraphicsRowTextOf(GraphicsRow row, const GraphicsValues& values, const DisplaySettings& displays,
                                  const GraphicsWords& words = {});

// The focus over the five rows and Apply (5), wrapping at both ends; a held
// Up or Down repeats every 0.2 s.
class GraphicsFocus {
 public:
  static constexpr int kApply = 5;
  static constexpr float kRepeatSeconds = 0.2f;

  void Reset() {
    focus_ = 0;
    held_ = 0.0f;
  }
  int Get() const { return focus_; }
  bool OnApply() const { return focus_ == kApply; }
  // Sets the focus (pointer); true when it changed.
  bool Set(int focus);
  // direction -1 (Up, wheel away) or +1 (Down, wheel towards).
  void Press(int direction);
  // true when the held key moved the focus this frame.
  bool Hold(int direction, float dt);

 private:
  int focus_ = 0;
  float held_ = 0.0f;
};

class GraphicsChoice {
 public:
  // Tells whether a display's monitor is wider than tall.
  using LandscapeQuery = std::function<bool(uint32_t adapter)>;

  // Borrows displays (its adapter list) until the next Take.
  void Take(const DisplaySettings& displays, const platform::RenderCaps& caps, LandscapeQuery landscape);
  const GraphicsValues& Get() const { return values_; }
  // direction -1 (Left) or +1 (Right).
  void Step(GraphicsRow row, int direction);

 private:
  void StepDisplay(int direction);
  void ToggleFullScreen();
  void StepRefreshRate(int direction);
  void StepResolution(int direction);
  void StepQuality(int direction);
  bool Landscape() const { return landscape_ ? landscape_(values_.adapter) : true; }

  const DisplaySettings* displays_ = nullptr;
  platform::RenderCaps caps_;
  LandscapeQuery landscape_;
  GraphicsValues values_;
};

class GraphicsApply {
 public:
  // Puts the settings object's choice on screen; true on success.
  using ApplyFunction = std::function<bool(DisplaySettings*)>;
  enum class State { Editing, AskingToKeep };
  enum class Outcome {
    Unchanged,  // the copy equals the settings: nothing applied
    Failed,     // the apply failed; the previous settings were applied again
    Asking,     // applied; the keep question is open
    Kept,
    Reverted,  // the previous settings were applied again
  };

  // Borrows settings; apply runs each time settings are put on screen.
  GraphicsApply(DisplaySettings* settings, ApplyFunction apply) : settings_(settings), apply_(std::move(apply)) {}

  State GetState() const { return state_; }
  float SecondsLeft() const { return state_ == State::AskingToKeep ? kGraphicsKeepSeconds - asked_ : 0.0f; }
  // false when going back to the previous settings failed as well.
  bool PreviousRestored() const { return restored_; }

  Outcome Apply(const GraphicsValues& choice);
  // The player's answer to the keep question.
  Outcome Answer(bool keep);
  // The keep question's clock: Reverted once it runs out, else Asking.
  Outcome Update(float dt);

 private:
  Outcome Revert(Outcome outcome);

  DisplaySettings* settings_;
  ApplyFunction apply_;
  State state_ = State::Editing;
  GraphicsValues previous_;
  float asked_ = 0.0f;
  bool restored_ = true;
};

}  // namespace Frontend
