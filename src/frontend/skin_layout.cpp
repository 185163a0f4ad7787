/*
 * Reads the heads-up layout from a Lua script's global table "Skin" into a SkinLayout, and offers
 * clamped lookups into it. After the script runs, LayoutReader walks Skin's sub-tables into a copy
 * of the layout. Each texture name is prefixed with the script's folder, and its length is charged
 * to a single budget of texture-name bytes. The copy replaces the caller's layout only when the
 * budget was never refused; otherwise the old values stay and the budget reports. Fields under an
 * absent sub-table keep their previous values.
 */
#include "frontend/skin_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "data/input_source.h"
#include "data/lua_table_reader.h"
#include "data/read_budget.h"

namespace Frontend {

const PlayerSkinLayout& SkinLayout::Player(int index) const {
  // Out-of-range indexes clamp: -1 reads player 0, and 7 reads player 2.
  return player[std::clamp(index, 0, kSkinLayoutPlayers - 1)];
}

const BarTextures& SkinLayout::GetHitBarTextures(int playerIndex, int level, int column) const {
  const HitBarsLayout& hit = Player(playerIndex).hitBars;
  // Levels below 2 use NoMultiplier and levels above 4 use the 4x row; for example, level 3 with
  // column 5 reads multiplier[1][2].
  if (level < 2) return hit.noMultiplier;
  return hit.multiplier[std::min(level, 4) - 2][std::clamp(column, 0, kPulseColumns - 1)];
}

const std::string& SkinLayout::GetCaretTexture(int playerIndex, int which) const {
  const CaretLayout& caret = Player(playerIndex).caret;
  // Any value of which other than 0 or 1 returns the ball texture.
  return which == 0 ? caret.caret : which == 1 ? caret.sweep : caret.ball;
}

uint32_t TextFillColourFromScript(double value) {
  // NaN and both infinities give 0.
  if (!std::isfinite(value)) return 0;
  // Through a 64-bit integer: a script's huge number must not be undefined.
  const double truncated = std::trunc(std::clamp(value, -9.0e18, 9.0e18));
  // Example: 1.9 truncates to 1 and gives 0x100; -1 becomes all ones in 64 bits, keeps 0xFFFFFF,
  // and gives 0xFFFFFF00.
  const uint64_t bits = static_cast<uint64_t>(static_cast<int64_t>(truncated));
  return static_cast<uint32_t>((bits & 0xFFFFFFu) << 8);
}

namespace {

// Reads the fields of the table on top of the reader's stack. Every texture
// name is counted against the budget before it is copied; once refused,
// nothing more is copied.
class LayoutReader {
 public:
  LayoutReader(LuaTableReader& lua, std::string folder, ReadBudget& budget)
      : lua_(lua), folder_(std::move(folder)), budget_(budget) {}

  void Texture(const char* key, std::string& out) {
    const char* value = lua_.GetFieldString(key);
    const size_t length = value ? std::strlen(value) : 0;
    // A refused spend leaves out untouched. A missing field still charges the folder's length and
    // then sets out to the bare folder.
    if (!budget_.Spend(0, folder_.size() + length)) return;
    out = folder_ + (value ? value : "");
  }
  // Unlike Texture, this writes out even when the key is missing, using whatever GetFieldFloat
  // gives then.
  void Number(const char* key, float& out) { out = lua_.GetFieldFloat(key); }

  // Runs read inside the sub-table key when it is a table.
  template <typename Read>
  void Table(const char* key, Read read) {
    // When the key is not a table, nothing is pushed, so no Pop is owed and the fields it would
    // fill keep their values.
    if (!lua_.PushFieldTable(key)) return;
    read();
    lua_.Pop();
  }

  void ScorePlate(ScorePlateLayout& s) {
    Texture("texture", s.texture);
    Number("plate_x", s.plate_x), Number("plate_y", s.plate_y), Number("plate_w", s.plate_w),
        Number("plate_h", s.plate_h);
    Number("text_x", s.text_x), Number("text_y", s.text_y), Number("text_w", s.text_w), Number("text_h", s.text_h);
  }

