/*
 * Tests the graphics options logic. GraphicsChoice steps the display, full-screen, refresh-rate,
 * resolution and quality rows over what the DisplaySettings and render caps offer.
 * GraphicsRowTextOf labels each row with a string id or ready text. GraphicsFocus moves and
 * repeats the row focus. GraphicsApply applies a choice, asks the player to keep it and restores
 * the previous values on a refusal, a timeout or a failure. Values travel between the settings and
 * a flat GraphicsValues through WriteGraphicsValues and GraphicsValuesOf. A choice must Take the
 * settings before Get or Step, and Take's callback reports whether a display's monitor is
 * landscape.
 */
#include "frontend/results/graphics_choice.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/fake/fake_render.h"

using namespace Frontend;
using platform::DisplayFormat;

namespace {

// Builds one display mode; the format defaults to X8R8G8B8, so only the second 1280x720 entry
// needs to name another format.
DisplayMode Mode(uint32_t rate, uint32_t w, uint32_t h, DisplayFormat format = DisplayFormat::X8R8G8B8) {
  DisplayMode m;
  m.refreshRate = rate;
  m.width = w;
  m.height = h;
  m.format = format;
  return m;
}

// Display 0 has three rates, a size listed twice (two pixel formats) and a
// portrait mode; display 1 one mode; display 2 none that qualifies.
DisplaySettings Displays() {
  DisplaySettings s;
  // Display 2 gets no modes at all, so full screen can never be chosen on it.
  s.adapters.resize(3);
  s.adapters[0].ordinal = 0;
  s.adapters[0].description = "Main";
  s.adapters[0].modes = {Mode(60, 800, 600),
                         Mode(60, 1280, 720, DisplayFormat::X8R8G8B8),
                         Mode(60, 1280, 720, DisplayFormat::R5G6B5),
                         Mode(60, 1080, 1920),
                         Mode(75, 1024, 768),
                         Mode(120, 1920, 1080)};
  s.adapters[1].ordinal = 1;
  s.adapters[1].description = "Side";
  s.adapters[1].modes = {Mode(60, 1024, 768)};
  s.adapters[2].ordinal = 2;
  s.adapters[2].description = "Empty";
  // The starting values are display 0, full screen, 60 Hz, 800x600 and quality 0; the tests
  // overwrite them with WriteGraphicsValues.
  s.fullscreen = true;
  s.refresh_rate = 60;
  s.width = 800;
  s.height = 600;
  s.SetQualityLevel(0);
  return s;
}

// Anisotropy support and its maximum decide which quality levels Step offers.
platform::RenderCaps Caps(bool anisotropy, float maxAnisotropy) {
  platform::RenderCaps caps;
  caps.anisotropy = anisotropy;
  caps.maxAnisotropy = maxAnisotropy;
  return caps;
}

GraphicsValues Values(uint32_t adapter, bool fullscreen, uint32_t rate, uint32_t w, uint32_t h, int quality = 0) {
  GraphicsValues v;
  v.adapter = adapter;
  v.fullscreen = fullscreen;
  v.refreshRate = rate;
  v.width = w;
  v.height = h;
  v.qualityLevel = quality;
  return v;
}

// Lets gtest print GraphicsValues when an equality check fails, in a form like {display 0 full 60
// Hz 800x600 q0}.
std::ostream& operator<<(std::ostream& os, const GraphicsValues& v) {
  return os << "{display " << v.adapter << (v.fullscreen ? " full " : " window ") << v.refreshRate << " Hz " << v.width
            << "x" << v.height << " q" << v.qualityLevel << "}";
}

// Each row stepped once from a starting choice.
TEST(GraphicsChoice, RowsStepOverTheListedModes) {
  struct Case {
    const char* what;
    GraphicsValues from;
    bool portrait;  // the monitor is taller than wide
    GraphicsRow row;
    int direction;
    GraphicsValues to;
  };
  // Moving to a display that has a qualifying mode turns full screen on at its first mode. Moving
  // to one with none gives a 640x480 window with rate 0. Full screen picks the first mode fitting
  // the monitor's orientation, 800x600 landscape or 1080x1920 portrait here. Display 0's rates
  // step over 60, 75 and 120, and a new rate takes that rate's mode.
  const Case cases[] = {
      {"display wraps and starts full screen", Values(0, false, 0, 1280, 720), false, GraphicsRow::Display, -1,
       Values(2, false, 0, 640, 480)},
      {"next display full screen", Values(0, false, 0, 1280, 720), false, GraphicsRow::Display, +1,
       Values(1, true, 60, 1024, 768)},
      // A display with no mode that qualifies stays in a window.
      {"display without modes", Values(1, true, 60, 1024, 768), false, GraphicsRow::Display, +1,
       Values(2, false, 0, 640, 480)},
      {"full screen refused without modes", Values(2, false, 0, 854, 480), false, GraphicsRow::FullScreen, +1,
       Values(2, false, 0, 854, 480)},
      {"full screen on", Values(0, false, 0, 1280, 720), false, GraphicsRow::FullScreen, -1,
       Values(0, true, 60, 800, 600)},
      {"full screen on, portrait monitor", Values(0, false, 0, 1280, 720), true, GraphicsRow::FullScreen, +1,
       Values(0, true, 60, 1080, 1920)},
      // Only full screen changes: the size and the rate (unused in a window) stay,
      // and back in full screen a mode the display has is kept.
      {"full screen off", Values(0, true, 75, 1024, 768), false, GraphicsRow::FullScreen, +1,
       Values(0, false, 75, 1024, 768)},
      {"full screen on keeps a listed mode", Values(0, false, 75, 1024, 768), false, GraphicsRow::FullScreen, +1,
       Values(0, true, 75, 1024, 768)},
      {"rate in a window stays none", Values(0, false, 0, 800, 600), false, GraphicsRow::RefreshRate, +1,
       Values(0, false, 0, 800, 600)},
      {"rate up takes that rate's size", Values(0, true, 60, 1280, 720), false, GraphicsRow::RefreshRate, +1,
       Values(0, true, 75, 1024, 768)},
      {"rate down wraps", Values(0, true, 60, 800, 600), false, GraphicsRow::RefreshRate, -1,
       Values(0, true, 120, 1920, 1080)},
      {"unlisted rate counts as the first", Values(0, true, 50, 800, 600), false, GraphicsRow::RefreshRate, +1,
       Values(0, true, 75, 1024, 768)},
      {"a single rate stays", Values(1, true, 60, 1024, 768), false, GraphicsRow::RefreshRate, +1,
       Values(1, true, 60, 1024, 768)},
      {"window size right", Values(0, false, 0, 640, 480), false, GraphicsRow::Resolution, +1,
       Values(0, false, 0, 854, 480)},
      {"window size left wraps", Values(0, false, 0, 640, 480), false, GraphicsRow::Resolution, -1,
       Values(0, false, 0, 1280, 720)},
      {"unlisted window size left", Values(0, false, 0, 1920, 1080), false, GraphicsRow::Resolution, -1,
       Values(0, false, 0, 1280, 720)},
      {"unlisted window size right", Values(0, false, 0, 1920, 1080), false, GraphicsRow::Resolution, +1,
       Values(0, false, 0, 854, 480)},
      // Landscape drops the portrait mode; a size listed twice is stepped over.
      {"mode right past a doubled size", Values(0, true, 60, 1280, 720), false, GraphicsRow::Resolution, +1,
       Values(0, true, 60, 800, 600)},
      {"mode left past a doubled size", Values(0, true, 60, 1280, 720), false, GraphicsRow::Resolution, -1,
       Values(0, true, 60, 800, 600)},
      {"mode right onto a doubled size", Values(0, true, 60, 800, 600), false, GraphicsRow::Resolution, +1,
       Values(0, true, 60, 1280, 720)},
      {"portrait keeps only portrait modes", Values(0, true, 60, 1080, 1920), true, GraphicsRow::Resolution, +1,
       Values(0, true, 60, 1080, 1920)},
      {"no mode at the rate", Values(2, true, 60, 800, 600), false, GraphicsRow::Resolution, +1,
       Values(2, true, 60, 800, 600)},
  };
  // Every case starts from fresh settings with c.from written into them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DisplaySettings displays = Displays();
    WriteGraphicsValues(c.from, &displays);
    GraphicsChoice choice;
    const bool portrait = c.portrait;
    // The landscape callback ignores the display index and gives the same answer for every
    // display.
    choice.Take(displays, Caps(true, 16.0f), [portrait](uint32_t) { return !portrait; });
    // ASSERT stops a case whose starting choice was not read back exactly, before Step could hide
    // that.
    ASSERT_EQ(choice.Get(), c.from);
    choice.Step(c.row, c.direction);
    EXPECT_EQ(choice.Get(), c.to);
  }
}

