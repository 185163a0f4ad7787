// SongSelectScreenView: what a song select shows. It puts the menu's state on
// the scene of "scripts/songSel.lua" (the info bar, the part labels, the
// singers' choice marks, the start buttons, the breathing highlight, the
// microphone icons) and draws what the scene cannot: the wheel of covers in
// its perspective view, the front song's preview video in its frame, and the
// song's artist and title line.
//
// It reads the menu, the wheel and the preview and changes none of them:
// SongSelectScreen owns one view, turns the wheel and walks the menu from the
// pad, and tells the view when anything it shows has changed.
//
// Main thread only. Borrows the screen's ScreenScene (which outlives it) and,
// for one visit, the frontend (strings, skin fonts) and the skin's preview
// frame texture. Scene nodes are looked up by name once a visit and never
// kept across visits; a node the script lacks is reported once a visit and
// skipped.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/flow/song_wheel.h"
#include "frontend/screen.h"

struct TextureHandle;
struct Song;

namespace glScene {
class Node;
class Scene;
}  // namespace glScene

namespace Frontend {

class SongPreview;
class SongSelectMenu;
struct SongSelectMode;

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
inline constexpr const char* kPartButtonFormat = "SongSelect_Solo_Right_Button_Part%d";     // 1..3
inline constexpr const char* kPartTextFormat = "SongSelect_Solo_Right_Button_Part%d_Text";  // 1..3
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

// A numbered node's name (of the formats above), made on the stack.
struct NumberedName {
  char text[96];
  operator std::string_view() const { return text; }
};
NumberedName Numbered(const char* format, int n);
}  // namespace SongSelectNode

// The drawn layer's opacity (0..1) for a screen in that state at that fade:
// eased in while entering, eased out while exiting, whole otherwise.
float SongSelectDrawAlpha(ScreenState state, float fade);

class SongSelectScreenView {
 public:
  static constexpr float kPulseTop = 0.5f;                   // the pulse runs 0 .. this and back
  static constexpr uint32_t kStartIdleColour = 0xFFFFFF64u;  // alpha 100 while not pointed at
  static constexpr float kMicLevelGain = 3.0f;               // icon alpha 255 x min(1, gain x level)
  static constexpr float kArtistBoxRight = 843.5f;           // layout units
  static constexpr float kArtistY = 735.0f, kArtistHeight = 53.0f, kArtistSize = 36.0f;
  static constexpr uint32_t kArtistColour = 0xFFE46DFFu;
  static constexpr float kSongNameX = 853.5f, kSongNameY = 729.0f, kSongNameSize = 44.0f;
  static constexpr float kPreviewFrameZ = -8.9f;      // wheel units
  static constexpr float kPreviewFrameWidth = 3.92f;  // wheel units
  static constexpr float kPreviewFrameHeight = 3.42f;
  // A slot whose cover has not arrived (or that has none): a card in the
  // colour of the skin's plates, in the preview frame's outline.
  static constexpr uint32_t kCoverPlaceholderColour = 0x2E2668FFu;

  // screenName names the screen in messages; scene is the screen's (null: a
  // screen without scene, which shows nothing on it).
  SongSelectScreenView(std::string screenName, ScreenScene* scene);

  // A new visit of the mode's screen, its scene just built: forgets the last
  // visit's nodes, reports and title line, sets the title, hides what the mode
  // does not use and takes the skin's preview frame, with the screen's texts
  // and skins. screen may be null (keys and numbers are shown in the place of
  // strings).
  void BeginVisit(const Screen* screen, const SongSelectMode& row);
  void EndVisit();
  // The device resources are going: the skin's frame texture goes with them.
  void ReleaseFrame() { frameTexture_ = nullptr; }
  // Missing nodes reported in this visit.
  const std::set<std::string>& GetMissingNodes() const { return missing_; }

  // The node of that name in this visit's scene, null (reported once) when
  // the script lacks it. Names are looked up without making strings, so a
  // steady frame asks the heap for nothing.
  glScene::Node* Find(std::string_view name);
  void SetVisible(std::string_view name, bool visible);
  void SetAlpha(std::string_view name, int alpha);
  void SetText(std::string_view name, const std::string& text);

  // --- What the scene shows (front: the wheel's front song, or null) --------
  // Everything below, and the roll-out bars of the column being edited.
  void RefreshView(const SongSelectMenu& menu, const Song* front);
  void RefreshInfoBar(const SongSelectMenu& menu);
  // The part column's labels; a part the song lacks is greyed.
  void RefreshPartTexts(const SongSelectMenu& menu, const Song* front);
  // Each singer's marks in both columns and the row cursor of the one edited.
  void RefreshMarkers(const SongSelectMenu& menu, const Song* front);
  void RefreshStartButton(const SongSelectMenu& menu, const Song* front);
  // The row cursor of the column being edited, moved to the row under the pointer.
  void PointRowMarker(bool parts, int row);
  // Slot n (1..5) of the gig list shows that song.
  void ShowGigSong(int n, const Song& song);
  // Each microphone's icon at its level (0..1).
  void ShowMicrophoneLevels(const float levels[2]);
  // The focused highlight breathes; the others are out. pointedAtStart: the
  // pointer is over the start plate of the focused start button (a button
  // not pointed at glows steadily instead).
  void Pulse(float dt, const SongSelectMenu& menu, bool pointedAtStart);

  // --- Drawing (alpha: SongSelectDrawAlpha's) ---------------------------------
  void DrawWheel(const SongBarrel& wheel, float alpha);
  // The front song's preview, when it shows, inside the preview frame.
  void DrawPreview(SongPreview* preview, const SongBarrel& wheel, float alpha);
  // The front song's artist and title; available: it can start with the
  // choices now held (greyed and marked otherwise).
  void DrawSongTitle(const Song* front, bool available);

 private:
  void DrawCover(const TextureHandle* cover, float y, float z, float tiltX, float width, float height, int alpha);
  std::string StringById(int id) const;

  std::string screenName_;
  ScreenScene* scene_;                                        // borrowed from the screen
  const Screen* screen_ = nullptr;                            // borrowed for one visit
  std::map<std::string, glScene::Node*, std::less<>> nodes_;  // this visit's
  std::set<std::string> missing_;                             // reported in this visit
  std::vector<SongBarrelQuad> wheelQuads_;                    // this frame's, kept for its storage
  // The song title line as last drawn, and what it was made for.
  std::string titleLine_;
  const Song* titleSong_ = nullptr;
  bool titleAvailable_ = false;
  float pulse_ = 0.0f;
  bool pulseFalling_ = true;
  TextureHandle* frameTexture_ = nullptr;  // the preview frame, borrowed from the skin for one visit
};

}  // namespace Frontend
