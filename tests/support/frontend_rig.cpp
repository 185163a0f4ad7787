/*
 * Builds a test harness around the frontend: a 1280 x 720 fake render device, fake input and
 * movies, the content database, saves in a temporary folder, a sound system on a fake event
 * backend, and a video system whose wait prompt is answered through the real input path. The
 * constructor wires these into a FrontendWorld, registers the screens and loads the skins, and the
 * destructor unhooks the process-wide state again. Frame is the one step everything else repeats:
 * input, videos, manager update, sounds, then drawing, after which the current screen's name joins
 * the trace. The helpers press keys, answer boxes, wait for screens and fill the shared game
 * record before a screen is entered.
 */
#include "support/frontend_rig.h"

#include <chrono>
#include <thread>

#include "app/game_rand.h"
#include "app/input.h"
#include "app/pad.h"
#include "app/shell.h"
#include "content/content_database.h"
#include "content/player_profile.h"
#include "data/input_source.h"
#include "data/save_file.h"
#include "data/strings.h"
#include "frontend/frontend_manager.h"
#include "frontend/frontend_sounds.h"
#include "frontend/game/lyrvan_game_screen.h"
#include "frontend/message_box.h"
#include "frontend/on_screen_keyboard.h"
#include "frontend/pad_removed_screen.h"
#include "frontend/registry/screen_registry.h"
#include "frontend/screen_manager.h"
#include "frontend/song_play.h"
#include "frontend/sound_events.h"
#include "platform/fake/fake_event_backend.h"
#include "platform/fake/fake_input.h"
#include "platform/fake/fake_movie.h"
#include "platform/fake/fake_render.h"
#include "render/font.h"
#include "render/renderer2d.h"
#include "render/video_fixed_func.h"
#include "render/video_wait_prompt.h"
#include "scene/component.h"
#include "scene/scene.h"
#include "sound/sound_manager.h"
#include "sound/sound_system.h"
#include "support/temp_dir.h"

