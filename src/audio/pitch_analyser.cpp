#include "audio/pitch_analyser.h"

#include <algorithm>
#include <cstring>

#include "app/clock.h"
#include "audio/audio_source.h"
#include "audio/fourier.h"
#include "audio/midi_info.h"
#include "audio/new_mic.h"

PitchAnalyser::PitchAnalyser(int player)
    : spectrum_(new float[kWindow]()), samples_(new float[kWindow]()), player_(player) {
  Audio::NewMicFactory* factory = Audio::GetMicFactory();
  mic_ = factory ? factory->GetMic(player) : nullptr;
  if (mic_) mic_->EnsureOpen();
  auto* adaptor = new Audio::MicAdaptor(mic_);
  const float rate = static_cast<float>(mic_ ? mic_->GetSampleRate() : 44100);
  const float step = rate * kStepPerHz;
  auto* pitchUp = new Audio::PitchUpSource(adaptor, kWindow, step);
  auto* window = new Audio::AccumulatingSource(pitchUp, kWindow);
  autoGain_ = new Audio::AutoGainSource(window, kWindow);
  chain_.reset(autoGain_);
  if (mic_) mic_->SetMonitoring(true);
  detector_ = std::make_unique<Audio::SuperSimplePDA>(mic_, spectrum_.get(), kWindow,
                                                      Audio::SuperSimplePDA::kBinToHzDivisor);
}

PitchAnalyser::~PitchAnalyser() {
  if (mic_) mic_->SetMonitoring(false);
}

void PitchAnalyser::Update(float targetHz) { UpdateWithDelta(targetHz, GetFrameDelta()); }

void PitchAnalyser::UpdateWithDelta(float targetHz, float dt) {
  target_ = targetHz;
  if (mic_ == nullptr) {
    Analyse(dt);
  } else {
    // Each block as if it were a frame of its own length, oldest first.
    const int rate = mic_->GetSampleRate();
    const float secondsPerSample = 1.0f / static_cast<float>(rate > 0 ? rate : 44100);
    while (mic_->TakeNextBlock()) Analyse(static_cast<float>(mic_->GetNumSamples()) * secondsPerSample);
  }
  const float volume = static_cast<float>(Audio::GetProfileMicVolume(player_)) * 0.1f;
  if (mic_ && mic_->IsOpen()) mic_->SetVolume(volume);
}

void PitchAnalyser::Analyse(float dt) {
  std::memset(samples_.get(), 0, kWindow * sizeof(float));
  chain_->Update(dt);
  const unsigned n = std::min(chain_->GetNumSamples(), kWindow);
  if (n) std::memcpy(samples_.get(), chain_->GetSamples(), n * sizeof(float));
  GetFourier().Transform(samples_.get(), spectrum_.get());
  detector_->SetHoldPitch(target_);
  detector_->Process(dt);
  lastHz_ = detector_->GetPitch();
  ++blocksAnalysed_;
}

float PitchAnalyser::GetMidiNote() const { return GetMidiInfo().FrequencyToNote(lastHz_); }
