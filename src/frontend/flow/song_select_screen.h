// SongSelectScreen: where every game starts. One class behind eight names,
// each with its screen mode (SongSelectMode, from the name):
//
//   "SongSelectSolo"  "SongSelectDuet"  "SongSelectVersus"
//   "SongSelectChallengeOnYourOwn"  "GigModeSingle"  "GigModeMulti"
//   "TeamSongSelectDuet"  "TeamSongSelectVersus"
//
// Scene script "scripts/songSel.lua". The screen turns the one song wheel
// (SongBarrel) from the pad, the mouse wheel, the stick and the two arrow
// nodes, shows the front song's preview video over its cover (SongPreview),
// lets each singer roll out the part and difficulty columns (SongSelectMenu),
// asks for microphones when too few are connected, collects up to five gig
// songs in the gig modes, and on start writes the frontend's GameSetup and
// changes to "LyrvanGame" (or hands the gig list to the start-gig hook and
// changes to the screen it names). Back in browse returns to the frontend's
// return screen, which keeps its highlight.
//
// Main thread only. Every instance shares the wheel, its song list with the
// thumbnails (made with the device resources, freed when they are released)
// and the preview (SharedSongPreview). Scene nodes are looked up by name on
// entry and never kept across visits; a node the script lacks is reported
// once per visit and skipped.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/flow/gig_list.h"
#include "frontend/flow/song_covers.h"
#include "frontend/flow/song_select_menu.h"
#include "frontend/flow/song_select_setup.h"
#include "frontend/flow/song_wheel.h"
#include "frontend/generic_menu.h"
#include "frontend/screen.h"

struct TextureHandle;
struct Song;

namespace glScene {
class Node;
class Scene;
}  // namespace glScene

