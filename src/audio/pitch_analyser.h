// One singing player's pitch: each frame every block the player's microphone
// captured since the last frame runs, in order, through decimation (to 2756.25
// Hz), a 256-sample sliding window and automatic gain, then the spectrum and
// the peak picker, each block timed by its own length. The pitch of the frame
// is that of the newest block, and every sample is heard whatever the frame
// rate; a frame that brings no new block keeps the pitch it had. Main thread,
// once per frame.
//
// The microphone comes from GetMicFactory()->GetMic(player); with no factory, or
// no microphone at that index, the analyser sees silence, one empty block a
// frame timed by the frame delta.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/pitch_detector.h"

namespace Audio {
class NewMic;
class AudioSource;
class AutoGainSource;
}  // namespace Audio

class PitchAnalyser {
 public:
  static constexpr unsigned kWindow = 256;             // samples
  static constexpr float kStepPerHz = 0.00036281178f;  // 16 / 44100: decimation step per Hz of input

  explicit PitchAnalyser(int player);
  ~PitchAnalyser();
  PitchAnalyser(const PitchAnalyser&) = delete;
  PitchAnalyser& operator=(const PitchAnalyser&) = delete;

  // Once per frame: the target note's frequency (the hold pitch after an onset),
  // with the program's frame delta (used only without a microphone). Then
  // pushes the profile's microphone volume to the microphone.
  void Update(float targetHz);
  // The same with an explicit frame delta (headless harnesses, tests).
  void UpdateWithDelta(float targetHz, float dt);

  // The same in steps, for a caller that needs each block's own pitch and
  // target (the scorer judges every block at its own song time): TakeBlocks
  // takes every block captured since the last frame, oldest first, and
  // returns how many; AnalyseTaken runs them through the chain one at a time,
  // in order, each with its own target; FinishFrame ends the frame.
  unsigned TakeBlocks();
  float GetTakenSeconds(unsigned i) const;
  void AnalyseTaken(unsigned i, float targetHz);
  void FinishFrame();
  // Blocks analysed so far.
  uint64_t GetBlocksAnalysed() const { return blocksAnalysed_; }

  // The last detected frequency as a fractional MIDI note, rounded up to a tenth.
  float GetMidiNote() const;
  float GetFrequency() const { return lastHz_; }
  float GetTarget() const { return target_; }
  int GetPlayer() const { return player_; }
  const Audio::AutoGainSource& GetAutoGain() const { return *autoGain_; }

 private:
  void Analyse(float dt);

  std::unique_ptr<float[]> spectrum_;  // kWindow magnitudes
  std::unique_ptr<float[]> samples_;   // kWindow samples
  std::unique_ptr<Audio::SuperSimplePDA> detector_;
  Audio::NewMic* mic_;  // not owned
  // The chain reads the blocks taken this frame through this, one at a time.
  std::unique_ptr<Audio::NewMic> replay_;
  std::vector<std::vector<float>> taken_;
  unsigned takenCount_ = 0;
  std::unique_ptr<Audio::AudioSource> chain_;
  Audio::AutoGainSource* autoGain_;  // the chain's head, owned by chain_
  float lastHz_ = 0.0f;
  float target_ = 0.0f;
  int player_;
  uint64_t blocksAnalysed_ = 0;
};
