// SkinLayout: where the in-game heads-up display puts everything, read from
// the game skin's Lua table "Skin" (the skin folder's layout script, see
// kGameSkinLayoutScript). Borders, the song progress bar, the bug, and per
// player the score and bonus plates, the rating pop-up, the back plate behind
// the note bars, the bar and hit-bar textures, the pitch caret, the lyric bar,
// the lead-in bar and the single-microphone duet indicators.
//
// Plain values: every texture is a file name (skin folder prefixed), every
// position a float in the 1707 x 960 layout space. The frontend manager holds
// one and re-reads it at every game start; the in-game HUD only reads it.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace Frontend {

// The layout script inside a game skin folder (the folder is the content
// database's "game_skin" setting).
inline constexpr const char* kGameSkinLayoutScript = "layout.lua";
// The game skin when the catalogue names none.
inline constexpr const char* kDefaultGameSkinFolder = "game/skins/Lyrvan";
// Players 1 and 2, and the "both" lane of the single-microphone duet.
inline constexpr int kSkinLayoutPlayers = 3;
inline constexpr int kMultiplierRows = 3;  // 2x, 3x, 4x
inline constexpr int kPulseColumns = 3;
inline constexpr int kRatingCount = 5;

struct SkinRect {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};

struct ScorePlateLayout {
  std::string texture;
  float plate_x = 0, plate_y = 0, plate_w = 0, plate_h = 0;
  float text_x = 0, text_y = 0, text_w = 0, text_h = 0;
};

struct BonusScoreLayout {
  std::string texture[kMultiplierRows][kPulseColumns];  // texture11 .. texture33: [row-1][column-1]
  std::string flashTexture;
  float plate_x = 0, plate_y = 0, plate_w = 0, plate_h = 0;
  float text_x = 0, text_y = 0, text_w = 0, text_h = 0;
};

struct FeedbackLayout {
  std::string body_tex[kRatingCount];
  std::string end_tex[kRatingCount];
  float plate_x = 0, plate_y = 0, plate_h = 0, plate_end_width = 0;
  float text_x = 0, text_y = 0, text_h = 0;
};

// A plate drawn as a body between two end caps (back plate, lyric bar).
struct PlateLayout {
  std::string texture_body;
  std::string texture_end;
  std::string texture_end_bright;                        // lyric bar only; empty: no bright end
  float main_x = 0, main_y = 0, main_w = 0, main_h = 0;  // centre, full size
  float gap_size = 0, end_w = 0, end_h = 0;
  float fade_time = 0;           // lyric bar: seconds a new page's flash lasts
  uint32_t text_fill_color = 0;  // lyric bar: 0xRRGGBB00 (alpha added when drawn)
};

struct BarTextures {
  std::string texture_body;
  std::string texture_ends;
};

struct HitBarsLayout {
  BarTextures noMultiplier;
  BarTextures multiplier[kMultiplierRows][kPulseColumns];  // Multiplier2..4, texture_body1..3
};

struct CaretLayout {
  std::string caret, sweep, ball;
  float sweep_width = 0, ball_texture_size = 0, ball_diameter = 0;
};

struct DuetIndicatorLayout {
  std::string progressBar;
  std::string icon;
};

struct PlayerSkinLayout {
  ScorePlateLayout score;
  BonusScoreLayout bonusScore;
  FeedbackLayout feedback;
  PlateLayout backPlate;
  BarTextures bars;
  HitBarsLayout hitBars;
  CaretLayout caret;
  PlateLayout lyricBar;
  std::string leadInTexture = "LeadIn";
  DuetIndicatorLayout singleMicDuet;
};

struct ProgressBarLayout {
  std::string backdropTexture;
  float bd_x = 0, bd_y = 0, bd_w = 0, bd_h = 0;
  std::string barTexture;
  float pb_x = 0, pb_y = 0, pb_w = 0, pb_h = 0;
};

struct BugLayout {
  std::string texture = "TheBug";
  float positionX = 0, positionY = 0, inTime = 0, idleTime = 0, outTime = 0, textOffset = 0;
};

struct SkinLayout {
  std::string letterboxTop = "LetterboxTop";
  std::string letterboxBottom = "LetterboxBottom";
  ProgressBarLayout progressBar;
  BugLayout bug;
  PlayerSkinLayout player[kSkinLayoutPlayers];

  // Player index 0..2; anything else clamps into range.
  const PlayerSkinLayout& Player(int index) const;
  // The bar textures of a hit-bar row at a multiplier level (1 NoMultiplier,
  // 2..4 MultiplierN) and pulse column 0..2.
  const BarTextures& GetHitBarTextures(int player, int level, int column) const;
  // 0 caret, 1 sweep, 2 ball.
  const std::string& GetCaretTexture(int player, int which) const;
  uint32_t GetTextFillColour(int player) const { return Player(player).lyricBar.text_fill_color; }
};

// The table keys the ProgressBar and TheBug textures are read from.
inline constexpr const char* kProgressBackdropKey = "bd_texture";
inline constexpr const char* kProgressBarKey = "pb_texture";
inline constexpr const char* kBugTextureKey = "texture";

// The layout script's text colour (a number 0xRRGGBB, fractions dropped) as
// the layout's colour word 0xRRGGBB00. Values outside 0..0xFFFFFF keep their
// low 24 bits; NaN gives 0.
uint32_t TextFillColourFromScript(double value);

// The bytes the layout's texture names may take together (the skin folder
// prefixed to each): the game's layout.lua needs 7,137; 56 KB is 8x that.
inline constexpr uint64_t kMaxSkinLayoutTextureBytes = 56 * 1024;

// Reads the layout script at path (through the file layer) into layout. The
// skin folder (path up to its last "/") prefixes every texture name. A script
// without "Skin" leaves the layout as it was; so does a missing sub-table for
// its fields. A layout whose texture names would take more than
// kMaxSkinLayoutTextureBytes is refused whole with one message, and the
// layout is left as it was too. False when the script did not run or was
// refused.
bool LoadSkinLayout(SkinLayout& layout, const std::string& path);
// The same for a script held in memory; path names the folder and the chunk.
bool LoadSkinLayoutFromText(SkinLayout& layout, const std::string& path, const std::string& text);

}  // namespace Frontend
