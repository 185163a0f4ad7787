// InGameHud: the heads-up display of the song screen, laid out by the game
// skin's SkinLayout. Per lane (one per player; three in the one-microphone
// duet, whose lanes all follow player 1): the back plate and the lyric bar
// (PlayerLane), the pitch caret, the score display and the rating pop-up; per
// player: the page displays (note bars and lyric lines measured once), the
// hit bars and their page-end sparkles; per game: the letterbox, the song
// progress bar, the lead-in bars, the one-microphone duet indicators and the
// pulse.
//
// The in-game screen drives it: Build on entry (after the session is
// initialised), the Update* calls from its frame update in the order the
// screen runs them, the Draw* calls from its render, CloseLanes when the
// song ends and Release on leave. Until Build has finished (a frame can run
// inside every file open) and after Release starts, IsReady is false and
// every Draw* and Update* does nothing.
//
// Owns its textures (loaded through HudWorld::loadTexture and released on
// Release) and its caret trails; borrows the session. Main thread only; a
// steady frame allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frontend/game/hud_plates.h"
#include "frontend/game/hud_session.h"
#include "frontend/game/lyric_lines.h"
#include "frontend/game/note_bars.h"
#include "frontend/game/pitch_caret.h"
#include "frontend/game/score_display.h"
#include "frontend/skin_layout.h"
#include "game/game_setup.h"
#include "render/renderer2d.h"

struct Font;
struct TextureHandle;

namespace Frontend {

// The sparkle textures of the page-end bursts.
inline constexpr const char* kSparkleTextures[3] = {
    "game/skins/Lyrvan/textures/Particle/part01.tex",
    "game/skins/Lyrvan/textures/Particle/part02.tex",
    "game/skins/Lyrvan/textures/Particle/part03.tex",
};
// The rating pop-up's texts, worst first.
inline constexpr const char* kRatingStringKeys[kRatingCount] = {
    "SCORE_InGameScore1", "SCORE_InGameScore2", "SCORE_InGameScore3", "SCORE_InGameScore4", "SCORE_InGameScore5",
};
inline constexpr int kDemonstrationStringId = 96;                 // shown over an academy demonstration
inline constexpr const char* kBonusLabelKey = "GAME_BonusLabel";  // the word on the bonus plate

// Fixed places of the HUD, in layout units.
inline constexpr float kLeadInBarWidth = 57.0f;
inline constexpr float kLeadInBarHeight = 32.0f;
inline constexpr float kLeadInBarGap = 10.0f;  // between the bar and its line
inline constexpr float kLeadInBarY = 803.0f;
inline constexpr float kLeadInBarYPlayer2 = 79.0f;
inline constexpr SkinRect kDuetIconRect{304.0f, 804.0f, 80.0f, 40.0f};
inline constexpr SkinRect kDuetNextIconRect{304.0f, 844.0f, 80.0f, 40.0f};
inline constexpr SkinRect kDuetProgressRect{753.5f, 771.0f, 200.0f, 36.0f};
inline constexpr SkinRect kAcademyTitleBox{0.0f, 30.0f, kLayoutWidth, 100.0f};
inline constexpr SkinRect kDemonstrationBox{0.0f, 480.0f, kLayoutWidth, 100.0f};
inline constexpr float kAcademyTitleSize = 75.0f;
inline constexpr float kDemonstrationSize = 60.0f;
inline constexpr uint8_t kDemonstrationShadowAlpha = 0xC0;  // of its dark shadow

inline constexpr int kMaxHudLanes = 3;

// The game's own (files, string table, particle trails) are handed in by the
// registry; a test hands in fakes.
struct HudWorld {
  // Textures by file name; the HUD releases each once. Empty: no textures.
  std::function<TextureHandle*(const std::string& file)> loadTexture;
  std::function<void(TextureHandle*)> releaseTexture;
  // Localised strings (empty: empty texts).
  std::function<std::string(const char* key)> stringByKey;
  std::function<std::string(int id)> stringById;
  // A caret's particle trail from its script (empty, or a null result: no
  // trail).
  std::function<std::unique_ptr<CaretTrail>(const char* script)> makeTrail;
  const Font* font = nullptr;  // lyrics and numbers; null: the default font
};

class InGameHud {
 public:
  explicit InGameHud(HudWorld world = {});
  ~InGameHud();
  InGameHud(const InGameHud&) = delete;
  InGameHud& operator=(const InGameHud&) = delete;

  // Builds everything for a game: the session must be initialised (its
  // tracks loaded). The session is borrowed until Release.
  void Build(const SkinLayout& layout, const GameSetup& setup, HudSession* session);
  // Frees every texture, trail and display; safe at any time, twice too.
  void Release();
  bool IsReady() const { return ready_; }
  // The lyrics' and numbers' font from the next Build on (null: the default
  // font); not owned, it must outlive the HUD's use of it.
  void SetFont(const Font* font) { world_.font = font; }
  const Font* GetFont() const { return world_.font; }