namespace Frontend {

class SongWheelList;

inline constexpr const char* kSongSelectScript = "scripts/songSel.lua";
inline constexpr const char* kSongSelectGameScreen = "LyrvanGame";
inline constexpr const char* kPreviewFrameTexture = "textures/SS/SS_VidBr.tex";

// Scene nodes the screen drives.
namespace SongSelectNode {
inline constexpr const char* kTitle = "title";
inline constexpr const char* kArrowTop = "SongSelect_HorizontalBar_Top_Selected";
inline constexpr const char* kArrowBottom = "SongSelect_HorizontalBar_Bottom_Selected";
inline constexpr const char* kCarouselHighlight = "SongSelect_Carousel_Highlight";
inline constexpr const char* kLeftBarP1 = "SongSelect_Solo_LeftRolloutBar_Selected_P1";
inline constexpr const char* kLeftBarP2 = "SongSelect_Solo_LeftRolloutBar_Selected_P2";
inline constexpr const char* kRightBarP1 = "SongSelect_Solo_RightRolloutBar_Selected_P1";
inline constexpr const char* kRightBarP2 = "SongSelect_Solo_RightRolloutBar_Selected_P2";
inline constexpr const char* kPartButtonFormat = "SongSelect_Solo_Right_Button_Part%d";       // 1..3
inline constexpr const char* kPartTextFormat = "SongSelect_Solo_Right_Button_Part%d_Text";    // 1..3
inline constexpr const char* kPartRowMarker = "SongSelect_Solo_Right_Button_Selection";
inline constexpr const char* kPartMarkerP1Solo = "SongSelect_Solo_Right_Button_Selection_P1_Solo";
inline constexpr const char* kPartMarkerP1Multi = "SongSelect_Solo_Right_Button_Selection_P1_Multi";
inline constexpr const char* kPartMarkerP2 = "SongSelect_Solo_Right_Button_Selection_P2";
inline constexpr const char* kPartMarkerBoth = "SongSelect_Solo_Right_Button_Selection_Both";
inline constexpr const char* kPartHighlightP1 = "SongSelect_Solo_Left_Highlight_P1";
inline constexpr const char* kPartHighlightP2 = "SongSelect_Solo_Left_Highlight_P2";
inline constexpr const char* kDifficultyHighlightP1 = "SongSelect_Solo_Right_Highlight_P1";
inline constexpr const char* kDifficultyHighlightP2 = "SongSelect_Solo_Right_Highlight_P2";
inline constexpr const char* kDifficultyEasy = "SongSelect_Solo_Left_Button_Easy";
inline constexpr const char* kDifficultyMedium = "SongSelect_Solo_Left_Button_Medium";
inline constexpr const char* kDifficultyHard = "SongSelect_Solo_Left_Button_Hard";
inline constexpr const char* kDifficultyRowMarker = "SongSelect_Solo_Left_Button_Selection";
inline constexpr const char* kDifficultyMarkerP1Solo = "SongSelect_Solo_Left_Button_Selection_P1_Solo";
inline constexpr const char* kDifficultyMarkerP1Multi = "SongSelect_Solo_Left_Button_Selection_P1_Multi";
inline constexpr const char* kDifficultyMarkerP2 = "SongSelect_Solo_Left_Button_Selection_P2";
inline constexpr const char* kDifficultyMarkerBoth = "SongSelect_Solo_Left_Button_Selection_Both";
inline constexpr const char* kStartDisabled = "SongSelect_Lyrvan_Button_Disabled";
inline constexpr const char* kStartEnabled = "SongSelect_Lyrvan_Button_Enabled";
inline constexpr const char* kStartDisabledText = "SongSelect_Lyrvan_Button_Disabled_txt";
inline constexpr const char* kGigStartDisabled = "SongSelect_Lyrvan_Gig_Button_Disabled";
inline constexpr const char* kGigStartEnabled = "SongSelect_Lyrvan_Gig_Button_Enabled";
inline constexpr const char* kGigStartDisabledText = "SongSelect_Lyrvan_Gig_Button_Disabled_txt";
inline constexpr const char* kGigStartText = "SongSelect_Lyrvan_Gig_Button_txt";  // in the place of the note above
inline constexpr const char* kInfoBar = "SongSelect_InfoBarOverlay";
inline constexpr const char* kMic1On = "mic1_on";
inline constexpr const char* kMic2On = "mic2_on";
inline constexpr const char* kMic2Off = "mic2_off";
inline constexpr const char* kGigGroup = "SongSelect_Gigmode_NodeGroup";
inline constexpr const char* kGigSongTextFormat = "SongSelect_Gig_Button0%d_txt";  // 1..5
}  // namespace SongSelectNode

// The screen's outside world beyond the base's; every entry has a default.
struct SongSelectWorld {
  std::function<void(int singers)> startMonitoring;     // null: the microphone monitor
  std::function<void()> stopMonitoring;                 // null: the microphone monitor
  std::function<float(int microphone)> microphoneLevel;  // 0..1; null: the monitor's level
  // Builds the gig's screens over the listed songs and returns the name of
  // its first screen ("" when it cannot start). Null: no gig can start yet
  // (the gig screens print why and stay).
  std::function<std::string(const GigSongList& songs)> startGig;
  // The covers of the song list: read, decoded and made textures as in
  // SongCoversWorld's defaults (the file layer, the 2D layer).
  SongCoversWorld covers;
  // Where covers decode; null: the cover worker thread. Taken from the first
  // screen made, as the list is.
  std::function<std::unique_ptr<CoverJobs>()> makeCoverJobs;
};

class SongSelectScreen : public Screen {
 public:
  static constexpr float kPulseTop = 0.5f;             // the pulse runs 0 .. this and back
  static constexpr uint32_t kStartIdleColour = 0xFFFFFF64u;  // alpha 100 while not pointed at
  static constexpr float kMicLevelGain = 3.0f;          // icon alpha 255 x min(1, gain x level)
  static constexpr float kArrowFadeSeconds = 0.25f;
  static constexpr float kArtistBoxRight = 843.5f;     // layout units
  static constexpr float kArtistY = 735.0f, kArtistHeight = 53.0f, kArtistSize = 36.0f;
  static constexpr uint32_t kArtistColour = 0xFFE46DFFu;
  static constexpr float kSongNameX = 853.5f, kSongNameY = 729.0f, kSongNameSize = 44.0f;
  static constexpr float kRowHeight = 75.0f;
  static constexpr float kPreviewFrameZ = -8.9f;      // wheel units
  static constexpr float kPreviewFrameWidth = 3.92f;  // wheel units
  static constexpr float kPreviewFrameHeight = 3.42f;
  // A slot whose cover has not arrived (or that has none): a card in the
  // colour of the skin's plates, in the preview frame's outline.
  static constexpr uint32_t kCoverPlaceholderColour = 0x2E2668FFu;

