/*
 * Builds each named frontend sound from three synthesised gestures, Click, Chime and Swoosh, each
 * rendered as mono samples at kRate. Arpeggio and Chord place Chimes on the scale steps that Note
 * turns into frequencies, and MixInto layers the pieces at time offsets. Recipes maps each name to
 * a maker and a peak, and MakeSound runs the maker and scales the result to that peak with
 * Normalise.
 */
#include "sound_recipes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

namespace soundbank {

namespace {

constexpr float kPi = 3.14159265f;

// D major, by scale step from D4 (0) upwards; the notes every sound uses.
float Note(int step) {
  static const int kSemitones[] = {0, 2, 4, 5, 7, 9, 11};
  // The division is floored for negative steps so inOctave stays in 0 to 6: step -1 gives octave
  // -1 and inOctave 6, so 11 - 12 = -1 semitone; step 14 gives octave 2 and inOctave 0, so 24
  // semitones, two octaves up.
  const int octave = step >= 0 ? step / 7 : -((-step + 6) / 7);
  const int inOctave = step - octave * 7;
  const int semis = octave * 12 + kSemitones[inOctave];
  return 293.66f * std::pow(2.0f, semis / 12.0f);
}

int Frames(float seconds) { return static_cast<int>(seconds * kRate); }

// Adds rather than overwrites, and grows out with zeros when the added sound runs past its end, so
// pieces can be layered in any order; the offset is truncated to a whole frame.
void MixInto(std::vector<float>& out, const std::vector<float>& add, float at, float gain = 1.0f) {
  const size_t start = static_cast<size_t>(Frames(at));
  if (out.size() < start + add.size()) out.resize(start + add.size(), 0.0f);
  for (size_t i = 0; i < add.size(); ++i) out[start + i] += add[i] * gain;
}

// A short soft click: a sine with its octave, a 1.5 ms rise and a quick fall.
std::vector<float> Click(float freq, float seconds) {
  std::vector<float> s(Frames(seconds));
  // With tau a fifth of the length, the envelope has fallen to exp(-5), under one percent, by the
  // last frame, so the click ends nearly silent without a separate fade.
  const float tau = seconds / 5.0f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float rise = std::min(1.0f, t / 0.0015f);
    const float env = rise * std::exp(-t / tau);
    s[i] = env * (std::sin(2 * kPi * freq * t) + 0.3f * std::sin(4 * kPi * freq * t));
  }
  return s;
}

// A bell-like note: fundamental, a soft octave and twelfth, each decaying faster
// than the one below, with a 5 ms rise and a 30 ms fade at the end.
std::vector<float> Chime(float freq, float seconds, float decay = 0.25f) {
  std::vector<float> s(Frames(seconds));
  const float release = 0.03f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float t = static_cast<float>(i) / kRate;
    const float rise = std::min(1.0f, t / 0.005f);
    // Falls linearly to zero over the last 30 ms, reaching 0 at t = seconds, so a chime that is
    // cut before its decay has run out does not end on a jump.
    const float end = std::min(1.0f, (seconds - t) / release);
    const float a = std::exp(-t / decay);
    const float b = std::exp(-t / (decay * 0.5f));
    const float c = std::exp(-t / (decay * 0.3f));
    s[i] = rise * end *
           (a * std::sin(2 * kPi * freq * t) + 0.35f * b * std::sin(4 * kPi * freq * t) +
            0.12f * c * std::sin(6 * kPi * freq * t));
  }
  return s;
}

// Noise through a resonant band-pass whose centre glides from `from` to `to`
// Hz, swelling in and out; the noise is a fixed generator so every build makes
// the same sound.
std::vector<float> Swoosh(float from, float to, float seconds) {
  std::vector<float> s(Frames(seconds));
  // The seed restarts at the same value on every call, so two swooshes of the same length filter
  // the same noise.
  uint32_t seed = 0x1234567u;
  float low = 0.0f, band = 0.0f;
  const float q = 0.35f;
  for (size_t i = 0; i < s.size(); ++i) {
    const float x = static_cast<float>(i) / static_cast<float>(s.size());
    seed = seed * 1664525u + 1013904223u;
    const float noise = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    // The centre glides geometrically, covering equal pitch ratios in equal times: halfway through
    // a 400 to 3200 Hz swoosh it is 400 times the square root of 8, about 1131 Hz.
    const float centre = from * std::pow(to / from, x);
    // f and the damping q drive a state-variable filter whose low and band states carry over from
    // frame to frame; only the band output is kept.
    const float f = 2.0f * std::sin(kPi * centre / kRate);
    const float high = noise - low - q * band;
    band += f * high;
    low += f * band;
    // sin squared of pi x is 0 at both ends and 1 in the middle, so the noise swells in and out
    // without hard edges.
    const float env = std::pow(std::sin(kPi * x), 2.0f);
    s[i] = band * env;
  }
  return s;
}

// Notes one after another, each ringing on under the next.
std::vector<float> Arpeggio(const std::vector<int>& steps, float spacing, float ring) {
  std::vector<float> out;
  // Note i starts spacing times i seconds in and rings for ring seconds, so the whole lasts
  // spacing times (count - 1) plus ring: select takes 0.07 + 0.3 = 0.37 s.
  for (size_t i = 0; i < steps.size(); ++i) MixInto(out, Chime(Note(steps[i]), ring), spacing * i);
  return out;
}

std::vector<float> Chord(const std::vector<int>& steps, float seconds, float decay) {
  std::vector<float> out;
  // Each of the n notes starts at 0 with gain 1/n, keeping their sum within one chime's range
  // before the final Normalise.
  for (int step : steps) MixInto(out, Chime(Note(step), seconds, decay), 0.0f, 1.0f / steps.size());
  return out;
}