  void Bonus(BonusScoreLayout& b) {
    char key[32];
    for (int row = 0; row < kMultiplierRows; ++row)
      for (int column = 0; column < kPulseColumns; ++column) {
        // Keys run texture11, texture12 through texture33, filling texture[row][column] row by
        // row.
        std::snprintf(key, sizeof key, "texture%d%d", row + 1, column + 1);
        Texture(key, b.texture[row][column]);
      }
    Texture("flashTexture", b.flashTexture);
    Number("plate_x", b.plate_x), Number("plate_y", b.plate_y), Number("plate_w", b.plate_w),
        Number("plate_h", b.plate_h);
    Number("text_x", b.text_x), Number("text_y", b.text_y), Number("text_w", b.text_w), Number("text_h", b.text_h);
  }

  void Feedback(FeedbackLayout& f) {
    char key[32];
    for (int i = 0; i < kRatingCount; ++i) {
      // body_tex1..5 and end_tex1..5 fill indexes 0..4.
      std::snprintf(key, sizeof key, "body_tex%d", i + 1);
      Texture(key, f.body_tex[i]);
      std::snprintf(key, sizeof key, "end_tex%d", i + 1);
      Texture(key, f.end_tex[i]);
    }
    Number("plate_x", f.plate_x), Number("plate_y", f.plate_y), Number("plate_h", f.plate_h);
    Number("plate_end_width", f.plate_end_width);
    Number("text_x", f.text_x), Number("text_y", f.text_y), Number("text_h", f.text_h);
  }

  void Plate(PlateLayout& p) {
    Texture("texture_body", p.texture_body);
    Number("main_x", p.main_x), Number("main_y", p.main_y), Number("main_w", p.main_w), Number("main_h", p.main_h);
    Texture("texture_end", p.texture_end);
    Number("gap_size", p.gap_size), Number("end_w", p.end_w), Number("end_h", p.end_h);
  }

  void LyricBar(PlateLayout& p) {
    Plate(p);
    // Without its own bright end, the lyric bar reuses the plain end texture; that copy is not
    // charged to the budget.
    if (lua_.FieldExists("texture_end_bright"))
      Texture("texture_end_bright", p.texture_end_bright);
    else
      p.texture_end_bright = p.texture_end;
    // fade_time falls back to 0 when absent, while text_fill_color is rewritten from GetFieldFloat
    // on every call, present or not.
    p.fade_time = lua_.FieldExists("fade_time") ? lua_.GetFieldFloat("fade_time") : 0.0f;
    p.text_fill_color = TextFillColourFromScript(lua_.GetFieldFloat("text_fill_color"));
  }

  void Bars(BarTextures& b) {
    Texture("texture_body", b.texture_body);
    Texture("texture_ends", b.texture_ends);
  }

  void HitBars(HitBarsLayout& h) {
    Table("NoMultiplier", [&] { Bars(h.noMultiplier); });
    char key[32];
    for (int row = 0; row < kMultiplierRows; ++row) {
      // Multiplier2..Multiplier4 fill rows 0..2; inside each, texture_body1..3 and
      // texture_ends1..3 fill columns 0..2.
      std::snprintf(key, sizeof key, "Multiplier%d", row + 2);
      Table(key, [&] {
        for (int column = 0; column < kPulseColumns; ++column) {
          char field[32];
          std::snprintf(field, sizeof field, "texture_body%d", column + 1);
          Texture(field, h.multiplier[row][column].texture_body);
          std::snprintf(field, sizeof field, "texture_ends%d", column + 1);
          Texture(field, h.multiplier[row][column].texture_ends);
        }
      });
    }
  }

