// The graphics settings screen over the fake display backend: the rows it
// shows, applying and keeping, the revert when the keep question times out, an
// apply the display refuses, a display without a usable mode, and the settings
// file the save writes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "frontend/frontend_manager.h"
#include "frontend/message_box.h"
#include "frontend/results/graphics_settings_screen.h"
#include "frontend/sound_events.h"
#include "platform/fake/fake_render.h"
#include "render/display_settings.h"
#include "scene/component.h"
#include "support/frontend_rig.h"
#include "support/temp_dir.h"

namespace {

using Frontend::GraphicsSettingsScreen;
using platform::DisplayFormat;
using platform::InputKey;
using platform::fake::FakeDisplayBackend;
using testing_support::FrontendRig;

// The name under which the screen is adopted next to the rig's own screens.
constexpr const char* kScreenName = "GraphicsSettingsUnderTest";

class GraphicsSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeDisplayBackend::Display main;
    main.name = "Main display";
    // At 60 Hz the modes run from 1024 x 768 to 1920 x 1080, and 1280 x 720 is the only 75 Hz
    // mode; the row tests step through these.
    main.modes[DisplayFormat::X8R8G8B8] = {{60, 1024, 768}, {60, 1280, 720}, {75, 1280, 720}, {60, 1920, 1080}};
    FakeDisplayBackend::Display empty;  // every mode below what the game offers
    empty.name = "Small panel";
    empty.modes[DisplayFormat::X8R8G8B8] = {{60, 800, 480}};
    backend.displays = {main, empty};
    ASSERT_TRUE(EnumerateDisplayAdapters(&settings, backend));
    // Start in a 1280 x 720 window on the first display, with rate 0 and the lowest quality; these
    // values are what the first row check expects.
    settings.adapter_num = 0;
    settings.fullscreen = false;
    settings.refresh_rate = 0;
    settings.width = 1280;
    settings.height = 720;
    settings.SetQualityLevel(0);
    // Creates the fake device so that each apply has a device to reset.
    ASSERT_NE(backend.CreateDevice(SetupOf(settings)), nullptr);

    Frontend::GraphicsSettingsWorld graphics;
    graphics.settings = [this] { return &settings; };
    // Counts applies and resets the fake device with the chosen setup. The result of ResetDevice
    // decides whether the apply is refused.
    graphics.apply = [this](DisplaySettings* s) {
      ++applies;
      return backend.ResetDevice(SetupOf(*s));
    };
    graphics.caps = [] {
      platform::RenderCaps caps;
      caps.anisotropy = true;
      caps.maxAnisotropy = 16.0f;
      return caps;
    };
    // Every mode counts as landscape, so none is left out on that ground.
    graphics.landscape = [](uint32_t) { return true; };
    auto screen = std::make_unique<GraphicsSettingsScreen>(kScreenName, rig.Manager().GetScreenWorld(), graphics);
    this->screen = screen.get();
    ASSERT_TRUE(rig.Manager().AdoptScreen(std::move(screen)));
    // Saving writes the settings into the temp folder, where the tests read them back.
    rig.EnableSavePrompt([this] { return WriteDisplaySettings(settings, folder.path() + "/DisplaySettings.lua"); },
                         nullptr);
  }

  // Turns settings into the fake backend's window setup, field by field.
  static platform::WindowSetup SetupOf(const DisplaySettings& s) {
    platform::WindowSetup setup;
    setup.display = static_cast<int>(s.adapter_num);
    setup.fullscreen = s.fullscreen;
    setup.width = static_cast<int>(s.width);
    setup.height = static_cast<int>(s.height);
    setup.refreshRate = s.refresh_rate;
    return setup;
  }

  // Enters through Options, the screen the keep, decline and timeout tests expect to come back to.
  void Enter() {
    rig.Manager().GetScreenManager().GoToScreen("Options");
    ASSERT_TRUE(rig.RunUntilScreen("Options"));
    rig.Manager().GetScreenManager().GoToScreen(kScreenName);
    ASSERT_TRUE(rig.RunUntilScreen(kScreenName));
  }

  // Rows in order: display, full screen, rate, resolution, quality.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int row = 0; row < GraphicsSettingsScreen::kRows; ++row) rows.push_back(screen->RowText(row));
    return rows;
  }

  // Full screen on, then the focus to Apply and Accept.
  void ApplyFullScreen() {
    // The focus starts on the display row, so one Down reaches full screen.
    rig.Press(InputKey::Down);  // full screen row
    rig.Press(InputKey::Right);
    ASSERT_TRUE(screen->GetChoice().fullscreen);
    // Full screen, rate, resolution and quality are rows 1 to 4, so four Downs from row 1 land on
    // Apply.
    for (int i = 0; i < 4; ++i) rig.Press(InputKey::Down);
    ASSERT_EQ(screen->GetFocus(), Frontend::GraphicsFocus::kApply);
    rig.Press(InputKey::Return);
    rig.Frame();  // the apply runs at the next input
  }

  // Pad input rests for a second after an apply, so a stray press cannot
  // answer the keep question.
  void WaitOutTheInputPause() {
    // Two extra frames make sure the pause is fully over whatever the remainder of the division
    // is.
    const int frames = static_cast<int>(GraphicsSettingsScreen::kInputPauseAfterApply / FrontendRig::kFrameSeconds) + 2;
    rig.Frames(frames);
  }

  testing_support::TempDir folder;
  FrontendRig rig{LYRVAN_STAGE_DIR};
  FakeDisplayBackend backend;
  DisplaySettings settings;
  GraphicsSettingsScreen* screen = nullptr;
  int applies = 0;
};