TEST(GraphicsChoice, OneDisplayCannotBeStepped) {
  DisplaySettings displays = Displays();
  // With display 0 alone, both steps are expected to leave every value as it was, including the
  // full-screen mode.
  displays.adapters.resize(1);
  GraphicsChoice choice;
  choice.Take(displays, Caps(true, 16.0f), nullptr);
  const GraphicsValues before = choice.Get();
  choice.Step(GraphicsRow::Display, +1);
  choice.Step(GraphicsRow::Display, -1);
  EXPECT_EQ(choice.Get(), before);
}

// Quality levels offered by the device, stepped right from 0 until back at 0,
// and left once from 0.
TEST(GraphicsChoice, QualitySkipsLevelsTheDeviceCannotDo) {
  struct Case {
    bool anisotropy;
    float maxAnisotropy;
    std::vector<int> right;
    int leftFromZero;
  };
  // Without anisotropy, or with a maximum of 1, only level 0 is offered. A maximum of 2 or 8 adds
  // level 1, and 16 adds level 2. Stepping right wraps back to 0, and left from 0 goes to the
  // highest offered level.
  const Case cases[] = {
      {false, 16.0f, {0}, 0},  {true, 1.0f, {0}, 0},        {true, 2.0f, {1, 0}, 1},
      {true, 8.0f, {1, 0}, 1}, {true, 16.0f, {1, 2, 0}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.anisotropy << " " << c.maxAnisotropy);
    DisplaySettings displays = Displays();
    GraphicsChoice choice;
    choice.Take(displays, Caps(c.anisotropy, c.maxAnisotropy), nullptr);
    std::vector<int> seen;
    // Steps until the level is back at 0, capped at four steps so a level that never wraps cannot
    // loop forever.
    do {
      choice.Step(GraphicsRow::Quality, +1);
      seen.push_back(choice.Get().qualityLevel);
    } while (choice.Get().qualityLevel != 0 && seen.size() < 4);
    EXPECT_EQ(seen, c.right);
    choice.Step(GraphicsRow::Quality, -1);
    EXPECT_EQ(choice.Get().qualityLevel, c.leftFromZero);
  }
}