namespace testing_support {

namespace {

// The backend the rig's sound system drives; owned by the sound system.
platform::fake::FakeEventBackend*& RigBackend() {
  // Replaced by each backend the factory below makes and cleared by the destructor, so Sounds
  // reads the latest backend's log or nothing.
  static platform::fake::FakeEventBackend* backend = nullptr;
  return backend;
}

// Used for both the fake back buffer and the mouse client area, so pointer coordinates and drawn
// pixels share one scale.
constexpr int kScreenWidth = 1280, kScreenHeight = 720;  // pixels

// The rig's manager, for the profile's skin sink (a plain function).
Frontend::FrontendManager*& RigManager() {
  // Null outside a rig's lifetime, so a skin change then reaches no manager.
  static Frontend::FrontendManager* manager = nullptr;
  return manager;
}

// Installed as the profile's skin sink: selects the skin, then loads it, on the live rig manager
// only.
void SelectAndLoadSkin(const std::string& id) {
  if (Frontend::FrontendManager* manager = RigManager()) {
    manager->SelectSkin(id);
    manager->LoadSkin();
  }
}

}  // namespace

// The delegating constructors fill in the defaults: the program's late registrars and an empty
// Backends, whose null device and movies mean the rig's own fakes.
FrontendRig::FrontendRig(const std::string& gameFolder) : FrontendRig(gameFolder, Frontend::GetLateRegistrars()) {}

FrontendRig::FrontendRig(const std::string& gameFolder, std::vector<Frontend::LateRegistrar> late)
    : FrontendRig(gameFolder, std::move(late), Backends()) {}

FrontendRig::FrontendRig(const std::string& gameFolder, const Backends& backends)
    : FrontendRig(gameFolder, Frontend::GetLateRegistrars(), backends) {}

FrontendRig::FrontendRig(const std::string& gameFolder, std::vector<Frontend::LateRegistrar> late,
                         const Backends& backends)
    : saveFolder_(std::make_unique<TempDir>()),
      device_(std::make_unique<platform::fake::FakeRenderDevice>(kScreenWidth, kScreenHeight)),
      input_(std::make_unique<platform::fake::FakeInputDevices>()),
      movies_(std::make_unique<platform::fake::FakeMovieLibrary>()),
      content_(std::make_unique<ContentDatabase>()),
      soundLog_(std::make_unique<Frontend::ManagerFrontendSounds>(GetSoundManager())),
      keyboard_(std::make_unique<Frontend::OnScreenKeyboard>(&GetTypedText())) {
  // A device given by the caller is drawn on instead of the rig's fake one; such a device then
  // gets cleared at each frame's start, as the game does.
  platform::RenderDevice* drawOn = backends.device ? backends.device : device_.get();
  clearsFrames_ = backends.device != nullptr;
  SetRenderDevice(drawOn);
  SetScreenSize(kScreenWidth, kScreenHeight);
  SetMaxTextureSize(4096, 4096);
  InitRenderResources();
  CreateDefaultFont();  // as the game's start-up: texts without a font of their own draw in it
  jynDisk::InitFileSystemAt(gameFolder);
  // The factory records each backend it makes in RigBackend, so the rig can read its log though
  // the sound system owns it.
  JynSound::SetEventBackendFactory([] {
    auto backend = std::make_unique<platform::fake::FakeEventBackend>();
    backend->logPolls = false;  // Sounds reads the starts; a frame's polls would only grow the log
    RigBackend() = backend.get();
    return backend;
  });
  GetSoundManager().Init();
  InitStrings();
  LoadButtonFont();
  content_->Load();
  SetContentDatabase(content_.get());
  // The save system gets the temporary folder with a trailing slash; the folder lives as long as
  // the rig.
  InitSaveSystemInFolder(saveFolder_->path() + "/");
  PlayerProfile::Get().Reset();
  // A fixed seed makes random choices repeat from run to run.
  GameSeed(kRandomSeed);
  // Starts with no input suppression, so keys in the first frames are read.
  SetInputSuppressionTimer(0.0f);
  input_->mouse.clientWidth = kScreenWidth;
  input_->mouse.clientHeight = kScreenHeight;
  InitInputAndPad(*input_);

  // Each skin's menu movie is registered so the menu background finds its file.
  for (const Skin& skin : content_->GetFrontendSkins()) movies_->AddFile(skin.root + "/menu.vid");
  // Every song's movie is there, as on the disc; a test removes one to see a
  // missing file.
  for (int i = 0; i < content_->GetSongCount(); ++i)
    if (const Song* song = content_->GetSong(i); song && song->av) movies_->AddFile(song->av->video_filename);
  // The team game's winning video.
  movies_->AddFile("songs/Team/WIN.vid");
  VideoHooks videoHooks;
  // A movie the video system waits for: the prompt is drawn as in the game,
  // and Start goes down on the chosen prompt frame, through the real input.
  constexpr int kPromptFramesBeforeStart = 3;
  videoHooks.drawWaitPrompt = DrawVideoWaitPrompt;
  videoHooks.frameTick = [this] { ++videoWaitFrames_; };
  videoHooks.startPressed = [this] {
    // By default Start is pressed once three prompt frames have ticked: frameTick counts 1, 2, 3,
    // and the call after the third sees 3 >= 3. A test's videoWaitHook_ gets the count and decides
    // instead; either way the count restarts at 0 on a start.
    const bool start = videoWaitHook_ ? videoWaitHook_(videoWaitFrames_) : videoWaitFrames_ >= kPromptFramesBeforeStart;
    if (start) videoWaitFrames_ = 0;
    // Two input updates: the first releases every key, the second holds Escape only when starting;
    // the answer is whether the first connected pad then reads Start as pressed.
    input_->SetKeys({});
    UpdateInputs(frameSeconds_);  // a key held from before goes up first
    if (start) input_->SetKeys({platform::InputKey::Escape});
    UpdateInputs(frameSeconds_);
    const Pad* pad = GetPad(FindConnectedPad(0));
    return pad && pad->IsPressed(PadButton::Start);
  };
  // Caller movies come with no fileExists hook; the rig's own library gets one that asks that
  // library, so a test's removed file reads as missing.
  if (backends.movies) {
    SetVideoSystem(std::make_unique<VideoSystemFixedFunc>(backends.movies, drawOn, "", videoHooks));
  } else {
    platform::fake::FakeMovieLibrary* movies = movies_.get();
    videoHooks.fileExists = [movies](const std::string& path) { return movies->Exists(path); };
    SetVideoSystem(std::make_unique<VideoSystemFixedFunc>(movies_->Factory(), drawOn, "", videoHooks));
  }
  GetVideoSystem()->Init();

  Frontend::FrontendWorld world;
  world.activePad = [] { return GetPad(-1); };
  world.blockPadButtons = SetBlockedButtonsAllPads;
  world.sounds = soundLog_.get();
  // Without a video system the menu background gets no video and the release does nothing.
  world.menuVideo.open = [](const std::string& file) -> Video* {
    VideoSystem* videos = GetVideoSystem();
    return videos ? videos->CreateVideo(file.c_str(), Frontend::MenuBackground::kVideoOpenFlags) : nullptr;
  };
  world.menuVideo.release = [](Video* video) {
    if (VideoSystem* videos = GetVideoSystem()) videos->DestroyVideo(video);
  };
  world.openVideo = [](const std::string& file, uint32_t flags, uint32_t soundTrack, VideoDrawnArea drawn) -> Video* {
    VideoSystem* videos = GetVideoSystem();
    return videos ? videos->CreateVideoWithSoundTrack(file.c_str(), flags, soundTrack, drawn) : nullptr;
  };
  world.closeVideo = [](Video* video) {
    if (VideoSystem* videos = GetVideoSystem()) videos->DestroyVideo(video);
  };
  world.pauseVideos = VideoSystem::PauseAll;
  world.resumeVideos = VideoSystem::ResumeAll;
  world.muteVideos = VideoSystem::MuteAll;
  world.content = content_.get();
  world.profile = &PlayerProfile::Get();
  world.typedText = &GetTypedText();
  world.keyboard = keyboard_.get();
  world.frameDelta = [this] { return frameSeconds_; };
  // An unknown id reads as "", an unknown key as the key itself.
  world.stringById = [](int id) -> std::string {
    const char* text = GetString(static_cast<uint32_t>(id));
    return text ? text : "";
  };
  world.stringByKey = [](const char* key) -> std::string {
    const char* text = GetString(GetStringId(key));
    return text ? text : key;
  };
  // A part without a writer has nothing to write.
  world.saveDisplaySettings = [this] { return !saveDisplaySettings_ || saveDisplaySettings_(); };
  world.saveMicrophoneChoice = [this] { return !saveMicrophoneChoice_ || saveMicrophoneChoice_(); };
  // Counts the two flags, 0 to 2; the index below is masked with 1, so 2 reads microphone 0 and 3
  // reads microphone 1.
  world.microphones.connectedMicrophones = [this] { return int(microphones_[0]) + int(microphones_[1]); };
  world.microphones.microphoneConnected = [this](int index) { return microphones_[index & 1]; };
  // Saving and input suppression both stay off until EnableSavePrompt is called.
  world.savingEnabled = [this] { return savePrompt_ && PlayerProfile::Get().IsSavingEnabled(); };
  world.suppressInput = [this](float seconds) {
    if (savePrompt_) SetInputSuppressionTimer(seconds);
  };
  world.holdInput = SetInputHoldTimer;
  // Every request is counted; the result starts as a write failure so a callback that never runs
  // counts as a failed save, and only kSaveResultOk adds to savesWritten_.
  world.saveProfile = [this] {
    ++saveRequests_;
    int result = kSaveResultWriteFailed;
    SaveProfile([](void* context, int code, int) { *static_cast<int*>(context) = code; }, &result);
    if (result == kSaveResultOk) ++savesWritten_;
    return result == kSaveResultOk;
  };
  // A box's countdown is shared by every box of the process: a fresh one.
  Frontend::MessageBoxW::ResetSharedState();
  manager_ = std::make_unique<Frontend::FrontendManager>(world);
  play_ = std::make_shared<Frontend::SongPlay>();
  late_ = std::move(late);
  // late_ is stored before Init because the registering lambda reads it through this.
  manager_->Init([this](Frontend::ScreenManager& manager, const Frontend::ScreenWorld& screenWorld,
                        std::vector<std::unique_ptr<Frontend::Screen>>& owned) {
    return Frontend::RegisterScreens(manager, screenWorld, Frontend::GetBuiltScreenClasses(), owned, late_);
  });
  // The manager is published and the sink installed before ApplySkin, so the profile's skin
  // reaches this manager through SelectAndLoadSkin.
  manager_->LoadSharedSkin();
  RigManager() = manager_.get();
  PlayerProfile::SetSkinSink(SelectAndLoadSkin);
  // Loaded from the start, as if the memory card had been left.
  PlayerProfile::Get().ApplySkin();
}

// The skin sink and manager pointer are cleared before the manager is destroyed, so no skin change
// reaches a freed manager; the render device is unset only after the default font and white
// texture are released.
FrontendRig::~FrontendRig() {
  PlayerProfile::SetSkinSink(nullptr);
  RigManager() = nullptr;
  manager_.reset();
  soundLog_.reset();
  GetSoundManager().Shutdown();
  JynSound::SetEventBackendFactory(nullptr);
  RigBackend() = nullptr;
  SetVideoSystem(nullptr);
  ShutdownInput();
  SetSaveStatusCallback(nullptr, nullptr);
  ShutdownSaveSystem();
  PlayerProfile::Get().SetSavingEnabled(false);
  SetContentDatabase(nullptr);
  ShutdownStrings();
  jynDisk::ShutdownFileSystem();
  ReleaseDefaultFont();
  ReleaseWhiteTexture();
  SetRenderDevice(nullptr);
}

void FrontendRig::TypeText(const std::string& utf8) {
  // As the window's text input: the last character, its flag, and the queue
  // while the on-screen keyboard is open.
  TypedText& typed = GetTypedText();
  if (utf8.empty()) return;
  // Steps back over UTF-8 continuation bytes (10xxxxxx) to the last character's first byte: for
  // "aé", bytes 61 C3 A9, it moves from 2 to 1 and takes "é". The whole string goes to the queue
  // only while it is open.
  size_t last = utf8.size() - 1;
  while (last > 0 && (static_cast<unsigned char>(utf8[last]) & 0xC0) == 0x80) --last;
  typed.lastCharacter = utf8.substr(last);
  typed.characterTyped = true;
  if (typed.queueOpen) typed.queue += utf8;
}

void FrontendRig::TypeBackspace() { GetTypedText().erasePressed = true; }

// An empty writer counts as a successful write in the world's save hooks.
void FrontendRig::EnableSavePrompt(std::function<bool()> saveDisplaySettings,
                                   std::function<bool()> saveMicrophoneChoice) {
  savePrompt_ = true;
  PlayerProfile::Get().SetSavingEnabled(true);
  saveDisplaySettings_ = std::move(saveDisplaySettings);
  saveMicrophoneChoice_ = std::move(saveMicrophoneChoice);
}

const std::string& FrontendRig::SaveFolder() const { return saveFolder_->path(); }

// Looks at trace entries from index from on; a from past the end finds nothing.
bool FrontendRig::Visited(const std::string& name, size_t from) const {
  for (size_t i = from; i < trace_.size(); ++i)
    if (trace_[i] == name) return true;
  return false;
}

std::string FrontendRig::CurrentScreen() const {
  const Frontend::Screen* current = manager_->GetScreenManager().GetCurrentScreen();
  return current ? current->GetName() : "";
}

// Order of one frame: keys held for this frame, input read with the frame's seconds, videos
// serviced, frontend and sounds updated, then the scene drawn.
void FrontendRig::Frame(std::initializer_list<platform::InputKey> keys) {
  input_->SetKeys(keys);
  UpdateInputs(frameSeconds_);
  VideoSystem::ServiceAll();
  manager_->Update();
  GetSoundManager().Update();
  BeginScene();
  if (clearsFrames_) {
    // As the game's frame starts on a real device.
    ClearScreen();
    SetBlendMode(1);
  }
  manager_->Render();
  EndScene();
  // Read in place: a frame of the rig makes no string of its own.
  const Frontend::Screen* screen = manager_->GetScreenManager().GetCurrentScreen();
  // A name is added only when it differs from the last entry, so staying on a screen adds one
  // entry, a return after another screen adds it again, and nameless screens are never traced.
  if (screen && !screen->GetName().empty() && (trace_.empty() || trace_.back() != screen->GetName()))
    trace_.push_back(screen->GetName());
}

// Rebuilt on each call from the log lines starting with "Start ": the name runs from the seventh
// character to " ->", so "Start X -> 2" gives "X", or to the line's end without " ->". Names not
// in the frontend's list are dropped; the reference holds until the next call.
const std::vector<int>& FrontendRig::Sounds() const {
  // The events the backend started, by their index in the frontend's list.
  sounds_.clear();
  if (const platform::fake::FakeEventBackend* backend = RigBackend()) {
    for (const std::string& line : backend->log) {
      if (line.rfind("Start ", 0) != 0) continue;
      const std::string name = line.substr(6, line.find(" ->") - 6);
      for (int i = 0; i < Frontend::kSoundEventCount; ++i)
        if (name == Frontend::kSoundEventNames[static_cast<size_t>(i)]) sounds_.push_back(i);
    }
  }
  return sounds_;
}

// Only the frontend's update and render: no input read, video service, sound update, scene begin
// or end, and no trace entry.
void FrontendRig::NestedFrame() {
  manager_->Update();
  manager_->Render();
}

// Checked in order: the message box, the pad-removed screen, then a current screen that is a box;
// null when none is showing.
Frontend::MessageBoxW* FrontendRig::ShowingBox() const {
  if (manager_->GetMessageBox() && manager_->GetMessageBox()->IsShowing()) return manager_->GetMessageBox();
  if (manager_->GetPadRemovedScreen() && manager_->GetPadRemovedScreen()->IsShowing())
    return manager_->GetPadRemovedScreen();
  // A screen that is a box itself (the save check).
  auto* screen = dynamic_cast<Frontend::MessageBoxW*>(manager_->GetScreenManager().GetCurrentScreen());
  return screen && screen->IsShowing() ? screen : nullptr;
}

std::vector<std::string> FrontendRig::BoxLabels() const {
  std::vector<std::string> labels;
  if (const Frontend::MessageBoxW* box = ShowingBox())
    for (int button = box->GetButtonCount() - 1; button >= 0; --button) labels.push_back(box->GetButtonLabel(button));
  return labels;
}

bool FrontendRig::AnswerBox(int answer) {
  Frontend::MessageBoxW* box = ShowingBox();
  if (!box || answer < 0 || answer >= box->GetButtonCount()) return false;
  // Reverses the index as BoxLabels does: with two buttons, answer 0 is button 1.
  const int button = box->GetButtonCount() - 1 - answer;
  // At most one Down per button, each a two-frame press; Return is pressed even if the selection
  // never reached the button.
  for (int i = 0; i < box->GetButtonCount() && box->GetSelectedButton() != button; ++i) Press(platform::InputKey::Down);
  Press(platform::InputKey::Return);
  return true;
}

glScene::Node* FrontendRig::FindNode(const std::string& name) const {
  Frontend::Screen* current = manager_->GetScreenManager().GetCurrentScreen();
  Frontend::ScreenScene* scene = current ? current->GetScreenScene() : nullptr;
  glScene::Scene* built = scene ? scene->GetScene() : nullptr;
  // Null when there is no current screen, no scene, no built scene or no node of that name.
  return built ? built->FindComponentAs<glScene::Node>(name) : nullptr;
}

void FrontendRig::Frames(int count) {
  for (int i = 0; i < count; ++i) Frame();
}

// Held for one frame, released in the next, so the screens see a press and its release.
void FrontendRig::Press(platform::InputKey key) {
  Frame({key});
  Frame();
}

// Every key is tapped before the one frame, so all arrive within it.
void FrontendRig::TapWithinOneFrame(std::initializer_list<platform::InputKey> keys) {
  for (platform::InputKey key : keys) input_->TapKey(key);
  Frame();
}

void FrontendRig::SetPointer(int x, int y) {
  input_->mouse.x = x;
  input_->mouse.y = y;
}

// Button down for one frame, up for the next.
void FrontendRig::Click() {
  input_->mouse.left = true;
  Frame();
  input_->mouse.left = false;
  Frame();
}

void FrontendRig::TurnWheel(int notchesAway) {
  input_->TurnWheel(notchesAway);
  Frame();  // the read takes the turn
  Frame();
}

// Checked before each frame, so an already active screen returns true at once; active means a
// current screen with no other pending and in the Active state. False after maxFrames frames
// without that.
bool FrontendRig::Settle(int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    const Frontend::Screen* current = manager_->GetScreenManager().GetCurrentScreen();
    const bool switching = manager_->GetScreenManager().GetPendingScreen() != current;
    if (current && !switching && current->GetState() == Frontend::ScreenState::Active) return true;
    Frame();
  }
  return false;
}