// Turning full screen on picks the first rate, 60 Hz, and its first mode, 1024 x 768. Moving the
// rate to 75 Hz leaves 1280 x 720, the only mode at that rate. Left on the lowest quality goes
// round to the highest.
TEST_F(GraphicsSettingsTest, TheRowsShowTheSettingsAndStepThroughTheChoices) {
  Enter();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Main display (1)", "Нет", "По умолчанию", "1280 x 720", "Низкое"}));
  const struct {
    InputKey key;
    std::vector<std::string> rows;
  } steps[] = {
      // Full screen on: the first rate and its mode.
      {InputKey::Down, {"Main display (1)", "Нет", "По умолчанию", "1280 x 720", "Низкое"}},
      {InputKey::Right, {"Main display (1)", "Да", "60 Гц", "1024 x 768", "Низкое"}},
      {InputKey::Down, {"Main display (1)", "Да", "60 Гц", "1024 x 768", "Низкое"}},
      {InputKey::Right, {"Main display (1)", "Да", "75 Гц", "1280 x 720", "Низкое"}},
      {InputKey::Down, {"Main display (1)", "Да", "75 Гц", "1280 x 720", "Низкое"}},
      {InputKey::Down, {"Main display (1)", "Да", "75 Гц", "1280 x 720", "Низкое"}},
      {InputKey::Left, {"Main display (1)", "Да", "75 Гц", "1280 x 720", "Высокое"}},
  };
  for (const auto& step : steps) {
    rig.Press(step.key);
    EXPECT_EQ(Rows(), step.rows);
  }
  // The rows change only the screen's choice, so nothing is applied and the settings stay
  // windowed.
  EXPECT_EQ(applies, 0) << "the rows edit a copy";
  EXPECT_FALSE(settings.fullscreen);
  // The fifth row's node exists, so the quality row is drawn.
  ASSERT_NE(rig.FindNode("Graphics_ScrollingBar05_SelectionBox_Top_text"), nullptr);
}

// Regression: turning full screen off also put the size back to 640 x 480
// (and the rate to none), so a player at 1920 x 1080 got a small window.
TEST_F(GraphicsSettingsTest, FullScreenOffAndOnChangesOnlyFullScreen) {
  // At 60 Hz, two Rights from 1024 x 768 go through 1280 x 720 to 1920 x 1080.
  Enter();
  auto shown = [this] {
    auto* text = dynamic_cast<glScene::Text*>(rig.FindNode("Graphics_ScrollingBar04_SelectionBox_Top_text"));
    return text ? text->GetText() : "(none)";
  };
  rig.Press(InputKey::Down);   // the full screen row
  rig.Press(InputKey::Right);  // on: the first rate and its mode
  rig.Press(InputKey::Down);
  rig.Press(InputKey::Down);  // the resolution row
  rig.Press(InputKey::Right);
  rig.Press(InputKey::Right);
  ASSERT_EQ(Rows(), (std::vector<std::string>{"Main display (1)", "Да", "60 Гц", "1920 x 1080", "Низкое"}));
  // Two Ups go back from the resolution row to the full screen row.
  rig.Press(InputKey::Up);
  rig.Press(InputKey::Up);  // the full screen row
  const struct {
    std::vector<std::string> rows;
    bool fullscreen;
  } toggles[] = {
      {{"Main display (1)", "Нет", "По умолчанию", "1920 x 1080", "Низкое"}, false},
      {{"Main display (1)", "Да", "60 Гц", "1920 x 1080", "Низкое"}, true},
      {{"Main display (1)", "Нет", "По умолчанию", "1920 x 1080", "Низкое"}, false},
  };
  // Each Left flips full screen only: the rate falls back to the default when off and to 60 Hz
  // when on, while the size and the resolution row stay at 1920 x 1080.
  for (const auto& toggle : toggles) {
    rig.Press(InputKey::Left);
    EXPECT_EQ(Rows(), toggle.rows);
    EXPECT_EQ(screen->GetChoice().fullscreen, toggle.fullscreen);
    EXPECT_EQ(screen->GetChoice().width, 1920u);
    EXPECT_EQ(screen->GetChoice().height, 1080u);
    EXPECT_EQ(shown(), "1920 x 1080") << "the resolution row shows it";
  }
}

