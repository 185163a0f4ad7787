/*
 * Turns each breakdown frame into a list of sound event indices. Play-once flags let a sound
 * repeat only after Reset starts a new visit.
 */
#include "frontend/results/breakdown_sounds.h"

#include "frontend/sound_events.h"

namespace Frontend {

namespace {
// Indexed by stage - 1, since stage 0 is the basic count with its own sound.
constexpr int kBonusEvents[kTallyStages - 1] = {SoundEvent::Bonus2, SoundEvent::Bonus3, SoundEvent::Bonus4};
constexpr int kCalEvents[kTallyStages - 1] = {SoundEvent::Cal2, SoundEvent::Cal3, SoundEvent::Cal4};
}  // namespace

void BreakdownSounds::Reset() { *this = BreakdownSounds(); }

bool BreakdownSounds::PlayOnce(bool& played) {
  if (played) return false;
  played = true;
  return true;
}

std::vector<int> BreakdownSounds::OnTallyFrame(const ScoreTally::Frame& frame, float dt) {
  std::vector<int> events;
  countingTimer_ += dt;
  // The timer has already advanced, even when the frame plays nothing.
  if (frame.stage >= kTallyStages) return events;
  if (frame.stage == 0) {
    // The timer keeps a very fast frame rate from playing it every frame.
    if ((frame.counted[0] || frame.counted[1]) && countingTimer_ > kCountingSoundGap) {
      events.push_back(SoundEvent::BasicScore);
      countingTimer_ = 0.0f;
    }
    return events;
  }
  // Player 1 wins when both are counting, so only one player's bonus sounds come in a frame.
  const int player = frame.counted[0] ? 0 : frame.counted[1] ? 1 : -1;
  if (player < 0) return events;
  const int bonus = frame.stage - 1;
  if (PlayOnce(bonusPlayed_[player][bonus])) events.push_back(kBonusEvents[bonus]);
  // The Cal sound plays on every counting frame of a bonus stage; only the Bonus sound plays once.
  events.push_back(kCalEvents[bonus]);
  return events;
}

std::vector<int> BreakdownSounds::OnRankingFrame(float t, const int categories[kTallyPlayers], bool twoPlayers) {
  std::vector<int> events;
  const int players = twoPlayers ? 2 : 1;
  for (int p = 0; p < players; ++p)
    for (int k = 1; k <= kCrowns; ++k)
      if (IsCrownShown(k, categories[p], t) && PlayOnce(crownPlayed_[p][k - 1])) events.push_back(SoundEvent::Star);
  if (AreRankingTextsShown(t))
    for (int p = 0; p < players; ++p) {
      const int c = categories[p];
      // Category c in 1..kCrowns plays Star1 + c - 1, so c = 2 plays Star1 + 1; other values play
      // nothing.
      if (c >= 1 && c <= kCrowns && PlayOnce(categoryPlayed_[p][c - 1])) events.push_back(SoundEvent::Star1 + c - 1);
    }
  return events;
}

}  // namespace Frontend
