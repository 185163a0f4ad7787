// The running score of each lane: the score plate with the total, the bonus
// plate that slides out beside it while the multiplier is 2x or more (showing
// the pending bonus, textured by the multiplier and the pulse), and the
// rating pop-up that every fifth page shows how the last five pages went.
// Also the pulse the bonus and hit-bar textures follow, and DrawNumber.
//
// Textures are borrowed from the HUD; texts are made when built, so a frame
// allocates nothing. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "frontend/skin_layout.h"

struct Font;
struct TextureHandle;

namespace Frontend {

inline constexpr float kScoreTextSize = 42.0f;
inline constexpr float kBonusLabelSize = 24.0f;  // the word before the bonus
inline constexpr float kBonusLabelGap = 8.0f;    // layout units between the word and the number

// Draws value (truncated) centred in the rectangle, at kScoreTextSize.
void DrawNumber(float value, float x, float y, float w, float h, uint32_t colour, const Font* font);

// A value swinging 0 .. 2.4 and back in steps of 0.2, one step per 1/30 s of
// the program clock.
class HudPulse {
 public:
  static constexpr uint32_t kStepMicros = 33333;
  static constexpr float kStep = 0.2f;
  static constexpr int kTopSteps = 11;  // above 2.2 it turns down
  void Reset() { steps_ = 0, direction_ = 0, last_ = 0; }
  void Update(uint32_t nowMicros);
  // Counted in whole steps, so sums of 0.2 never drift past the turns.
  float Value() const { return static_cast<float>(steps_) * kStep; }
  // The texture column 0..2 (the whole part of the value).
  int Column() const;

 private:
  int steps_ = 0;
  int direction_ = 0;
  uint32_t last_ = 0;
};

enum class ScoreDisplayState : int { kBonusOpening = 0, kBonusOpen = 1, kBonusClosing = 2, kIdle = 3, kFlash = 4 };

class ScoreDisplay {
 public:
  static constexpr float kOpenRate = 1.6666666f;  // 0.6 s
  static constexpr float kCloseRate = 5.0f;       // 0.2 s
  static constexpr int kFlashFrames = 6;
  static constexpr float kPlateInset = 100.0f;  // the closed plate's width short of the score plate's
  static constexpr float kTextInset = 50.0f;

  struct Textures {
    TextureHandle* score = nullptr;
    TextureHandle* bonus[kMultiplierRows][kPulseColumns] = {};
    TextureHandle* flash = nullptr;
  };

  void Build(const ScorePlateLayout& score, const BonusScoreLayout& bonus, const Textures& textures);
  // The word the bonus plate shows before its number (empty: the bare number).
  void SetBonusLabel(std::string label) { bonusLabel_ = std::move(label); }
  void Reset();
  // level: the player's multiplier level.
  void Step(int level, float dt);
  // alpha 0..255; multiplierLevel picks the bonus row, pulseColumn its column.
  void Draw(int total, int pendingBonus, int multiplierLevel, int pulseColumn, uint8_t alpha, const Font* font);

  ScoreDisplayState GetState() const { return state_; }
  float GetPlateX() const { return plateX_; }
  float GetPlateWidth() const { return plateW_; }
  float GetTextWidth() const { return textW_; }

 private:
  void DrawBonus(int pendingBonus, uint32_t colour, const Font* font) const;

  ScorePlateLayout score_;
  BonusScoreLayout bonus_;
  std::string bonusLabel_;
  Textures textures_;
  ScoreDisplayState state_ = ScoreDisplayState::kIdle;
  float openTime_ = 0.0f, closeTime_ = 0.0f;
  int flashFrames_ = 0;
  float plateX_ = 0.0f, plateW_ = 0.0f, textX_ = 0.0f, textW_ = 0.0f;
  int lastRow_ = 0;  // row 1 (2x) until a row was shown
};

enum class PopupState : int { kOpening = 0, kHolding = 1, kClosing = 2, kHidden = 3 };

class ScoreRatingPopup {
 public:
  static constexpr int kEveryPages = 5;
  static constexpr float kOpenRate = 4.0f;  // 0.25 s
  static constexpr float kCloseRate = 4.0f;
  static constexpr float kHoldTime = 3.0f;   // seconds
  static constexpr float kShowAbove = 0.1f;  // window average that opens it
  static constexpr uint32_t kTextColour = 0xFFFFFFFFu;

  struct Textures {
    TextureHandle* body[kRatingCount] = {};
    TextureHandle* end[kRatingCount] = {};
  };

  // texts: the five ratings' localised texts.
  void Init(const FeedbackLayout& layout, const Textures& textures, const std::string texts[kRatingCount],
            const Font* font);
  // windowAverage: the player's last five pages' average percentage.
  void Update(int pageIndex, float windowAverage, float dt);
  void Draw() const;

  PopupState GetState() const { return state_; }
  int GetRating() const { return rating_; }
  float GetShownWidth() const { return shownWidth_; }
  float GetTextWidth() const { return textWidth_[rating_]; }
  const std::string& GetText() const { return texts_[rating_]; }

  static int RatingFor(float average);

 private:
  FeedbackLayout layout_;
  Textures textures_;
  std::string texts_[kRatingCount];
  float textWidth_[kRatingCount] = {};
  const Font* font_ = nullptr;
  PopupState state_ = PopupState::kHidden;
  float openTime_ = 0.0f, holdTime_ = 0.0f, closeTime_ = 0.0f;
  float shownWidth_ = 0.0f;
  int lastPage_ = 0;
  int rating_ = 0;
};

}  // namespace Frontend
