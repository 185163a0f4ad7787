#include "frontend/flow/logo_screens.h"

#include "app/clock.h"
#include "app/pad.h"
#include "render/renderer2d.h"

namespace Frontend {

namespace {
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// The logos draw their video alone: no scene at all.
ScreenWorld WithoutScene(ScreenWorld world) {
  world.makeScene = nullptr;
  return world;
}
}  // namespace

LogoScreen::LogoScreen(std::string name, std::string video, std::string next, ScreenWorld world, ScreenClipMaker clips)
    : Screen(std::move(name), "", WithoutScene(std::move(world))),
      video_(std::move(video)),
      next_(std::move(next)),
      clips_(clips ? std::move(clips) : VideoServiceClips(GetWorld().services.videos)) {
  SetFadeDurations(0.0f, 0.0f);
}

void LogoScreen::OnEnterBegin() {
  Screen::OnEnterBegin();
  time_ = 0.0f;
  leaving_ = false;
  clip_ = clips_();
  if (clip_ && !clip_->Open(video_, kClipOpenFlags, kClipOwnSound)) clip_.reset();
  openedAt_ = GetMicroseconds();
  length_ = clip_ ? clip_->Duration() : -1.0;
}

bool LogoScreen::OutlastsItsClip() const {
  if (length_ <= 0.0) return false;
  const double shown = MicrosecondsBetween(openedAt_, GetMicroseconds()) * 1e-6;
  return shown >= length_ + kOverrunSeconds;
}

void LogoScreen::OnLeave() {
  if (clip_) clip_->Close();
  clip_.reset();
  Screen::OnLeave();
}

void LogoScreen::MoveOn() {
  if (leaving_) return;
  leaving_ = ChangeScreen(next_);
}

void LogoScreen::UpdateActive(float dt) {
  time_ += dt;
  // The clip's clock follows its sound as the mixer takes it, so a late or
  // starved sound stream would hold the logo: the wall clock bounds it.
  if (!clip_ || clip_->IsFinished() || OutlastsItsClip()) MoveOn();
}

void LogoScreen::HandleInput() {
  Pad* pad = GetActivePad();
  if (!pad || time_ <= kSkipAfter) return;
  if (pad->IsPressed(PadButton::Start) || pad->IsPressed(PadButton::Accept)) MoveOn();
}

void LogoScreen::Render() {
  if (clip_) {
    SetDrawColour(kOpaqueWhite);
    clip_->Draw(0.0f, 0.0f, kLayoutWidth, kLayoutHeight);
  }
  Screen::Render();
}

}  // namespace Frontend