TEST(GraphicsChoice, ValuesRoundTripThroughTheSettings) {
  // Each of levels 0 to 2 must come back unchanged with display 1, full screen, 60 Hz and
  // 1024x768.
  for (int level = 0; level < 3; ++level) {
    DisplaySettings displays = Displays();
    const GraphicsValues v = Values(1, true, 60, 1024, 768, level);
    WriteGraphicsValues(v, &displays);
    EXPECT_EQ(GraphicsValuesOf(displays), v);
  }
}

TEST(GraphicsChoice, RowTexts) {
  struct Case {
    const char* what;
    const char* description;
    GraphicsRow row;
    GraphicsValues values;
    int stringId;
    const char* text;
  };
  // Rows with a string id have empty text, and rows built from values have id -1. The display row
  // is the description cut to at most 20 bytes, never inside a multi-byte character, followed by
  // the one-based display number, so display 0 shows (1). The rate row shows no rate in a window
  // even when a rate is kept.
  const Case cases[] = {
      {"display", "Main", GraphicsRow::Display, Values(0, true, 60, 800, 600), -1, "Main (1)"},
      {"long display name", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", GraphicsRow::Display, Values(0, true, 60, 800, 600), -1,
       "ABCDEFGHIJKLMNOPQRST (1)"},
      // Bytes 19 and 20 are one character: the cut goes before it.
      {"name cut at a character",
       "Bildschirm     Gr\xc3\xb6\xc3\x9f"
       "e",
       GraphicsRow::Display, Values(0, true, 60, 800, 600), -1, "Bildschirm     Gr\xc3\xb6 (1)"},
      {"cut after a whole character",
       "Bildschirm    Gr\xc3\xb6\xc3\x9f"
       "e",
       GraphicsRow::Display, Values(0, true, 60, 800, 600), -1, "Bildschirm    Gr\xc3\xb6\xc3\x9f (1)"},
      {"full screen", "Main", GraphicsRow::FullScreen, Values(0, true, 60, 800, 600), 229, ""},
      {"window", "Main", GraphicsRow::FullScreen, Values(0, false, 0, 800, 600), 224, ""},
      {"rate", "Main", GraphicsRow::RefreshRate, Values(0, true, 75, 800, 600), -1, "75 Hz"},
      {"no rate", "Main", GraphicsRow::RefreshRate, Values(0, false, 0, 800, 600), 130, ""},
      {"a window's kept rate is not shown", "Main", GraphicsRow::RefreshRate, Values(0, false, 75, 800, 600), 130, ""},
      {"size", "Main", GraphicsRow::Resolution, Values(0, false, 0, 1024, 576), -1, "1024 x 576"},
      {"quality low", "Main", GraphicsRow::Quality, Values(0, false, 0, 800, 600, 0), 126, ""},
      {"quality high", "Main", GraphicsRow::Quality, Values(0, false, 0, 800, 600, 2), 128, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DisplaySettings displays = Displays();
    // Only display 0's description changes per case; every case's values select display 0.
    displays.adapters[0].description = c.description;
    const GraphicsRowText text = GraphicsRowTextOf(c.row, c.values, displays);
    EXPECT_EQ(text.stringId, c.stringId);
    EXPECT_EQ(text.text, c.text);
  }
}

// Fault: the display showed as "screen (1)" and the rate as "60 Hz" in a
// game that speaks Russian.
TEST(GraphicsChoice, RowTextsInTheGamesLanguage) {
  // The words for an unnamed screen and for the hertz unit; passing them as the last argument
  // makes those labels use them.
  const GraphicsWords russian{"Экран", "Гц"};
  const struct {
    const char* description;
    GraphicsRow row;
    const char* text;
  } cases[] = {
      {"screen", GraphicsRow::Display, "Экран (1)"},           // the X server's name for a screen it cannot name
      {"SCREEN", GraphicsRow::Display, "Экран (1)"},           // in any case
      {"", GraphicsRow::Display, "Экран (1)"},                 // no name at all
      {"DELL U2415", GraphicsRow::Display, "DELL U2415 (1)"},  // a monitor's own name stays
      {"screens", GraphicsRow::Display, "screens (1)"},        // and so does any other word
      {"screen", GraphicsRow::RefreshRate, "60 Гц"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    DisplaySettings displays = Displays();
    displays.adapters[0].description = c.description;
    // Every case here is expected to yield text and never a string id.
    const GraphicsRowText text = GraphicsRowTextOf(c.row, Values(0, true, 60, 800, 600), displays, russian);
    EXPECT_EQ(text.stringId, -1);
    EXPECT_EQ(text.text, c.text);
  }
}

TEST(GraphicsFocus, PressesWrapAndHeldKeysRepeat) {
  struct Case {
    int from, direction, to;
  };
  // Rows run 0 to 5, and a press moves one row and wraps at both ends.
  const Case cases[] = {{0, -1, 5}, {0, +1, 1}, {5, +1, 0}, {5, -1, 4}, {3, +1, 4}};
  for (const Case& c : cases) {
    GraphicsFocus focus;
    focus.Reset();
    focus.Set(c.from);
    focus.Press(c.direction);
    EXPECT_EQ(focus.Get(), c.to) << c.from << " " << c.direction;
  }
  GraphicsFocus focus;
  focus.Reset();
  // The press moves to row 1 and starts the hold timer, so the first repeat counts 0.2 s from the
  // press.
  focus.Press(+1);
  constexpr float kFrame = 1.0f / 64.0f;
  std::vector<int> repeatFrames;
  // At 64 frames a second, the frame count passes 0.2 s at frame 13, and each later repeat waits
  // another 13 frames; the next after 52 would be 65, past the loop.
  for (int frame = 1; frame <= 64; ++frame)
    if (focus.Hold(+1, kFrame)) repeatFrames.push_back(frame);
  // Past 0.2 s (12.8 frames) after the press, then again after each repeat.
  EXPECT_EQ(repeatFrames, (std::vector<int>{13, 26, 39, 52}));
  // One press plus four repeats: 1 + 4 = 5.
  EXPECT_EQ(focus.Get(), 5);
  // Set returns whether the focus changed: false for the row already focused and for 6, which is
  // past the last row, and true for 2.
  EXPECT_FALSE(focus.Set(5));
  EXPECT_FALSE(focus.Set(6));
  EXPECT_TRUE(focus.Set(2));
  EXPECT_FALSE(focus.OnApply());
}

// Applying over a display whose apply succeeds or fails as scripted.
TEST(GraphicsApply, ApplyThenKeepRevertOrTimeOut) {
  // What follows Apply: nothing, a keep or decline answer, or 14 or 15 one-second updates.
  enum Then { kNothing, kKeep, kDecline, kWait14, kWait15 };
  struct Case {
    const char* what;
    bool changed;               // the choice differs from the settings
    std::vector<bool> applies;  // results of successive applies
    Then then;
    std::vector<GraphicsApply::Outcome> outcomes;  // of Apply, then of the follow-up
    bool endsWithChoice;                           // else with the previous settings
    int applyCalls;
    bool restored;
  };
  using O = GraphicsApply::Outcome;
  // With a changed choice, Apply calls the display once and asks. Keeping ends there, while
  // declining or waiting 15 s applies the previous values in a second call. A failed first apply
  // reports Failed and re-applies the previous values at once. PreviousRestored is false only when
  // that second apply fails too.
  const Case cases[] = {
      {"no change", false, {}, kNothing, {O::Unchanged}, true, 0, true},
      {"kept", true, {true}, kKeep, {O::Asking, O::Kept}, true, 1, true},
      {"declined", true, {true, true}, kDecline, {O::Asking, O::Reverted}, false, 2, true},
      {"still asking", true, {true}, kWait14, {O::Asking, O::Asking}, true, 1, true},
      {"timed out", true, {true, true}, kWait15, {O::Asking, O::Reverted}, false, 2, true},
      {"failed apply re-applies", true, {false, true}, kNothing, {O::Failed}, false, 2, true},
      {"failed both ways", true, {false, false}, kNothing, {O::Failed}, false, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DisplaySettings settings = Displays();
    const GraphicsValues before = GraphicsValuesOf(settings);
    std::vector<GraphicsValues> applied;
    size_t next = 0;
    // Records the values in the settings at each call and returns the scripted results in order,
    // then true once they run out.
    GraphicsApply apply(&settings, [&](DisplaySettings* s) {
      applied.push_back(GraphicsValuesOf(*s));
      return next < c.applies.size() ? bool(c.applies[next++]) : true;
    });
    // The changed choice is display 0, full screen, 75 Hz, 1024x768 at quality 2, a mode display 0
    // lists.
    const GraphicsValues choice = c.changed ? Values(0, true, 75, 1024, 768, 2) : before;
    std::vector<O> outcomes = {apply.Apply(choice)};
    switch (c.then) {
      case kNothing:
        break;
      case kKeep:
        outcomes.push_back(apply.Answer(true));
        break;
      case kDecline:
        outcomes.push_back(apply.Answer(false));
        break;
      case kWait14: {
        O last = O::Asking;
        // Fourteen seconds fall short of the keep countdown, so the question stays open.
        for (int i = 0; i < 14; ++i) last = apply.Update(1.0f);
        outcomes.push_back(last);
        break;
      }
      case kWait15: {
        O last = O::Asking;
        // Stops at the first result that is not Asking; the 15th one-second update ends the
        // countdown and reverts.
        for (int i = 0; i < 15 && last == O::Asking; ++i) last = apply.Update(1.0f);
        outcomes.push_back(last);
        break;
      }
    }
    EXPECT_EQ(outcomes, c.outcomes);
    EXPECT_EQ(GraphicsValuesOf(settings), c.endsWithChoice ? choice : before);
    EXPECT_EQ(int(applied.size()), c.applyCalls);
    // The first apply always receives the choice, and any second one the previous values.
    if (!applied.empty()) EXPECT_EQ(applied.front(), choice);
    if (applied.size() > 1) EXPECT_EQ(applied.back(), before);
    EXPECT_EQ(apply.PreviousRestored(), c.restored);
    // Only a question still open leaves AskingToKeep; every other case is back in Editing.
    EXPECT_EQ(apply.GetState(), c.then == kWait14 ? GraphicsApply::State::AskingToKeep : GraphicsApply::State::Editing);
  }
}

TEST(GraphicsApply, TheCountdownRestartsWithEachQuestion) {
  DisplaySettings settings = Displays();
  GraphicsApply apply(&settings, [](DisplaySettings*) { return true; });
  ASSERT_EQ(apply.Apply(Values(0, true, 75, 1024, 768)), GraphicsApply::Outcome::Asking);
  // SecondsLeft starts at kGraphicsKeepSeconds and falls by each update's time.
  EXPECT_FLOAT_EQ(apply.SecondsLeft(), kGraphicsKeepSeconds);
  apply.Update(10.0f);
  EXPECT_FLOAT_EQ(apply.SecondsLeft(), kGraphicsKeepSeconds - 10.0f);
  ASSERT_EQ(apply.Answer(true), GraphicsApply::Outcome::Kept);
  // Once answered, no question is open, so updates report Unchanged.
  EXPECT_EQ(apply.Update(10.0f), GraphicsApply::Outcome::Unchanged);  // no question open
  ASSERT_EQ(apply.Apply(Values(0, true, 120, 1920, 1080)), GraphicsApply::Outcome::Asking);
  // The second question's countdown starts again at kGraphicsKeepSeconds: 10 s leave it asking,
  // and 5 s more end it.
  EXPECT_EQ(apply.Update(10.0f), GraphicsApply::Outcome::Asking);
  EXPECT_EQ(apply.Update(5.0f), GraphicsApply::Outcome::Reverted);
  // Reverted to the settings kept by the first question.
  EXPECT_EQ(GraphicsValuesOf(settings), Values(0, true, 75, 1024, 768));
}

}  // namespace

namespace {

// Displays as the system reports them: the second has only modes too small to
// offer, and a portrait monitor.
TEST(GraphicsChoice, OverEnumeratedDisplays) {
  platform::fake::FakeDisplayBackend backend;
  platform::fake::FakeDisplayBackend::Display wide, narrow;
  // Display 0 lists three modes in one format; display 1 lists a single 800x480 mode, and its
  // bounds are taller than wide.
  wide.modes[DisplayFormat::X8R8G8B8] = {{60, 1280, 720}, {60, 1920, 1080}, {75, 1280, 1024}};
  narrow.modes[DisplayFormat::X8R8G8B8] = {{60, 800, 480}};
  narrow.boundsWidth = 720;
  narrow.boundsHeight = 1280;
  backend.displays = {wide, narrow};
  DisplaySettings displays;
  // EnumerateDisplayAdapters fills the adapters from the backend; the choice then starts in a
  // 640x480 window on display 0.
  ASSERT_TRUE(EnumerateDisplayAdapters(&displays, backend));
  WriteGraphicsValues(Values(0, false, 0, 640, 480), &displays);
  GraphicsChoice choice;
  choice.Take(displays, Caps(false, 1.0f),
              [&backend](uint32_t adapter) { return IsAdapterMonitorLandscape(backend, adapter); });
  // Full screen takes the first mode, 60 Hz 1280x720. The resolution steps to 1920x1080 at the
  // same rate, and the rate steps up to 75 Hz, taking that rate's only size, 1280x1024.
  choice.Step(GraphicsRow::FullScreen, +1);
  EXPECT_EQ(choice.Get(), Values(0, true, 60, 1280, 720));
  choice.Step(GraphicsRow::Resolution, +1);
  EXPECT_EQ(choice.Get(), Values(0, true, 60, 1920, 1080));
  choice.Step(GraphicsRow::RefreshRate, +1);
  EXPECT_EQ(choice.Get(), Values(0, true, 75, 1280, 1024));
  // Display 1 has no qualifying mode, so it falls back to the 640x480 window and full screen stays
  // off. Stepping on wraps to display 0, which turns full screen on again at its first mode.
  choice.Step(GraphicsRow::Display, +1);
  EXPECT_EQ(choice.Get(), Values(1, false, 0, 640, 480));
  choice.Step(GraphicsRow::FullScreen, +1);
  EXPECT_EQ(choice.Get(), Values(1, false, 0, 640, 480));
  choice.Step(GraphicsRow::Display, +1);
  EXPECT_EQ(choice.Get(), Values(0, true, 60, 1280, 720));
}

}  // namespace
