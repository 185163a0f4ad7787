#include "frontend/flow/video_screen.h"

#include "app/pad.h"
#include "data/font_layout.h"
#include "data/strings.h"
#include "frontend/message_box.h"
#include "frontend/skin_layout.h"
#include "frontend/sound_events.h"
#include "render/cursor.h"
#include "render/renderer2d.h"
#include "render/text.h"
#include "scene/component.h"
#include "scene/scene.h"

namespace Frontend {

namespace {

// The caption: a title as every screen's, in the skins' title font at its own
// size (a bitmap font is never scaled up), centred at the top.
constexpr float kCaptionY = 30.0f, kCaptionHeight = 100.0f;
constexpr const char* kCaptionFont = "fonts/title.fnt";
constexpr uint8_t kCaptionShadowAlpha = 0x70;
// The key hint: where and how every screen shows its hint, on the dark band
// along the bottom that the scene's shared part draws (from y 880).
constexpr float kInfoTextX = 150.0f, kInfoTextY = 880.0f, kInfoTextWidth = 1400.0f, kInfoTextHeight = 80.0f;
constexpr const char* kInfoTextFont = "fonts/small.fnt";
constexpr uint32_t kInfoTextColour = 0xC9C2E6FFu;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr const char* kEnglishCode = "en";
enum InfoBarTexture { kSA01 = 0, kSA02 = 1, kSAUB = 2, kSAWB = 3 };

// A texture file of the skin layout (a name without an extension is none).
TextureHandle* LoadIfFile(const std::string& file) {
  return file.find('.') == std::string::npos ? nullptr : LoadTexture(file.c_str());
}

void DrawTextured(TextureHandle* texture, float x, float y, float w, float h) {
  if (!texture) return;
  BindTexture(texture);
  DrawQuad(x, y, 0.0f, w, h);
}

}  // namespace

VideoPath BuildVideoPath(const std::string& folder, bool folderFlag, bool languageFile, const std::string& languageCode,
                         int languageIndex) {
  VideoPath video;
  video.path = folder;
  if (folderFlag) video.path += "/" + (languageFile ? languageCode : std::string(kEnglishCode));
  video.path += ".vid";
  // The "en" file carries one sound track per language.
  video.soundTrack = folderFlag && languageFile ? kClipOwnSound : languageIndex;
  return video;
}

VideoScreen::VideoScreen(std::string name, std::string folder, bool folderFlag, bool languageFile, ScreenWorld world,
                         ScreenClipMaker clips)
    : Screen(std::move(name), "scripts/vidpause.lua", world),
      folder_(std::move(folder)),
      folderFlag_(folderFlag),
      languageFile_(languageFile),
      clips_(clips ? std::move(clips) : VideoServiceClips(GetWorld().services.videos)),
      menu_(kVideoPauseMenu, CursorMenuWorld(world)) {
  menu_.AddButton();  // resume
  menu_.AddButton();  // quit
  menu_.SetVertical(true);
  SetFadeDurations(kFadeSeconds, kFadeSeconds);
}

VideoScreen::~VideoScreen() {
  CloseClip();
  ReleaseDeviceResources();
}

int VideoScreen::HeldTextures() const {
  int held = 0;
  for (const TextureHandle* t : letterbox_) held += t ? 1 : 0;
  for (const TextureHandle* t : infoBarTextures_) held += t ? 1 : 0;
  return held;
}

void VideoScreen::OnEnterBegin() {
  ReleaseDeviceResources();  // a visit left early (a device reset) may still hold some
  SkinService& skins = Skinning();
  skins.BeginGame();  // the game skin's layout, read afresh
  letterbox_[0] = LoadIfFile(skins.GetSkinLayout().letterboxTop);
  letterbox_[1] = LoadIfFile(skins.GetSkinLayout().letterboxBottom);
  skins.EndGame();
  Playback().SetPlaying(true);
  Pointer().ShowCursor(true);
  for (int i = 0; i < 4; ++i) infoBarTextures_[i] = LoadTexture(kInfoBarTextures[i]);
  time_ = 0.0f;
  triedOpen_ = false;
  Screen::OnEnterBegin();
  ScreenScene* scene = GetScreenScene();
  menu_.SetScene(scene ? scene->GetScene() : nullptr);
  menu_.Reset(false);
  menu_.SetActive(false);
  menu_.MoveHighlightTo(0);
  underBox_.Forget();
  ShowPausePanel(false);
  pauseState_ = PauseState::None;
  paused_ = quitting_ = hideWithoutResume_ = false;
}

void VideoScreen::CloseClip() {
  if (clip_) clip_->Close();
  clip_.reset();
}

void VideoScreen::OnExitBegin() {
  CloseClip();
  Screen::OnExitBegin();
}

void VideoScreen::OnLeave() {
  CloseClip();
  Playback().SetPlaying(false);
  Pointer().ShowCursor(false);
  menu_.SetScene(nullptr);
  Screen::OnLeave();
  // Every visit loads them again: none may outlive the visit.
  ReleaseDeviceResources();
}

void VideoScreen::ReleaseDeviceResources() {
  for (TextureHandle*& t : letterbox_) {
    ReleaseTexture(t);
    t = nullptr;
  }
  for (TextureHandle*& t : infoBarTextures_) {
    ReleaseTexture(t);
    t = nullptr;
  }
}

void VideoScreen::Update(float dt) {
  time_ += dt;
  if (GetState() != ScreenState::Exiting && !triedOpen_ && time_ >= kOpenAfter) {
    triedOpen_ = true;
    const VideoPath video = BuildVideoPath(folder_, folderFlag_, languageFile_, GetLanguageCode(), GetLanguage());
    clip_ = clips_();
    if (clip_ && !clip_->Open(video.path, kClipOpenFlags, video.soundTrack)) clip_.reset();
  }
  if (menu_.IsActive()) menu_.Update(dt);
  Screen::Update(dt);
}

void VideoScreen::UpdateActive(float) {
  pauseMenuMoving_ = false;
  if (paused_ && !quitting_) {
    StepPauseMenu();
  } else if (!paused_ && clip_ && clip_->IsFinished()) {
    CloseClip();
    LeaveFor(next_);
  }
}

void VideoScreen::LeaveFor(const std::string& name) {
  // A screen the game does not have yet must not strand the player here.
  if (!ChangeScreen(name)) GoBack();
}

void VideoScreen::HandleInput() {
  if (pauseState_ != PauseState::None) return;
  Pad* pad = GetActivePad();
  if (!pad) return;
  if (pad->IsPressed(PadButton::Start)) {
    Pause();
    pad->ClearPressed(PadButton::Start);
  } else if (pad->IsPressed(PadButton::Accept)) {
    CloseClip();
    LeaveFor(next_);
  }
}

void VideoScreen::Pause() {
  if (paused_ || !Playback().IsPlaying()) return;
  Playback().MuteMonitoring();
  Playback().PauseAllVideos();
  paused_ = true;
  PlaySoundEvent(SoundEvent::ScoreTableExpanding);
  ShowPausePanel(true);
  if (ScreenScene* scene = GetScreenScene()) scene->RunCommand(kShowPauseCommand);
  pauseState_ = PauseState::Showing;
  Pointer().ShowCursor(false);
}

void VideoScreen::Resume() {
  Playback().UnmuteMonitoring();
  Playback().ResumeAllVideos();
  Pointer().ShowCursor(true);
  paused_ = false;
}

void VideoScreen::HideMenu() {
  PlaySoundEvent(SoundEvent::ScoreTableShrinking);
  if (ScreenScene* scene = GetScreenScene()) scene->RunCommand(kHidePauseCommand);
  menu_.SetActive(false);
  pauseState_ = PauseState::Hiding;
}

void VideoScreen::ShowPausePanel(bool visible) {
  ScreenScene* scene = GetScreenScene();
  if (!scene || !scene->GetScene()) return;
  if (auto* group = scene->GetScene()->FindComponentAs<glScene::Node>(kVideoPauseGroup)) group->SetVisible(visible);
}

void VideoScreen::StepPauseMenu() {
  ScreenScene* scene = GetScreenScene();
  switch (pauseState_) {
    case PauseState::Showing:
      if (!scene || !scene->HasScript(kShowPauseCommand) || !scene->IsScriptRunning(kShowPauseCommand)) {
        menu_.SetActive(true);
        menu_.RefreshHighlight();
        pauseState_ = PauseState::Active;
      }
      pauseMenuMoving_ = true;  // this frame's key is the menu's once it is in
      break;
    case PauseState::Hiding:
      if (!scene || !scene->IsScriptRunning(kHidePauseCommand)) {
        if (!hideWithoutResume_) Resume();
        ShowPausePanel(false);
        pauseState_ = PauseState::None;
      }
      pauseMenuMoving_ = true;  // and the clip's once the menu is gone
      break;
    case PauseState::Active: {
      Pad* pad = GetActivePad();
      if (!pad) break;
      if (pad->IsPressed(PadButton::Back)) {
        PlaySoundEvent(SoundEvent::MenuSelect);
        HideMenu();
      } else if (pad->IsPressed(PadButton::Accept)) {
        if (pad->IsAcceptFromMouse() && !menu_.IsPointerOverSelection()) break;
        PlaySoundEvent(SoundEvent::MenuSelect);
        if (menu_.GetSelectedIndex() == 0) {
          HideMenu();
        } else {
          PlaySoundEvent(SoundEvent::BasicScore);
          if (MessageBoxW* box = GetMessageBox()) {
            // The box stands in the panel's place, over the dimmed clip.
            if (ScreenScene* scene = GetScreenScene(); scene && scene->GetScene())
              underBox_.Hide(scene->GetScene()->FindComponentAs<glScene::NodeGroup>(kVideoPauseGroup), kVideoPauseDim);
            box->ShowTwoButtons(TextById(kVideoQuitQuestion), kVideoQuitNo, kVideoQuitYes, &VideoScreen::OnQuitAnswer,
                                this);
          }
        }
        pad->ClearPressed(PadButton::Accept);
      }
      break;
    }
    case PauseState::None:
      break;
  }
}

void VideoScreen::OnQuitAnswer(void* context, int answer) {
  auto* screen = static_cast<VideoScreen*>(context);
  if (!screen) return;
  screen->underBox_.Restore();
  if (answer == 1) {
    screen->SetFadeDurations(kFadeSeconds, kQuitFadeOut);
    screen->quitting_ = true;
    screen->Playback().ResumeAllVideos();
    screen->LeaveFor(screen->back_);
  } else {
    screen->HideMenu();
    if (Pad* pad = screen->GetActivePad()) pad->ClearPressed(PadButton::Accept);
  }
}

void VideoScreen::Render() {
  SetDrawColour(kOpaqueWhite);
  SetBlendMode(kBlendAlpha);
  const bool wide = IsWideScreen();
  if (clip_) {
    if (wide)
      clip_->Draw(0.0f, 0.0f, kLayoutWidth, kLayoutHeight);
    else
      clip_->Draw(kLayout43Left, kNarrowVideoY, kLayout43Right - kLayout43Left, kNarrowVideoHeight);
  }
  SetDrawColour(kOpaqueWhite);
  if (!wide) {
    DrawTextured(letterbox_[0], 0.0f, 0.0f, kLayoutWidth, kLetterboxHeight);
    DrawTextured(letterbox_[1], 0.0f, kLetterboxBottomY, kLayoutWidth, kLayoutHeight - kLetterboxBottomY);
  }
  if (captionId_ != 0) {
    Font* font = Skinning().SkinFont(kCaptionFont);
    TextStyle caption = font ? TextStyle(font) : TextStyle();
    if (font) caption.size *= font->info.size;  // its own size
    caption.shadow = kCaptionShadowAlpha;       // a soft shadow keeps it clear of a bright clip
    DrawTextString(0.0f, kCaptionY, 0, kLayoutWidth, kCaptionHeight, TextById(captionId_).c_str(), caption,
                   kTextCentreX | kTextCentreY | kTextShadow);
  }
  // The info bar's pieces shade the clip down into the band the scene draws.
  if (infoBar_) {
    DrawTextured(infoBarTextures_[kSAUB], 0.0f, 829.0f, kLayoutWidth, 128.0f);
    DrawTextured(infoBarTextures_[kSA01], 1049.0f, 795.0f, 658.0f, 175.0f);
    DrawTextured(infoBarTextures_[kSA02], 0.0f, 795.0f, 1049.0f, 175.0f);
    DrawTextured(infoBarTextures_[kSAWB], 0.0f, 795.0f, kLayoutWidth, 80.0f);
  }
  Screen::Render();  // the band; the pause scene shows only while paused
  // The hint goes on the band, and away while the pause menu has the keys.
  if (infoBar_ && !paused_) {
    Font* font = Skinning().SkinFont(kInfoTextFont);
    TextStyle info = font ? TextStyle(font) : TextStyle();
    if (font) info.size *= font->info.size;
    info.colour = kInfoTextColour;
    DrawTextString(kInfoTextX, kInfoTextY, 0, kInfoTextWidth, kInfoTextHeight, TextById(kVideoInfoBarText).c_str(),
                   info, kTextCentreY);
  }
  DrawFadeQuad();
}

}  // namespace Frontend
