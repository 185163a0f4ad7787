// CreditsScreen: "Credits", scene script "scripts/credits.lua", reached from
// the options menu. Rolls the credit groups up the screen at a constant speed
// and loops them; Up and Down, the left stick and the mouse wheel scroll by
// hand, and the roll goes on by itself 5 s after the last of that. Back
// leaves. The groups are drawn by the screen itself, under its scene.
//
// ICreditGroup: one block of the roll at a position; CreditGroupHeadingText:
// a heading and its name lines, fading in at the bottom of the band and out at
// its top.
//
// Main thread only. Owns its groups.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frontend/screen.h"
#include "render/text.h"

namespace Frontend {

class ICreditGroup {
 public:
  virtual ~ICreditGroup() = default;
  // Moves the group up by speed * dt layout units (speed per second).
  virtual void Scroll(float dt, float speed) = 0;
  // fade: 0..1, multiplies every alpha.
  virtual void Draw(float fade) = 0;

  float x = 0.0f, y = 0.0f, z = 0.0f;  // layout units; y is the group's top
};

class CreditGroupHeadingText final : public ICreditGroup {
 public:
  static constexpr float kHeadingHeight = 60.0f;  // layout units
  static constexpr float kLineHeight = 50.0f;
  static constexpr float kHeadingSize = 38.0f;
  static constexpr float kLineSize = 43.0f;
  static constexpr float kBandTop = 140.0f;     // nothing is drawn above
  static constexpr float kBandBottom = 760.0f;  // nor below

  CreditGroupHeadingText() = default;
  void SetHeading(std::string heading) { heading_ = std::move(heading); }
  void AddLine(std::string line);
  // Fonts of the heading and of the lines (borrowed; null: the default font).
  void SetFonts(Font* heading, Font* lines) {
    headingFont_ = heading;
    lineFont_ = lines;
  }

  void Scroll(float dt, float speed) override { y -= speed * dt; }
  void Draw(float fade) override;

  const std::string& GetHeading() const { return heading_; }
  const std::vector<std::string>& GetLines() const { return lines_; }
  float GetHeight() const { return height_; }

  // The alpha (0..255) of a text whose top is at y, with the fade factor.
  static int AlphaAt(float y, float fade);

 private:
  void DrawText(const std::string& text, float top, float size, Font* font, float fade) const;

  std::string heading_ = "NONE";
  float height_ = kHeadingHeight;
  std::vector<std::string> lines_;
  Font* headingFont_ = nullptr;
  Font* lineFont_ = nullptr;
};

// One frame's scrolling input.
struct CreditsInput {
  bool up = false;  // pressed or held
  bool down = false;
  int wheel = 0;      // +1 towards the user, -1 away
  float axis = 0.0f;  // left stick y, -1..1 (pushed down is positive)
};

class CreditsScreen final : public Screen {
 public:
  static constexpr float kRollSpeed = 80.0f;  // layout units per second
  static constexpr float kManualFactor = 5.0f;
  static constexpr float kWheelSpeed = 2000.0f;
  static constexpr float kIdleLimit = 5.0f;     // seconds
  static constexpr float kStartY = 780.0f;      // the first group's top when the roll starts
  static constexpr float kTailLength = 620.0f;  // added to the groups' length
  static constexpr float kGroupGap = 125.0f;    // a group's advance without lines
  static constexpr float kFadeOutSeconds = 0.4f;

  CreditsScreen(std::string name, ScreenWorld world);
  ~CreditsScreen() override;

  void OnEnterBegin() override;
  void HandleInput() override;
  void UpdateActive(float dt) override;
  void Render() override;

  // A heading (the key's text when the string table knows the key, else the
  // key itself) with its lines.
  void AddCreditGroup(const std::string& key, const std::vector<std::string>& lines);
  // The localised lines key_Line1 .. key_LineN, without a heading.
  void AddMultiLineCreditGroup(const std::string& key, int lineCount);
  void BuildAllCreditGroups();
  void LayoutGroups();
  void ClearCreditGroups();

  // Takes one frame's input: the speed it asks for becomes the roll's speed
  // (and is returned); manual and idle are updated.
  float SpeedFor(const CreditsInput& input);
  void Scroll(float dt);

  bool IsManual() const { return manual_; }
  float GetRemaining() const { return remaining_; }
  float GetTotalLength() const { return total_; }
  const std::vector<std::unique_ptr<CreditGroupHeadingText>>& GetGroups() const { return groups_; }

 private:
  bool manual_ = false;
  float idle_ = 0.0f;
  float remaining_ = 0.0f;
  float layoutX_ = 0.0f, layoutY_ = 0.0f, layoutZ_ = 0.0f;
  float speed_ = 0.0f;
  float total_ = 0.0f;
  std::vector<std::unique_ptr<CreditGroupHeadingText>> groups_;
};

}  // namespace Frontend
