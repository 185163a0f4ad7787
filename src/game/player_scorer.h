// One singing player for the length of one song: the player's note track, pitch
// chain, hit tracker and score accumulator, and the progress through the pages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "content/song_track.h"
#include "game/hit_tracker.h"
#include "game/score_accumulator.h"
#include "game/score_sources.h"

class PlayerScorer {
 public:
  static constexpr int kDropoutFrames = 5;  // frames without pitch before it counts as none

  // pitch is owned from here on; it may be null (no pitch is ever sung).
  PlayerScorer(int playerIndex, std::unique_ptr<PitchSource> pitch);
  ~PlayerScorer();

  // Loads the track, computes its pitch range and sets the points per second
  // from the score total (half of it when halve is set). A missing track
  // leaves no pages.
  bool LoadTrack(const std::string& file, bool halve, const TrackLoader& loader);
  // For tracks built in memory.
  void SetTrack(SongTrack track, bool halve);

  void FeedPitch(int targetMidi);
  void UpdateSungPitch();
  // The pitch of the capture block the source analysed last, drop-outs
  // bridged over as many blocks as the frame's sung pitch bridges frames.
  float TakeBlockPitch();
  // After the frame's blocks: the frame's sung pitch (the newest block's),
  // recorded.
  void FinishFramePitch();

  int GetPlayerIndex() const { return playerIndex_; }
  SongTrack& GetTrack() { return *track_; }
  const std::vector<SongPage>& GetPages() const { return track_->pages; }
  const SongTrack& GetTrack() const { return *track_; }
  uint32_t GetPageIndex() const { return pageIndex_; }
  void SetPageIndex(uint32_t index) { pageIndex_ = index; }
  uint32_t GetNoteIndex() const { return noteIndex_; }
  void SetNoteIndex(uint32_t index) { noteIndex_ = index; }
  // Null past the last page or when the track has none.
  const SongPage* GetCurrentPage() const;
  float GetLenienceValue() const { return lenience_; }
  void SetLenience(float lenience) { lenience_ = lenience; }
  float GetSungPitch() const { return sungPitch_; }
  bool IsPageEvaluated() const { return pageEvaluated_ != 0; }
  void SetPageEvaluated(bool set) { pageEvaluated_ = set ? 1 : 0; }
  bool IsPageCounted() const { return pageCounted_ != 0; }
  void SetPageCounted(bool set) { pageCounted_ = set ? 1 : 0; }
  uint32_t GetPageMicrophone() const { return pageMicrophone_; }
  void SetPageMicrophone(uint32_t microphone);
  bool HasMicrophoneChanged() const { return microphoneChanged_ != 0; }
  void SetScoreTotal(unsigned total) { scoreTotal_ = total; }
  // Percentage of the current page's sung time hit so far; empty is set when
  // the page has nothing to sing.
  float GetPagePercentage(bool* empty) const;
  // Past the last page: nothing more to sing.
  bool IsDone() const { return pageIndex_ >= track_->pages.size(); }

  PitchSource* GetPitchSource() { return pitch_.get(); }
  HitTracker& GetHitTracker() { return *tracker_; }
  const HitTracker& GetHitTracker() const { return *tracker_; }
  ScoreAccumulator& GetAccumulator() { return *accumulator_; }
  const ScoreAccumulator& GetAccumulator() const { return *accumulator_; }

 private:
  void ComputePointsPerSecond(bool halve);

  int playerIndex_;
  std::unique_ptr<SongTrack> track_;
  std::unique_ptr<PitchSource> pitch_;
  std::unique_ptr<HitTracker> tracker_;
  std::unique_ptr<ScoreAccumulator> accumulator_;
  uint32_t pageIndex_ = 0;
  uint32_t noteIndex_ = 0;
  float lenience_ = 0.0f;
  float sungPitch_ = 0.0f;
  uint8_t pageCounted_ = 0;
  uint8_t pageEvaluated_ = 0;
  int invalidPitchFrames_ = 0;
  int invalidPitchBlocks_ = 0;
  float lastGoodBlockPitch_ = 0.0f;
  float lastGoodPitch_ = 0.0f;
  float lastGoodHz_ = 0.0f;
  unsigned scoreTotal_ = kDefaultScoreTotal;
  uint32_t pageMicrophone_ = 1;
  uint8_t microphoneChanged_ = 0;
};

// Seconds of a page to be sung: every note but the markers.
float SungTime(const SongPage& page);

// The hit test of one frame: the sung pitch folded by octaves to within a
// tritone of the target, then compared with the lenience. The marker note and
// "no pitch" never hit; autoplay sings the target exactly.
bool IsPitchHit(float sung, int target, float lenience, bool autoplay);
