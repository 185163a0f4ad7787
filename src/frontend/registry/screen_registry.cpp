#include "frontend/registry/screen_registry.h"

#include <cstdio>

#include "app/clock.h"
#include "app/frame_hitches.h"
#include "app/game_rand.h"
#include "audio/mic_factory.h"
#include "audio/mic_monitor.h"
#include "audio/new_mic.h"
#include "data/strings.h"

#include "frontend/flow/academy/academy_plan.h"
#include "frontend/flow/academy/academy_screens.h"
#include "frontend/flow/attract_mode.h"
#include "frontend/flow/gig_mode.h"
#include "frontend/flow/logo_screens.h"
#include "frontend/flow/menu_screens.h"
#include "frontend/flow/perform_action_screen.h"
#include "frontend/flow/song_covers.h"
#include "frontend/flow/song_preview.h"
#include "frontend/flow/song_select_screen.h"
#include "frontend/flow/team_play_logic.h"
#include "frontend/flow/team_play_screens.h"
#include "frontend/flow/title_screen.h"
#include "frontend/flow/video_screen.h"
#include "frontend/frontend_manager.h"
#include "frontend/game/lyrvan_game_screen.h"
#include "frontend/game/pitch_caret.h"
#include "frontend/game/retry_game_screen.h"
#include "frontend/gig_score_tracker.h"
#include "frontend/registry/academy_registration.h"
#include "frontend/results/credits_screen.h"
#include "frontend/results/final_score_breakdown.h"
#include "frontend/results/gig_score_breakdown.h"
#include "frontend/results/graphics_settings_screen.h"
#include "frontend/results/high_scores_screen.h"
#include "frontend/results/load_save_screen.h"
#include "frontend/results/memory_card_screen.h"
#include "frontend/results/microphone_screens.h"
#include "frontend/results/skin_select_screen.h"
#include "frontend/results/song_completed_screens.h"
#include "frontend/results/team_breakdowns.h"
#include "frontend/screen_manager.h"
#include "frontend/song_play.h"
#include "game/game_scoring.h"
#include "render/cursor.h"
#include "render/display_settings.h"
#include "render/renderer2d.h"
#include "render/video_device.h"

