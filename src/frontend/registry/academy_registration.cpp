/*
 * Builds and registers the academy's screens: the menu first, then every planned chain whose songs
 * all resolve, given a pass score and a content database. Registration pairs each add with the
 * manager and the owned list, and remembers any refusal. AddChain makes, per chain, the clip
 * screens, an action and a song screen for each game, and the unlock actions. Lesson locks are
 * read through the academy's player data manager, while awards go to the world's profile.
 */
#include "frontend/registry/academy_registration.h"

#include <cstdio>
#include <string>

#include "content/content_database.h"
#include "content/player_profile.h"
#include "frontend/flow/academy/academy_actions.h"
#include "frontend/flow/academy/academy_plan.h"
#include "frontend/flow/academy/academy_progress.h"
#include "frontend/flow/academy/academy_screens.h"
#include "frontend/flow/perform_action_screen.h"
#include "frontend/flow/video_screen.h"
#include "frontend/game/lyrvan_game_screen.h"
#include "frontend/screen_manager.h"

namespace Frontend {

namespace {

constexpr int kLessonsWithAwards = 5;  // the warm-ups (0) and lessons 1 to 4

// What leaving a lesson's last clip records in the world's profile: that
// lesson's academy award (0 the warm-ups), and nothing of the lesson locks.
Screen::LeaveCallback LessonAward(PlayerProfile* profile, int lesson) {
  // The lambda captures the profile pointer; a null profile makes leaving record nothing.
  return [profile, lesson] {
    if (profile) profile->SetAcademyAward(lesson);
  };
}

class Registration {
 public:
  Registration(ScreenManager& manager, std::vector<std::unique_ptr<Screen>>& owned)
      : manager_(manager), owned_(owned) {}

  void Add(std::unique_ptr<Screen> screen) {
    // A negative result is the manager's refusal. The screen is then destroyed with its unique_ptr
    // and the whole result becomes false, though later adds still go on.
    if (manager_.AddScreen(screen.get()) < 0) {
      ok_ = false;
      return;
    }
    owned_.push_back(std::move(screen));
  }
  bool Ok() const { return ok_; }

 private:
  ScreenManager& manager_;
  std::vector<std::unique_ptr<Screen>>& owned_;
  bool ok_ = true;
};

void AddChain(Registration& registration, const ScreenWorld& world, const GameScreenWorld& gameWorld,
              const Academy::Chain& chain, const std::vector<GameSetup>& setups) {
  for (const Academy::VideoStep& step : chain.videos) {
    auto video = std::make_unique<VideoScreen>(step.name, step.folder, true, false, world);
    video->SetNextScreen(step.next);
    video->SetBackScreen(Academy::kAcademyMenuName);
    video->SetCaption(step.captionId, step.captionValue, true);
    // A value outside 0 to 4, such as -1, leaves the clip without a leave callback.
    if (step.lessonOnLeave >= 0 && step.lessonOnLeave < kLessonsWithAwards)
      video->SetLeaveCallback(LessonAward(world.profile, step.lessonOnLeave));
    registration.Add(std::move(video));
  }
  // setups is indexed alongside chain.games, so it must hold one set-up per game, as the caller
  // sizes it.
  for (size_t i = 0; i < chain.games.size(); ++i) {
    const Academy::GameStep& step = chain.games[i];
    // Each game gives two screens, prefix plus the set-up suffix and prefix plus the in-game
    // suffix. The set-up action writes setups[i] and leads into the song screen of the same
    // prefix.
    auto setup = std::make_unique<PerformActionScreen>(step.prefix + Academy::kSetupSuffix, world,
                                                       std::make_unique<Academy::SetupGameAction>(setups[i]));
    setup->SetNextScreen(step.prefix + Academy::kIngameSuffix);
    registration.Add(std::move(setup));
    auto game =
        std::make_unique<LyrvanGameScreen>(step.prefix + Academy::kIngameSuffix, kPauseScript, world, gameWorld);
    game->SetPassScore(step.passScore);
    game->SetNextScreen(step.next);
    game->SetFailScreen(step.fail);
    game->SetQuitScreen(Academy::kAcademyMenuName);
    registration.Add(std::move(game));
  }
  for (const Academy::UnlockStep& step : chain.unlocks) {
    auto unlock =
        std::make_unique<PerformActionScreen>(step.name, world,
                                              std::make_unique<Academy::AcademyUnlockAction>(
                                                  step.setIndex, step.clearIndex, &Academy::GetPlayerDataManager()));
    unlock->SetNextScreen(step.next);
    registration.Add(std::move(unlock));
  }
}

}  // namespace

bool RegisterAcademyScreens(ScreenManager& manager, const ScreenWorld& world,
                            std::vector<std::unique_ptr<Screen>>& owned, const AcademySources& sources) {
  Registration registration(manager, owned);
  AcademyMenuWorld menu;
  // The lock test is read each time the menu asks, not fixed here.
  menu.lessonLocked = [](int lesson) { return Academy::GetPlayerDataManager().IsLessonLocked(lesson); };
  registration.Add(std::make_unique<AcademyMenuScreen>(Academy::kAcademyMenuName, world, std::move(menu)));

  uint32_t successScore = 0;
  // With no score source, or when it fails, only the menu is made, and the result reflects only
  // the menu's add.
  if (!sources.successScore || !sources.successScore(&successScore)) return registration.Ok();
  const ContentDatabase* content = world.content;
  if (!content) {
    std::printf("No content database; the academy's lessons are not built\n");
    return registration.Ok();
  }
  for (const Academy::Chain& chain : Academy::BuildAcademyPlan(successScore)) {
    std::vector<GameSetup> setups(chain.games.size());
    std::string missing;
    bool complete = true;
    // The loop stops at the first game that fails; the message prints whatever MakeGameSetup left
    // in missing.
    for (size_t i = 0; i < chain.games.size() && complete; ++i)
      complete = Academy::MakeGameSetup(*content, chain.games[i], &setups[i], &missing);
    if (!complete) {
      std::printf("The academy's chain %s needs %s, which the catalogue lacks; it is left out\n", chain.title.c_str(),
                  missing.c_str());
      // A chain left out does not make the result false; only a refused add does.
      continue;
    }
    AddChain(registration, world, sources.gameWorld, chain, setups);
  }
  return registration.Ok();
}

}  // namespace Frontend
