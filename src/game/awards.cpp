/*
 * Turns what a finished song, score breakdown, gig or academy lesson reports into award bits on
 * the profile; each function only calls SetAward and never clears an award.
 */
#include "game/awards.h"

void GiveSongAwards(PlayerProfile& profile, const SungSong& song) {
  // The average must be strictly above 75, so exactly 75.0 earns nothing.
  if (song.challenge && song.firstPlayerAverage > kChallengeAverageAwardPercent)
    profile.SetAward(kAwardChallengeAverage);
  if (song.pointsAtFourTimes > 0.0f) profile.SetAward(kAwardPointsAtFourTimes);
  if (song.challenge) profile.SetAward(kAwardChallengeSong);
  if (IsTeamMode(song.mode)) profile.SetAward(kAwardTeamSong);
  if (IsDuetMode(song.mode)) profile.SetAward(kAwardDuetSong);
  if (song.mode == GameMode::kTeamVersus || song.mode == GameMode::kVersus) profile.SetAward(kAwardVersusSong);
}

void GiveFinalScoreAwards(PlayerProfile& profile, GameMode mode, int total1, int total2) {
  // Adding in long long keeps two large int totals from overflowing; 600000 + 500000 = 1100000
  // passes both duet thresholds.
  const long long sum = static_cast<long long>(total1) + total2;
  if (mode == GameMode::kSolo) {
    if (total1 > kSoloScoreAwardPoints) profile.SetAward(kAwardSoloScore);
    if (total1 > kSoloTopScoreAwardPoints) profile.SetAward(kAwardSoloTopScore);
  } else if (mode == GameMode::kDuet || mode == GameMode::kDuetOneMicrophone) {
    if (sum > kDuetTopScoreAwardPoints) profile.SetAward(kAwardDuetTopScore);
    if (sum > kDuetScoreAwardPoints) profile.SetAward(kAwardDuetScore);
  } else if (mode == GameMode::kVersus) {
    if (sum > kVersusScoreAwardPoints) profile.SetAward(kAwardVersusScore);
  }
}

void GiveGigAward(PlayerProfile& profile, GameMode mode) {
  // Only kDuet gives the two-player gig award, and every other mode counts as one player's gig.
  profile.SetAward(mode == GameMode::kDuet ? kAwardTwoPlayerGig : kAwardOnePlayerGig);
}

void GiveAcademyHarmonyAward(PlayerProfile& profile) { profile.SetAward(kAwardAcademyHarmony); }