namespace Frontend {

namespace {

constexpr const char* kAcademyIntroVideoFolder = "songs/Academy/AC_MAIN/INTRO_1";
constexpr const char* kAcademyMenuName = "AcademyMenu";

// A maker for a class constructed from its name and world alone.
template <typename T>
ScreenMaker MakerOf() {
  return [](const ScreenTableEntry& entry, const ScreenWorld& world) -> std::unique_ptr<Screen> {
    return std::make_unique<T>(entry.name, world);
  };
}

// The attract screen's timer runs every frame and is started and stopped by
// the title through the frontend's menu marks.
void ConnectAttractMode(ScreenWiring* frontend, AttractModeScreen* attract) {
  if (!frontend || !attract) return;
  frontend->SetAttractTick([attract](float dt) { attract->Tick(dt); });
  frontend->SetAttractTimerHook([attract](bool on) {
    if (on)
      attract->StartIdleTimer();
    else
      attract->StopIdleTimer();
  });
}

std::string StringOfTable(const char* text) { return text ? text : ""; }

// What a song screen reaches of the rest of the game: the scoring session,
// the frontend's videos and pointer, the microphones, the program clock, the
// test hitches, and for its HUD the files, the string table and the particles.
GameScreenWorld GameScreenWorldOfTheGame(const ScreenServices& services) {
  GameScreenWorld game;
  game.scoring = &GameScoring::Get();
  const VideoService* videos = services.videos;
  game.openVideo = [videos](const std::string& file, uint32_t flags) -> Video* {
    return videos ? videos->OpenVideo(file, flags) : nullptr;
  };
  game.closeVideo = [videos](Video* video) {
    if (videos) videos->CloseVideo(video);
  };
  game.startMonitoring = Audio::StartMicMonitoring;
  game.stopMonitoring = Audio::StopMicMonitoring;
  game.muteMonitoring = Audio::MuteMicMonitoring;
  game.unmuteMonitoring = Audio::UnmuteMicMonitoring;
  game.refreshMicrophones = [] {
    if (Audio::NewMicFactory* factory = Audio::GetMicFactory()) Audio::RefreshMicrophones(factory, true);
  };
  game.programMicros = [] { return GetMicroseconds(); };
  game.hitches = &FrameHitches::Get();
  PointerService* pointer = services.pointer;
  game.pointer = [pointer](float* x, float* y) { return pointer && pointer->GetPointer(x, y); };
  game.hud.loadTexture = [](const std::string& file) { return LoadTexture(file.c_str()); };
  game.hud.releaseTexture = [](TextureHandle* texture) { ReleaseTexture(texture); };
  game.hud.stringByKey = [](const char* key) { return StringOfTable(GetString(GetStringId(key))); };
  game.hud.stringById = [](int id) { return StringOfTable(GetString(static_cast<uint32_t>(id))); };
  game.hud.makeTrail = [](const char* script) -> std::unique_ptr<CaretTrail> {
    return std::make_unique<ParticleCaretTrail>(script);
  };
  return game;
}

// The display side of the game, as the graphics options change it.
GraphicsSettingsWorld GraphicsSettingsWorldOfTheGame() {
  GraphicsSettingsWorld graphics;
  graphics.settings = [] { return GetDisplaySettings(); };
  graphics.apply = [](DisplaySettings*) { return ApplyDisplaySettings(); };
  graphics.caps = [] {
    platform::RenderDevice* device = GetRenderDevice();
    return device ? device->Caps() : platform::RenderCaps{};
  };
  graphics.landscape = [](uint32_t adapter) { return IsAdapterMonitorLandscape(GetDisplayBackend(), adapter); };
  return graphics;
}

// --- Team play -------------------------------------------------------------------

// Sets the next screen of a screen the team game routes through, whatever its
// family.
void SetTeamRoute(ScreenManager& screens, const char* name, const char* next) {
  Screen* screen = screens.FindScreen(name);
  if (auto* breakdown = dynamic_cast<ScoreBreakdown*>(screen)) {
    breakdown->SetNextScreen(next);
  } else if (auto* finalBreakdown = dynamic_cast<FinalScoreBreakdown*>(screen)) {
    finalBreakdown->SetNextScreen(next);
  } else if (auto* action = dynamic_cast<PerformActionScreen*>(screen)) {
    action->SetNextScreen(next);
  }
}

// The team game's action ("TeamPlayLogic"); null without one.
TeamPlayGameAction* TeamGameOf(ScreenManager* screens) { return screens ? TeamPlayGameAction::Get(*screens) : nullptr; }

// The team game as its set-up screens feed it: the action of "TeamPlayLogic".
TeamSetupLinks TeamGameSetup(const ScreenWorld& world) {
  ScreenManager* screens = world.screens;
  TeamSetupLinks links;
  links.setTeams = [screens](const int nameIndex[kTeamCount], const int size[kTeamCount]) {
    if (TeamPlayGameAction* action = TeamGameOf(screens)) action->SetTeams(nameIndex, size);
  };
  links.startGame = [screens](std::vector<TeamRoundType> rounds) {
    if (TeamPlayGameAction* action = TeamGameOf(screens)) action->StartGame(std::move(rounds));
  };
  return links;
}

// The team game as the team breakdowns see it: the action of "TeamPlayLogic".
TeamTallyLinks TeamGameTally(const ScreenWorld& world) {
  ScreenManager* screens = world.screens;
  TeamTallyLinks links;
  links.scoreRound = [screens](int roundScore0, int roundScore1) {
    if (TeamPlayGameAction* action = TeamGameOf(screens)) action->ScoreRound(roundScore0, roundScore1);
  };
  links.totals = [screens](int* total0, int* total1) {
    const TeamPlayGameAction* action = TeamGameOf(screens);
    if (!action) return false;
    *total0 = action->GetGame().GetTally().GetTotal(0);
    *total1 = action->GetGame().GetTally().GetTotal(1);
    return true;
  };
  return links;
}

// "TeamPlayLogic": the action screen that runs a team game between its rounds.
std::unique_ptr<Screen> MakeTeamPlayLogic(const ScreenTableEntry& entry, const ScreenWorld& world) {
  auto screen = std::make_unique<PerformActionScreen>(entry.name, world);
  ScreenManager* screens = world.screens;
  TeamPlayGameAction::Links links;
  links.setNextScreen = [screens](const char* name, const char* next) {
    if (screens) SetTeamRoute(*screens, name, next);
  };
  links.localised = world.textById;
  screen->SetAction(std::make_unique<TeamPlayGameAction>(screen.get(), std::move(links), GameRand));
  screen->SetNextScreen(kMainMenuName);
  return screen;
}

}  // namespace

const ScreenClasses& GetBuiltScreenClasses() {
  // Each screen class adds its maker here as it joins the game.
  static const ScreenClasses classes = {
      {"QuelvinLogoScreen", MakerOf<QuelvinLogoScreen>()},
      {"BriselLogoScreen", MakerOf<BriselLogoScreen>()},
      {"MemoryCardScreen",
       [](const ScreenTableEntry& entry, const ScreenWorld& world) -> std::unique_ptr<Screen> {
         return std::make_unique<MemoryCardScreen>(entry.name, kTitleScreenName, world);
       }},
      {"TitleScreen", MakerOf<TitleScreen>()},
      {"MainMenuScreen", MakerOf<MainMenuScreen>()},
      {"QuickPlayScreen", MakerOf<QuickPlayScreen>()},
      {"SinglePlayerScreen", MakerOf<SinglePlayerScreen>()},
      {"MultiplayerScreen", MakerOf<MultiplayerScreen>()},
      {"PersonaliseScreen", MakerOf<PersonaliseScreen>()},
      {"OptionsScreen", MakerOf<OptionsScreen>()},
      {"AttractModeScreen",
       [](const ScreenTableEntry& entry, const ScreenWorld& world) -> std::unique_ptr<Screen> {
         return std::make_unique<AttractModeScreen>(entry.name, world, GameRand);
       }},
      {"ChallengeModeScreen", MakerOf<ChallengeModeScreen>()},
      {"PerformancePredictorScreen", MakerOf<PerformancePredictorScreen>()},
      {"LoadSaveDeleteScreen", MakerOf<LoadSaveDeleteScreen>()},
      {"AcademyIntroScreen", MakerOf<AcademyIntroScreen>()},
      {"VideoScreen",
       [](const ScreenTableEntry& entry, const ScreenWorld& world) -> std::unique_ptr<Screen> {
         // The academy's introduction: a clip per language, back to the academy.
         auto video = std::make_unique<VideoScreen>(entry.name, kAcademyIntroVideoFolder, true, true, world);
         video->SetNextScreen(kAcademyMenuName);
         video->SetBackScreen(kAcademyMenuName);
         return video;
       }},
      // The song screen: its road leads on after the song (the attract replay
      // has none and goes back to the attract screen), its back is the quit.
      {"LyrvanGameScreen",
       [](const ScreenTableEntry& entry, const ScreenWorld& world) -> std::unique_ptr<Screen> {
         auto screen = std::make_unique<LyrvanGameScreen>(entry.name, entry.script, world,
                                                          GameScreenWorldOfTheGame(world.services));
         screen->SetNextScreen(entry.roads.empty() ? entry.back : entry.roads.front());
         screen->SetQuitScreen(entry.back);
         return screen;
       }},
      {"RetryGameScreen", MakerOf<RetryGameScreen>()},
      {"GigModeScoreBreakdown",
       [](const ScreenTableEntry& entry, const ScreenWorld& world) -> std::unique_ptr<Screen> {
         GigBreakdownWorld gig;
         gig.tracker = &GigScoreTracker::Get();
         auto screen = std::make_unique<GigModeScoreBreakdown>(entry.name, world, gig);
         if (!entry.roads.empty()) screen->SetNextScreen(entry.roads.front());
         return screen;
       }},
      // The score screen after a song; its Accept leads where the table says
      // ("HighScores", or team play's running total).
      {"FinalScoreBreakdown",
       [](const ScreenTableEntry& entry, const ScreenWorld& world) -> std::unique_ptr<Screen> {
         auto screen = std::make_unique<FinalScoreBreakdown>(entry.name, world);
         if (!entry.roads.empty()) screen->SetNextScreen(entry.roads.front());
         return screen;
       }},
      {"HighScores", MakerOf<HighScores>()},
      {"SongCompletedScreen", MakerOf<SongCompletedScreen>()},
      {"BarrelSelectScreen", MakerOf<BarrelSelectScreen>()},
      {"ScoreTablesScreen", MakerOf<ScoreTablesScreen>()},
      {"ProfileScreen", MakerOf<ProfileScreen>()},
      // One class for the eight song selects; the name gives the mode. The
      // two gig selects hand their list to gig mode, which builds the gig's
      // screens and names the first.
      {"SongSelectScreen",
       [](const ScreenTableEntry& entry, const ScreenWorld& world) -> std::unique_ptr<Screen> {
         SongSelectWorld songSelect;
         songSelect.startMonitoring = Audio::StartMicMonitoring;
         songSelect.stopMonitoring = Audio::StopMicMonitoring;
         songSelect.microphoneLevel = Audio::GetMicMonitorLevel;
         songSelect.startGig = [frontend = world.services.wiring](const GigSongList& list, SongPlay& play) {
           return frontend ? GigMode::StartGig(*frontend, list, play) : std::string();
         };
         songSelect.makeCoverJobs = MakeCoverWorker;
         songSelect.wheel = [] { return &GetSongBarrel(); };
         songSelect.preview = GetSongPreview;
         return std::make_unique<SongSelectScreen>(entry.name, world, std::move(songSelect));
       }},
      // Options screens.
      {"GraphicsSettingsScreen",
       [](const ScreenTableEntry& entry, const ScreenWorld& world) -> std::unique_ptr<Screen> {
         return std::make_unique<GraphicsSettingsScreen>(entry.name, world, GraphicsSettingsWorldOfTheGame());
       }},
      {"ChooseMicrophonesScreen", MakerOf<ChooseMicrophonesScreen>()},
      {"MicrophoneVolumeScreen", MakerOf<MicrophoneVolumeScreen>()},
      {"CreditsScreen", MakerOf<CreditsScreen>()},
      {"SkinSelectScreen", MakerOf<SkinSelectScreen>()},
      // Team play: the two set-up screens, the action between the rounds and
      // the breakdowns around each round.
      {"TeamPlayScreen",
       [](const ScreenTableEntry& entry, const ScreenWorld& world) -> std::unique_ptr<Screen> {
         return std::make_unique<TeamPlayScreen>(entry.name, world, TeamGameSetup(world));
       }},
      {"TeamRoundScreen",
       [](const ScreenTableEntry& entry, const ScreenWorld& world) -> std::unique_ptr<Screen> {
         return std::make_unique<TeamRoundScreen>(entry.name, world, GameRand, TeamGameSetup(world));
       }},
      {"PerformActionScreen",
       [](const ScreenTableEntry& entry, const ScreenWorld& world) -> std::unique_ptr<Screen> {
         if (std::string(entry.name) == kTeamPlayLogicScreen) return MakeTeamPlayLogic(entry, world);
         auto screen = std::make_unique<PerformActionScreen>(entry.name, world);
         screen->SetNextScreen(entry.roads.empty() ? kMainMenuName : entry.roads.front());
         return screen;
       }},
      {"TeamNameBreakDown",
       [](const ScreenTableEntry& entry, const ScreenWorld& world) -> std::unique_ptr<Screen> {
         return std::make_unique<TeamNameBreakDown>(entry.name, world, GameRand);
       }},
      {"TeamResultBreakDown",
       [](const ScreenTableEntry& entry, const ScreenWorld& world) -> std::unique_ptr<Screen> {
         return std::make_unique<TeamResultBreakDown>(entry.name, world, TeamGameTally(world));
       }},
      {"TeamWinBreakDown",
       [](const ScreenTableEntry& entry, const ScreenWorld& world) -> std::unique_ptr<Screen> {
         return std::make_unique<TeamWinBreakDown>(entry.name, world, TeamGameTally(world));
       }},
  };
  return classes;
}

const std::vector<LateRegistrar>& GetLateRegistrars() {
  static const std::vector<LateRegistrar> registrars = {
      // The academy's menu and its lesson chains.
      [](ScreenManager& manager, const ScreenWorld& world, std::vector<std::unique_ptr<Screen>>& owned) {
        AcademySources sources;
        sources.successScore = Academy::ReadSuccessScore;
        sources.gameWorld = GameScreenWorldOfTheGame(world.services);
        return RegisterAcademyScreens(manager, world, owned, sources);
      },
  };
  return registrars;
}

namespace {
// What the microphone prompt does to a song screen: pause it while it asks,
// and leave the song to the main menu when the player chooses to leave.
InGameScreenHooks InGameHooks() {
  InGameScreenHooks hooks;
  hooks.isInGame = [](const Screen* s) { return dynamic_cast<const LyrvanGameScreen*>(s) != nullptr; };
  hooks.pause = [](Screen* s) { static_cast<LyrvanGameScreen*>(s)->Pause(); };
  hooks.quit = [](Screen* s) { static_cast<LyrvanGameScreen*>(s)->QuitToMainMenuFromBox(); };
  hooks.setup = [](const Screen* s) -> const GameSetup* {
    const SongPlay* play = static_cast<const LyrvanGameScreen*>(s)->GetSongPlay();
    return play ? &play->game.setup : nullptr;
  };
  return hooks;
}

// Gig mode makes its song screens when the first gig starts: each one goes on
// to its song's tracker (also when the song fails), and the microphone
// prompt's quit leaves it for the main menu.
void ConnectGigMode() {
  GigModeWorld gig;
  gig.makePlayScreen = [](const std::string& name, const std::string& next, const std::string& quit,
                          const ScreenWorld& world) -> std::unique_ptr<Screen> {
    auto screen =
        std::make_unique<LyrvanGameScreen>(name, kPauseScript, world, GameScreenWorldOfTheGame(world.services));
    screen->SetNextScreen(next);
    screen->SetFailScreen(next);
    screen->SetQuitScreen(quit);
    return screen;
  };
  gig.tracker = &GigScoreTracker::Get();
  SetGigModeWorld(std::move(gig));
}
}  // namespace

bool RegisterScreens(ScreenManager& manager, const ScreenWorld& world, const ScreenClasses& classes,
                     std::vector<std::unique_ptr<Screen>>& owned, const std::vector<LateRegistrar>& late) {
  bool ok = true;
  ConnectGigMode();
  for (const ScreenTableEntry& entry : GetScreenTable()) {
    std::unique_ptr<Screen> screen;
    auto maker = classes.find(entry.className);
    if (maker != classes.end() && maker->second) screen = maker->second(entry, world);
    if (!screen) {
      // A name nothing serves would be a screen that can be neither drawn nor left.
      std::printf("No screen class %s for the screen %s: it is not registered\n", entry.className, entry.name);
      ok = false;
      continue;
    }
    if (manager.AddScreen(screen.get()) < 0) {
      ok = false;
      continue;
    }
    ScreenWiring* frontend = world.services.wiring;
    if (auto* attract = dynamic_cast<AttractModeScreen*>(screen.get())) ConnectAttractMode(frontend, attract);
    if (frontend && dynamic_cast<VideoScreen*>(screen.get()))
      frontend->SetVideoScreenTest([](const Screen* s) { return dynamic_cast<const VideoScreen*>(s) != nullptr; });
    if (frontend && dynamic_cast<LyrvanGameScreen*>(screen.get())) frontend->SetInGameScreenHooks(InGameHooks());
    owned.push_back(std::move(screen));
  }
  for (const LateRegistrar& registrar : late)
    if (registrar && !registrar(manager, world, owned)) ok = false;
  return manager.GoToScreen(kFirstScreenName) && ok;
}

}  // namespace Frontend
