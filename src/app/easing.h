// The easing curves that the scene graph's timed commands evaluate.
#pragma once

// 3t^2 - 2t^3.
float HermitEase(float t);
// (1 - cos(pi t)) / 2 for t >= 0; the same value negated for t < 0.
float SinEase(float t);
// BoingValue(0, 1, t).
float BoingEase(float t);
// From a to b with an overshoot to 1.1, a fall back to 0.95, a bounce to 1.025
// and a settle on 1.0 (of b - a), at t = 0.6, 0.8, 0.9 and 0.95; b from then on.
float BoingValue(float a, float b, float t);