void Normalise(std::vector<float>& s, float peak) {
  float top = 0.0f;
  for (float v : s) top = std::max(top, std::fabs(v));
  // A silent sound is left as it is, which also keeps the division below from dividing by zero;
  // quiet sounds are scaled up as well as loud ones down.
  if (top <= 0.0f) return;
  for (float& v : s) v *= peak / top;
}

// name -> (maker, peak)
const std::map<std::string, std::pair<std::function<std::vector<float>()>, float>>& Recipes() {
  // A recipe a line, the longer ones as small blocks.
  // clang-format off
  static const std::map<std::string, std::pair<std::function<std::vector<float>()>, float>> recipes = {
      {"navigate", {[] { return Click(Note(14), 0.035f); }, kPeak}},
      {"low_click", {[] { return Click(Note(4), 0.05f); }, kPeak}},
      {"tran_click", {[] {
         // The swoosh is set to a 0.4 peak before the click is added at 0.8 gain, which fixes
         // their balance whatever the filter's raw level; MakeSound then scales the sum.
         auto s = Swoosh(900, 2500, 0.18f);
         Normalise(s, 0.4f);
         MixInto(s, Click(Note(11), 0.04f), 0.0f, 0.8f);
         return s;
       }, kPeak}},
      {"select", {[] { return Arpeggio({11, 14}, 0.07f, 0.3f); }, kPeak}},
      {"back", {[] { return Arpeggio({14, 11}, 0.07f, 0.3f); }, kPeak}},
      {"no", {[] { return Arpeggio({2, 0}, 0.09f, 0.22f); }, 0.4f}},
      {"swoosh_up", {[] { return Swoosh(400, 3200, 0.35f); }, 0.45f}},
      {"swoosh_down", {[] { return Swoosh(3200, 400, 0.35f); }, 0.45f}},
      {"table_open", {[] { return Swoosh(300, 2400, 0.5f); }, 0.45f}},
      {"table_close", {[] { return Swoosh(2400, 300, 0.5f); }, 0.45f}},
      {"drawer_open", {[] { return Swoosh(600, 2000, 0.22f); }, 0.4f}},
      {"drawer_close", {[] { return Swoosh(2000, 600, 0.22f); }, 0.4f}},
      {"wheel_slow", {[] { return Click(Note(7), 0.04f); }, 0.4f}},
      {"wheel_fast", {[] { return Click(Note(9), 0.025f); }, 0.35f}},
      {"logo", {[] {
         auto s = Arpeggio({0, 2, 4, 7}, 0.12f, 1.2f);
         MixInto(s, Chord({0, 2, 4}, 1.2f, 0.5f), 0.5f, 0.8f);
         return s;
       }, kPeak}},
      {"start", {[] { return Arpeggio({7, 9, 11, 14}, 0.09f, 0.6f); }, kPeak}},
      {"gig_add", {[] { return Arpeggio({9, 11}, 0.06f, 0.25f); }, kPeak}},
      {"gig_remove", {[] { return Arpeggio({11, 9}, 0.06f, 0.25f); }, kPeak}},
      {"score_tick", {[] { return Click(Note(16), 0.02f); }, 0.3f}},
      {"tally", {[] { return Click(Note(11), 0.03f); }, 0.4f}},
      {"bonus_2", {[] { return Chime(Note(8), 0.45f); }, kPeak}},
      {"bonus_3", {[] { return Chime(Note(9), 0.45f); }, kPeak}},
      {"bonus_4", {[] { return Chime(Note(11), 0.45f); }, kPeak}},
      {"star", {[] {
         auto s = Chime(Note(13), 0.35f, 0.15f);
         MixInto(s, Chime(Note(14), 0.3f, 0.12f), 0.03f, 0.6f);
         return s;
       }, 0.45f}},
      {"stars_1", {[] { return Arpeggio({7}, 0.08f, 0.5f); }, kPeak}},
      {"stars_2", {[] { return Arpeggio({7, 9}, 0.08f, 0.5f); }, kPeak}},
      {"stars_3", {[] { return Arpeggio({7, 9, 11}, 0.08f, 0.5f); }, kPeak}},
      {"stars_4", {[] { return Arpeggio({7, 9, 11, 14}, 0.08f, 0.5f); }, kPeak}},
      {"stars_5", {[] { return Arpeggio({7, 9, 11, 14, 16}, 0.08f, 0.5f); }, kPeak}},
      {"stars_6", {[] { return Arpeggio({7, 9, 11, 14, 16, 18}, 0.08f, 0.6f); }, kPeak}},
      {"intro", {[] {
         auto s = Swoosh(300, 2000, 0.4f);
         Normalise(s, 0.35f);
         MixInto(s, Chord({0, 2, 4, 7}, 0.8f, 0.35f), 0.25f);
         return s;
       }, kPeak}},
      {"outro", {[] { return Arpeggio({7, 4, 2, 0}, 0.1f, 0.6f); }, kPeak}},
      {"gig_score", {[] {
         auto s = Chime(Note(14), 0.4f, 0.2f);
         MixInto(s, Click(Note(18), 0.02f), 0.0f, 0.5f);
         return s;
       }, kPeak}},
  };
  // clang-format on
  return recipes;
}

}  // namespace

std::vector<float> MakeSound(const std::string& name) {
  auto it = Recipes().find(name);
  if (it == Recipes().end()) return {};
  std::vector<float> s = it->second.first();
  // Each result is scaled to the peak paired with its recipe, kPeak or lower, however loud the
  // maker left it.
  Normalise(s, it->second.second);
  return s;
}

std::vector<std::string> RecipeNames() {
  std::vector<std::string> names;
  for (const auto& entry : Recipes()) names.push_back(entry.first);
  return names;
}

}  // namespace soundbank
