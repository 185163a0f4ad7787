/*
 * Each cue points at one of five constant state objects and moves between them through the state's
 * To* calls, which only repoint the cue. The cue methods do their backend work first and then make
 * the transition. Cue and UnCue add the cue to the process-wide CueTable and remove it, and the
 * table's loops call back into the cue methods with the slot number. The backend is fetched anew
 * on every call and is null while the system is down; backend calls are then skipped, but the
 * state still changes.
 */
#include "sound/sound_cue.h"

#include <cstdio>

#include "sound/sound_event.h"
#include "sound/sound_system.h"

namespace JynSound {

namespace {

// Stateless, so they need no construction order: built at compile time and
// never destroyed before a cue that outlives main could ask for them.
constinit const JynSoundEventCued kCuedState{};
constinit const JynSoundEventPlaying kPlayingState{};
constinit const JynSoundEventPaused kPausedState{};
constinit const JynSoundEventStopped kStoppedState{};
constinit const JynSoundEventUnCued kUnCuedState{};

// Null whenever the sound system is not initialised, so callers test it on every use instead of
// keeping it.
platform::EventBackend* Backend() { return GetJynSoundSystem().GetEventSystem(); }

}  // namespace

const PlaybackState& JynSoundEventCued::Get() { return kCuedState; }
const PlaybackState& JynSoundEventPlaying::Get() { return kPlayingState; }
const PlaybackState& JynSoundEventPaused::Get() { return kPausedState; }
const PlaybackState& JynSoundEventStopped::Get() { return kStoppedState; }
const PlaybackState& JynSoundEventUnCued::Get() { return kUnCuedState; }

// The base transitions ignore the current state: each moves to its target from anywhere, so a
// Stopped cue can be played again, and both Play and Resume lead to Playing.
void PlaybackState::ToCued(JynSoundCue& cue) const { cue.SetState(JynSoundEventCued::Get()); }
void PlaybackState::ToPlaying(JynSoundCue& cue) const { cue.SetState(JynSoundEventPlaying::Get()); }
void PlaybackState::ToPaused(JynSoundCue& cue) const { cue.SetState(JynSoundEventPaused::Get()); }
void PlaybackState::ToResumed(JynSoundCue& cue) const { cue.SetState(JynSoundEventPlaying::Get()); }
void PlaybackState::ToStopped(JynSoundCue& cue) const { cue.SetState(JynSoundEventStopped::Get()); }
void PlaybackState::ToUnCued(JynSoundCue& cue) const { cue.SetState(JynSoundEventUnCued::Get()); }
void JynSoundEventUnCued::ToCued(JynSoundCue& cue) const { cue.SetState(JynSoundEventUnCued::Get()); }

// --- JynSoundCue ---------------------------------------------------------------

JynSoundCue::~JynSoundCue() {
  // Only a cue with a handle that is Playing or Paused has an instance to stop, and it is stopped
  // at once, not faded, because the cue is going away.
  if (Sounding() && HandleSet()) {
    if (platform::EventBackend* backend = Backend()) backend->Stop(instance_, true);
  }
  // An uncued cue has already left the table, and Remove also checks that the slot still holds
  // this cue, so a stale index frees nothing.
  if (GetStateId() != kUnCued && index_ >= 0) CueTable::Get().Remove(index_, this);
}

bool JynSoundCue::Sounding() const {
  const PlaybackStateId id = GetStateId();
  return id == kPlaying || id == kPaused;
}

uint16_t JynSoundCue::Cue(JynSoundEvent* event) {
  event_ = event;
  // A cue cued twice keeps one slot.
  if (index_ >= 0) CueTable::Get().Remove(index_, this);
  // When the table is full, the cue keeps no index (-1) but still takes its new state, and the
  // caller gets kFull (0xFFFF).
  const uint16_t slot = CueTable::Get().Add(this);
  index_ = slot == CueTable::kFull ? -1 : static_cast<int16_t>(slot);
  // A cue that was never cued has no state object yet, so its state is set directly; UnCue and
  // Play use the same fallback.
  if (state_)
    state_->ToCued(*this);
  else
    SetState(JynSoundEventCued::Get());
  return slot;
}

// The slot freed is the caller's index, not index_. The handles are zeroed, so later Pause, Stop
// or SetVolume calls do nothing.
void JynSoundCue::UnCue(int16_t index) {
  // Silenced first: once uncued, nothing could stop it any more.
  if (Sounding() && HandleSet()) {
    if (platform::EventBackend* backend = Backend()) backend->Stop(instance_, true);
  }
  if (state_)
    state_->ToUnCued(*this);
  else
    SetState(JynSoundEventUnCued::Get());
  CueTable::Get().Remove(index, this);
  index_ = -1;
  eventHandle_ = 0;
  instance_ = 0;
}

void JynSoundCue::UpdateState(int16_t) {
  if (!HandleSet() || !Sounding()) return;
  platform::EventBackend* backend = Backend();
  // Sounding has already proved that state_ is non-null. With no backend the report is 0, so the
  // cue is marked Stopped.
  const uint32_t state = backend ? backend->GetState(instance_) : 0;
  // Any report that still has the playing or the channel bit counts as
  // sounding: other bits must not strand a sounding event as stopped.
  if ((state & (platform::kEventStatePlaying | platform::kEventStateChannelsActive)) == 0) state_->ToStopped(*this);
}

// The event is looked up again here, so a project unloaded since Bind gives 0 and the call does
// nothing. Otherwise each call starts a new instance, and later calls act on that instance.
void JynSoundCue::Play(int16_t) {
  if (!event_) return;
  const platform::EventId event = event_->GetFMODEvent();
  if (event == 0) return;
  eventHandle_ = event;
  platform::EventBackend* backend = Backend();
  instance_ = backend ? backend->Start(event) : 0;
  if (state_)
    state_->ToPlaying(*this);
  else
    SetState(JynSoundEventPlaying::Get());
}

void JynSoundCue::Pause(int16_t) {
  if (!HandleSet() || GetStateId() != kPlaying) return;
  if (platform::EventBackend* backend = Backend()) backend->SetPaused(instance_, true);
  state_->ToPaused(*this);
}

void JynSoundCue::Resume(int16_t) {
  if (!HandleSet() || GetStateId() != kPaused) return;
  if (platform::EventBackend* backend = Backend()) backend->SetPaused(instance_, false);
  state_->ToResumed(*this);
}

void JynSoundCue::Stop(int16_t, int immediate) {
  if (!HandleSet() || !Sounding()) return;
  // Only 1 means immediate; any other value lets the event fade out.
  if (platform::EventBackend* backend = Backend()) backend->Stop(instance_, immediate == 1);
  state_->ToStopped(*this);
}

void JynSoundCue::SetVolume(int16_t, float volume) {
  if (!HandleSet()) return;
  if (platform::EventBackend* backend = Backend()) backend->SetVolume(instance_, volume);
  volume_ = volume;
}

// --- CueTable ------------------------------------------------------------------

CueTable& CueTable::Get() {
  // Constant-initialised and trivially destructible: usable from any static's
  // destructor at exit.
  static constinit CueTable table;
  return table;
}

// The scan runs from slot 0, so freed low slots are reused first: with slots 0 and 2 taken, the
// next cue gets slot 1.
uint16_t CueTable::Add(JynSoundCue* cue) {
  for (uint32_t i = 0; i < kSlots; ++i) {
    if (!slots_[i]) {
      slots_[i] = cue;
      ++count_;
      return static_cast<uint16_t>(i);
    }
  }
  std::printf("sound cue table full: a cue stays silent\n");
  return kFull;
}

bool CueTable::Remove(int32_t index, const JynSoundCue* cue) {
  // An out-of-range index, a null cue or a slot held by another cue leaves both the table and the
  // count unchanged.
  if (index < 0 || index >= static_cast<int32_t>(kSlots) || !cue || slots_[index] != cue) return false;
  slots_[index] = nullptr;
  --count_;
  return true;
}

void CueTable::UpdateAll() {
  for (uint32_t i = 0; i < kSlots; ++i) {
    if (slots_[i]) slots_[i]->UpdateState(static_cast<int16_t>(i));
  }
}

void CueTable::PauseAll() {
  for (uint32_t i = 0; i < kSlots; ++i) {
    if (slots_[i] && slots_[i]->GetStateId() == kPlaying) slots_[i]->Pause(static_cast<int16_t>(i));
  }
}

void CueTable::ResumeAll() {
  for (uint32_t i = 0; i < kSlots; ++i) {
    if (slots_[i] && slots_[i]->GetStateId() == kPaused) slots_[i]->Resume(static_cast<int16_t>(i));
  }
}

void CueTable::StopAll() {
  for (uint32_t i = 0; i < kSlots; ++i) {
    if (slots_[i] && slots_[i]->GetStateId() == kPlaying) slots_[i]->Stop(static_cast<int16_t>(i), 1);
  }
}

void CueTable::Reset() {
  // Only the pointers are dropped; the cues keep their own index_ and state.
  slots_.fill(nullptr);
  count_ = 0;
}

}  // namespace JynSound