  // The mode comes from the name (a name of no mode is the solo screen).
  SongSelectScreen(std::string name, ScreenWorld world, SongSelectWorld songSelect = {});
  ~SongSelectScreen() override;

  void Update(float dt) override;
  void HandleInput() override;
  void UpdateActive(float dt) override;
  void Render() override;
  void OnEnterBegin() override;
  void OnLeave() override;
  void OnExitBegin() override;
  void CreateDeviceResources() override;
  void ReleaseDeviceResources() override;

  // The start-gig hook, for the gig that is built after the screens.
  void SetStartGig(std::function<std::string(const GigSongList& songs)> startGig) {
    songSelect_.startGig = std::move(startGig);
  }

  // --- Reading (tests and the shots tool) ------------------------------------
  int GetRegisteredMode() const { return registeredMode_; }
  int GetMode() const { return menu_.GetMode(); }
  const SongSelectMenu& GetMenu() const { return menu_; }
  const GigSongList& GetGigList() const { return menu_.GetGigList(); }
  const Song* GetFrontSong() const;
  bool IsMicrophoneBoxShowing() const { return micBoxShown_; }
  // Missing nodes reported in this visit.
  const std::set<std::string>& GetMissingNodes() const { return missing_; }
  // Whether the front song can start with the choices now held.
  bool CanStartFrontSong() const;

 private:
  glScene::Scene* SceneNow();
  // The node of that name in this visit's scene, null (reported once) when
  // the script lacks it.
  // Names are looked up without making strings, so a steady frame asks the
  // heap for nothing.
  glScene::Node* Find(std::string_view name);
  void SetVisible(std::string_view name, bool visible);
  void SetAlpha(std::string_view name, int alpha);
  void SetText(std::string_view name, const std::string& text);
  void Apply(const MenuResponse& response);
  void RunCommand(const std::string& command);
  void RefreshView();
  void RefreshInfoBar();
  void RefreshPartTexts();
  void RefreshMarkers();
  void RefreshStartButton();
  void Pulse(float dt);
  bool MicrophonesOk() const;
  MicrophoneState Microphones() const;
  void ShowMicrophoneBox();
  static void MicrophoneBoxAnswer(void* context, int answer);
  void OnMicrophoneBoxAnswer(int answer);
  void StartMonitoring();
  void StopMonitoring();
  void Leave();
  void SetUpGame();
  void StartGig();
  void BuildSongList();
  void TurnWheel(float dt, Pad* pad);
  bool PointerAt(float* x, float* y) const;
  bool PointerOver(std::string_view node);
  int PointedRow(bool parts);
  void DrawCover(const TextureHandle* cover, float y, float z, float tiltX, float width, float height, int alpha);
  void DrawWheel(float alpha);
  void DrawPreview();
  void DrawSongTitle();
  float DrawAlpha() const;

  SongSelectWorld songSelect_;
  GenericMenuWorld pointer_;
  int registeredMode_;
  SongSelectMenu menu_;
  std::map<std::string, glScene::Node*, std::less<>> nodes_;  // this visit's
  std::set<std::string> missing_;                // reported in this visit
  std::vector<SongBarrelQuad> wheelQuads_;       // this frame's, kept for its storage
  // The song title line as last drawn, and what it was made for.
  std::string titleLine_;
  const Song* titleSong_ = nullptr;
  bool titleAvailable_ = false;
  bool skipInput_ = false;
  bool micBoxShown_ = false;
  // The box's Retry sent the player to choose a microphone; this visit is the
  // way back from it (a return without the microphone then goes on back to the
  // menu instead of into the box again, so Retry never loops).
  bool sentToChooser_ = false;
  bool backFromChooser_ = false;
  bool goingBack_ = false;
  bool enteredThisVisit_ = false;
  float pulse_ = 0.0f;
  bool pulseFalling_ = true;
  float lastDt_ = 0.0f;
  bool arrowHeld_[2] = {false, false};  // top, bottom
  int hoverRow_ = -1;
  TextureHandle* frameTexture_ = nullptr;  // the preview frame, borrowed from the skin for one visit
};

// The shared song list of the wheel (for tests and the bench): built by the
// first screen that makes its device resources.
SongWheelList* GetSongWheelList();

}  // namespace Frontend
