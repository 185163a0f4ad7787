/*
 * Tests the team-game rules apart from any screen: TeamPairing, index scaling, the random round
 * type, TeamRoundList, round scoring and the tally, TeamGame, the round menu and info bar, and
 * TeamChoice. TeamGame combines the others. SetTeams and StartGame prepare a game. Each Advance
 * picks the next round's singers and screens, WriteSetup copies teams and names into a GameSetup,
 * and ScoreRound adds the round to the tally. Most checks go through GameRand after GameSeed.
 * Others use lambdas that return fixed or out-of-range values, to show that indices stay inside
 * their tables.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "app/game_rand.h"
#include "frontend/flow/team_play_logic.h"
#include "game/game_setup.h"

namespace {

using Frontend::TeamPairing;
using Frontend::TeamRoundType;

constexpr int kRounds = 10000;

// Checks one pairing run against what a team game promises its singers.
void CheckPairingRun(TeamPairing& pairing, int size0, int size1, int rounds) {
  const int sizes[2] = {size0, size1};
  std::set<int> sungThisCycle[2];
  std::set<int> metSinceAll[Frontend::kMaxTeamSize];  // team 1 singers each team 0 singer has met
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Worked out before NextPair: the team 1 singers who may still sing in this cycle, or all of
    // them once the cycle is complete.
    const std::set<int> eligible1 = [&] {
      std::set<int> out;
      const bool newCycle = static_cast<int>(sungThisCycle[1].size()) == sizes[1];
      for (int b = 0; b < sizes[1]; ++b)
        if (newCycle || !sungThisCycle[1].count(b)) out.insert(b);
      return out;
    }();
    const TeamPairing::Pair pair = pairing.NextPair();
    for (int team = 0; team < 2; ++team) {
      const int singer = pair.singer[team];
      ASSERT_GE(singer, 0);
      ASSERT_LT(singer, sizes[team]);
      // A full cycle is cleared before the check, so the first singer of a new cycle is not
      // counted as a repeat.
      if (static_cast<int>(sungThisCycle[team].size()) == sizes[team]) sungThisCycle[team].clear();
      ASSERT_FALSE(sungThisCycle[team].count(singer))
          << "team " << team << " member " << singer << " sang twice in a cycle";
      sungThisCycle[team].insert(singer);
      ASSERT_TRUE(pairing.HasSung(team, singer));
    }
    const int a = pair.singer[0];
    const int b = pair.singer[1];
    // Once singer a has met all of team 1, its record starts again, so meeting everyone counts as
    // one full pass.
    if (static_cast<int>(metSinceAll[a].size()) == sizes[1]) metSinceAll[a].clear();
    // A repeat meeting is only accepted if every team 1 singer who was free this round has already
    // met a in the current pass.
    if (metSinceAll[a].count(b)) {
      for (int other : eligible1)
        ASSERT_TRUE(metSinceAll[a].count(other))
            << "pair " << a << "," << b << " met again while " << a << "," << other << " had not met";
    }
    metSinceAll[a].insert(b);
    ASSERT_TRUE(pairing.HasMet(a, b));
  }
}

// Runs 10000 rounds for each shape from 1 to 4 against 1 to 4, under three seeds.
TEST(TeamPairing, EveryTeamShapeKeepsCyclesAndAvoidsRepeatMeetings) {
  for (int size0 = 1; size0 <= 4; ++size0) {
    for (int size1 = 1; size1 <= 4; ++size1) {
      for (uint32_t seed : {1u, 7u, 20261212u}) {
        SCOPED_TRACE(std::to_string(size0) + " against " + std::to_string(size1) + ", seed " + std::to_string(seed));
        GameSeed(seed);
        TeamPairing pairing(GameRand);
        pairing.Reset(size0, size1);
        CheckPairingRun(pairing, size0, size1, kRounds);
      }
    }
  }
}

// With one singer on each side, the only possible pair is 0 and 0, every round.
TEST(TeamPairing, OneAgainstOneAlwaysMeetsTheSamePair) {
  GameSeed(3);
  TeamPairing pairing(GameRand);
  pairing.Reset(1, 1);
  for (int round = 0; round < 20; ++round) {
    const TeamPairing::Pair pair = pairing.NextPair();
    EXPECT_EQ(pair.singer[0], 0);
    EXPECT_EQ(pair.singer[1], 0);
  }
}

// A source that ignores the 15-bit range, or gets stuck on one value, must
// neither reach past the tables nor hang the pick.
TEST(TeamPairing, MisbehavingSourcesStayInsideTheTables) {
  // Each source breaks the 15-bit range in some way: stuck low, stuck at the top, full 31-bit,
  // negative, or a counter that steps across the whole positive int range.
  const std::vector<std::pair<const char*, Frontend::TeamRand>> sources = {
      {"always zero", [] { return 0; }},
      {"always the top", [] { return kGameRandMax; }},
      {"31-bit", [] { return INT_MAX; }},
      {"negative", [] { return -12345; }},
      {"wide counter", [n = 0u]() mutable { return static_cast<int>((n += 0x12345u) & INT_MAX); }},
  };
  for (const auto& [name, source] : sources) {
    for (int size0 = 1; size0 <= 4; ++size0) {
      for (int size1 = 1; size1 <= 4; ++size1) {
        SCOPED_TRACE(std::string(name) + ", " + std::to_string(size0) + " against " + std::to_string(size1));
        TeamPairing pairing(source);
        pairing.Reset(size0, size1);
        CheckPairingRun(pairing, size0, size1, 200);
      }
    }
  }
}

TEST(TeamPairing, ResetKeepsSizesInRangeAndStartsAfresh) {
  GameSeed(11);
  TeamPairing pairing(GameRand);
  // Sizes are clamped into the team range: 0 becomes 1 and 9 becomes 4.
  pairing.Reset(0, 9);
  EXPECT_EQ(pairing.GetSize(0), 1);
  EXPECT_EQ(pairing.GetSize(1), 4);
  const TeamPairing::Pair pair = pairing.NextPair();
  // Reset also clears who has sung and who has met, so the first pair's singers read as fresh
  // again.
  pairing.Reset(2, 2);
  EXPECT_FALSE(pairing.HasSung(0, pair.singer[0]));
  EXPECT_FALSE(pairing.HasSung(1, pair.singer[1]));
  EXPECT_FALSE(pairing.HasMet(pair.singer[0], 0));
  EXPECT_FALSE(pairing.HasMet(pair.singer[0], 1));
}

TEST(TeamRand, ScaledIndexNeverLeavesItsTable) {
  struct Case {
    int r, count, want;
  };
  // Out-of-range inputs land on the first or last index: INT_MAX and kGameRandMax give the last,
  // while -1 and INT_MIN give 0. A count of 0 gives 0.
  const Case cases[] = {
      {0, 4, 0},       {kGameRandMax, 4, 3}, {kGameRandMax, 1, 0}, {kGameRandMax, 2, 1}, {16384, 4, 1},
      {INT_MAX, 4, 3}, {INT_MAX, 2, 1},      {-1, 4, 0},           {INT_MIN, 3, 0},      {1000, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Frontend::ScaleRandIndex(c.r, c.count), c.want) << "r " << c.r << " count " << c.count;
  }
}

TEST(TeamRand, RandomRoundTypeIsAFairCoin) {
  GameSeed(5);
  int duets = 0;
  for (int i = 0; i < kRounds; ++i) {
    const TeamRoundType type = Frontend::DrawRandomRoundType(GameRand);
    ASSERT_TRUE(type == TeamRoundType::Duet || type == TeamRoundType::Versus);
    if (type == TeamRoundType::Duet) ++duets;
  }
  // 10000 draws must land between 4500 and 5500 duets.
  EXPECT_GT(duets, kRounds * 45 / 100);
  EXPECT_LT(duets, kRounds * 55 / 100);
  // The two ends of the range decide the type: 0 gives Versus and kGameRandMax gives Duet.
  EXPECT_EQ(Frontend::DrawRandomRoundType([] { return 0; }), TeamRoundType::Versus);
  EXPECT_EQ(Frontend::DrawRandomRoundType([] { return kGameRandMax; }), TeamRoundType::Duet);
}

// The types travel with the rounds, so texts that read alike (an untranslated
// language, say) cannot turn the rounds into one kind.
TEST(TeamRoundList, TypesStayBesideTheirTexts) {
  Frontend::TeamRoundList list;
  EXPECT_TRUE(list.Add(TeamRoundType::Versus, ""));
  EXPECT_TRUE(list.Add(TeamRoundType::Duet, ""));
  // Texts repeat and two are empty, yet each entry keeps its own type.
  EXPECT_TRUE(list.Add(TeamRoundType::Versus, "same"));
  EXPECT_TRUE(list.Add(TeamRoundType::Duet, "same"));
  EXPECT_EQ(list.GetTypes(), (std::vector<TeamRoundType>{TeamRoundType::Versus, TeamRoundType::Duet,
                                                         TeamRoundType::Versus, TeamRoundType::Duet}));
  // Removing index 1 drops the first Duet, and types and texts shift together.
  EXPECT_TRUE(list.Remove(1));
  EXPECT_EQ(list.GetTypes(),
            (std::vector<TeamRoundType>{TeamRoundType::Versus, TeamRoundType::Versus, TeamRoundType::Duet}));
  EXPECT_EQ(list.GetTexts(), (std::vector<std::string>{"", "same", "same"}));
}

TEST(TeamRoundList, HoldsEightRoundsAndRefusesBadRemovals) {
  Frontend::TeamRoundList list;
  // RemoveLast on an empty list fails and returns false.
  EXPECT_FALSE(list.RemoveLast());
  for (int i = 0; i < Frontend::kMaxTeamRounds; ++i) EXPECT_TRUE(list.Add(TeamRoundType::Duet, "d"));
  EXPECT_TRUE(list.IsFull());
  EXPECT_FALSE(list.Add(TeamRoundType::Versus, "v"));
  EXPECT_EQ(list.GetCount(), Frontend::kMaxTeamRounds);
  // Indices below 0 or at kMaxTeamRounds and above are refused.
  EXPECT_FALSE(list.Remove(-1));
  EXPECT_FALSE(list.Remove(Frontend::kMaxTeamRounds));
  EXPECT_TRUE(list.RemoveLast());
  EXPECT_FALSE(list.IsFull());
  // After RemoveLast frees one slot, the next Add fills the last index with its type.
  EXPECT_TRUE(list.Add(TeamRoundType::Versus, "v"));
  EXPECT_EQ(list.GetRound(Frontend::kMaxTeamRounds - 1).type, TeamRoundType::Versus);
}

TEST(TeamScoring, BetterSingersTeamTakesTheRoundAndATieScoresBoth) {
  struct Case {
    int s0, s1, point0, point1;
  };
  // The higher score takes the point, and any tie, 0-0 included, gives a point to both teams.
  const Case cases[] = {{5, 3, 1, 0}, {3, 5, 0, 1}, {4, 4, 1, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}, {10000, 9999, 1, 0}};
  for (const Case& c : cases) {
    const Frontend::TeamRoundOutcome outcome = Frontend::ScoreTeamRound(c.s0, c.s1);
    EXPECT_EQ(outcome.point[0], c.point0) << c.s0 << " v " << c.s1;
    EXPECT_EQ(outcome.point[1], c.point1) << c.s0 << " v " << c.s1;
  }
}

TEST(TeamScoring, TallyRunsAcrossRoundsWithATie) {
  Frontend::TeamTally tally;
  // Rounds 7000-5000, a tie and 100-9000 give team 0 1+1+0 and team 1 0+1+1, so 2 each.
  tally.AddRound(7000, 5000);
  EXPECT_EQ(tally.GetTotal(0), 1);
  EXPECT_EQ(tally.GetTotal(1), 0);
  tally.AddRound(6000, 6000);
  EXPECT_EQ(tally.GetLastOutcome(0), 1);
  EXPECT_EQ(tally.GetLastOutcome(1), 1);
  tally.AddRound(100, 9000);
  EXPECT_EQ(tally.GetLastOutcome(0), 0);
  EXPECT_EQ(tally.GetLastOutcome(1), 1);
  EXPECT_EQ(tally.GetTotal(0), 2);
  EXPECT_EQ(tally.GetTotal(1), 2);
  // Reset zeroes both the totals and the last outcome.
  tally.Reset();
  EXPECT_EQ(tally.GetTotal(0), 0);
  EXPECT_EQ(tally.GetTotal(1), 0);
  EXPECT_EQ(tally.GetLastOutcome(1), 0);
}

}  // namespace

namespace {

// Builds the same "s"+id strings as the action test's localised link, so string ids can be
// compared.
std::string StringId(int id) { return "s" + std::to_string(id); }

TEST(TeamGame, ThreeRoundsRouteThroughTheSongSelectsToTheWinner) {
  GameSeed(42);
  Frontend::TeamGame game(GameRand);
  const int names[2] = {3, 7};
  const int sizes[2] = {2, 3};
  game.SetTeams(names, sizes);
  game.StartGame({TeamRoundType::Duet, TeamRoundType::Versus, TeamRoundType::Duet});
  const char* const wantSelect[] = {Frontend::kTeamSongSelectDuetScreen, Frontend::kTeamSongSelectVersusScreen,
                                    Frontend::kTeamSongSelectDuetScreen};
  // Team 0 wins, then a tie, then team 1 wins, which ends 2 to 2.
  const int scores[3][2] = {{7000, 5000}, {6000, 6000}, {100, 9000}};
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const Frontend::TeamGame::Step step = game.Advance();
    EXPECT_FALSE(step.finished);
    EXPECT_STREQ(step.nextScreen, Frontend::kTeamNameScreen);
    EXPECT_STREQ(step.songSelectScreen, wantSelect[round]);
    EXPECT_EQ(game.GetRoundIndex(), round);

    GameSetup setup;
    game.WriteSetup(&setup, StringId);
    for (int team = 0; team < 2; ++team) {
      const int singer = step.singers.singer[team];
      EXPECT_EQ(setup.currentSinger[team], singer);
      EXPECT_EQ(setup.teamSize[team], sizes[team]);
      EXPECT_EQ(setup.teamNames[team], StringId(464 + names[team]));
      // Team names come from 464 plus the name index, and members from 474 plus four times the
      // name index plus the member. Team 1 with name 7 and singer 2 reads 504.
      EXPECT_EQ(setup.currentSingerNames[team], StringId(474 + 4 * names[team] + singer));
      // All four member slots are written for each team, even past the team's size.
      for (int m = 0; m < 4; ++m) EXPECT_EQ(setup.teamMemberNames[4 * team + m], StringId(474 + 4 * names[team] + m));
    }
    game.ScoreRound(scores[round][0], scores[round][1]);
  }
  EXPECT_EQ(game.GetTally().GetTotal(0), 2);
  EXPECT_EQ(game.GetTally().GetTotal(1), 2);
  // Advance after the last round keeps returning the finished step toward TeamWin, and the round
  // index stays at 3.
  for (int extra = 0; extra < 3; ++extra) {
    const Frontend::TeamGame::Step end = game.Advance();
    EXPECT_TRUE(end.finished);
    EXPECT_STREQ(end.nextScreen, Frontend::kTeamWinScreen);
    EXPECT_EQ(end.songSelectScreen, nullptr);
    EXPECT_EQ(game.GetRoundIndex(), 3);
  }

  // A new game starts from nothing.
  game.StartGame({TeamRoundType::Versus});
  EXPECT_EQ(game.GetTally().GetTotal(0), 0);
  // StartGame clears the tally and puts the index back to -1, so the next Advance is round 0.
  EXPECT_EQ(game.GetRoundIndex(), -1);
  EXPECT_STREQ(game.Advance().songSelectScreen, Frontend::kTeamSongSelectVersusScreen);
}

TEST(TeamGame, EmptyRoundListGoesStraightToTheWinner) {
  Frontend::TeamGame game(GameRand);
  // With no rounds, the first Advance is already finished.
  game.StartGame({});
  EXPECT_TRUE(game.Advance().finished);
}

// Team indices that slipped out of range must still name strings of the team
// tables, not strings beyond them.
TEST(TeamGame, TeamsOutOfRangeStayInsideTheNameTables) {
  // A source stuck at the top of its range still has to give valid singers.
  Frontend::TeamGame game([] { return kGameRandMax; });
  const int names[2] = {12, -4};
  const int sizes[2] = {9, 0};
  game.SetTeams(names, sizes);
  // The name 12 is clamped to 9 and -4 to 0; the sizes 9 and 0 become 4 and 1.
  EXPECT_EQ(game.GetNameIndex(0), 9);
  EXPECT_EQ(game.GetNameIndex(1), 0);
  EXPECT_EQ(game.GetSize(0), 4);
  EXPECT_EQ(game.GetSize(1), 1);
  game.StartGame({TeamRoundType::Duet});
  game.Advance();
  GameSetup setup;
  game.WriteSetup(&setup, StringId);
  // Name index 9 gives 464+9 = 473, and member 3 of team 0 gives 474+4*9+3 = 513.
  EXPECT_EQ(setup.teamNames[0], StringId(473));
  EXPECT_EQ(setup.teamMemberNames[3], StringId(513));
  EXPECT_EQ(setup.teamNames[1], StringId(464));
  game.WriteSetup(nullptr, StringId);  // nothing to write into: no crash
}

}  // namespace

namespace {

TEST(TeamRoundMenu, AddItemsFollowTheCapacityAndStartNeedsARound) {
  Frontend::TeamRoundList list;
  auto enabled = [&] {
    std::vector<bool> out;
    for (int item = 0; item < Frontend::kTeamRoundMenuItems; ++item)
      out.push_back(Frontend::IsTeamRoundItemEnabled(list, item));
    return out;
  };
  // The first three items follow the list's capacity; the last one is enabled only once there is
  // at least one round.
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, false}));
  list.Add(TeamRoundType::Versus, "v");
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
  while (!list.IsFull()) list.Add(TeamRoundType::Duet, "d");
  EXPECT_EQ(enabled(), (std::vector<bool>{false, false, false, true}));
  list.Remove(0);
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
  // Item indices outside the menu are never enabled.
  EXPECT_FALSE(Frontend::IsTeamRoundItemEnabled(list, -1));
  EXPECT_FALSE(Frontend::IsTeamRoundItemEnabled(list, Frontend::kTeamRoundMenuItems));
}

TEST(TeamRoundMenu, InfoBarPrompts) {
  // The first flag adds 349 and 320, the second adds 351, and 348 is always last.
  EXPECT_EQ(Frontend::TeamRoundInfoPrompts(true, true), (std::vector<int>{349, 320, 351, 348}));
  EXPECT_EQ(Frontend::TeamRoundInfoPrompts(true, false), (std::vector<int>{349, 320, 348}));
  EXPECT_EQ(Frontend::TeamRoundInfoPrompts(false, true), (std::vector<int>{351, 348}));
  EXPECT_EQ(Frontend::TeamRoundInfoPrompts(false, false), (std::vector<int>{348}));
}

TEST(TeamChoice, NamesCannotBeSharedAndACancelKeepsTheTeam) {
  Frontend::TeamChoice choice;
  // By default, team 0 has name 1 and team 1 has name 0.
  EXPECT_EQ(choice.GetNameIndex(0), 1);
  EXPECT_EQ(choice.GetNameIndex(1), 0);
  EXPECT_EQ(choice.GetSize(0), 2);
  // Choices need a team under edit first; BeginEdit accepts only 0 and 1.
  EXPECT_FALSE(choice.ChooseName(4));  // nothing edited yet

  ASSERT_TRUE(choice.BeginEdit(1));
  // A name already held by the other team is refused, and so is any index at kTeamNameCount or
  // above.
  EXPECT_FALSE(choice.ChooseName(1));  // team 0 holds it
  EXPECT_FALSE(choice.ChooseName(Frontend::kTeamNameCount));
  EXPECT_TRUE(choice.ChooseName(6));
  // The size choice counts from 0, so 3 means four singers and 4 is refused.
  EXPECT_FALSE(choice.ChooseSize(4));
  EXPECT_TRUE(choice.ChooseSize(3));
  choice.Commit();
  EXPECT_EQ(choice.GetNameIndex(1), 6);
  EXPECT_EQ(choice.GetSize(1), 4);

  ASSERT_TRUE(choice.BeginEdit(0));
  EXPECT_TRUE(choice.ChooseName(1));  // its own name again is fine
  EXPECT_TRUE(choice.ChooseName(9));
  EXPECT_TRUE(choice.ChooseSize(0));
  // Cancel drops the pending name and size, so a Commit afterwards changes nothing.
  choice.Cancel();
  EXPECT_EQ(choice.GetNameIndex(0), 1);
  EXPECT_EQ(choice.GetSize(0), 2);
  choice.Commit();  // nothing pending after a cancel
  EXPECT_EQ(choice.GetNameIndex(0), 1);
  EXPECT_FALSE(choice.BeginEdit(2));
}

}  // namespace
