// The recipes of the frontend's sounds: short, soft and all in D major, built
// from three gestures (a click, a swoosh of filtered noise, a bell-like chime)
// so every sound of the set belongs to the others.
#pragma once

#include <string>
#include <vector>

namespace soundbank {

constexpr int kRate = 44100;   // frames per second
constexpr float kPeak = 0.5f;  // -6 dBFS: every sound is scaled to this peak or below

// The mono samples of the named sound ("navigate", "swoosh_up", ...); empty
// when there is no recipe of that name.
std::vector<float> MakeSound(const std::string& name);
// Every recipe name, for listing.
std::vector<std::string> RecipeNames();

}  // namespace soundbank
