// Logo screens: the two company logos that open the game. Each plays its logo
// video over the whole layout space and moves on to the next screen when the
// video ends, or earlier on Start or Accept once kSkipAfter has passed (so a
// key still held from the launcher does not skip it). A logo whose video does
// not open moves on at its first active frame.
//
// QuelvinLogoScreen serves "QuelvinLogo" (the first screen; next "BriselLogo"),
// BriselLogoScreen serves "BriselLogo" (next "MemoryCard"). No scene script.
// Main thread only; owns its clip while visited.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frontend/flow/screen_clip.h"
#include "frontend/screen.h"

namespace Frontend {

inline constexpr const char* kQuelvinLogoVideo = "frontend/common/videos/jynLogo/jynLogo.vid";
inline constexpr const char* kBriselLogoVideo = "frontend/common/videos/brisel/brisel.vid";

class LogoScreen : public Screen {
 public:
  static constexpr float kSkipAfter = 1.0f;  // seconds before a key may skip the logo
  // Seconds of the wall clock a logo may run past its clip's length (the
  // clip's start) before it moves on without the clip's own end.
  static constexpr double kOverrunSeconds = 0.25;

  // clips: null plays through the game's video system.
  LogoScreen(std::string name, std::string video, std::string next, ScreenWorld world, ScreenClipMaker clips);

  void OnEnterBegin() override;
  void OnLeave() override;
  void UpdateActive(float dt) override;
  void HandleInput() override;
  void Render() override;
  bool DrawsWithoutSkins() const override { return true; }

  float GetTime() const { return time_; }
  const std::string& GetNextScreen() const { return next_; }
  ScreenClip* GetClip() const { return clip_.get(); }

 private:
  void MoveOn();
  bool OutlastsItsClip() const;

  std::string video_;
  std::string next_;
  ScreenClipMaker clips_;
  std::unique_ptr<ScreenClip> clip_;
  float time_ = 0.0f;      // seconds since entry
  uint32_t openedAt_ = 0;  // program clock, microseconds, when the clip opened
  double length_ = -1.0;   // the clip's length in seconds; -1 unknown
  bool leaving_ = false;
};

class QuelvinLogoScreen final : public LogoScreen {
 public:
  QuelvinLogoScreen(std::string name, ScreenWorld world, ScreenClipMaker clips = nullptr)
      : LogoScreen(std::move(name), kQuelvinLogoVideo, "BriselLogo", std::move(world), std::move(clips)) {}
};

class BriselLogoScreen final : public LogoScreen {
 public:
  BriselLogoScreen(std::string name, ScreenWorld world, ScreenClipMaker clips = nullptr)
      : LogoScreen(std::move(name), kBriselLogoVideo, "MemoryCard", std::move(world), std::move(clips)) {}
};

}  // namespace Frontend