// Bounded by wall time, not frames: the deadline is checked before each frame, and the 5 ms pause
// is skipped once done holds.
bool FrontendRig::RunUntil(const std::function<bool()>& done, double wallSeconds) {
  constexpr auto kPauseBetweenFrames = std::chrono::milliseconds(5);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    Frame();
    if (!done()) std::this_thread::sleep_for(kPauseBetweenFrames);
  }
  return true;
}

bool FrontendRig::RunUntilScreen(const std::string& name, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    const Frontend::Screen* current = manager_->GetScreenManager().GetCurrentScreen();
    // Needs the named screen both current and Active; false after maxFrames frames.
    if (current && current->GetName() == name && current->GetState() == Frontend::ScreenState::Active) return true;
    Frame();
  }
  return false;
}

GameRecord& FrontendRig::Record() const { return play_->game; }

// The door is a Screen member called with the shared play only after the screen exists and the
// switch to it was accepted.
bool FrontendRig::EnterWith(const std::string& name, Door door) {
  Frontend::ScreenManager& screens = manager_->GetScreenManager();
  Frontend::Screen* screen = screens.FindScreen(name);
  if (!screen || !screens.GoToScreen(name)) return false;
  (screen->*door)(play_);
  return true;
}

bool FrontendRig::EnterWithSong(const std::string& name) { return EnterWith(name, &Frontend::Screen::TakeSong); }

