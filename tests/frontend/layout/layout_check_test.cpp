// The layout check: every screen state below is entered in a fresh headless
// frontend, once in every shipped frontend skin, one frame is drawn on the
// recording device, and the picture is judged by what was drawn
// (support/drawn_layout.h): every shown text inside the 1707 x 960 screen and
// inside the plate it sits on, no two texts over each other, no text whose
// font cannot draw it, no shown sprite without its texture; and every node the
// screen's code looked up by name is in its scene script.
//
// The states: every registered screen entered directly (a screen that moves on
// by itself is skipped, saying where it went), then the rows of ExtraStates():
// a screen in a state its entry alone does not show (a row named as a screen
// replaces that screen's bare entry, for a screen that needs the set-up of the
// screen before it). To look at another state,
// add one row there: a name, the screen that must be current, and how to get
// there from a fresh rig (a song is already written as a solo song select
// writes it; the movies last a demo song).
//
// A fault the check finds that is being mended elsewhere can wait in the
// KNOWN FAULTS table (empty today); the lookups the scripts leave out on
// purpose are in kNodesScriptsLeaveOut. Every finding is printed, known or not.
//
// To see a state: LYRVAN_LAYOUT_PICTURES=<folder> draws each state checked
// once more on the real GL device (run it under xvfb-run -a) and saves it as
// <folder>/<state>_skin<id>.png.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "content/content_database.h"
#include "content/player_profile.h"
#include "frontend/flow/attract_mode.h"
#include "frontend/flow/song_select_screen.h"
#include "frontend/frontend_manager.h"
#include "frontend/gig_score_tracker.h"
#include "frontend/menu_background.h"
#include "frontend/message_box.h"
#include "frontend/pad_removed_screen.h"
#include "frontend/results/final_score_breakdown.h"
#include "frontend/results/graphics_settings_screen.h"
#include "frontend/screen.h"
#include "frontend/screen_manager.h"
#include "game/game_scoring.h"
#include "game/player_scorer.h"
#include "platform/fake/fake_movie.h"
#include "platform/render_context.h"
#include "platform/render_device.h"
#include "render/renderer2d.h"
#include "render/video_wait_prompt.h"
#include "scene/scene.h"
#include "support/drawn_layout.h"
#include "support/frontend_rig.h"

