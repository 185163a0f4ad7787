/*
 * Runs the menu background as a small state machine over enabled_, paused_ and an open video.
 * Start and Stop open and release the video through the world callbacks, and the setters call them
 * only when the visible state changes. PauseVideo and ResumeVideo start a fade that Draw counts
 * down each frame, setting the video's volume from FadeVolume and drawing the tiles over it at
 * TileAlpha. When the fade ends, a paused background closes its video and shows opaque tiles.
 */
#include "frontend/menu_background.h"

#include "render/renderer2d.h"
#include "render/video_system.h"

namespace Frontend {

namespace {
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
}  // namespace

MenuBackground::MenuBackground(MenuVideoWorld world) : world_(std::move(world)) {}

MenuBackground::~MenuBackground() { Stop(); }

void MenuBackground::Start() {
  // A second Start while a video is open keeps that video rather than opening another.
  if (video_ || file_.empty() || !world_.open) return;
  video_ = world_.open(file_);
  if (video_) video_->Play();
}

void MenuBackground::Stop() {
  if (!video_) return;
  video_->Pause();
  if (world_.release) world_.release(video_);
  video_ = nullptr;
}

void MenuBackground::SetVideo(const std::string& file) {
  if (file == file_) return;
  file_ = file;
  // While disabled or paused, only the name is stored; the next Start opens it.
  if (enabled_ && !paused_) {
    Stop();
    Start();
  }
}

void MenuBackground::SetEnabled(bool on) {
  if (on != enabled_ && !paused_) {
    if (on)
      Start();
    else
      Stop();
  }
  enabled_ = on;
}

void MenuBackground::SetPaused(bool paused) {
  if (paused != paused_) {
    // Any change other than unpausing an enabled background closes the video.
    if (enabled_ && !paused)
      Start();
    else
      Stop();
  }
  paused_ = paused;
}

void MenuBackground::PauseVideo(float seconds) {
  if (!enabled_ || paused_) return;
  if (video_) video_->SetVolume(0.0f);
  // The video stays open until Draw sees the fade end and calls Stop.
  paused_ = true;
  fadeRemaining_ = fadeDuration_ = seconds;
}

void MenuBackground::ResumeVideo(float seconds) {
  if (!enabled_ || !paused_) return;
  Start();
  if (video_) video_->SetVolume(0.0f);
  paused_ = false;
  fadeRemaining_ = fadeDuration_ = seconds;
}

void MenuBackground::Restart() {
  SetEnabled(false);
  paused_ = false;
  SetEnabled(true);
}

void MenuBackground::SetTile(int index, TextureHandle* tile) {
  if (index >= 0 && index < kTileCount) tiles_[static_cast<size_t>(index)] = tile;
}

TextureHandle* MenuBackground::GetTile(int index) const {
  return index >= 0 && index < kTileCount ? tiles_[static_cast<size_t>(index)] : nullptr;
}

void MenuBackground::ClearTiles() { tiles_.fill(nullptr); }

float MenuBackground::FadeVolume() const {
  if (fadeRemaining_ <= 0.0f || fadeDuration_ <= 0.0f) return 1.0f;
  const float part = fadeRemaining_ / fadeDuration_;
  // Paused, the volume follows the remaining part down; resuming, it rises. With a 2 s fade and
  // 0.5 s left, pausing gives 0.25 and resuming gives 0.75.
  return paused_ ? part : 1.0f - part;
}

int MenuBackground::TileAlpha() const {
  if (fadeRemaining_ <= 0.0f || fadeDuration_ <= 0.0f) return paused_ ? 255 : 0;
  const float part = fadeRemaining_ / fadeDuration_;
  // The tiles move opposite to the sound: the same 2 s fade with 0.5 s left draws paused tiles at
  // (1 - 0.25) x 255 = 191.
  return static_cast<int>((paused_ ? 1.0f - part : part) * 255.0f);
}

void MenuBackground::DrawTiles(int alpha) const {
  SetBlendMode(kBlendAlpha);
  // The alpha goes in the colour's low byte, keeping the RGB white.
  SetDrawColour(0xFFFFFF00u | (static_cast<uint32_t>(alpha) & 0xFFu));
  for (int i = 0; i < kTileCount; ++i) {
    if (!tiles_[static_cast<size_t>(i)]) continue;
    BindTexture(tiles_[static_cast<size_t>(i)]);
    // Four columns by four rows of 426.75 x 240 fill 1707 x 960; tile 5 sits at (426.75, 240).
    const float x = static_cast<float>(i % kTileColumns) * kTileWidth;
    const float y = static_cast<float>(i / kTileColumns) * kTileHeight;
    DrawQuad(x, y, 0.0f, kTileWidth, kTileHeight);
  }
}

void MenuBackground::Draw(float dt, bool covered) {
  if (!enabled_) return;
  // A zero-length fade is over before it starts.
  if (fadeRemaining_ > 0.0f && fadeDuration_ > 0.0f) {
    if (video_) {
      video_->SetVolume(FadeVolume());
      SetDrawColour(kOpaqueWhite);
      if (!covered) video_->Draw(0.0f, 0.0f, kLayoutWidth, kLayoutHeight);
    }
    if (!covered) DrawTiles(TileAlpha());
    fadeRemaining_ -= dt;
  } else {
    // Clears any negative remainder left by the last fade step.
    fadeRemaining_ = 0.0f;
    if (paused_) {
      Stop();
      if (!covered) DrawTiles(255);
    } else if (video_) {
      SetDrawColour(kOpaqueWhite);
      if (!covered) video_->Draw(0.0f, 0.0f, kLayoutWidth, kLayoutHeight);
    } else if (!covered) {
      DrawTiles(255);  // the skin has no video that opens
    }
  }
  SetDrawColour(kOpaqueWhite);
}

}  // namespace Frontend

static_assert((Frontend::MenuBackground::kVideoOpenFlags & kVideoFlagNoWait) != 0,
              "a missing menu video must not wait");
static_assert((Frontend::MenuBackground::kVideoOpenFlags & kVideoFlagLoop) != 0, "the menu video loops");