TEST_F(GraphicsSettingsTest, ADisplayWithoutAUsableModeStaysInAWindow) {
  Enter();
  // The second display has only 800 x 480, so full screen cannot be chosen there and the choice
  // stays in a window.
  rig.Press(InputKey::Right);  // the second display: a new display starts in full screen, if it can
  EXPECT_EQ(screen->GetChoice().adapter, 1u);
  EXPECT_FALSE(screen->GetChoice().fullscreen);
  EXPECT_EQ(Rows()[1], "Нет");
  rig.Press(InputKey::Down);
  // Full screen stays off and the rate row keeps the default.
  rig.Press(InputKey::Right);  // full screen refused
  EXPECT_FALSE(screen->GetChoice().fullscreen);
  EXPECT_EQ(Rows()[2], "По умолчанию");
}

TEST_F(GraphicsSettingsTest, ApplyWithoutAChangeDoesNothing) {
  Enter();
  auto info = [this] {
    auto* text = dynamic_cast<glScene::Text*>(rig.FindNode("Graphics_InfoBarOverlay"));
    return text ? text->GetText() : "(none)";
  };
  // A row names the keys that move between the rows and change one, not only the way back.
  EXPECT_EQ(info(), "[Вверх/Вниз] Выбрать настройку   [Влево/Вправо] Изменить   [Esc] Назад");
  // The selected-row highlight is on the first bar at first, and it moves to Apply when the focus
  // does.
  EXPECT_TRUE(rig.FindNode("Graphics_ScrollingBar01_SelectionBox_Top_Selected")->IsVisible());
  rig.Press(InputKey::Up);  // wraps to Apply
  EXPECT_EQ(info(), "[Enter] Выбор [Esc] Назад");
  EXPECT_FALSE(rig.FindNode("Graphics_ScrollingBar01_SelectionBox_Top_Selected")->IsVisible());
  EXPECT_TRUE(rig.FindNode("Graphics_Apply_SelectionBox_Top_Selected")->IsVisible());
  // Sounds recorded so far; the accept below has to add a sound.
  const size_t sounds = rig.Sounds().size();
  rig.Press(InputKey::Return);
  rig.Frame();
  // The choice matches the settings, so nothing is applied, no box is shown and a NoSelect sound
  // plays.
  EXPECT_EQ(applies, 0);
  EXPECT_EQ(rig.ShowingBox(), nullptr);
  ASSERT_GT(rig.Sounds().size(), sounds);
  EXPECT_EQ(rig.Sounds().back(), Frontend::SoundEvent::NoSelect);
}

