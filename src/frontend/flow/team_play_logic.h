// Team play's bookkeeping, free of screens and scenes: the round list the
// player builds (each round's type kept beside its text), the choice of one
// singer of each team per round, the round scoring and the winner's caption.
//
// Pairing: within a team every member sings once before anyone sings again (a
// cycle), and team 0's singer meets a team 1 singer he has not met yet
// whenever one who may still sing this cycle exists. Every draw comes from a
// 15-bit source (GameRand unless a test injects one) and is clamped to its
// table, so no index ever leaves the sung flags or the met matrix whatever the
// source returns.
//
// Main thread only; plain values, no shared state.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/flow/perform_action_screen.h"

struct GameSetup;

namespace Frontend {

inline constexpr int kTeamCount = 2;
inline constexpr int kMaxTeamSize = 4;    // singers per team
inline constexpr int kMaxTeamRounds = 8;  // what the round list can show
inline constexpr int kTeamNameCount = 10;
// Localised string ids: team name t is base + t; member m of team name t is
// member base + 4 t + m.
inline constexpr int kTeamNameStringBase = 464;
inline constexpr int kTeamMemberStringBase = 474;

inline constexpr const char* kTeamPlayLogicScreen = "TeamPlayLogic";
inline constexpr const char* kTeamScoreBreakDownScreen = "TeamScoreBreakDown";
inline constexpr const char* kTeamRunTotScreen = "TeamRunTot";
inline constexpr const char* kTeamNameScreen = "TeamName";
inline constexpr const char* kTeamWinScreen = "TeamWin";
inline constexpr const char* kTeamSongSelectDuetScreen = "TeamSongSelectDuet";
inline constexpr const char* kTeamSongSelectVersusScreen = "TeamSongSelectVersus";

// The round types as the game set-up knows them.
enum class TeamRoundType : int { Duet = 3, Versus = 4 };

// A random source giving 0 .. kGameRandMax (15 bits); the game's is GameRand,
// a test's a fake. A null source draws 0 every time.
using TeamRand = std::function<int()>;

// int(r * (1 / 32767) * (count - 1 + 0.99)), kept within 0 .. count - 1 (and 0
// for a count below 1), so a source outside 15 bits still picks a valid slot.
int ScaleRandIndex(int r, int count);

// Versus or duet with equal chance.
TeamRoundType DrawRandomRoundType(const TeamRand& rand);

// The rounds the player lined up, in order; the text is what the list shows.
class TeamRoundList {
 public:
  struct Round {
    TeamRoundType type;
    std::string text;
  };

  // False, and nothing added, when the list is full.
  bool Add(TeamRoundType type, std::string text);
  // False for an index outside the list.
  bool Remove(int index);
  bool RemoveLast() { return Remove(GetCount() - 1); }
  void Clear() { rounds_.clear(); }

  int GetCount() const { return static_cast<int>(rounds_.size()); }
  bool IsEmpty() const { return rounds_.empty(); }
  bool IsFull() const { return GetCount() >= kMaxTeamRounds; }
  const Round& GetRound(int index) const { return rounds_[static_cast<size_t>(index)]; }
  // The types in list order, as StartGame takes them.
  std::vector<TeamRoundType> GetTypes() const;
  std::vector<std::string> GetTexts() const;

 private:
  std::vector<Round> rounds_;
};

// The round-list menu: items 0..2 add a versus, a duet and a random round,
// item 3 starts the game.
inline constexpr int kTeamRoundMenuItems = 4;
bool IsTeamRoundItemEnabled(const TeamRoundList& list, int item);
// The info bar's prompts (localised ids, each followed by a blank).
std::vector<int> TeamRoundInfoPrompts(bool menuHasFocus, bool haveRounds);

// The two teams as the player chooses them: a name out of the ten and a size,
// edited as a pending pair that a cancel throws away.
class TeamChoice {
 public:
  int GetNameIndex(int team) const { return name_[team]; }
  int GetSize(int team) const { return size_[team]; }

  // Starts editing a team (0 or 1; anything else is ignored, false).
  bool BeginEdit(int team);
  int GetEditedTeam() const { return edited_; }
  // False, and nothing chosen, for a name the other team holds or one out of
  // the list, or while no team is edited.
  bool ChooseName(int nameIndex);
  // The size list's entry (0 .. kMaxTeamSize - 1); false outside it.
  bool ChooseSize(int entry);
  // The pending name and size become the team's.
  void Commit();
  // The team keeps what it had.
  void Cancel();

 private:
  int name_[kTeamCount] = {1, 0};
  int size_[kTeamCount] = {2, 2};
  int edited_ = -1;
  int pendingName_ = 0;
  int pendingSize_ = 0;
};

// Chooses the two singers of each round.
class TeamPairing {
 public:
  // Draws of an unsung member before the pick takes the first unsung one in
  // order (only a broken source gets that far).
  static constexpr int kPickDraws = 256;
  // Draws of team 1's singer looking for one team 0's singer has not met.
  static constexpr int kMeetTries = 50;

  struct Pair {
    int singer[kTeamCount] = {0, 0};
  };

  explicit TeamPairing(TeamRand rand);

