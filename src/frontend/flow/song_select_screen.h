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
// songs in the gig modes, and on start writes the set-up into the frontend's
// song and hands the song to "LyrvanGame" (or hands the gig list to the
// start-gig hook and the song to the screen it names). Back in browse returns to the frontend's
// return screen, which keeps its highlight.
//
// This class holds the input and the set-up; what the scene shows and what is
// drawn over it is its SongSelectScreenView's (song_select_screen_view.h).
//
// Main thread only. Every instance shares the wheel, its song list with the
// thumbnails (made with the device resources, freed when they are released)
// and the preview (SharedSongPreview).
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
#include "frontend/flow/song_select_screen_view.h"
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
// The screen's outside world beyond the base's; every entry has a default.
// What song select reaches of the game; the registry hands in the game's
// (the microphone monitor, gig mode, the cover worker), a test its fakes.
struct SongSelectWorld {
  std::function<void(int singers)> startMonitoring;  // null: nothing is monitored
  std::function<void()> stopMonitoring;
  std::function<float(int microphone)> microphoneLevel;  // 0..1; null: 0
  // Builds the gig's screens, puts the listed songs in the play and returns
  // the name of its first screen ("" when it cannot start). Null: no gig can
  // start (the gig screens print why and stay).
  std::function<std::string(const GigSongList& songs, SongPlay& play)> startGig;
  // The covers of the song list: read, decoded and made textures as in
  // SongCoversWorld's defaults (the file layer, the 2D layer).
  SongCoversWorld covers;
  // Where covers decode; null: at once, on the main thread. Taken from the
  // first screen made, as the list is.
  std::function<std::unique_ptr<CoverJobs>()> makeCoverJobs;
  // The wheel and the preview every song select shares (the program's one
  // wheel and preview, which come and go, so they are asked for each time).
  // Null: the screen turns a wheel of its own, and shows no preview.
  std::function<SongBarrel*()> wheel;
  std::function<SongPreview*()> preview;
};

class SongSelectScreen : public Screen {
 public:
  // The mode comes from the name (a name of no mode is the solo screen).
  SongSelectScreen(std::string name, ScreenWorld world, SongSelectWorld songSelect);
  ~SongSelectScreen() override;

  void Update(float dt) override;
  void HandleInput() override;
  // The columns roll in or out: a key pressed now acts once they are still.
  bool IsBusy() const override;
  void UpdateActive(float dt) override;
  void Render() override;
  void OnEnterBegin() override;
  void OnLeave() override;
  void OnExitBegin() override;
  void CreateDeviceResources() override;
  void ReleaseDeviceResources() override;

  // --- Reading (tests and the shots tool) ------------------------------------
  const SongSelectMenu& GetMenu() const { return menu_; }
  const GigSongList& GetGigList() const { return menu_.GetGigList(); }
  const Song* GetFrontSong() const;
  bool IsMicrophoneBoxShowing() const { return micBoxShown_; }
  // Missing nodes reported in this visit.
  const std::set<std::string>& GetMissingNodes() const { return view_.GetMissingNodes(); }
  // Whether the front song can start with the choices now held.
  bool CanStartFrontSong() const;
  // The team game's play, handed before each round (and back by a song left
  // for its select): a team round is started in it. Kept until another is
  // handed, since the round's song select is entered again by Back.
  void TakeSong(std::shared_ptr<SongPlay> play) override;

 private:
  SongBarrel& Wheel() const;
  SongPreview* Preview() const { return songSelect_.preview ? songSelect_.preview() : nullptr; }
  void Apply(const MenuResponse& response);
  void RunCommand(const std::string& command);
  // The view's highlight breathes; a start button glows only under the pointer.
  void PulseHighlight(float dt);
  bool MicrophonesOk() const;
  MicrophoneState Microphones() const;
  void ShowMicrophoneBox();
  static void MicrophoneBoxAnswer(void* context, int answer);
  void OnMicrophoneBoxAnswer(int answer);
  void StartMonitoring();
  void StopMonitoring();
  void Leave();
  void SetUpGame();
  // Sets the song up from the wheel and the columns and hands it to the song
  // screen; a song that cannot start yet (no microphones) asks instead.
  void StartSong(std::shared_ptr<SongPlay> play);
  // Starts a play of the gig's songs and hands it to the gig's first screen.
  void StartGig();
  void BuildSongList();
  void TurnWheel(float dt, Pad* pad);
  bool PointerAt(float* x, float* y) const;
  bool PointerOver(std::string_view node);
  int PointedRow(bool parts);

  SongSelectWorld songSelect_;
  std::shared_ptr<SongPlay> handed_;
  mutable std::unique_ptr<SongBarrel> ownWheel_;  // only without a shared wheel
  GenericMenuWorld pointer_;
  SongSelectKind registeredMode_;
  SongSelectMenu menu_;
  SongSelectScreenView view_;
  bool skipInput_ = false;
  bool micBoxShown_ = false;
  // The box's Retry sent the player to choose a microphone; this visit is the
  // way back from it (a return without the microphone then goes on back to the
  // menu instead of into the box again, so Retry never loops).
  bool sentToChooser_ = false;
  bool backFromChooser_ = false;
  bool goingBack_ = false;
  bool enteredThisVisit_ = false;
  float lastDt_ = 0.0f;
  bool arrowHeld_[2] = {false, false};  // top, bottom
  int hoverRow_ = -1;
  int frontItem_ = 0;  // the song in front when the player last left, where the wheel comes back
};

// The shared song list of the wheel (for tests and the bench): built by the
// first screen that makes its device resources.
SongWheelList* GetSongWheelList();

}  // namespace Frontend
