/*
 * Draws one lane's score HUD: the score plate with its total, a bonus plate that slides out beside
 * it while the multiplier level is 2 or more, and a rating pop-up raised on fifth pages.
 * ScoreDisplay and ScoreRatingPopup are small state machines. Step or Update advances their state
 * and animated geometry by dt, and Draw only reads what the last step left. Build (which calls
 * Reset) and Init must fill in layouts, textures and the pop-up's measured text widths before the
 * first step.
 */
#include "frontend/game/score_display.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "data/font_layout.h"
#include "render/font.h"
#include "render/renderer2d.h"
#include "render/text.h"

namespace Frontend {

namespace {

TextStyle ScoreStyle(const Font* font, uint32_t colour) {
  TextStyle style(const_cast<Font*>(font ? font : GetDefaultFont()), kScoreTextSize);
  style.colour = colour;
  return style;
}

// t is capped at 1 but not at 0. Callers pass the current value as from, so each frame closes a
// share of the remaining gap: 0 towards 100 with t 0.5 gives 50, then t 0.6 gives 80, and any t of
// 1 or more lands exactly on the target.
float Lerp(float from, float to, float t) { return from + (to - from) * std::min(1.0f, t); }

// Non-finite values print as 0, and others are clamped to plus or minus 2e9 so the int cast stays
// in range. The cast truncates towards zero: 12.9 prints 12 and -3.7 prints -3.
void FormatNumber(float value, char (&text)[24]) {
  const double v = std::isfinite(value) ? std::clamp<double>(value, -2e9, 2e9) : 0.0;
  std::snprintf(text, sizeof text, "%s%d", "", static_cast<int>(v));
}

}  // namespace

void DrawNumber(float value, float x, float y, float w, float h, uint32_t colour, const Font* font) {
  char text[24];
  FormatNumber(value, text);
  DrawTextString(x, y, 0, w, h, text, ScoreStyle(font, colour), kTextCentreX | kTextCentreY);
}

// Takes at most one step per call, and last_ becomes the call's time, so a late frame pushes later
// steps back; the unsigned difference stays right across a wrap of the clock. After Reset
// direction_ is 0, so the first step goes up. The count rises to 12 (2.4), turns because 12
// exceeds kTopSteps, and falls to 0, where it turns up again.
void HudPulse::Update(uint32_t nowMicros) {
  if (nowMicros - last_ < kStepMicros) return;
  if (steps_ > kTopSteps)
    direction_ = -1;
  else if (steps_ <= 0)
    direction_ = 1;
  steps_ += direction_;
  last_ = nowMicros;
}

// The cast truncates the value: 1.4 gives 1, and 2.4 gives 2.
int HudPulse::Column() const { return std::clamp(static_cast<int>(Value()), 0, kPulseColumns - 1); }

void ScoreDisplay::Build(const ScorePlateLayout& score, const BonusScoreLayout& bonus, const Textures& textures) {
  score_ = score;
  bonus_ = bonus;
  textures_ = textures;
  Reset();
}

// The closed geometry: the score plate's x, with the width kPlateInset short and the text
// kTextInset short. Closing returns to exactly this. Row 0 is the row level 2 picks in Draw.
void ScoreDisplay::Reset() {
  state_ = ScoreDisplayState::kIdle;
  openTime_ = closeTime_ = 0.0f;
  flashFrames_ = 0;
  plateX_ = score_.plate_x;
  plateW_ = score_.plate_w - kPlateInset;
  textX_ = score_.text_x;
  textW_ = score_.text_w - kTextInset;
  lastRow_ = 0;
}

// The plate opens only from idle and closes only once fully open. A level that drops while opening
// still finishes opening before closing, and a level that rises during closing or the flash waits
// for idle.
void ScoreDisplay::Step(int level, float dt) {
  if (level < 2 && state_ == ScoreDisplayState::kBonusOpen) state_ = ScoreDisplayState::kBonusClosing;
  if (level >= 2 && state_ == ScoreDisplayState::kIdle) state_ = ScoreDisplayState::kBonusOpening;
  switch (state_) {
    case ScoreDisplayState::kBonusOpening: {
      openTime_ += dt;
      // t passes 1 after about 0.6 s of summed dt; that frame already lands on the bonus geometry,
      // because Lerp caps t.
      const float t = kOpenRate * openTime_;
      plateX_ = Lerp(plateX_, bonus_.plate_x, t);
      plateW_ = Lerp(plateW_, bonus_.plate_w, t);
      textX_ = Lerp(textX_, bonus_.text_x, t);
      textW_ = Lerp(textW_, bonus_.text_w, t);
      if (t > 1.0f) state_ = ScoreDisplayState::kBonusOpen;
      break;
    }
    case ScoreDisplayState::kBonusClosing: {
      closeTime_ += dt;
      const float t = kCloseRate * closeTime_;
      plateX_ = Lerp(plateX_, score_.plate_x, t);
      plateW_ = Lerp(plateW_, score_.plate_w - kPlateInset, t);
      textX_ = Lerp(textX_, score_.text_x, t);
      textW_ = Lerp(textW_, score_.text_w - kTextInset, t);
      if (t > 1.0f) state_ = ScoreDisplayState::kFlash, flashFrames_ = 0;
      break;
    }
    case ScoreDisplayState::kFlash:
      // Counts Step calls, not time.
      if (++flashFrames_ >= kFlashFrames) state_ = ScoreDisplayState::kIdle;
      break;
    case ScoreDisplayState::kBonusOpen:
    case ScoreDisplayState::kIdle:
      openTime_ = closeTime_ = 0.0f;
      break;
  }
}

void ScoreDisplay::Draw(int total, int pendingBonus, int multiplierLevel, int pulseColumn, uint8_t alpha,
                        const Font* font) {
  // White in the upper three bytes, alpha in the low one: alpha 128 gives 0xFFFFFF80.
  const uint32_t colour = 0xFFFFFF00u | alpha;
  SetDrawColour(colour);
  if (state_ != ScoreDisplayState::kIdle && state_ != ScoreDisplayState::kFlash) {
    const int column = multiplierLevel > 0 ? std::clamp(pulseColumn, 0, kPulseColumns - 1) : 0;
    // Below 2x (the plate closing) the last row shown stays.
    if (multiplierLevel >= 2) lastRow_ = std::min(multiplierLevel, 4) - 2;
    // The row is min(level, 4) - 2: level 2 gives 0, level 3 gives 1, and level 4 and above give
    // 2.
    BindTexture(textures_.bonus[lastRow_][column]);
    DrawQuad(plateX_, bonus_.plate_y, 0.0f, plateW_, bonus_.plate_h);
    DrawBonus(pendingBonus, colour, font);
  }
  SetDrawColour(colour);
  BindTexture(textures_.score);
  DrawQuad(score_.plate_x, score_.plate_y, 0.0f, score_.plate_w, score_.plate_h);
  if (state_ == ScoreDisplayState::kFlash) {
    BindTexture(textures_.flash);
    DrawQuad(score_.plate_x, score_.plate_y, 0.0f, score_.plate_w, score_.plate_h);
  }
  DrawNumber(static_cast<float>(total), score_.text_x, score_.text_y, score_.text_w, score_.text_h, colour, font);
  SetDrawColour(0xFFFFFFFFu);
}

// The word, then the number in the room left, made smaller when it would not
// fit: a bare number beside the score read as a second, larger score.
void ScoreDisplay::DrawBonus(int pendingBonus, uint32_t colour, const Font* font) const {
  float numberX = textX_, numberW = textW_;
  if (!bonusLabel_.empty()) {
    TextStyle label(const_cast<Font*>(font ? font : GetDefaultFont()), kBonusLabelSize);
    label.colour = colour;
    const float labelW = std::max(0.0f, MeasureText(label, bonusLabel_.c_str()));
    DrawTextString(textX_, bonus_.text_y, 0, labelW + 1.0f, bonus_.text_h, bonusLabel_.c_str(), label, kTextCentreY);
    numberX += labelW + kBonusLabelGap;
    numberW = std::max(0.0f, numberW - labelW - kBonusLabelGap);
  }
  char text[24];
  FormatNumber(static_cast<float>(pendingBonus), text);
  TextStyle number = ScoreStyle(font, colour);
  const float wide = MeasureText(number, text);
  // Scales the size by room over width: a 200-wide number in 150 units drops from 42 to 31.5. The
  // wide check avoids dividing by zero.
  if (wide > numberW && wide > 0.0f) number.size *= numberW / wide;
  DrawTextString(numberX, bonus_.text_y, 0, numberW, bonus_.text_h, text, number, kTextCentreX | kTextCentreY);
}

// Upper bounds are inclusive: 20 gives 0, 20.5 gives 1, 90 gives 3, and anything above 90 gives 4.
int ScoreRatingPopup::RatingFor(float average) {
  if (average <= 20.0f) return 0;
  if (average <= 40.0f) return 1;
  if (average <= 70.0f) return 2;
  if (average <= 90.0f) return 3;
  return 4;
}

void ScoreRatingPopup::Init(const FeedbackLayout& layout, const Textures& textures,
                            const std::string texts[kRatingCount], const Font* font) {
  layout_ = layout;
  textures_ = textures;
  font_ = font;
  for (int i = 0; i < kRatingCount; ++i) {
    texts_[i] = texts[i];
    const float width = texts_[i].empty() ? 0.0f : MeasureText(ScoreStyle(font, kTextColour), texts_[i].c_str());
    textWidth_[i] = std::max(0.0f, width);
  }
  state_ = PopupState::kHidden;
  openTime_ = holdTime_ = closeTime_ = shownWidth_ = 0.0f;
  lastPage_ = 0;
  rating_ = 0;
}

void ScoreRatingPopup::Update(int pageIndex, float windowAverage, float dt) {
  // Acts once per page that is a multiple of 5, on the first call that sees it; page 0 never
  // counts. A pop-up already showing keeps its state but takes the new rating, so its target width
  // and text change mid-show. A negative average hides it at once and keeps the old rating.
  if (pageIndex != 0 && pageIndex % kEveryPages == 0 && pageIndex != lastPage_) {
    lastPage_ = pageIndex;
    if (state_ == PopupState::kHidden && windowAverage > kShowAbove) state_ = PopupState::kOpening;
    if (windowAverage < 0.0f) {
      state_ = PopupState::kHidden;
      return;
    }
    rating_ = RatingFor(windowAverage);
  }
  const float textWidth = textWidth_[rating_];
  switch (state_) {
    case PopupState::kHidden:
      openTime_ = holdTime_ = closeTime_ = 0.0f;
      break;
    case PopupState::kOpening: {
      openTime_ += dt;
      const float t = kOpenRate * openTime_;
      shownWidth_ = textWidth * std::min(1.0f, t);
      if (t > 1.0f) state_ = PopupState::kHolding;
      break;
    }
    case PopupState::kHolding:
      holdTime_ += dt;
      if (holdTime_ > kHoldTime) state_ = PopupState::kClosing;
      break;
    case PopupState::kClosing: {
      closeTime_ += dt;
      const float t = kCloseRate * closeTime_;
      shownWidth_ = textWidth * (1.0f - std::min(1.0f, t));
      if (t > 1.0f) state_ = PopupState::kHidden;
      break;
    }
  }
}

void ScoreRatingPopup::Draw() const {
  if (state_ == PopupState::kHidden) return;
  const float endW = layout_.plate_end_width;
  const float x = layout_.plate_x;
  SetDrawColour(kTextColour);
  BindTexture(textures_.end[rating_]);
  // The pieces line up leftwards from plate_x. One cap ends at x (given a negative width), the
  // body of shownWidth_ sits left of it, and the other cap sits left of that, so the plate grows
  // to the left.
  DrawQuad(x, layout_.plate_y, 0.0f, -endW, layout_.plate_h);
  DrawQuad(x - 2.0f * endW - shownWidth_, layout_.plate_y, 0.0f, endW, layout_.plate_h);
  BindTexture(textures_.body[rating_]);
  DrawQuad(x - endW - shownWidth_, layout_.plate_y, 0.0f, shownWidth_, layout_.plate_h);
  // The text appears only once the body reaches the full text width, so it shows while holding and
  // not while the plate grows or shrinks.
  if (shownWidth_ >= textWidth_[rating_] && !texts_[rating_].empty())
    DrawTextString(x - endW - shownWidth_, layout_.text_y, 0, shownWidth_, layout_.text_h, texts_[rating_].c_str(),
                   ScoreStyle(font_, kTextColour), kTextCentreX | kTextCentreY);
}

}  // namespace Frontend