namespace {

using platform::InputKey;
using testing_support::DrawnFrame;
using testing_support::DrawnFrameRecorder;
using testing_support::FrontendRig;
using testing_support::LayoutFinding;

constexpr int kEnterFrames = 120;           // frames a screen may take to become current and active
constexpr int kSettleFrames = 30;           // a second more, for what rolls in after the entry
constexpr int kSongFrames = 60 * 30;        // the fake movies last a demo song at 30 frames a second
constexpr int kIntoTheSongFrames = 8 * 30;  // past the lead-in: lyrics, bars and scores are up
constexpr int kTallyFrames = 600;           // the longest a score tally may take

// ---------------------------------------------------------------------------
// The states.
// ---------------------------------------------------------------------------

struct ScreenState {
  std::string name;    // the test's name: letters, digits and _
  std::string screen;  // the screen that must be current when the picture is taken
  // Gets there from a fresh rig; null: goes to `screen` and lets it settle.
  std::function<void(FrontendRig&)> enter;
  // Draws the picture; null: one frame of the rig.
  std::function<void(FrontendRig&)> draw;
  bool generated = false;  // one of the every-screen states
  // Drawn by the program itself in its default font (the built-in one), as
  // the video system's prompt for a missing movie file is.
  bool builtInFont = false;
};

// Test names and failure messages show the state's name.
void PrintTo(const ScreenState& state, std::ostream* out) { *out << state.name; }

Frontend::ScreenManager& Screens(FrontendRig& rig) { return rig.Manager().GetScreenManager(); }

void GoTo(FrontendRig& rig, const std::string& screen) {
  Screens(rig).GoToScreen(screen);
  rig.RunUntilScreen(screen, kEnterFrames);
  rig.Frames(kSettleFrames);
}

// The same with the rig's play handed to the screen: as a song to sing, or as
// one sung.
void GoToWithSong(FrontendRig& rig, const std::string& screen) {
  rig.EnterWithSong(screen);
  rig.RunUntilScreen(screen, kEnterFrames);
  rig.Frames(kSettleFrames);
}

void GoToWithResults(FrontendRig& rig, const std::string& screen) {
  rig.EnterWithResults(screen);
  rig.RunUntilScreen(screen, kEnterFrames);
  rig.Frames(kSettleFrames);
}

// A song under way, each singer's total set to `score` (the microphones are
// silent, so nothing is added to it).
void Sing(FrontendRig& rig, GameMode gameMode, int players, int score) {
  rig.SetUpStandardSong(gameMode, players);
  rig.EnterWithSong("LyrvanGame");
  rig.RunUntilScreen("LyrvanGame", kEnterFrames);
  rig.Frames(kIntoTheSongFrames);
  for (int p = 0; p < GameScoring::Get().GetPlayerCount(); ++p) {
    ScoreAccumulator& accumulator = GameScoring::Get().GetPlayer(p)->GetAccumulator();
    accumulator.BankAndReset();
    const float rate = accumulator.GetPointsPerSecond();
    accumulator.SetPointsPerSecond(1.0f);  // a point a second at 1x: AddPoints then adds points
    accumulator.AddPoints(static_cast<float>(score) - accumulator.GetTotalValue());
    accumulator.SetPointsPerSecond(rate);
  }
  rig.Frames(kSettleFrames);
}

// A finished song's record with these totals (0: that player did not sing).
void FinishedSong(FrontendRig& rig, GameMode gameMode, float total1, float total2) {
  rig.SetUpStandardSong(gameMode, total2 > 0.0f ? 2 : 1);
  const float parts1[4] = {total1 * 0.4f, total1 * 0.3f, total1 * 0.2f, total1 * 0.1f};
  const float parts2[4] = {total2 * 0.4f, total2 * 0.3f, total2 * 0.2f, total2 * 0.1f};
  rig.SetSongResults(total1, parts1, total2, parts2);
}

// The breakdown of a finished song, its tally counted to the end.
void Breakdown(FrontendRig& rig, GameMode gameMode, float total1, float total2) {
  FinishedSong(rig, gameMode, total1, total2);
  GoToWithResults(rig, "FinalScoreBreakdown");
  auto* breakdown = dynamic_cast<Frontend::FinalScoreBreakdown*>(Screens(rig).GetCurrentScreen());
  for (int i = 0; breakdown && i < kTallyFrames && !breakdown->GetTally().IsDone(); ++i) rig.Frame();
  rig.Frames(kSettleFrames);
}

// The high-score table after a breakdown, asking the first singer's name.
void HighScoreEntry(FrontendRig& rig, float total) {
  PlayerProfile::Get().Reset();
  Breakdown(rig, GameMode::kSolo, total, 0.0f);
  rig.Press(InputKey::Return);  // the ranking
  rig.Frames(kSettleFrames);
  rig.Press(InputKey::Return);
  rig.RunUntilScreen("HighScores", kEnterFrames);
  rig.Frames(kSettleFrames);
}

// The high-score table once the first singer's name is typed: the new entry
// among the others.
void HighScoreTable(FrontendRig& rig, float total) {
  HighScoreEntry(rig, total);
  rig.Press(InputKey::Return);  // into the field
  for (int i = 0; i < 20; ++i) {
    rig.TypeBackspace();
    rig.Frame();
  }
  for (const char* letter : {"В", "и", "к", "а"}) {
    rig.TypeText(letter);
    rig.Frame();
  }
  rig.Press(InputKey::Return);  // the name stands; Done is chosen
  rig.Press(InputKey::Return);  // Done
  rig.Frames(kSettleFrames);
}

// The gig song select with songs added from the front of the wheel.
void GigList(FrontendRig& rig, int songs) {
  GoTo(rig, "SinglePlayer");
  rig.Manager().SetReturnScreen("SinglePlayer");
  GoTo(rig, "GigModeSingle");
  auto* select = dynamic_cast<Frontend::SongSelectScreen*>(Screens(rig).GetCurrentScreen());
  for (int song = 0; select && song < songs; ++song) {
    const int before = select->GetGigList().GetCount();
    for (int press = 0; press < 12 && select->GetGigList().GetCount() == before; ++press) {
      rig.Press(InputKey::Return);
      rig.Frames(15);  // the menu rolls out
    }
    for (int i = 0; i < 6; ++i) rig.Frame({InputKey::Down});  // the next song to the front
    rig.Frames(20);
  }
  rig.Frames(kSettleFrames);
}

void ShowBox(FrontendRig& rig, const std::string& text, int label1, int label2, int label3, bool countdown) {
  GoTo(rig, "MainMenu");
  Frontend::MessageBoxW* box = rig.Manager().GetMessageBox();
  box->Show(text, label1, label2, label3, nullptr, nullptr);
  if (countdown) box->StartAutoCloseTimer();
  rig.Frames(kSettleFrames);
}

std::string StringByKey(FrontendRig& rig, const char* key) { return rig.Manager().StringByKey(key); }

// An academy lesson under way, entered through the action that writes its
// set-up.
void Lesson(FrontendRig& rig, const std::string& setup, const std::string& song) {
  GoTo(rig, "AcademyMenu");
  Screens(rig).GoToScreen(setup);
  rig.RunUntilScreen(song, kEnterFrames);
  rig.Frames(kIntoTheSongFrames);
}

// The states a screen's entry alone does not show. One row each.
std::vector<ScreenState> ExtraStates() {
  return {
      // The song select's gig list.
      {"GigList_TwoSongs", "GigModeSingle", [](FrontendRig& rig) { GigList(rig, 2); }},
      {"GigList_Full", "GigModeSingle", [](FrontendRig& rig) { GigList(rig, Frontend::kGigListSize); }},
      // The frame shown while a song's video file is missing.
      {"VideoWaitPrompt", "MainMenu", [](FrontendRig& rig) { GoTo(rig, "MainMenu"); },
       [](FrontendRig&) { DrawVideoWaitPrompt(); }, false, true},
      // The attract replay as the attract screen starts it (entered bare, it
      // would be a player's song in the replay's scene).
      {"AttractModeReplay", "AttractModeReplay",
       [](FrontendRig& rig) {
         ASSERT_TRUE(Frontend::WriteAttractSetup(*GetContentDatabase(), 0, &rig.Record().setup));
         GoToWithSong(rig, "AttractModeReplay");
         rig.Frames(kIntoTheSongFrames);
       }},
      // Songs under way, with the scores their plates must hold (a perfect song
      // is worth over two million).
      {"Song_Solo", "LyrvanGame", [](FrontendRig& rig) { Sing(rig, GameMode::kSolo, 1, 12345); }},
      {"Song_Solo_SixDigits", "LyrvanGame", [](FrontendRig& rig) { Sing(rig, GameMode::kSolo, 1, 999999); }},
      {"Song_Solo_SevenDigits", "LyrvanGame", [](FrontendRig& rig) { Sing(rig, GameMode::kSolo, 1, 2345678); }},
      {"Song_Versus_SevenDigits", "LyrvanGame", [](FrontendRig& rig) { Sing(rig, GameMode::kVersus, 2, 2345678); }},
      {"Song_Duet_SixDigits", "LyrvanGame", [](FrontendRig& rig) { Sing(rig, GameMode::kDuet, 2, 999999); }},
      {"Song_Paused", "LyrvanGame",
       [](FrontendRig& rig) {
         Sing(rig, GameMode::kSolo, 1, 12345);
         rig.Press(InputKey::Escape);
         rig.Frames(kSettleFrames);
       }},
      {"Song_QuitBox", "LyrvanGame",
       [](FrontendRig& rig) {
         Sing(rig, GameMode::kSolo, 1, 12345);
         rig.Press(InputKey::Escape);
         rig.Frames(kSettleFrames);
         rig.Press(InputKey::Down);
         rig.Press(InputKey::Down);
         rig.Press(InputKey::Return);
         rig.Frames(kSettleFrames);
       }},
      // An academy lesson under way.
      {"Academy_WarmUpLesson", "WarmUpEx1Part1Proper1Ingame",
       [](FrontendRig& rig) { Lesson(rig, "WarmUpEx1Part1Proper1Setup", "WarmUpEx1Part1Proper1Ingame"); }},
      // The score screens with six- and seven-digit totals.
      {"Breakdown_Solo_SevenDigits", "FinalScoreBreakdown",
       [](FrontendRig& rig) { Breakdown(rig, GameMode::kSolo, 2345678.0f, 0.0f); }},
      {"Breakdown_Versus_SixAndSevenDigits", "FinalScoreBreakdown",
       [](FrontendRig& rig) { Breakdown(rig, GameMode::kVersus, 999999.0f, 2345678.0f); }},
      {"Breakdown_Duet_SevenDigits", "FinalScoreBreakdown",
       [](FrontendRig& rig) { Breakdown(rig, GameMode::kDuet, 1234567.0f, 1234567.0f); }},
      {"HighScores_NameEntry_SixDigits", "HighScores", [](FrontendRig& rig) { HighScoreEntry(rig, 999999.0f); }},
      {"HighScores_NameEntry_SevenDigits", "HighScores", [](FrontendRig& rig) { HighScoreEntry(rig, 2345678.0f); }},
      {"HighScores_Table_SixDigits", "HighScores", [](FrontendRig& rig) { HighScoreTable(rig, 999999.0f); }},
      {"HighScores_Table_SevenDigits", "HighScores", [](FrontendRig& rig) { HighScoreTable(rig, 2345678.0f); }},
      {"GigBreakdown_SevenDigits", "GigModeScoreBreakdown",
       [](FrontendRig& rig) {
         FinishedSong(rig, GameMode::kSolo, 2345678.0f, 0.0f);
         Frontend::GigScoreTracker::Get().Clear();
         for (int song = 0; song < Frontend::kGigListSize; ++song)
           Frontend::GigScoreTracker::Get().Append(0, rig.Record().results.player[0]);
         GoToWithSong(rig, "GigModeScoreBreakdown");
         rig.Frames(kTallyFrames);
       }},
      // Message boxes: the title's quit box, the graphics screen's keep-settings
      // box with its countdown, three buttons, and the microphone prompt.
      {"TitleQuitBox", "TitleScreen",
       [](FrontendRig& rig) {
         GoTo(rig, "TitleScreen");
         rig.Press(InputKey::Escape);
         rig.Frames(kSettleFrames);
       }},
      {"KeepSettingsBox_Countdown", "MainMenu",
       [](FrontendRig& rig) {
         ShowBox(rig, StringByKey(rig, "WIN32_Hardware_Accept"), Frontend::GraphicsSettingsScreen::kKeepNoLabel,
                 Frontend::GraphicsSettingsScreen::kKeepYesLabel, Frontend::MessageBoxW::kNoLabel, true);
       }},
      {"MessageBox_ThreeButtons", "MainMenu",
       [](FrontendRig& rig) {
         ShowBox(rig, StringByKey(rig, "WIN32_Hardware_Accept"), Frontend::GraphicsSettingsScreen::kKeepNoLabel,
                 Frontend::GraphicsSettingsScreen::kKeepYesLabel, Frontend::GraphicsSettingsScreen::kKeepNoLabel,
                 false);
       }},
      {"MicrophonePrompt", "MainMenu",
       [](FrontendRig& rig) {
         GoTo(rig, "MainMenu");
         rig.Manager().SetPadRemovedCheckEnabled(true);
         rig.Manager().SetPlaying(true);
         rig.SetMicrophoneConnected(0, false);
         rig.Frames(kSettleFrames);
       }},
  };
}

// ---------------------------------------------------------------------------
// KNOWN FAULTS: what the check finds and is being mended on a branch of its
// own, let through until the mend lands. A row: the fault as a player sees
// it; the states it shows in (a regular expression over the states' names);
// the skin's id ("" for every skin); and the start of the finding as the check prints it, up to the
// node or the text ("<kind>: <subject>").
//
// To remove a fault once its mend is merged: delete its row (or rows), and
// nothing else. The check then fails if the fault comes back. It also fails
// on a row that a state it names no longer shows ("... is no longer found:
// remove its row"), so a row cannot outlive its fault and hide a new one.
// ---------------------------------------------------------------------------
struct KnownFault {
  const char* fault;
  const char* states;   // matched whole against the state's name
  const char* skin;     // a skin's id; "" for every skin
  const char* finding;  // the start of LayoutFinding::ToString()
};

// None today: every fault the check found when it came in is mended.
const std::vector<KnownFault> kKnownFaults = {};

// Names the code looks up that the scripts leave out on purpose: each is a
// piece this game's skins do not have, and finding nothing leaves the picture
// as it should be (the code only hides or fills the piece when it is there).
// A row: the states (a regular expression; ".*" for all), the names (one
// too), and why.
struct LeftOutNode {
  const char* states;
  const char* names;
  const char* why;
};

const LeftOutNode kNodesScriptsLeaveOut[] = {
    {".*", "build num", "only the attract replay's scene has the build number; the song screen blanks it where it is"},
    {".*", "pause_Button04", "the pause menu has three items; a fourth is looked up for a script that adds one"},
    {"TeamPlay|TeamRound", "(TeamPlayList|TeamRoundList)_(button0[1-6]|HLButton|SLButton)",
     "these menus are scrolling lists: their rows are the \"_Scroll_\" pieces, not a button per item"},
    {".*", "FINALSCOREP[12]_difficultyStarGroup", "the difficulty is shown as a word; there are no stars to hide"},
    {"Options", "Options_(ScreenPos|Widescreen)_icon|textures/menuicon/SB_(SMic|Graph)\\.tex",
     "the options menu has no item icons to fill"},
    {"Personalise", "Personalise_(button03|Leaderboard360_text|Leaderboard360_icon)",
     "there is no leaderboard item to hide"},
};

// ---------------------------------------------------------------------------
// The check.
// ---------------------------------------------------------------------------

glScene::Scene* CurrentScene(FrontendRig& rig) {
  Frontend::Screen* screen = Screens(rig).GetCurrentScreen();
  Frontend::ScreenScene* holder = screen ? screen->GetScreenScene() : nullptr;
  return holder ? holder->GetScene() : nullptr;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

bool RowApplies(const KnownFault& row, const ScreenState& state, const Skin& skin) {
  return std::regex_match(state.name, std::regex(row.states)) && (!*row.skin || row.skin == skin.id);
}

// Every registered screen, then the extra rows; listed once, with the game's
// own output kept off stdout (the test list is read from it).
const std::vector<ScreenState>& AllStates() {
  static const std::vector<ScreenState> states = [] {
    std::vector<ScreenState> all;
    testing::internal::CaptureStdout();
    {
      FrontendRig rig(LYRVAN_STAGE_DIR);
      for (int i = 0; i < Screens(rig).GetScreenCount(); ++i) {
        const std::string name = Screens(rig).GetScreen(i)->GetName();
        all.push_back({name, name, nullptr, nullptr, true});
      }
    }
    testing::internal::GetCapturedStdout();
    // An extra row named as a screen takes the place of that screen's own.
    for (ScreenState& state : ExtraStates()) {
      auto same = std::find_if(all.begin(), all.end(), [&](const ScreenState& s) { return s.name == state.name; });
      if (same != all.end())
        *same = std::move(state);
      else
        all.push_back(std::move(state));
    }
    return all;
  }();
  return states;
}

void EnterAndDraw(const ScreenState& state, FrontendRig& rig, const Skin& skin) {
  rig.Manager().SelectSkin(skin.id);
  rig.Manager().LoadSkin();
  rig.Movies().defaults.frameCount = kSongFrames;
  rig.Movies().defaults.rate = 30;
  rig.SetUpStandardSong(GameMode::kSolo, 1);
  if (state.enter)
    state.enter(rig);
  else
    GoTo(rig, state.screen);
}

// The state drawn once more on the GL device, saved as a PNG in `folder`.
void SavePicture(const ScreenState& state, const Skin& skin, const std::string& folder) {
  constexpr int kWidth = 1280, kHeight = 720;  // the rig's back buffer
  std::unique_ptr<platform::RenderDevice> device(platform::CreateOffscreenRenderDevice(kWidth, kHeight));
  ASSERT_NE(device, nullptr) << "no GL 3.3 context for the picture (run under xvfb-run -a)";
  FrontendRig::Backends backends;
  backends.device = device.get();
  std::vector<uint8_t> rgba;
  {
    FrontendRig rig(LYRVAN_STAGE_DIR, backends);
    EnterAndDraw(state, rig, skin);
    if (state.draw)
      state.draw(rig);
    else
      rig.Frame();
    ASSERT_TRUE(device->ReadPixels(0, 0, kWidth, kHeight, &rgba));
  }
  const std::string file = folder + "/" + state.name + "_skin" + skin.id + ".png";
  EXPECT_NE(stbi_write_png(file.c_str(), kWidth, kHeight, 4, rgba.data(), kWidth * 4), 0) << file;
}

class LayoutCheck : public testing::TestWithParam<ScreenState> {};

TEST_P(LayoutCheck, TextsOnTheirPlatesApartAndEveryPieceThere) {
  const ScreenState& state = GetParam();
  std::vector<Skin> skins;
  {
    FrontendRig rig(LYRVAN_STAGE_DIR);
    skins = GetContentDatabase()->GetFrontendSkins();
  }
  ASSERT_FALSE(skins.empty());
  for (const Skin& skin : skins) {
    SCOPED_TRACE("skin " + skin.id + " (" + skin.name + ")");
    FrontendRig rig(LYRVAN_STAGE_DIR);
    struct Lookup {
      const glScene::Scene* scene;
      std::string name;
    };
    std::vector<Lookup> lookups;
    glScene::SetMissedLookupWatch([&lookups](const glScene::Scene& scene, const std::string& name) {
      lookups.push_back({&scene, name});
    });
    EnterAndDraw(state, rig, skin);
    ASSERT_NE(rig.Manager().GetLoadedSkin(), nullptr);
    if (rig.CurrentScreen() != state.screen) {
      glScene::SetMissedLookupWatch(nullptr);
      if (state.generated) GTEST_SKIP() << state.screen << " moves on by itself (to " << rig.CurrentScreen() << ")";
      FAIL() << "the state ends on " << rig.CurrentScreen() << ", not " << state.screen;
    }

    DrawnFrame frame;
    {
      DrawnFrameRecorder recorder(rig.Device());
      if (state.draw)
        state.draw(rig);
      else
        rig.Frame();
      frame = recorder.Take();
    }
    glScene::SetMissedLookupWatch(nullptr);
    glScene::Scene* scene = CurrentScene(rig);
    if (scene) testing_support::NameSceneTexts(frame, *scene);
    testing_support::LayoutRules rules;
    rules.builtInFontExpected = state.builtInFont;
    for (int t = 0; t < Frontend::MenuBackground::kTileCount; ++t)
      if (const TextureHandle* tile = rig.Manager().GetMenuBackground().GetTile(t))
        rules.backdrops.insert(tile->texture);

    std::vector<LayoutFinding> findings = testing_support::CheckDrawnLayout(frame, rules);
    if (scene)
      for (LayoutFinding& finding : testing_support::CheckSceneResources(*scene)) findings.push_back(finding);
    std::vector<std::string> missing;
    for (const Lookup& lookup : lookups) {
      if (lookup.scene != scene) continue;
      bool leftOut = false;
      for (const LeftOutNode& row : kNodesScriptsLeaveOut)
        leftOut |= std::regex_match(state.name, std::regex(row.states)) &&
                   std::regex_match(lookup.name, std::regex(row.names));
      bool listed = false;
      for (const std::string& name : missing) listed |= name == lookup.name;
      if (!leftOut && !listed) missing.push_back(lookup.name);
    }
    for (const std::string& name : missing)
      findings.push_back({LayoutFinding::kMissingNode, name, "the screen's code looks it up; its scene lacks it"});

    // Every finding is printed; the known ones are let through.
    std::vector<bool> rowFound(kKnownFaults.size(), false);
    for (const LayoutFinding& finding : findings) {
      const std::string said = finding.ToString();
      bool known = false;
      for (size_t r = 0; r < kKnownFaults.size(); ++r) {
        if (!RowApplies(kKnownFaults[r], state, skin) || !StartsWith(said, kKnownFaults[r].finding)) continue;
        rowFound[r] = known = true;
      }
      std::printf("[%s] %s, skin %s: %s\n", known ? "known" : "FOUND", state.name.c_str(), skin.id.c_str(),
                  said.c_str());
      EXPECT_TRUE(known) << said;
    }
    for (size_t r = 0; r < kKnownFaults.size(); ++r) {
      const KnownFault& row = kKnownFaults[r];
      if (!RowApplies(row, state, skin)) continue;
      EXPECT_TRUE(rowFound[r]) << "the known fault \"" << row.fault << "\" (" << row.finding
                               << ") is no longer found: remove its row from kKnownFaults";
    }
  }
  // One rig at a time: the pictures after the checks.
  if (const char* folder = std::getenv("LYRVAN_LAYOUT_PICTURES"); folder && *folder)
    for (const Skin& skin : skins) SavePicture(state, skin, folder);
}

INSTANTIATE_TEST_SUITE_P(States, LayoutCheck, testing::ValuesIn(AllStates()),
                         [](const testing::TestParamInfo<ScreenState>& info) { return info.param.name; });

// The song states are drawn in the game skin the catalogue names; a second
// shipped game skin needs a way to choose it here.
TEST(LayoutCheckSkins, TheSongStatesSingInTheOnlyShippedGameSkin) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  const ContentDatabase* content = GetContentDatabase();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->GetGameSkins(), std::vector<std::string>{content->GetGameSkinId()});
}

}  // namespace