bool FrontendRig::EnterWithResults(const std::string& name) { return EnterWith(name, &Frontend::Screen::TakeResults); }

Frontend::SongPlay* FrontendRig::PlayOfSongScreen(const std::string& name) const {
  // Null when the named screen is missing or is not a game screen.
  const auto* game = dynamic_cast<const Frontend::LyrvanGameScreen*>(manager_->GetScreenManager().FindScreen(name));
  return game ? game->GetSongPlay() : nullptr;
}

// Resets the whole setup to one solo player; a song without a movie or solo part leaves that file
// name empty.
void FrontendRig::SetUpSoloSong(const Song& song, Difficulty difficulty) {
  GameSetup& setup = Record().setup;
  setup = GameSetup();
  setup.playerCount = 1;
  setup.gameMode = GameMode::kSolo;
  setup.difficulty[0] = difficulty;
  setup.songId = song.id;
  setup.videoFile = song.av ? song.av->video_filename : std::string();
  setup.trackFile[0] = song.parts[kSongPartSolo] ? song.parts[kSongPartSolo]->GetFilename() : std::string();
}

// Takes the first standard song with a movie and the parts the mode needs: a duet uses parts one
// and two, other modes the solo part for both players. Player one gets medium, player two hard;
// false without a content database or such a song.
bool FrontendRig::SetUpStandardSong(GameMode gameMode, int players) {
  const ContentDatabase* content = GetContentDatabase();
  for (int i = 0; content && i < content->GetSongCount(); ++i) {
    const Song& song = *content->GetSong(i);
    const bool duet = gameMode == GameMode::kDuet;
    const SongData* first = duet ? song.parts[kSongPartOne] : song.parts[kSongPartSolo];
    const SongData* second = duet ? song.parts[kSongPartTwo] : song.parts[kSongPartSolo];
    if (!song.av || !IsStandardSong(song) || !first || (players == 2 && !second)) continue;
    GameSetup& setup = Record().setup;
    setup = GameSetup();
    setup.playerCount = players;
    setup.gameMode = gameMode;
    setup.songId = song.id;
    setup.videoFile = song.av->video_filename;
    setup.trackFile[0] = first->GetFilename();
    if (players == 2) setup.trackFile[1] = second->GetFilename();
    setup.difficulty[0] = Difficulty::kMedium;
    setup.difficulty[1] = Difficulty::kHard;
    return true;
  }
  return false;
}

