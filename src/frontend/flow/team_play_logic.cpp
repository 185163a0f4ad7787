/*
 * Keeps a team game's state apart from the screens: the round list and team choice the player
 * edits, the pairing that picks one singer per team, the tally, and the game that walks the
 * rounds. Each time the action screen is entered, Perform advances the game, routes the team-name
 * screen to the round's song select and writes this round's singers into the shared play.
 * StartGame must come first so that the play exists and the round index, tally and pairing are
 * reset.
 */
#include "frontend/flow/team_play_logic.h"

#include <algorithm>
#include <utility>

#include "app/game_rand.h"
#include "frontend/screen_manager.h"
#include "frontend/song_play.h"
#include "game/game_setup.h"

namespace Frontend {

namespace {
constexpr double kRandScale = 3.051851e-5;  // about 1 / kGameRandMax
constexpr double kTopSlotShare = 0.99;      // keeps the top draw inside the last slot
}  // namespace

// Example: with count 4, r 32767 scales to about 1 × 3.99, giving index 3, and r 0 gives 0. With
// count 1 the factor is only 0.99, so any 15-bit r gives 0.
int ScaleRandIndex(int r, int count) {
  if (count < 1) return 0;
  const double scaled = static_cast<double>(r) * kRandScale * (count - 1 + kTopSlotShare);
  // A source outside 0 .. kGameRandMax must not reach past the table.
  if (!(scaled >= 0.0)) return 0;
  // A source above 15 bits, say r 65534 with count 4, scales to about 7.98 and is cut to 3.
  if (scaled >= count - 1) return count - 1;
  return static_cast<int>(scaled);
}

TeamRoundType DrawRandomRoundType(const TeamRand& rand) {
  // A null source draws 0, which always gives Versus.
  const int r = rand ? rand() : 0;
  // 0 and 1 follow the menu's order: versus, then duet.
  return ScaleRandIndex(r, 2) == 0 ? TeamRoundType::Versus : TeamRoundType::Duet;
}

bool TeamRoundList::Add(TeamRoundType type, std::string text) {
  if (IsFull()) return false;
  rounds_.push_back(Round{type, std::move(text)});
  return true;
}

bool TeamRoundList::Remove(int index) {
  if (index < 0 || index >= GetCount()) return false;
  rounds_.erase(rounds_.begin() + index);
  return true;
}

std::vector<TeamRoundType> TeamRoundList::GetTypes() const {
  std::vector<TeamRoundType> types;
  types.reserve(rounds_.size());
  for (const Round& round : rounds_) types.push_back(round.type);
  return types;
}

std::vector<std::string> TeamRoundList::GetTexts() const {
  std::vector<std::string> texts;
  texts.reserve(rounds_.size());
  for (const Round& round : rounds_) texts.push_back(round.text);
  return texts;
}

bool IsTeamRoundItemEnabled(const TeamRoundList& list, int item) {
  if (item < 0 || item >= kTeamRoundMenuItems) return false;
  // The last item, which starts the game, needs at least one round; the add items need room for
  // another.
  return item == kTeamRoundMenuItems - 1 ? !list.IsEmpty() : !list.IsFull();
}

std::vector<int> TeamRoundInfoPrompts(bool menuHasFocus, bool haveRounds) {
  std::vector<int> prompts;
  if (menuHasFocus) prompts.insert(prompts.end(), {349, 320});
  if (haveRounds) prompts.push_back(351);
  prompts.push_back(348);
  return prompts;
}

// The pending pair starts from the team's current values, so a commit without any choice keeps
// them.
bool TeamChoice::BeginEdit(int team) {
  if (team < 0 || team >= kTeamCount) return false;
  edited_ = team;
  pendingName_ = name_[team];
  pendingSize_ = size_[team];
  return true;
}

bool TeamChoice::ChooseName(int nameIndex) {
  if (edited_ < 0 || nameIndex < 0 || nameIndex >= kTeamNameCount) return false;
  // With two teams, 1 - edited_ is the other team; choosing the edited team's own current name is
  // allowed.
  if (name_[1 - edited_] == nameIndex) return false;
  pendingName_ = nameIndex;
  return true;
}

bool TeamChoice::ChooseSize(int entry) {
  if (edited_ < 0 || entry < 0 || entry >= kMaxTeamSize) return false;
  pendingSize_ = entry + 1;
  return true;
}

void TeamChoice::Commit() {
  if (edited_ < 0) return;
  name_[edited_] = pendingName_;
  size_[edited_] = pendingSize_;
  edited_ = -1;
}

void TeamChoice::Cancel() { edited_ = -1; }

TeamPairing::TeamPairing(TeamRand rand) : rand_(std::move(rand)) {}

void TeamPairing::Reset(int size0, int size1) {
  size_[0] = std::clamp(size0, 1, kMaxTeamSize);
  size_[1] = std::clamp(size1, 1, kMaxTeamSize);
  for (auto& flags : sung_) std::fill(std::begin(flags), std::end(flags), 0);
  for (auto& row : met_) std::fill(std::begin(row), std::end(row), 0);
}

int TeamPairing::Draw(int count) { return ScaleRandIndex(rand_ ? rand_() : 0, count); }

int TeamPairing::Pick(int team) {
  team = std::clamp(team, 0, kTeamCount - 1);
  const int size = size_[team];
  int* sung = sung_[team];
  // Once every member of this team has sung, a new cycle starts by clearing its flags.
  if (std::all_of(sung, sung + size, [](int flag) { return flag != 0; })) std::fill(sung, sung + size, 0);
  if (team == 0) {
    // A team 0 singer who has met all of team 1 starts meeting them afresh.
    for (int a = 0; a < size_[0]; ++a) {
      int* row = met_[a];
      // A row counts as full when its first size_[1] flags are set; the fill then clears its whole
      // width.
      if (std::all_of(row, row + size_[1], [](int flag) { return flag != 0; })) std::fill(row, row + kMaxTeamSize, 0);
    }
  }
  // Pick never marks anyone as sung, so NextPair's repeated calls draw afresh among the same
  // unsung members.
  for (int draw = 0; draw < kPickDraws; ++draw) {
    const int idx = Draw(size);
    if (!sung[idx]) return idx;
  }
  // The source keeps naming members who have sung: take the first who has not.
  for (int idx = 0; idx < size; ++idx) {
    if (!sung[idx]) return idx;
  }
  return 0;
}

TeamPairing::Pair TeamPairing::NextPair() {
  const int a = Pick(0);
  int b = Pick(1);
  // At most kMeetTries picks of team 1 in all, stopping at the first one a has not met.
  for (int tries = 1; tries < kMeetTries && met_[a][b]; ++tries) b = Pick(1);
  if (met_[a][b]) {
    // Unlucky draws must not repeat a meeting while an unmet singer may sing.
    for (int candidate = 0; candidate < size_[1]; ++candidate) {
      if (!sung_[1][candidate] && !met_[a][candidate]) {
        b = candidate;
        break;
      }
    }
  }
  // Flags are set only once both singers are final; when no unsung, unmet candidate exists, b
  // keeps its last draw and a met pair repeats.
  sung_[0][a] = 1;
  sung_[1][b] = 1;
  met_[a][b] = 1;
  Pair pair;
  pair.singer[0] = a;
  pair.singer[1] = b;
  return pair;
}

TeamRoundOutcome ScoreTeamRound(int roundScore0, int roundScore1) {
  TeamRoundOutcome outcome;
  // Example: 5000 against 5000 gives both teams a point; 5100 against 5000 gives one only to team
  // 0.
  outcome.point[0] = roundScore0 >= roundScore1 ? 1 : 0;
  outcome.point[1] = roundScore0 <= roundScore1 ? 1 : 0;
  return outcome;
}

void TeamTally::Reset() {
  total_[0] = total_[1] = 0;
  last_[0] = last_[1] = 0;
}

void TeamTally::AddRound(int roundScore0, int roundScore1) {
  const TeamRoundOutcome outcome = ScoreTeamRound(roundScore0, roundScore1);
  for (int team = 0; team < kTeamCount; ++team) {
    last_[team] = outcome.point[team];
    total_[team] += outcome.point[team];
  }
}

void TeamGame::SetTeams(const int nameIndex[kTeamCount], const int size[kTeamCount]) {
  for (int team = 0; team < kTeamCount; ++team) {
    nameIndex_[team] = std::clamp(nameIndex[team], 0, kTeamNameCount - 1);
    size_[team] = std::clamp(size[team], 1, kMaxTeamSize);
  }
}

void TeamGame::StartGame(std::vector<TeamRoundType> rounds) {
  rounds_ = std::move(rounds);
  // -1, so the first Advance moves to round 0.
  roundIndex_ = -1;
  tally_.Reset();
  pairing_.Reset(size_[0], size_[1]);
  singer_[0] = singer_[1] = 0;
}

TeamGame::Step TeamGame::Advance() {
  Step step;
  // The index stops at the round count, so calls past the end keep reporting finished.
  if (roundIndex_ < GetRoundCount()) ++roundIndex_;
  if (roundIndex_ >= GetRoundCount()) {
    step.finished = true;
    step.nextScreen = kTeamWinScreen;
    return step;
  }
  step.nextScreen = kTeamNameScreen;
  step.songSelectScreen = rounds_[static_cast<size_t>(roundIndex_)] == TeamRoundType::Duet
                              ? kTeamSongSelectDuetScreen
                              : kTeamSongSelectVersusScreen;
  step.singers = pairing_.NextPair();
  singer_[0] = step.singers.singer[0];
  singer_[1] = step.singers.singer[1];
  return step;
}

void TeamGame::WriteSetup(GameSetup* setup, const std::function<std::string(int id)>& localised) const {
  if (!setup) return;
  auto text = [&](int id) { return localised ? localised(id) : std::string(); };
  for (int team = 0; team < kTeamCount; ++team) {
    // Example: name index 2 puts that team's members at ids 482 to 485; the current singer's id is
    // 482 plus the singer.
    const int members = kTeamMemberStringBase + kMaxTeamSize * nameIndex_[team];
    setup->currentSinger[team] = singer_[team];
    setup->teamSize[team] = size_[team];
    setup->teamNames[team] = text(kTeamNameStringBase + nameIndex_[team]);
    setup->currentSingerNames[team] = text(members + singer_[team]);
    for (int m = 0; m < kMaxTeamSize; ++m) setup->teamMemberNames[kMaxTeamSize * team + m] = text(members + m);
  }
}

TeamPlayGameAction::TeamPlayGameAction(PerformActionScreen* screen, Links links, TeamRand rand)
    : screen_(screen), links_(std::move(links)), game_(std::move(rand)) {}

TeamPlayGameAction* TeamPlayGameAction::Get(const ScreenManager& screens) {
  auto* screen = dynamic_cast<PerformActionScreen*>(screens.FindScreen(kTeamPlayLogicScreen));
  return screen ? dynamic_cast<TeamPlayGameAction*>(screen->GetAction()) : nullptr;
}

void TeamPlayGameAction::StartGame(std::vector<TeamRoundType> rounds) {
  game_.StartGame(std::move(rounds));
  // One play for the whole game; every later Perform hands on this same object.
  play_ = std::make_shared<SongPlay>();
  // The song screen leads to the round's score screen during a team game.
  play_->teamGameNext = kTeamScoreBreakDownScreen;
}

void TeamPlayGameAction::Perform(const ScreenWorld& /*world*/, std::shared_ptr<SongPlay>& play) {
  // The caller's play is replaced by the game's, which stays null until StartGame.
  play = play_;
  // Each round runs from the score breakdown to the running total and then back to this screen,
  // which closes the loop.
  Route(kTeamScoreBreakDownScreen, kTeamRunTotScreen);
  Route(kTeamRunTotScreen, kTeamPlayLogicScreen);
  if (!screen_) return;
  if (screen_->IsBack()) {
    screen_->SetNextScreen(kMainMenuName);
    return;
  }
  const TeamGame::Step step = game_.Advance();
  screen_->SetNextScreen(step.nextScreen);
  if (step.finished) return;
  // Only a round still to be played routes the team-name screen to its song select.
  Route(kTeamNameScreen, step.songSelectScreen);
  // Written after Advance, so the setup names this round's singers.
  if (play) game_.WriteSetup(&play->game.setup, links_.localised);
}

}  // namespace Frontend