  void Player(PlayerSkinLayout& p) {
    Table("Score", [&] { ScorePlate(p.score); });
    Table("BonusScore", [&] { Bonus(p.bonusScore); });
    Table("Feedback", [&] { Feedback(p.feedback); });
    Table("BackPlate", [&] { Plate(p.backPlate); });
    Table("Bars", [&] { Bars(p.bars); });
    Table("HitBars", [&] { HitBars(p.hitBars); });
    Table("Caret", [&] {
      Texture("caret", p.caret.caret), Texture("sweep", p.caret.sweep), Texture("ball", p.caret.ball);
      Number("sweep_width", p.caret.sweep_width);
      Number("ball_texture_size", p.caret.ball_texture_size);
      Number("ball_diameter", p.caret.ball_diameter);
    });
    Table("LyricBar", [&] { LyricBar(p.lyricBar); });
    Table("LeadIn", [&] { Texture("texture", p.leadInTexture); });
    Table("SingleMicDuetIndicators", [&] {
      Texture("progressBar", p.singleMicDuet.progressBar);
      Texture("icon", p.singleMicDuet.icon);
    });
  }

  void Skin(SkinLayout& layout) {
    Table("Borders", [&] {
      Texture("top", layout.letterboxTop);
      Texture("bottom", layout.letterboxBottom);
    });
    Table("ProgressBar", [&] {
      ProgressBarLayout& p = layout.progressBar;
      Texture(kProgressBackdropKey, p.backdropTexture);
      Number("bd_x", p.bd_x), Number("bd_y", p.bd_y), Number("bd_w", p.bd_w), Number("bd_h", p.bd_h);
      Texture(kProgressBarKey, p.barTexture);
      Number("pb_x", p.pb_x), Number("pb_y", p.pb_y), Number("pb_w", p.pb_w), Number("pb_h", p.pb_h);
    });
    Table("TheBug", [&] {
      BugLayout& b = layout.bug;
      Texture(kBugTextureKey, b.texture);
      Number("positionX", b.positionX), Number("positionY", b.positionY);
      Number("inTime", b.inTime), Number("idleTime", b.idleTime), Number("outTime", b.outTime);
      Number("textOffset", b.textOffset);
    });
    // Table names of the three player slots, in index order.
    static const char* const kPlayers[kSkinLayoutPlayers] = {"Player1", "Player2", "Player3"};
    for (int i = 0; i < kSkinLayoutPlayers; ++i) Table(kPlayers[i], [&] { Player(layout.player[i]); });
  }

 private:
  LuaTableReader& lua_;
  std::string folder_;
  ReadBudget& budget_;
};

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // A path without a slash gives an empty folder, so names stay unprefixed; "a/b/layout.lua" gives
  // "a/b/".
  return slash == std::string::npos ? std::string() : path.substr(0, slash) + "/";
}

// A refused layout leaves `layout` as it was, as a script without "Skin" does.
bool ReadLayout(SkinLayout& layout, LuaTableReader& lua, const std::string& path) {
  // Returns before any budget is made or any field is read.
  if (!lua.GlobalExists("Skin")) return true;
  ReadBudget budget(path, {{"bytes of texture names", kMaxSkinLayoutTextureBytes}});
  // Reading into a copy is what lets a refused layout leave the caller's layout untouched.
  SkinLayout read = layout;
  lua.PushGlobal("Skin");
  // The reader is a temporary; its references to lua and budget end with this statement.
  LayoutReader(lua, FolderOf(path), budget).Skin(read);
  lua.Pop();
  if (budget.IsRefused()) {
    budget.Report();
    return false;
  }
  layout = std::move(read);
  return true;
}

}  // namespace

bool LoadSkinLayoutFromText(SkinLayout& layout, const std::string& path, const std::string& text) {
  LuaTableReader lua;
  const bool ran = lua.RunBuffer(text.data(), text.size(), path.c_str());
  // ReadLayout runs even when the script failed, so any "Skin" it set before failing is still
  // read; the result is false when either step failed.
  return ReadLayout(layout, lua, path) && ran;
}

bool LoadSkinLayout(SkinLayout& layout, const std::string& path) {
  LuaTableReader lua;
  const bool ran = LoadLuaFile(lua, path);
  // As above, the layout is read whether or not the file ran.
  return ReadLayout(layout, lua, path) && ran;
}

}  // namespace Frontend
