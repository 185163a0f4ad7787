/*
 * Turns one player's microphone blocks into a detected pitch. Each frame, TakeBlocks copies every
 * waiting block out of the real microphone. AnalyseTaken then hands each copy in turn to a
 * TakenBlockMic, which both the decimating, windowing and gain chain and the peak detector read.
 * Analyse runs the chain, transforms its window and takes the detector's pitch. Without a
 * microphone, the chain and detector are built over null and one analysis per frame runs, timed by
 * the frame delta.
 */
#include "audio/pitch_analyser.h"

#include <algorithm>
#include <cstring>

#include "app/clock.h"
#include "audio/audio_source.h"
#include "audio/fourier.h"
#include "audio/midi_info.h"
#include "audio/new_mic.h"

namespace {

// The player's microphone as the chain sees it: the block the analyser hands
// it from those taken this frame; everything else is the microphone's own.
class TakenBlockMic : public Audio::NewMic {
 public:
  explicit TakenBlockMic(Audio::NewMic* mic) : mic_(mic) {}
  void Give(const float* samples, unsigned count) {
    samples_ = samples;
    count_ = count;
  }
  void Update(float dt) override { mic_->Update(dt); }
  unsigned GetNumSamples() override { return count_; }
  const float* GetSamples() override { return samples_; }
  // Always false, so nothing reading this object can advance the real microphone past the blocks
  // the analyser took.
  bool TakeNextBlock() override { return false; }
  void SetMonitoring(bool on) override { mic_->SetMonitoring(on); }
  bool IsMonitoring() override { return mic_->IsMonitoring(); }
  int GetSampleRate() override { return mic_->GetSampleRate(); }
  bool IsOpen() override { return mic_->IsOpen(); }
  void EnsureOpen() override { mic_->EnsureOpen(); }
  void SetVolume(float volume) override { mic_->SetVolume(volume); }
  float GetVolume() override { return mic_->GetVolume(); }

 private:
  Audio::NewMic* mic_;
  const float* samples_ = nullptr;
  unsigned count_ = 0;
};

}  // namespace

PitchAnalyser::PitchAnalyser(int player)
    : spectrum_(new float[kWindow]()), samples_(new float[kWindow]()), player_(player) {
  Audio::NewMicFactory* factory = Audio::GetMicFactory();
  mic_ = factory ? factory->GetMic(player) : nullptr;
  if (mic_) mic_->EnsureOpen();
  // With no microphone, replay_ stays null and the adaptor and detector below are built over null.
  if (mic_) replay_ = std::make_unique<TakenBlockMic>(mic_);
  auto* adaptor = new Audio::MicAdaptor(replay_.get());
  const float rate = static_cast<float>(mic_ ? mic_->GetSampleRate() : 44100);
  // At 44100 Hz the step is 16 input samples per output sample, giving about 2756 Hz after
  // decimation.
  const float step = rate * kStepPerHz;
  auto* pitchUp = new Audio::PitchUpSource(adaptor, kWindow, step);
  auto* window = new Audio::AccumulatingSource(pitchUp, kWindow);
  autoGain_ = new Audio::AutoGainSource(window, kWindow);
  chain_.reset(autoGain_);
  if (mic_) mic_->SetMonitoring(true);
  detector_ = std::make_unique<Audio::SuperSimplePDA>(replay_.get(), spectrum_.get(), kWindow,
                                                      Audio::SuperSimplePDA::kBinToHzDivisor);
}

PitchAnalyser::~PitchAnalyser() {
  if (mic_) mic_->SetMonitoring(false);
}

void PitchAnalyser::Update(float targetHz) { UpdateWithDelta(targetHz, GetFrameDelta()); }

void PitchAnalyser::UpdateWithDelta(float targetHz, float dt) {
  if (mic_ == nullptr) {
    target_ = targetHz;
    Analyse(dt);
  } else {
    const unsigned count = TakeBlocks();
    for (unsigned i = 0; i < count; ++i) AnalyseTaken(i, targetHz);
  }
  FinishFrame();
}

unsigned PitchAnalyser::TakeBlocks() {
  takenCount_ = 0;
  if (mic_ == nullptr) return 0;
  while (mic_->TakeNextBlock()) {
    // taken_ only grows; a slot that already exists is refilled with assign, keeping its capacity
    // across frames.
    if (takenCount_ == taken_.size()) taken_.emplace_back();
    const float* samples = mic_->GetSamples();
    // A null sample pointer is stored as an empty block rather than read.
    const unsigned n = samples != nullptr ? mic_->GetNumSamples() : 0;
    taken_[takenCount_].assign(samples, samples + n);
    ++takenCount_;
  }
  return takenCount_;
}

float PitchAnalyser::GetTakenSeconds(unsigned i) const {
  if (i >= takenCount_ || mic_ == nullptr) return 0.0f;
  const int rate = mic_->GetSampleRate();
  // For example, 1024 samples at 44100 Hz last about 0.0232 s; a non-positive rate falls back to
  // 44100.
  return static_cast<float>(taken_[i].size()) / static_cast<float>(rate > 0 ? rate : 44100);
}

void PitchAnalyser::AnalyseTaken(unsigned i, float targetHz) {
  if (i >= takenCount_ || replay_ == nullptr) return;
  // Each block as if it were a frame of its own length.
  target_ = targetHz;
  // The pointer refers into taken_[i], which stays unchanged until the next TakeBlocks.
  static_cast<TakenBlockMic*>(replay_.get())->Give(taken_[i].data(), static_cast<unsigned>(taken_[i].size()));
  Analyse(GetTakenSeconds(i));
}

void PitchAnalyser::FinishFrame() {
  const float volume = static_cast<float>(Audio::GetProfileMicVolume(player_)) * 0.1f;
  if (mic_ && mic_->IsOpen()) mic_->SetVolume(volume);
}

void PitchAnalyser::Analyse(float dt) {
  // Zeroing first means a chain block shorter than kWindow is transformed with a silent tail.
  std::memset(samples_.get(), 0, kWindow * sizeof(float));
  chain_->Update(dt);
  const unsigned n = std::min(chain_->GetNumSamples(), kWindow);
  if (n) std::memcpy(samples_.get(), chain_->GetSamples(), n * sizeof(float));
  GetFourier().Transform(samples_.get(), spectrum_.get());
  detector_->SetHoldPitch(target_);
  detector_->Process(dt);
  // lastHz_ is overwritten only here, so a frame that brings no new block keeps the previous
  // pitch.
  lastHz_ = detector_->GetPitch();
  ++blocksAnalysed_;
}

float PitchAnalyser::GetMidiNote() const { return GetMidiInfo().FrequencyToNote(lastHz_); }
