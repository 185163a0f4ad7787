/*
 * Keeps one profiler record for the process, made on first use, that all the begin and end calls
 * share. Each begin takes the next slot of the frame's fixed sample store and pushes it on an open
 * stack indexed by depth. Each end pops that slot and stamps its end time. ResetProfiler empties
 * both and notes the frame's start.
 */
#include "app/profiler.h"

#include "app/clock.h"

namespace {

struct Profiler {
  ProfileSample samples[kMaxProfileSamples];
  uint32_t count = 0;
  ProfileSample* open[kMaxOpenProfileSamples] = {};  // null for a sample past the store
  uint32_t depth = 0;
  uint32_t frameStart = 0;
  ProfilerClock clock = nullptr;
};

Profiler& P() {
  static Profiler profiler;
  return profiler;
}

uint32_t Now() {
  Profiler& p = P();
  return p.clock ? p.clock() : GetMicroseconds();
}

}  // namespace

void SetProfilerClock(ProfilerClock clock) { P().clock = clock; }

uint32_t BeginProfileSample(uint32_t colour) {
  Profiler& p = P();
  ProfileSample* sample = nullptr;
  if (p.count < kMaxProfileSamples) {
    sample = &p.samples[p.count++];
    sample->start = Now();
    sample->end = sample->start;
    sample->colour = ProfileSampleColour(colour);
    sample->depth = p.depth;
  }
  // Beyond 64 open levels a stored sample gets no stack slot, so its end is never stamped and
  // stays equal to its start.
  if (p.depth < kMaxOpenProfileSamples) p.open[p.depth] = sample;
  return ++p.depth;
}

ProfileSample* EndProfileSample() {
  Profiler& p = P();
  if (p.depth == 0) return nullptr;
  --p.depth;
  ProfileSample* sample = p.depth < kMaxOpenProfileSamples ? p.open[p.depth] : nullptr;
  if (sample) sample->end = Now();
  return sample;
}

void EndAllProfileSamples() {
  while (P().depth > 0) EndProfileSample();
}

void ResetProfiler() {
  Profiler& p = P();
  p.count = 0;
  p.depth = 0;
  p.frameStart = Now();
}

uint32_t GetProfileSampleCount() { return P().count; }
const ProfileSample* GetProfileSamples() { return P().samples; }
uint32_t GetProfileDepth() { return P().depth; }
uint32_t GetProfileFrameStart() { return P().frameStart; }