TEST_F(GraphicsSettingsTest, KeepingTheAppliedSettingsAsksToSaveAndWritesTheFile) {
  Enter();
  ApplyFullScreen();
  EXPECT_EQ(applies, 1);
  // The fake backend keeps every reset; the last one went to full screen.
  ASSERT_FALSE(backend.resets.empty());
  EXPECT_TRUE(backend.resets.back().fullscreen);
  ASSERT_NE(rig.ShowingBox(), nullptr);
  EXPECT_EQ(rig.ShowingBox()->GetText(), "Сохранить эти настройки графики?");
  EXPECT_EQ(rig.BoxLabels(), (std::vector<std::string>{"Нет", "Да"}));
  // The second label given is the keep answer. Pressed right after the apply, it is ignored during
  // the input pause.
  ASSERT_TRUE(rig.AnswerBox(1));
  EXPECT_NE(rig.ShowingBox(), nullptr) << "a press right after the apply is not taken";
  WaitOutTheInputPause();
  ASSERT_TRUE(rig.AnswerBox(1));  // keep
  rig.Frame();
  ASSERT_NE(rig.ShowingBox(), nullptr) << "the save prompt";
  EXPECT_EQ(rig.ShowingBox()->GetText(), "Сохранить изменения?");
  // This answer saves, as the written file shows.
  ASSERT_TRUE(rig.AnswerBox(0));
  EXPECT_TRUE(rig.RunUntilScreen("Options"));
  EXPECT_TRUE(settings.fullscreen);
  EXPECT_EQ(applies, 1) << "kept, not applied again";
  const std::string file = folder.Read("DisplaySettings.lua");
  EXPECT_NE(file.find("fullscreen = true"), std::string::npos) << file;
  // 1024 because turning full screen on picked 60 Hz and its first mode.
  EXPECT_NE(file.find("width = 1024"), std::string::npos) << file;
  DisplaySettings read;
  // The reader is given the same adapter list as the settings.
  read.adapters = settings.adapters;
  EXPECT_TRUE(ReadDisplaySettings(&read, folder.path() + "/DisplaySettings.lua"));
  EXPECT_TRUE(read.fullscreen);
  EXPECT_EQ(read.refresh_rate, 60u);
}

// The countdown lasts kAutoCloseSeconds. Three frames short of that the question still shows, and
// three frames past it the question has gone and the old settings are applied again.
TEST_F(GraphicsSettingsTest, AnUnansweredKeepQuestionRevertsAfterFifteenSeconds) {
  Enter();
  ApplyFullScreen();
  ASSERT_NE(rig.ShowingBox(), nullptr);
  // Just short of the time the question stays.
  const int frames = static_cast<int>(Frontend::MessageBoxW::kAutoCloseSeconds / FrontendRig::kFrameSeconds);
  rig.Frames(frames - 3);
  EXPECT_NE(rig.ShowingBox(), nullptr);
  EXPECT_TRUE(settings.fullscreen);
  rig.Frames(6);
  EXPECT_EQ(rig.ShowingBox(), nullptr);
  EXPECT_TRUE(rig.RunUntilScreen("Options"));
  EXPECT_FALSE(settings.fullscreen) << "the previous settings are back";
  EXPECT_EQ(settings.width, 1280u);
  // The revert is the second apply, and the file was never written.
  EXPECT_EQ(applies, 2);
  EXPECT_FALSE(backend.resets.back().fullscreen) << "and on screen";
  EXPECT_FALSE(std::ifstream(folder.path() + "/DisplaySettings.lua").good());
}

TEST_F(GraphicsSettingsTest, DecliningRevertsAtOnce) {
  Enter();
  ApplyFullScreen();
  WaitOutTheInputPause();
  // The first label given declines, which applies the old settings again at once.
  ASSERT_TRUE(rig.AnswerBox(0));
  EXPECT_TRUE(rig.RunUntilScreen("Options"));
  EXPECT_FALSE(settings.fullscreen);
  EXPECT_FALSE(backend.resets.back().fullscreen);
}

TEST_F(GraphicsSettingsTest, ARefusedApplyPutsThePreviousSettingsBackOnScreenAndStays) {
  // Any setup for full screen fails, so the first apply is refused.
  backend.refuseSetup = [](const platform::WindowSetup& setup) { return setup.fullscreen; };
  Enter();
  ApplyFullScreen();
  ASSERT_NE(rig.ShowingBox(), nullptr);
  EXPECT_EQ(rig.ShowingBox()->GetText(), "Не удалось применить настройки графики.");
  EXPECT_EQ(rig.BoxLabels(), (std::vector<std::string>{"ОК"}));
  EXPECT_FALSE(settings.fullscreen) << "the settings keep their previous values";
  // After the refusal the previous settings are applied again, which makes two applies, and a
  // one-button notice is shown.
  EXPECT_EQ(applies, 2) << "the previous settings are applied again";
  EXPECT_FALSE(backend.resets.back().fullscreen);
  ASSERT_TRUE(rig.AnswerBox(0));
  rig.Frames(10);
  // After the notice is answered the screen stays, still in editing, with the player's choice
  // kept.
  EXPECT_EQ(rig.CurrentScreen(), kScreenName) << "the screen stays";
  EXPECT_TRUE(screen->GetChoice().fullscreen) << "with the player's choice";
  EXPECT_EQ(screen->GetApplyState(), Frontend::GraphicsApply::State::Editing);
}

}  // namespace
