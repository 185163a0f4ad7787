// The awards as the screens hand plays to them: each play earns the bits it
// earned before they were gathered here, at the same score thresholds.
#include "game/awards.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace {

// Returns only the bits the play newly set: the fresh profile's bits are masked out, so a bit it
// already holds never counts as earned. E.g. 0b0100 before and 0b0110 after give 0b0010.
uint32_t Earned(const std::function<void(PlayerProfile&)>& play) {
  PlayerProfile profile;
  const uint32_t before = profile.GetAwardBits();
  play(profile);
  return profile.GetAwardBits() & ~before;
}

// One award's mask. The award's value must be below 32 for the shift into a uint32_t to be
// defined.
constexpr uint32_t Bit(AwardBit award) { return 1u << award; }

// Solo rows pass a threshold only when it is exceeded: 750000 earns nothing and 750001 earns the
// score bit, 1000000 earns no top score and 1000001 does. The versus and duet rows fit a threshold
// on the sum of both totals: 400000 + 350001 = 750001 earns, 400000 + 350000 = 750000 does not,
// and 600000 + 400001 = 1000001 adds the duet top score. Two largest ints, whose sum is past int's
// range, still earn both bits. Academy and team modes earn nothing here.
TEST(FinalScoreAwards, ThresholdsByModeAndTotals) {
  struct Case {
    GameMode mode;
    int total1, total2;
    uint32_t bits;
  };
  const Case cases[] = {
      {GameMode::kSolo, 750000, 0, 0},
      {GameMode::kSolo, 750001, 0, Bit(kAwardSoloScore)},
      {GameMode::kSolo, 1000000, 0, Bit(kAwardSoloScore)},  // a song of 1000000.5 points truncates to this
      {GameMode::kSolo, 1000001, 0, Bit(kAwardSoloScore) | Bit(kAwardSoloTopScore)},
      {GameMode::kSolo, 2000000, 2000000, Bit(kAwardSoloScore) | Bit(kAwardSoloTopScore)},
      {GameMode::kVersus, 400000, 350001, Bit(kAwardVersusScore)},
      {GameMode::kVersus, 400000, 350000, 0},
      {GameMode::kVersus, 2000000, 2000000, Bit(kAwardVersusScore)},  // versus has no top score
      {GameMode::kDuet, 400000, 350000, 0},
      {GameMode::kDuet, 400000, 350001, Bit(kAwardDuetScore)},
      {GameMode::kDuet, 600000, 400000, Bit(kAwardDuetScore)},
      {GameMode::kDuet, 600000, 400001, Bit(kAwardDuetTopScore) | Bit(kAwardDuetScore)},
      {GameMode::kDuetOneMicrophone, 600000, 400001, Bit(kAwardDuetTopScore) | Bit(kAwardDuetScore)},
      {GameMode::kDuetOneMicrophone, 750001, 0, Bit(kAwardDuetScore)},
      {GameMode::kDuet, 2147483647, 2147483647, Bit(kAwardDuetTopScore) | Bit(kAwardDuetScore)},  // no overflow
      {GameMode::kAcademyLesson, 2000000, 2000000, 0},
      {GameMode::kTeamVersus, 2000000, 2000000, 0},
      {GameMode::kTeamDuet, 2000000, 2000000, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Earned([&](PlayerProfile& p) { GiveFinalScoreAwards(p, c.mode, c.total1, c.total2); }), c.bits)
        << "mode " << int(c.mode) << " " << c.total1 << "+" << c.total2;
  }
}

TEST(SongAwards, ByModeChallengeAverageAndFourTimesPoints) {
  struct Case {
    const char* name;
    SungSong song;
    uint32_t bits;
  };
  // A challenge average of exactly 75 earns the challenge song only, and anything above 75 adds
  // the average bit. A non-zero fourth field earns the four-times bit. Team modes earn the team
  // bit plus their versus or duet bit.
  const Case cases[] = {
      {"plain solo", {GameMode::kSolo, false, 90.0f, 0.0f}, 0},
      {"average without challenge", {GameMode::kSolo, false, 99.0f, 0.0f}, 0},
      {"challenge at 75", {GameMode::kSolo, true, 75.0f, 0.0f}, Bit(kAwardChallengeSong)},
      {"challenge above 75",
       {GameMode::kSolo, true, 75.01f, 0.0f},
       Bit(kAwardChallengeSong) | Bit(kAwardChallengeAverage)},
      {"points at 4x", {GameMode::kSolo, false, 0.0f, 0.5f}, Bit(kAwardPointsAtFourTimes)},
      {"versus", {GameMode::kVersus, false, 0.0f, 0.0f}, Bit(kAwardVersusSong)},
      {"duet", {GameMode::kDuet, false, 0.0f, 0.0f}, Bit(kAwardDuetSong)},
      {"duet on one microphone", {GameMode::kDuetOneMicrophone, false, 0.0f, 0.0f}, Bit(kAwardDuetSong)},
      {"academy", {GameMode::kAcademyLesson, false, 0.0f, 0.0f}, 0},
      {"team versus", {GameMode::kTeamVersus, false, 0.0f, 0.0f}, Bit(kAwardTeamSong) | Bit(kAwardVersusSong)},
      {"team duet", {GameMode::kTeamDuet, false, 0.0f, 0.0f}, Bit(kAwardTeamSong) | Bit(kAwardDuetSong)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Earned([&](PlayerProfile& p) { GiveSongAwards(p, c.song); }), c.bits) << c.name;
  }
}

TEST(GigAndAcademyAwards, OneBitEach) {
  struct Case {
    GameMode mode;
    uint32_t bits;
  };
  // Duet counts as a two-player gig, while solo and versus both count as one-player gigs.
  const Case cases[] = {
      {GameMode::kDuet, Bit(kAwardTwoPlayerGig)},
      {GameMode::kSolo, Bit(kAwardOnePlayerGig)},
      {GameMode::kVersus, Bit(kAwardOnePlayerGig)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Earned([&](PlayerProfile& p) { GiveGigAward(p, c.mode); }), c.bits) << int(c.mode);
  }
  // GiveAcademyHarmonyAward takes the profile alone, so it is passed straight in as the play.
  EXPECT_EQ(Earned(GiveAcademyHarmonyAward), Bit(kAwardAcademyHarmony));
}

}  // namespace