// Takes the first song with a movie and a solo part; both autoplayed players share that track, at
// easy and hard.
bool FrontendRig::SetUpAutoplayedVersus() {
  const ContentDatabase* content = GetContentDatabase();
  for (int i = 0; content && i < content->GetSongCount(); ++i) {
    const Song& song = *content->GetSong(i);
    if (!song.av || !song.parts[kSongPartSolo]) continue;
    GameSetup& setup = Record().setup;
    setup = GameSetup();
    setup.playerCount = 2;
    setup.gameMode = GameMode::kVersus;
    setup.autoplay = 1;
    setup.songId = song.id;
    setup.videoFile = song.av->video_filename;
    for (int p = 0; p < 2; ++p) setup.trackFile[p] = song.parts[kSongPartSolo]->GetFilename();
    setup.difficulty[0] = Difficulty::kEasy;
    setup.difficulty[1] = Difficulty::kHard;
    return true;
  }
  return false;
}

void FrontendRig::SetSongResults(float total1, const float parts1[4], float total2, const float parts2[4]) {
  // The song screen looked the song up as it started it.
  play_->FindSong(GetContentDatabase());
  GameRecord& record = Record();
  const float totals[2] = {total1, total2};
  const float* parts[2] = {parts1, parts2};
  // Both players' results are reset and filled, with four parts each and a round score of -1.
  for (int p = 0; p < 2; ++p) {
    ScoreRecord& result = record.results.player[p];
    result = ScoreRecord();
    result.SetSongId(record.setup.songId);
    result.SetRoundScore(-1);
    result.SetTotal(totals[p]);
    result.SetComponents(parts[p]);
  }
}

}  // namespace testing_support
