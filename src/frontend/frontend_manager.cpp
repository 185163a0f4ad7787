/*
 * Runs the frontend. It builds the world its screens share, pointing most services in it (all but
 * typed text and keyboard) back at itself. Each frame, Update handles held keys, the cursor, both
 * boxes, the shared skin's load and the screen list, and Render draws the background, screens,
 * boxes and cursor in that order. Skins, the game's layout and the game each sit on a heap level
 * they push and their unload pops, and the shared skin may load in timed pieces across frames.
 * While either box shows, videos, sounds, monitoring and screens stay paused. Init must run after
 * construction to register screens and make both boxes.
 */
#include "frontend/frontend_manager.h"

#include <cstdio>

#include "app/clock.h"
#include "app/heap_stack.h"
#include "app/pad.h"
#include "content/content_database.h"
#include "frontend/screen_scene.h"
#include "frontend/skin_loader.h"
#include "platform/system.h"
#include "render/cursor.h"
#include "render/renderer2d.h"
#include "render/screen_entity.h"
#include "scene/resource.h"
#include "scene/scene.h"

namespace Frontend {

namespace {

// SkinFont looks in the frontend skin before the shared one, so a font of this name in the
// frontend skin would be used instead.
constexpr const char* kTextFontName = "fonts/text.fnt";  // in the shared skin

// Fills the format with the cursor number and, for the alternate image only, its suffix; snprintf
// cuts a longer name to 63 characters.
std::string CursorTextureName(bool alternate) {
  char name[64];
  std::snprintf(name, sizeof name, kCursorTextureFormat, kCursorNumber, alternate ? kCursorAlternateSuffix : "");
  return name;
}

}  // namespace

// background_ reads world_.menuVideo after world_ was moved in, so world_ must be declared before
// background_: members initialise in declaration order.
FrontendManager::FrontendManager(FrontendWorld world) : world_(std::move(world)), background_(world_.menuVideo) {
  attractTick_ = world_.attractTick;
  controllerAbsentAtStart_ = world_.controllerAbsentAtStart;
  screenWorld_.screens = &screens_;
  screenWorld_.activePad = world_.activePad;
  // These callbacks capture this, so every copy of screenWorld_ handed to a screen relies on the
  // manager staying alive and in place.
  screenWorld_.restartMenuVideo = [this] { RestartMenuVideo(); };
  screenWorld_.playSound = [this](int event) { PlaySoundEvent(event); };
  screenWorld_.frameDelta = [this] { return FrameDelta(); };
  screenWorld_.profile = world_.profile;
  screenWorld_.content = world_.content;
  screenWorld_.services.menuVideo = this;
  screenWorld_.services.videos = this;
  screenWorld_.services.playback = this;
  screenWorld_.services.skins = this;
  screenWorld_.services.pointer = this;
  screenWorld_.services.messageBox = this;
  screenWorld_.services.microphones = this;
  screenWorld_.services.saving = this;
  screenWorld_.services.marks = this;
  screenWorld_.services.wiring = this;
  screenWorld_.services.typedText = world_.typedText;
  screenWorld_.services.keyboard = world_.keyboard;
  screenWorld_.textById = [this](int id) { return StringById(id); };
  screenWorld_.textByKey = [this](const char* key) { return StringByKey(key); };
  // The shared skin is fetched through SharedSkin(), which first finishes any shared load still in
  // progress, so a scene never gets a half-loaded skin.
  ScreenSceneSources sources;
  sources.frontendSkin = [this] { return frontendSkin_.get(); };
  sources.sharedSkin = [this] { return SharedSkin(); };
  sources.frameNumber = world_.frameNumber;
  sources.localise = world_.localise;
  screenWorld_.makeScene = MakeSkinScreenScenes(sources);
}

FrontendManager::~FrontendManager() { Shutdown(); }

float FrontendManager::FrameDelta() const { return world_.frameDelta ? world_.frameDelta() : 0.0f; }

// Init clears the screens and lets the registrar add its own. Without a registrar, no screens are
// added and Init returns false, but both boxes are still made.
bool FrontendManager::Init(const ScreenRegistrar& registrar) {
  screens_.Clear();
  ownedScreens_.clear();
  const bool registered = registrar ? registrar(screens_, screenWorld_, ownedScreens_) : false;
  screens_.CreateDeviceResourcesAll();

  MessageBoxWorld box;
  box.activePad = world_.activePad;
  box.text = world_.stringById;
  box.frameDelta = [this] { return FrameDelta(); };
  box.cursorSource = [this] { return cursor_.get(); };
  box.font = [this] { return GetTextFont(); };
  // The boxes get a copy of the screens' world with no scene maker, because they draw themselves.
  ScreenWorld boxWorld = screenWorld_;
  boxWorld.makeScene = nullptr;  // the boxes draw themselves
  messageBox_ = std::make_unique<MessageBoxW>("MessageBox", boxWorld, box);
  messageBox_->CreateDeviceResources();

  // Hooks that the given microphone world already fills are kept, and each empty one is filled
  // below from the in-game hooks.
  PadRemovedWorld check = world_.microphones;
  check.playing = [this] { return playing_; };
  if (!check.videoScreenCurrent)
    check.videoScreenCurrent = [this] { return isVideoScreen_ && isVideoScreen_(screens_.GetCurrentScreen()); };
  // The hooks act on the current screen only while it is an in-game screen.
  auto currentInGame = [this]() -> Screen* {
    // This is null unless an in-game hook exists and says the current screen is in-game, so every
    // hook below does nothing on other screens.
    Screen* current = screens_.GetCurrentScreen();
    return inGameHooks_.isInGame && inGameHooks_.isInGame(current) ? current : nullptr;
  };
  // A song plays on the in-game screen only: its set-up says whether it is the
  // attract replay and how many microphones it needs.
  auto currentSetup = [this, currentInGame]() -> const GameSetup* {
    Screen* game = currentInGame();
    return game && inGameHooks_.setup ? inGameHooks_.setup(game) : nullptr;
  };
  // Reports true only for a current in-game screen whose set-up has a nonzero attract field.
  check.attractGame = [currentSetup] {
    const GameSetup* setup = currentSetup();
    return setup && setup->attract != 0;
  };
  // With no in-game set-up, solo is assumed.
  check.gameMode = [currentSetup] {
    const GameSetup* setup = currentSetup();
    return setup ? setup->gameMode : GameMode::kSolo;
  };
  if (!check.inGameScreenCurrent) check.inGameScreenCurrent = [currentInGame] { return currentInGame() != nullptr; };
  if (!check.pauseGame)
    check.pauseGame = [this, currentInGame] {
      if (Screen* game = currentInGame(); game && inGameHooks_.pause) inGameHooks_.pause(game);
    };
  if (!check.quitSong)
    check.quitSong = [this, currentInGame] {
      if (Screen* game = currentInGame(); game && inGameHooks_.quit) inGameHooks_.quit(game);
    };
  if (!check.keyText) check.keyText = world_.stringByKey;
  // The pad-removed screen shares the message box's world and settings, so both read the same pad,
  // text and font.
  padRemoved_ = std::make_unique<PadRemovedScreen>(boxWorld, box, check);
  padRemoved_->CreateDeviceResources();
  return registered;
}

Font* FrontendManager::GetTextFont() const { return SkinFont(kTextFontName); }

// A screen the list refuses (negative index) is destroyed when this returns false. An accepted one
// gets its device resources and is owned until Shutdown or the next Init.
bool FrontendManager::AdoptScreen(std::unique_ptr<Screen> screen) {
  if (!screen || screens_.AddScreen(screen.get()) < 0) return false;
  screen->CreateDeviceResources();
  ownedScreens_.push_back(std::move(screen));
  return true;
}

// The boxes go first, then both skins with their heap levels, then the screens. The destructor
// also runs this.
void FrontendManager::Shutdown() {
  messageBox_.reset();
  padRemoved_.reset();
  UnloadSkin();
  UnloadSharedSkin();
  screens_.Clear();
  ownedScreens_.clear();
}

// --- Frame -------------------------------------------------------------------

void FrontendManager::Update() {
  // A frame run from inside a load during this update leaves everything as it
  // is, and its key press to a frame that takes input.
  if (updating_) {
    // Update was re-entered, for example by a load calling a frame. The key press is held back for
    // a later frame instead of being lost.
    if (Pad* pad = GetActivePad()) pad->HoldBackKeyPress();
    return;
  }
  updating_ = true;
  const float dt = FrameDelta();
  // A key pressed while no screen takes input (one leaving, one coming in)
  // waits for the screen that takes input next; a box up takes it itself. An
  // active screen that is busy keeps it waiting from its own update, which
  // alone knows whether its roll or wait ended in this frame (Screen::IsBusy).
  const bool boxTakesInput = (messageBox_ && messageBox_->IsShowing()) || (padRemoved_ && padRemoved_->IsShowing());
  // A key pressed while no box is up and no screen takes input is held back for the next screen
  // that takes input.
  Pad* pad = GetActivePad();
  if (pad && !boxTakesInput && !screens_.TakesInput()) pad->HoldBackKeyPress();
  // cursorRest_ counts seconds without movement and returns to 0 on any move. Once it reaches
  // kCursorRestSeconds during play, IsCursorResting hides the cursor.
  if (loadedSkin_ && cursor_) {
    ApplyCursorLayout();  // a display reset may have changed the projection
    cursor_->Update();
    cursorRest_ = cursor_->HasMoved() ? 0.0f : cursorRest_ + dt;
  }
  // This applies when the current screen is itself a message box. One with no buttons blocks every
  // pad button except kButtonsLiveUnderSilentBox; one with buttons blocks none (mask 0).
  if (auto* box = dynamic_cast<MessageBoxW*>(screens_.GetCurrentScreen())) {
    if (world_.blockPadButtons) world_.blockPadButtons(box->GetButtonCount() == 0 ? ~kButtonsLiveUnderSilentBox : 0u);
  }
  if (messageBox_ && messageBox_->IsShowing()) messageBox_->HandleInput();
  // The pad check runs every frame, whether or not its box is showing, so it can bring the box up.
  if (padRemoved_) padRemoved_->Check(dt);
  // The box's key was the box's: a screen busy in this frame does not keep
  // it for later (the answer pressed again).
  if (pad && boxTakesInput) pad->ClearPressed(~0u);
  // While a screen needing skins is current or pending, or a box is up, the load finishes at once.
  // Otherwise it steps within a time budget, but only after Render has shown one frame since the
  // load began.
  if (sharedLoad_) {
    // A frame with the first logo on screen comes before any piece of it.
    if (!ScreensDrawWithoutSkins()) {
      FinishSharedSkinLoad();
    } else if (frameSinceSharedLoad_) {
      ContinueSharedSkinLoad(sharedSkinSecondsPerFrame_);
    }
  }
  // Checked again because a box may have opened or closed during this frame's input.
  const bool boxUp = (messageBox_ && messageBox_->IsShowing()) || (padRemoved_ && padRemoved_->IsShowing());
  if (boxUp) {
    // A box that came up in this frame reads input from the next.
    if (pad && !boxTakesInput) pad->HoldBackKeyPress();
    // While a box is up, screens and the attract tick are not updated; the pause is applied only
    // once.
    if (!pausedByBox_) PauseForBox();
  } else {
    if (pausedByBox_) ResumeAfterBox();
    screens_.Update(dt);
    if (attractTick_) attractTick_(dt);
    const Screen* current = screens_.GetCurrentScreen();
    // Each change of current screen is reported once with the new name. A change to no screen
    // updates lastCurrent_ without a report.
    if (current != lastCurrent_) {
      lastCurrent_ = current;
      if (current && world_.screenChanged) world_.screenChanged(current->GetName());
    }
  }
  updating_ = false;
}

// Parking runs before anything draws. The background draws only with a skin loaded, and is told
// whether the current screen covers it.
void FrontendManager::Render() {
  Screen* current = screens_.GetCurrentScreen();
  const bool covered = current && current->CoversScreen();
  ScreenScene* screenScene = current ? current->GetScreenScene() : nullptr;
  const MenuTextureParking::SkinScene skins[] = {
      {frontendSkin_.get(), loadedSkin_ ? loadedSkin_->root.c_str() : nullptr}, {sharedSkin_.get(), kSharedSkinFolder}};
  parking_.Frame(covered, current, skins, screenScene ? screenScene->GetScene() : nullptr, cursorImages_);
  if (loadedSkin_) background_.Draw(FrameDelta(), covered);
  screens_.Render();
  // Set only after the screens have drawn, so the next Update may start stepping a shared load
  // begun before this frame.
  frameSinceSharedLoad_ = true;
  if (messageBox_) messageBox_->Render();
  if (padRemoved_) padRemoved_->Render();
  // The cursor is drawn last so it stays on top; it is skipped while resting.
  if (loadedSkin_ && cursor_ && !IsCursorResting()) cursor_->Draw();
}

// Without a cursor, this returns false and leaves x and y untouched.
bool FrontendManager::GetPointer(float* x, float* y) const {
  if (!cursor_) return false;
  *x = cursor_->GetX();
  *y = cursor_->GetY();
  return true;
}

// The cursor rests only while playing and with no box up, so it reappears whenever a box shows.
bool FrontendManager::IsCursorResting() const {
  const bool boxUp = (messageBox_ && messageBox_->IsShowing()) || (padRemoved_ && padRemoved_->IsShowing());
  return playing_ && !boxUp && cursorRest_ >= kCursorRestSeconds;
}

// This uses the same flag as the boxes' pause, so a pause already in force is not applied twice.
void FrontendManager::Pause() {
  if (!pausedByBox_) PauseForBox();
}

void FrontendManager::Resume() {
  if (pausedByBox_) ResumeAfterBox();
}

void FrontendManager::PauseForBox() {
  if (world_.pauseVideos) world_.pauseVideos();
  if (world_.sounds) world_.sounds->PauseAll();
  // Records whether monitoring was muted before the pause, so ResumeAfterBox unmutes only what
  // PauseForBox muted.
  monitoringWasMuted_ = world_.monitoringMuted && world_.monitoringMuted();
  if (!monitoringWasMuted_ && world_.muteMonitoring) world_.muteMonitoring();
  screens_.PauseAll();
  pausedByBox_ = true;
}

void FrontendManager::ResumeAfterBox() {
  if (world_.resumeVideos) world_.resumeVideos();
  if (world_.sounds) world_.sounds->ResumeAll();
  if (!monitoringWasMuted_ && world_.unmuteMonitoring) world_.unmuteMonitoring();
  screens_.ResumeAll();
  pausedByBox_ = false;
}

// --- Skins -------------------------------------------------------------------

void FrontendManager::LoadSharedSkin() {
  // Loads the whole shared skin within this one call.
  BeginSharedSkinLoad();
  FinishSharedSkinLoad();
}

void FrontendManager::BeginSharedSkinLoad() {
  // Unloading first pops any earlier shared level, so the new level starts from there.
  UnloadSharedSkin();
  // Everything the load allocates goes on this level, also between its pieces:
  // only screens that make nothing of their own show meanwhile, and any other
  // level is pushed after the load is finished.
  sharedSkinLevel_ = PushHeap();
  // The load fills loadingShared_, which replaces sharedSkin_ only once finished, so readers never
  // see a partial scene.
  loadingShared_ = std::make_unique<glScene::Scene>();
  sharedLoad_ = std::make_unique<SkinFolderLoad>(loadingShared_.get(), kSharedSkinFolder);
  frameSinceSharedLoad_ = false;
}

// It is const so const lookups such as SharedSkin can complete a pending load; the members it
// changes must therefore be mutable.
void FrontendManager::FinishSharedSkinLoad() const {
  if (!sharedLoad_) return;
  sharedLoad_->Finish();
  sharedLoad_.reset();
  sharedSkin_ = std::move(loadingShared_);
}

// Steps until Step reports done or the budget is spent. The clock is checked after each step, so
// at least one step runs and the last may overrun; 0.004 seconds gives a 4000 microsecond budget.
void FrontendManager::ContinueSharedSkinLoad(double seconds) {
  const uint32_t start = GetMicroseconds();
  const double budgetUs = seconds * 1e6;
  while (sharedLoad_ && !sharedLoad_->Step()) {
    if (MicrosecondsBetween(start, GetMicroseconds()) >= budgetUs) return;
  }
  FinishSharedSkinLoad();
}

// A box up forces false, so its skin parts finish loading. With no current or pending screen, the
// result is true.
bool FrontendManager::ScreensDrawWithoutSkins() const {
  const Screen* current = screens_.GetCurrentScreen();
  const Screen* pending = screens_.GetPendingScreen();
  const bool messageUp = (messageBox_ && messageBox_->IsShowing()) || (padRemoved_ && padRemoved_->IsShowing());
  if (messageUp) return false;
  return (!current || current->DrawsWithoutSkins()) && (!pending || pending->DrawsWithoutSkins());
}

glScene::Scene* FrontendManager::SharedSkin() const {
  FinishSharedSkinLoad();
  return sharedSkin_.get();
}

// Parking forgets the scene before it is freed, so it keeps no pointer into it. PopHeaps then
// drops everything allocated on the shared level.
void FrontendManager::UnloadSharedSkin() {
  sharedLoad_.reset();
  loadingShared_.reset();
  if (!sharedSkin_ && sharedSkinLevel_ == 0) return;
  if (sharedSkin_) parking_.Forget(sharedSkin_.get());
  sharedSkin_.reset();  // its textures go with it
  if (sharedSkinLevel_ > 0) PopHeaps(sharedSkinLevel_);
  sharedSkinLevel_ = 0;
}

// Only records the choice; LoadSkin does the work. An unknown id or missing content leaves null,
// and LoadSkin then does nothing.
void FrontendManager::SelectSkin(const std::string& id) {
  requestedSkin_ = world_.content ? world_.content->FindSkin(id) : nullptr;
}

// Does nothing when no skin is requested or the requested one is already loaded.
void FrontendManager::LoadSkin() {
  if (!requestedSkin_ || requestedSkin_ == loadedSkin_) return;
  // Finishing the shared load first keeps its allocations on its own level, beneath the skin's
  // level pushed below.
  FinishSharedSkinLoad();  // before this skin's heap level
  if (loadedSkin_) UnloadSkin();
  // The busy icon is shown, and later hidden, only if it was not already showing, so an icon shown
  // by someone else stays up.
  const bool showedIcon = !(world_.busyIconShown && world_.busyIconShown());
  if (showedIcon && world_.showBusyIcon) world_.showBusyIcon();
  frontendSkinLevel_ = PushHeap();
  auto scene = std::make_unique<glScene::Scene>();
  LoadSkinFolder(scene.get(), requestedSkin_->root);
  frontendSkin_ = std::move(scene);
  CreateCursor();
  LoadMenuBackgrounds();
  SetMenuVideoFromSkin();
  // The group's load result gates LoadSoundEvents, so a failed group makes no events.
  if (world_.sounds) soundGroupLoaded_ = world_.sounds->LoadGroup(SoundGroupOfSkinFolder(requestedSkin_->root.c_str()));
  LoadSoundEvents();
  if (showedIcon && world_.hideBusyIcon) world_.hideBusyIcon();
  background_.SetEnabled(true);
  loadedSkin_ = requestedSkin_;
}

// Undoes LoadSkin. The cursor, tiles, sounds and parking all drop their references before the
// scene is freed and its heap level popped.
void FrontendManager::UnloadSkin() {
  if (!loadedSkin_) return;
  background_.SetEnabled(false);
  cursor_.reset();
  cursorImages_[0] = cursorImages_[1] = nullptr;
  background_.ClearTiles();
  if (world_.sounds && soundGroupLoaded_) world_.sounds->UnloadGroup();
  soundGroupLoaded_ = false;
  ReleaseSoundEvents();
  parking_.Forget(frontendSkin_.get());
  frontendSkin_.reset();
  if (frontendSkinLevel_ > 0) PopHeaps(frontendSkinLevel_);
  frontendSkinLevel_ = 0;
  loadedSkin_ = nullptr;
}

// Pairs with EndGame. The layout is reset before reading, so nothing from an earlier game remains.
void FrontendManager::BeginGame() {
  FinishSharedSkinLoad();  // before the game's heap level
  gameLevel_ = PushHeap();
  skinLayout_ = SkinLayout();
  LoadSkinLayout(skinLayout_, GetSkinLayoutPath());
}

// An empty game skin id (or no content) falls back to kDefaultGameSkinFolder, giving that folder,
// "/", then kGameSkinLayoutScript.
std::string FrontendManager::GetSkinLayoutPath() const {
  const std::string folder = world_.content ? world_.content->GetGameSkinId() : std::string();
  return (folder.empty() ? std::string(kDefaultGameSkinFolder) : folder) + "/" + kGameSkinLayoutScript;
}

// Parks the menu's textures before a song's video. The cursor images are always kept; the
// background tiles are kept only when the video will not cover the screen.
void FrontendManager::ParkMenuPictures(bool videoCovers) {
  Screen* current = screens_.GetCurrentScreen();
  ScreenScene* screenScene = current ? current->GetScreenScene() : nullptr;
  const MenuTextureParking::SkinScene skins[] = {
      {frontendSkin_.get(), loadedSkin_ ? loadedSkin_->root.c_str() : nullptr}, {sharedSkin_.get(), kSharedSkinFolder}};
  // The background's tiles show until the video covers them: beside a
  // letterboxed video for the whole song. A video that covers the screen does
  // so from its first frame, and its buffers are made while the tiles would
  // still be on the device (8 MB for 720p), so those go now.
  std::vector<const TextureHandle*> kept(std::begin(cursorImages_), std::end(cursorImages_));
  if (!videoCovers)
    for (int i = 0; i < MenuBackground::kTileCount; ++i) kept.push_back(background_.GetTile(i));
  parking_.ParkBeforeCover(current, skins, screenScene ? screenScene->GetScene() : nullptr, kept);
  // The small pictures freed leave holes in the heap that stayed resident
  // through the song (about 2 MB): given back before the video makes its own.
  platform::GiveBackFreeHeap();
}

// Pops only a level BeginGame pushed, then clears it so a second call does nothing.
void FrontendManager::EndGame() {
  if (gameLevel_ > 0) PopHeaps(gameLevel_);
  gameLevel_ = 0;
}

// The frontend skin is searched before the shared one, so a texture in both comes from the
// frontend skin.
TextureHandle* FrontendManager::FindSkinTexture(const std::string& name) const {
  for (const glScene::Scene* scene : {frontendSkin_.get(), SharedSkin()}) {
    if (!scene) continue;
    if (auto* texture = scene->FindComponentAs<glScene::Texture>(name)) return texture->GetHandle();
  }
  return nullptr;
}

// File numbers start at 1 and slots at 0: slot 0 reads prefix + "1.tex". A missing file leaves
// that slot null.
void FrontendManager::LoadMenuBackgrounds() {
  for (int i = 1; i <= MenuBackground::kTileCount; ++i)
    background_.SetTile(i - 1, FindSkinTexture(kMenuBackgroundPrefix + std::to_string(i) + ".tex"));
}

// A skin without an alternate image uses the normal one for both states. The cursor's size comes
// from the normal texture.
void FrontendManager::CreateCursor() {
  TextureHandle* normal = FindSkinTexture(CursorTextureName(false));
  TextureHandle* alternate = FindSkinTexture(CursorTextureName(true));
  if (!alternate) alternate = normal;
  cursorImages_[0] = normal;
  cursorImages_[1] = alternate;
  const float width = static_cast<float>(GetTextureWidth(normal));
  const float height = static_cast<float>(GetTextureHeight(normal));
  cursor_ = std::make_unique<Cursor>(std::make_unique<TextureRenderer>(normal),
                                     std::make_unique<TextureRenderer>(alternate), width, height);
  // The layout is applied before the forced update, so the first position already uses the current
  // scale and offset.
  ApplyCursorLayout();
  cursor_->ForceUpdate();
}

void FrontendManager::ApplyCursorLayout() {
  if (!cursor_) return;
  const CursorLayout layout = GetCursorLayout();
  cursor_->SetScale(layout.width, layout.height);
  cursor_->SetOffsetX(layout.xOffset);
}

void FrontendManager::SetMenuVideoFromSkin() {
  if (requestedSkin_) background_.SetVideo(requestedSkin_->root + "/menu.vid");
}

void FrontendManager::SetMenuVideoFile(const std::string& file) { background_.SetVideo(file); }

// Setting the skin's video again replaces any file chosen through SetMenuVideoFile.
void FrontendManager::RestartMenuVideo() {
  background_.Restart();
  SetMenuVideoFromSkin();
}

// --- Sound events ------------------------------------------------------------

void FrontendManager::LoadSoundEvents() {
  // Event i is made under kSoundEventNames[i], but only once the skin's sound group has loaded.
  if (!world_.sounds || !soundGroupLoaded_) return;
  for (int i = 0; i < kSoundEventCount; ++i) world_.sounds->CreateEvent(i, kSoundEventNames[static_cast<size_t>(i)]);
}

void FrontendManager::ReleaseSoundEvents() {
  if (!world_.sounds) return;
  // Only existing events are destroyed, so this also works after a partial or failed load.
  for (int i = 0; i < kSoundEventCount; ++i)
    if (world_.sounds->HasEvent(i)) world_.sounds->DestroyEvent(i);
}

// An index out of range, or one whose event does not exist, is ignored without a sound.
void FrontendManager::PlaySoundEvent(int index) {
  if (index < 0 || index >= kSoundEventCount || !world_.sounds || !world_.sounds->HasEvent(index)) return;
  world_.sounds->Play(index);
}

bool FrontendManager::HasSoundEvent(int index) const {
  return world_.sounds && index >= 0 && index < kSoundEventCount && world_.sounds->HasEvent(index);
}

// --- Other services ----------------------------------------------------------

void FrontendManager::ShowCursor(bool on) {
  // Hiding also resets to the normal image, so the cursor reappears in its normal look.
  if (!cursor_) return;
  if (!on) cursor_->SetAlternate(false);
  cursor_->SetHidden(!on);
}

void FrontendManager::MuteAllVideos() {
  if (world_.muteVideos) world_.muteVideos();
}

// Without the hook, this reports 0 microphones.
int FrontendManager::CountConnectedMicrophones() const {
  return world_.microphones.connectedMicrophones ? world_.microphones.connectedMicrophones() : 0;
}

bool FrontendManager::IsMicrophoneConnected(int index) const {
  return world_.microphones.microphoneConnected && world_.microphones.microphoneConnected(index);
}

void FrontendManager::SetPadRemovedCheckEnabled(bool on) {
  if (padRemoved_) padRemoved_->SetCheckEnabled(on);
}

void FrontendManager::SetAttractTimerEnabled(bool on) {
  if (attractTimerHook_) attractTimerHook_(on);
}

::Font* FrontendManager::SkinFont(const char* name) const {
  // Returns the first built font found; an unbuilt font in the frontend skin falls through to the
  // shared skin.
  for (glScene::Scene* skin : {frontendSkin_.get(), SharedSkin()}) {
    if (!skin) continue;
    if (auto* font = skin->FindComponentAs<glScene::Font>(name))
      if (font->IsBuilt()) return font->GetChain();
  }
  return nullptr;
}

// Without a lookup, the id itself is returned as text; for example, 97 becomes "97".
std::string FrontendManager::StringById(int id) const {
  return world_.stringById ? world_.stringById(id) : std::to_string(id);
}

// A null key gives an empty string; without a lookup, the key is returned as it stands.
std::string FrontendManager::StringByKey(const char* key) const {
  if (!key) return std::string();
  return world_.stringByKey ? world_.stringByKey(key) : std::string(key);
}

// --- Saving --------------------------------------------------------------------

void FrontendManager::AskToSaveChanges() {
  // Asks only when the saving hook exists and returns true. The labels are passed as yes then no,
  // so answer 0 is yes.
  if (!messageBox_ || !world_.savingEnabled || !world_.savingEnabled()) return;
  const std::string text = world_.stringById ? world_.stringById(kSavePromptTextId) : std::string();
  messageBox_->ShowTwoButtons(text, kSavePromptYesId, kSavePromptNoId, &FrontendManager::SaveSettingsOnExit, this);
}

void FrontendManager::SaveSettingsOnExit(void* context, int button) {
  auto* manager = static_cast<FrontendManager*>(context);
  if (!manager) return;
  const FrontendWorld& world = manager->world_;
  if (button == 0) {
    // Each part is saved even when another fails, and a failure is said, on
    // stdout and to the player.
    const bool profile = !world.saveProfile || world.saveProfile();
    if (!profile) std::printf("The profile could not be saved\n");
    const bool settings = manager->SaveOtherSettings();
    manager->ShowSaveFailure(profile, settings);
  }
  // Input is paused after either answer, so the key that answered does not carry into the screen
  // below.
  if (world.suppressInput) world.suppressInput(kInputPauseAfterSavePrompt);
}

// Each save is tried even when an earlier one failed, and each failure clears the result.
bool FrontendManager::SaveOtherSettings() const {
  bool written = true;
  if (world_.saveDisplaySettings && !world_.saveDisplaySettings()) {
    std::printf("The display settings could not be saved\n");
    written = false;
  }
  if (world_.saveMicrophoneChoice && !world_.saveMicrophoneChoice()) {
    std::printf("The microphone choice could not be saved\n");
    written = false;
  }
  return written;
}

// A failed profile shows kSaveFailedKey whatever the settings did. Only a failure of the settings
// alone shows kSettingsFailedKey.
void FrontendManager::ShowSaveFailure(bool profileWritten, bool settingsWritten) {
  if (!messageBox_ || (profileWritten && settingsWritten)) return;
  // Shown from inside the save prompt's answer too: the box shows again at once.
  messageBox_->ShowOneButton(StringByKey(profileWritten ? kSettingsFailedKey : kSaveFailedKey), kSaveFailedOkId,
                             nullptr, nullptr);
}

}  // namespace Frontend