  // Sizes are kept within 1 .. kMaxTeamSize; clears the sung flags and the met
  // matrix.
  void Reset(int size0, int size1);
  // The next round's singers; marks both as sung and the pair as met.
  Pair NextPair();
  // One unsung member of the team (starting a new cycle when all have sung).
  int Pick(int team);

  int GetSize(int team) const { return size_[team]; }
  bool HasSung(int team, int member) const { return sung_[team][member] != 0; }
  bool HasMet(int singer0, int singer1) const { return met_[singer0][singer1] != 0; }

 private:
  int Draw(int count);

  TeamRand rand_;
  int size_[kTeamCount] = {1, 1};
  int sung_[kTeamCount][kMaxTeamSize] = {};
  int met_[kMaxTeamSize][kMaxTeamSize] = {};  // [team 0 singer][team 1 singer]
};

// The point each team takes from a round: the better round score wins, and a
// tie gives both teams a point.
struct TeamRoundOutcome {
  int point[kTeamCount] = {0, 0};
};
TeamRoundOutcome ScoreTeamRound(int roundScore0, int roundScore1);

// The running totals of a team game.
class TeamTally {
 public:
  void Reset();
  void AddRound(int roundScore0, int roundScore1);
  int GetTotal(int team) const { return total_[team]; }
  // 1 when the team took a point from the last round.
  int GetLastOutcome(int team) const { return last_[team]; }

 private:
  int total_[kTeamCount] = {0, 0};
  int last_[kTeamCount] = {0, 0};
};

// A team game between the rounds: the teams, the round list, who sings next
// and the running totals. The action screen between the rounds advances it and
// follows the screens it names.
class TeamGame {
 public:
  struct Step {
    bool finished = false;
    const char* nextScreen = kTeamWinScreen;  // where the action screen goes
    const char* songSelectScreen = nullptr;   // TeamName's next; null when finished
    TeamPairing::Pair singers;                // valid unless finished
  };

  explicit TeamGame(TeamRand rand) : pairing_(std::move(rand)) {}

  // Name indices kept within 0 .. kTeamNameCount - 1, sizes within 1 .. kMaxTeamSize.
  void SetTeams(const int nameIndex[kTeamCount], const int size[kTeamCount]);
  // A new game over these rounds: no round played, totals 0, nobody has sung.
  void StartGame(std::vector<TeamRoundType> rounds);
  // The next round, or the end of the game.
  Step Advance();
  void ScoreRound(int roundScore0, int roundScore1) { tally_.AddRound(roundScore0, roundScore1); }

  // Writes the teams and this round's singers into setup; localised gives a
  // string by id.
  void WriteSetup(GameSetup* setup, const std::function<std::string(int id)>& localised) const;

  int GetNameIndex(int team) const { return nameIndex_[team]; }
  int GetSize(int team) const { return size_[team]; }
  int GetCurrentSinger(int team) const { return singer_[team]; }
  int GetRoundIndex() const { return roundIndex_; }
  int GetRoundCount() const { return static_cast<int>(rounds_.size()); }
  const TeamTally& GetTally() const { return tally_; }

 private:
  TeamPairing pairing_;
  TeamTally tally_;
  std::vector<TeamRoundType> rounds_;
  int roundIndex_ = -1;
  int nameIndex_[kTeamCount] = {1, 0};
  int size_[kTeamCount] = {2, 2};
  int singer_[kTeamCount] = {0, 0};
};

class ScreenManager;

// The action of "TeamPlayLogic": entered before each round (and once after the
// last), it advances the team game and routes the round's screens. The screens
// it routes belong to other families, so it reaches them through its links.
class TeamPlayGameAction final : public PerformActionScreen::Action {
 public:
  struct Links {
    // Sets the next screen of the named screen (score breakdown, running
    // total, team name).
    std::function<void(const char* screen, const char* next)> setNextScreen;
    std::function<std::string(int id)> localised;
  };

  // screen: borrowed, the action screen that owns this action.
  TeamPlayGameAction(PerformActionScreen* screen, Links links, TeamRand rand);

  // The action of the "TeamPlayLogic" screen of screens, or null when either
  // is missing.
  static TeamPlayGameAction* Get(const ScreenManager& screens);

  void SetTeams(const int nameIndex[kTeamCount], const int size[kTeamCount]) { game_.SetTeams(nameIndex, size); }
  // Starts the team game and its play: one play for all its rounds, whose
  // song screen hands each round's results to the round's score screen.
  void StartGame(std::vector<TeamRoundType> rounds);
  // Advances the game; the team game's play (with this round's teams and
  // singers written) goes on from the action screen, whatever was handed in.
  void Perform(const ScreenWorld& world, std::shared_ptr<SongPlay>& play) override;
  // The two players' round scores of the round just sung.
  void ScoreRound(int roundScore0, int roundScore1) { game_.ScoreRound(roundScore0, roundScore1); }
  const TeamGame& GetGame() const { return game_; }

 private:
  void Route(const char* screen, const char* next) const {
    if (links_.setNextScreen) links_.setNextScreen(screen, next);
  }

  PerformActionScreen* screen_;
  Links links_;
  TeamGame game_;
  std::shared_ptr<SongPlay> play_;  // the game's, from StartGame on
};

}  // namespace Frontend
