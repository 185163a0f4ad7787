// The scorer's pitch source over the game's pitch chain for one player.
#pragma once

#include "audio/pitch_analyser.h"
#include "game/score_sources.h"

class AnalyserPitchSource : public PitchSource {
 public:
  // timer is not owned; null runs the chain with the program's frame delta.
  AnalyserPitchSource(int player, FrameTimer* timer) : analyser_(player), timer_(timer) {}

  void Update(float targetHz) override {
    if (timer_ != nullptr) {
      analyser_.UpdateWithDelta(targetHz, timer_->GetFrameDelta());
    } else {
      analyser_.Update(targetHz);
    }
  }
  float GetLastFrequency() const override { return analyser_.GetFrequency(); }
  float GetMidiNote() const override { return analyser_.GetMidiNote(); }
  unsigned TakeBlocks() override { return analyser_.TakeBlocks(); }
  float GetBlockSeconds(unsigned i) const override { return analyser_.GetTakenSeconds(i); }
  void AnalyseBlock(unsigned i, float targetHz) override { analyser_.AnalyseTaken(i, targetHz); }
  void FinishFrame() override { analyser_.FinishFrame(); }

 private:
  PitchAnalyser analyser_;
  FrameTimer* timer_;
};
