// The microphones as the rest of the game sees them: two microphones behind one
// factory. The pitch chain and the monitors read a microphone's blocks of
// samples (44100 Hz floats, -1..1) through these.
//
// The capture thread's own readers (the monitors) see the block it is
// converting. The main thread's reader (the player's pitch chain) hears every
// block: TakeNextBlock moves it on to the oldest block captured since the one
// it took last, and GetNumSamples/GetSamples give that block until the next
// TakeNextBlock. So a frame that lasts three capture periods analyses three
// blocks, and a frame shorter than one may find none new.
#pragma once

namespace Audio {

class NewMic {
 public:
  virtual ~NewMic() = default;
  virtual void Update(float dt) = 0;
  virtual unsigned GetNumSamples() = 0;
  // The block taken last (see above); valid until the next TakeNextBlock or
  // Update.
  virtual const float* GetSamples() = 0;
  // Makes the oldest block not yet taken the one GetNumSamples/GetSamples
  // give; false (and the block given stays) when none waits.
  virtual bool TakeNextBlock() = 0;
  virtual void SetMonitoring(bool on) = 0;
  virtual bool IsMonitoring() = 0;
  virtual int GetSampleRate() = 0;
  virtual bool IsOpen() = 0;
  virtual void EnsureOpen() = 0;
  virtual void SetVolume(float volume) = 0;  // 0..1
  virtual float GetVolume() = 0;
};

class NewMicFactory {
 public:
  virtual ~NewMicFactory() = default;
  virtual void Update(float dt) = 0;
  virtual int GetNumMics() = 0;
  // Null for an index the factory does not have.
  virtual NewMic* GetMic(int index) = 0;
};

// The one factory of the process; null before CreateMicFactory (or SetMicFactory).
NewMicFactory* GetMicFactory();
// Installs a factory the caller owns (tests and headless tools: a BufferMicFactory);
// null uninstalls. Does not delete the previous one.
void SetMicFactory(NewMicFactory* factory);

// The profile's microphone volume of a player (integer 0..10). Until the profile
// supplies it (SetProfileMicVolumeSource), every player reads the default 7.
constexpr int kDefaultProfileMicVolume = 7;
using ProfileMicVolumeSource = int (*)(int player);
void SetProfileMicVolumeSource(ProfileMicVolumeSource source);  // null restores the default
int GetProfileMicVolume(int player);

}  // namespace Audio
