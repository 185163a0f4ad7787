// The awards a profile earns, decided in one place: which play earns which
// award and at what score. The screens that see a play end hand it here; the
// profile only stores the bits (PlayerProfile::SetAward), and as saves carry
// them, an award's bit number never changes (content/player_profile.h).
//
// Main thread only.
#pragma once

#include "content/player_profile.h"
#include "game/game_setup.h"

// A total earns a score award when it is above the threshold (whole points).
constexpr int kSoloScoreAwardPoints = 750000;
constexpr int kSoloTopScoreAwardPoints = 1000000;
constexpr long long kDuetScoreAwardPoints = 750000;  // both parts added
constexpr long long kDuetTopScoreAwardPoints = 1000000;
constexpr long long kVersusScoreAwardPoints = 750000;  // both singers added
// Player 1's average page percentage, over a challenge song, must be above this.
constexpr float kChallengeAverageAwardPercent = 75.0f;

// What the song screen knows of a song sung to its end.
struct SungSong {
  GameMode mode = GameMode::kSolo;
  bool challenge = false;
  float firstPlayerAverage = 0.0f;  // player 1's average page percentage
  float pointsAtFourTimes = 0.0f;   // both players' points earned at the 4x multiplier
};

// A song sung to its end (neither attract mode nor quit from the pause menu).
void GiveSongAwards(PlayerProfile& profile, const SungSong& song);
// The final score breakdown's totals, truncated to whole points.
void GiveFinalScoreAwards(PlayerProfile& profile, GameMode mode, int total1, int total2);
// A finished gig: the two-player gig sings duets, any other gig is one player's.
void GiveGigAward(PlayerProfile& profile, GameMode mode);
// The academy's last lesson, Harmony, completed.
void GiveAcademyHarmonyAward(PlayerProfile& profile);