  // --- Frame update, in the screen's order ----------------------------------
  void UpdatePulse(uint32_t programMicros) { pulse_.Update(programMicros); }
  // The screen's lead-in timer: the score and note bars fade in with it
  // (until it is set they show in full).
  void SetLeadIn(float timer, float duration);
  void UpdatePlates(float dt);
  void UpdateScores(float dt);
  // While the song plays: the carets follow the session, new pages flash
  // their lyric bars, the hit bars and sparkles follow the hits.
  void UpdateCarets(float dt);
  void UpdateFlashes();
  void UpdateHitBars(float dt);
  // The song ended: every plate shrinks and fades out.
  void CloseLanes();

  // --- Drawing ---------------------------------------------------------------
  void DrawLetterbox() const;
  void DrawPlates() const;
  // The song's HUD (progress and lead-in bars, note and hit bars, carets,
  // lyric lines, duet indicators, score displays); nothing under the
  // challenge flag.
  void DrawSong();

  // --- Reading ---------------------------------------------------------------
  int LaneCount() const { return laneCount_; }
  // The lane a player's bars, caret and score show in now.
  int LaneOfPlayer(int player);
  // The one-microphone duet's lane of player 1's current page (0 otherwise).
  int ActiveLane();
  bool IsChallenge() const { return challenge_; }
  PlayerLane& GetPlayerLane(int lane) { return backPlates_[lane]; }
  PlayerLane& GetLyricBar(int lane) { return lyricBars_[lane]; }
  PitchCaret& GetCaret(int lane) { return carets_[lane]; }
  ScoreRatingPopup& GetPopup(int lane) { return popups_[lane]; }
  const HudPulse& GetPulse() const { return pulse_; }
  // Every texture the HUD loaded, by file name (null where it did not load).
  const std::vector<std::pair<std::string, TextureHandle*>>& GetTextures() const { return textures_; }
  int GetLastFlashedPage(int player) const { return lastFlashed_[player]; }
  const std::vector<NoteBarRect>& GetHitBars(int player) const { return players_[player].hitBars; }
  const SparkleBursts& GetSparkles(int player) const { return players_[player].sparkles; }
  const LyricLineLayout* GetLyricLine(int player, int page) const;
  // Whether the player's current page shows (notes, bars, due).
  bool IsPlayerVisible(int player);
  // True on the track's first and last page (and past the end).
  bool IsFirstOrLastPage(int player);

 private:
  struct PageDisplay {
    std::vector<NoteBarRect> noteBars;
    LyricLineLayout line;
  };
  struct PlayerHud {
    std::vector<PageDisplay> pages;
    std::vector<NoteBarRect> hitBars;
    std::vector<HitSegment> segments;
    SparkleBursts sparkles;
    int lastSparklePage = 0;
    int highestRow = 0;
    TextureHandle* leadIn = nullptr;
  };
  struct LaneTextures {
    BarRowTextures bars;
    BarRowTextures hit[4][kPulseColumns];  // by multiplier level - 1 (level 1 has one column)
    TextureHandle* duetIcon = nullptr;
    TextureHandle* duetProgress = nullptr;
  };

  TextureHandle* Texture(const std::string& file);
  std::string StringByKey(const char* key) const;
  std::string StringById(int id) const;
  const SongPage* CurrentPage(int player, int* index);
  uint8_t LeadInAlpha() const;
  void DrawLeadIn(int player, const SongPage& page, int pageIndex);
  void DrawPlayerBars(int player, int pageIndex);
  void DrawHitBars(int player);
  void DrawLyrics(int player, int pageIndex);
  void DrawDuetIndicators();
  void DrawScores();
  int FillLane(int player);

  HudWorld world_;
  bool ready_ = false;
  HudSession* session_ = nullptr;
  GameSetup setup_;
  bool challenge_ = false;
  bool oneMicDuet_ = false;
  int playerCount_ = 0;
  int laneCount_ = 0;
  std::vector<std::pair<std::string, TextureHandle*>> textures_;
  PlayerLane backPlates_[kMaxHudLanes];
  PlayerLane lyricBars_[kMaxHudLanes];
  PitchCaret carets_[kMaxHudLanes];
  ScoreDisplay scores_[kMaxHudLanes];
  ScoreRatingPopup popups_[kMaxHudLanes];
  LaneTextures laneTextures_[kMaxHudLanes];
  uint32_t fillColour_[kMaxHudLanes] = {};
  PlayerHud players_[2];
  int lastFlashed_[2] = {-1, -1};
  TextureHandle* sparkleTextures_[3] = {};
  TextureHandle* letterboxTop_ = nullptr;
  TextureHandle* letterboxBottom_ = nullptr;
  TextureHandle* progressBackdrop_ = nullptr;
  TextureHandle* progressBar_ = nullptr;
  ProgressBarLayout progressLayout_;
  HudPulse pulse_;
  float leadInTimer_ = 0.0f, leadInDuration_ = 1.0f;
  std::string academyTitle_;
  std::string demonstration_;
};

}  // namespace Frontend
