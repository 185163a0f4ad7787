// The two screens that set up a team game:
//
//   "TeamPlay"   TeamPlayScreen   scripts/teamplay.lua  the two teams: a name out of
//                                                       ten and one to four singers each
//   "TeamRound"  TeamRoundScreen  scripts/teamrnd.lua   up to eight rounds (versus, duet,
//                                                       random), then the game starts
//
// Each is a screen with a button menu named like the screen and a scrolling
// list beside it ("TeamPlayList", "TeamRoundList"). "TeamPlay" rolls its list
// out over the buttons to choose a name, then a size; the commands
// "OnScrollMenuRollout", "OnScrollMenuRollin", "OnHideButtons" and
// "OnShowButtons" move them, and input waits while a roll runs. Both hand
// their choices on through TeamSetupLinks, which the registry connects to the
// team game of "TeamPlayLogic".
//
// Scene nodes of "TeamPlay": "subtitle", "scorebreakdown_Team_%d_txt" (team 1,
// 2), "scorebreakdown_Name_%d_%d" and "scorebreakdown_Name_%d_%d_txt" (team,
// member 1..4). "TeamRound": "InfoBarOverlay", the prompts of the moment.
//
// Main thread only. The screens borrow the frontend manager (strings) and the
// cursor of their world.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "frontend/flow/team_play_logic.h"
#include "frontend/generic_menu.h"
#include "frontend/screen.h"
#include "frontend/scrolling_menu.h"

namespace Frontend {

inline constexpr const char* kTeamPlayScreen = "TeamPlay";
inline constexpr const char* kTeamRoundScreen = "TeamRound";

// Where the two screens' choices go: the team game. A null member drops the
// choice (a screen made without a game to feed).
struct TeamSetupLinks {
  std::function<void(const int nameIndex[kTeamCount], const int size[kTeamCount])> setTeams;
  std::function<void(std::vector<TeamRoundType> rounds)> startGame;
};

class TeamPlayScreen final : public Screen {
 public:
  enum class Roll { kNone, kOut, kIn };
  enum Item : int { kEditTeam1 = 0, kEditTeam2 = 1, kGoOn = 2 };

  static constexpr const char* kMenu = "TeamPlay";
  static constexpr const char* kListMenu = "TeamPlayList";
  static constexpr const char* kRollOut = "OnScrollMenuRollout";
  static constexpr const char* kRollIn = "OnScrollMenuRollin";
  static constexpr const char* kHideButtons = "OnHideButtons";
  static constexpr const char* kShowButtons = "OnShowButtons";
  static constexpr const char* kSubtitleNode = "subtitle";

  TeamPlayScreen(std::string name, ScreenWorld world, TeamSetupLinks links);

  void Update(float dt) override;
  void UpdateActive(float dt) override;
  void HandleInput() override;
  // A list rolls in or out: a key pressed now acts once it is still.
  bool IsBusy() const override { return roll_ != Roll::kNone; }
  void Render() override;
  void OnEnterBegin() override;
  void OnActive() override;
  void OnExitBegin() override;
  void OnLeave() override;

  const TeamChoice& GetChoice() const { return choice_; }
  Roll GetRoll() const { return roll_; }
  bool IsChoosingSize() const { return choosingSize_; }
  // Which list is open (or rolling): names or sizes.
  bool IsSizeList() const { return sizeList_; }
  LyrvanGenericMenu& GetMenu() { return menu_; }
  ScrollingGenericMenu& GetList() { return list_; }

 private:
  static void RowChosen(void* context, int row);
  void OpenList(bool sizes);
  void PickEntry(int entry);
  void StartRollIn();
  void RefreshTexts();
  void SetSubtitle(const char* key);
  void Run(const char* command);
  bool IsRunning(const char* command);

  LyrvanGenericMenu menu_;
  ScrollingGenericMenu list_;
  TeamChoice choice_;
  TeamSetupLinks links_;
  Roll roll_ = Roll::kNone;
  bool choosingSize_ = false;
  bool sizeList_ = false;
  bool cancelled_ = false;
  bool goingBack_ = false;
};

class TeamRoundScreen final : public Screen {
 public:
  enum Item : int { kAddVersus = 0, kAddDuet = 1, kAddRandom = 2, kStart = 3 };

  static constexpr const char* kMenu = "TeamRound";
  static constexpr const char* kListMenu = "TeamRoundList";
  static constexpr const char* kInfoBarNode = "InfoBarOverlay";
  static constexpr const char* kEmptyNode = "TeamRoundList_Empty";  // shown while no round is listed
  static constexpr int kDuetTextId = 36;
  static constexpr int kVersusTextId = 37;
  static constexpr float kFadeSeconds = 0.6f;

  // rand: the random rounds' source.
  TeamRoundScreen(std::string name, ScreenWorld world, TeamRand rand, TeamSetupLinks links);

  void Update(float dt) override;
  void HandleInput() override;
  void Render() override;
  void OnEnterBegin() override;
  void OnActive() override;
  void OnExitBegin() override;
  void OnLeave() override;

  const TeamRoundList& GetRounds() const { return rounds_; }
  bool IsMenuFocused() const { return menuFocused_; }
  LyrvanGenericMenu& GetMenu() { return menu_; }
  ScrollingGenericMenu& GetList() { return list_; }
  // The info bar's text of the moment.
  std::string InfoText() const;

 private:
  static void RowChosen(void* context, int row);
  void AddRound(TeamRoundType type);
  void RemoveRound(int index);
  void StartGame();
  void SetFocus(bool menu);
  void RefreshItems();

  LyrvanGenericMenu menu_;
  ScrollingGenericMenu list_;
  TeamRoundList rounds_;
  TeamRand rand_;
  TeamSetupLinks links_;
  bool menuFocused_ = true;
  bool goingBack_ = false;
};

}  // namespace Frontend
