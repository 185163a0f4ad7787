/*
 * Draws a busy icon as whole frames of its own from inside file opens. Load reads the backdrop,
 * the icon and the twelve animation frames, parks them at once and registers LoadSaveIconLoadStep
 * with the file layer; Show unparks them and Hide parks them again. Each file open runs the load
 * step, which returns while a scene is open or the window is inactive, and otherwise lets
 * RenderPacedFrame draw at most one frame a period. RenderFrame opens, draws, presents and closes
 * its own scene, then moves to the next animation frame. Release unregisters the step before
 * freeing anything.
 */
#include "render/load_save_icon.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "app/clock.h"
#include "app/frame_scratch.h"
#include "app/input.h"
#include "data/input_source.h"
#include "render/renderer2d.h"

namespace {

constexpr const char* kBackdropFile = "frontend/common/textures/LDSVicon/Loadback.tex";
constexpr const char* kIconFile = "frontend/common/textures/LDSVicon/LoadIcon.tex";
constexpr const char* kFrameFileFormat = "frontend/common/textures/LDSVicon/LDSV%d.tex";

// Layout units: the backdrop covers the top half and, mirrored, the bottom half.
constexpr float kCentreX = kLayoutWidth * 0.5f;
constexpr float kBackdropWidth = kLayoutWidth;
constexpr float kBackdropHeight = 480.0f;
constexpr float kUpperY = 240.0f;
constexpr float kLowerY = 720.0f;
constexpr float kIconY = 480.0f;
constexpr float kIconSize = 200.0f;

// Used by Hide when no sleep hook is set; it blocks the calling thread for the whole time.
void RealSleep(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// A scaleY of -1 mirrors the sprite vertically about y, which is how the lower backdrop is drawn.
void DrawCentredAt(float x, float y, float scaleY, const TextureHandle* texture, float width, float height) {
  PushMatrix();
  TranslateMatrix(x, y, 0.0f);
  if (scaleY != 1.0f) ScaleMatrix(1.0f, scaleY, 1.0f);
  ApplyTransforms();
  BindTexture(texture);
  DrawSpriteCentred(0.0f, 0.0f, 0.0f, width, height);
  PopMatrix();
  // Applied again after the pop so later draws do not keep this translation.
  ApplyTransforms();
}

}  // namespace

LoadSaveIcon& LoadSaveIcon::Get() {
  static LoadSaveIcon instance;
  return instance;
}

void LoadSaveIcon::SetSleepHook(SleepHook hook) { sleepHook_ = hook; }

// With no hook installed the window reads as active.
bool LoadSaveIcon::IsWindowActive() const { return !windowActiveHook_ || windowActiveHook_(); }

template <typename Each>
void LoadSaveIcon::ForEachPicture(Each each) {
  each(backdrop_, std::string(kBackdropFile));
  each(icon_, std::string(kIconFile));
  // Frame files are numbered from 1, so frames_[0] reads LDSV1.tex and frames_[11] reads
  // LDSV12.tex; snprintf truncates a name that does not fit.
  char name[96];
  for (int i = 0; i < kFrameCount; ++i) {
    std::snprintf(name, sizeof name, kFrameFileFormat, i + 1);
    each(frames_[i], std::string(name));
  }
}

void LoadSaveIcon::Load() {
  if (!enabled_) return;
  // Loading again, as after a display change, frees the earlier textures and scratch before
  // replacing them.
  if (loaded_) Release();
  // The reference parameter lets this pass store each loaded handle into its member.
  ForEachPicture([](TextureHandle*& picture, const std::string& file) { picture = LoadTexture(file.c_str()); });
  // Given back until shown.
  ForEachPicture([](TextureHandle* picture, const std::string& file) { ParkTexture(picture, file); });
  frameIndex_ = 0;
  drewFrame_ = false;
  // The parentheses zero the scratch bytes.
  scratch_ = new uint8_t[kScratchBytes]();
  loaded_ = true;
  jynDisk::SetLoadStepCallback(LoadSaveIconLoadStep);
}

void LoadSaveIcon::Release() {
  if (!loaded_) return;
  // Unregistered first, so no file open during the frees below can draw with textures being
  // released.
  jynDisk::SetLoadStepCallback(nullptr);
  loaded_ = false;
  shown_ = false;
  for (TextureHandle*& frame : frames_) {
    ReleaseTexture(frame);
    frame = nullptr;
  }
  ReleaseTexture(icon_);
  icon_ = nullptr;
  ReleaseTexture(backdrop_);
  backdrop_ = nullptr;
  delete[] scratch_;
  scratch_ = nullptr;
}

void LoadSaveIcon::Show() {
  if (!loaded_ || shown_) return;
  // Made before it shows: the file opens this makes draw no frame yet.
  ForEachPicture([](TextureHandle* picture, const std::string&) { UnparkTexture(picture); });
  shown_ = true;
}

void LoadSaveIcon::Hide() {
  // Only pictures that Show unparked are parked here.
  if (loaded_ && shown_)
    ForEachPicture([](TextureHandle* picture, const std::string& file) { ParkTexture(picture, file); });
  shown_ = false;
  // These steps run even when the icon was not shown.
  if (frameTimerHook_) frameTimerHook_();
  SetInputHoldTimer(kHideInputHold);
  (sleepHook_ ? sleepHook_ : RealSleep)(kHideSleepMs);
}

void LoadSaveIcon::RenderFrame() {
  if (!shown_) return;
  if (frameTimerHook_) frameTimerHook_();
  BeginScene();
  ClearScreen();
  // The game's blend and matrix modes are saved and restored at the end, so its own drawing
  // continues unchanged.
  const int previousBlend = GetBlendMode();
  const int previousMode = GetMatrixMode();
  SetBlendMode(kBlendAlpha);
  SetMatrixMode(kMatrixWorld);
  SetDrawColour(0xFFFFFFFFu);

  DrawCentredAt(kCentreX, kUpperY, 1.0f, backdrop_, kBackdropWidth, kBackdropHeight);
  // Each backdrop is 480 high: the upper one, centred at 240, covers 0 to 480, and this one,
  // centred at 720, covers 480 to 960.
  DrawCentredAt(kCentreX, kLowerY, -1.0f, backdrop_, kBackdropWidth, kBackdropHeight);
  // The frame is drawn before the icon, so the icon lies on top of it.
  DrawCentredAt(kCentreX, kIconY, 1.0f, frames_[frameIndex_], kIconSize, kIconSize);
  DrawCentredAt(kCentreX, kIconY, 1.0f, icon_, kIconSize, kIconSize);

  SetMatrixMode(previousMode);
  SetBlendMode(previousBlend);
  EndScene();
  CountFrame();
  PresentFrame();
  FlipFrameScratchBuffers();
  // Wraps from 11 back to 0.
  frameIndex_ = (frameIndex_ + 1) % kFrameCount;
}

bool LoadSaveIcon::RenderPacedFrame() {
  if (!shown_) return false;
  const uint32_t now = clockHook_ ? clockHook_() : GetMicroseconds();
  // The first frame after Load draws at once because drewFrame_ is still false.
  if (drewFrame_ && MicrosecondsBetween(lastFrameUs_, now) < kFramePeriodUs) return false;
  RenderFrame();
  drewFrame_ = true;
  // The period counts from the end of the frame: a slow frame does not make
  // the next open draw at once.
  lastFrameUs_ = clockHook_ ? clockHook_() : GetMicroseconds();
  return true;
}

void LoadSaveIconLoadStep() {
  // A frame of its own may not start inside the game's own scene, and an
  // inactive window draws nothing.
  LoadSaveIcon& icon = LoadSaveIcon::Get();
  if (IsSceneOpen() || !icon.IsWindowActive()) return;
  icon.RenderPacedFrame();
}
