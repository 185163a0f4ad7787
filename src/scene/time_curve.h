// Easing curves the timed commands shape their progress with. Every scene
// holds one of each under the names below.
//
// Evaluate returns t itself for t <= 0 and t >= 1, and the curve in between;
// the curves are the maths helpers' easing functions (app/easing.h).
#pragma once

#include "scene/component.h"

namespace glScene {

constexpr char kSpeedUpCurveName[] = "speed_up_curve";
constexpr char kSlowDownCurveName[] = "slow_down_curve";
constexpr char kBoingCurveName[] = "boing_curve";

class TimeCurve : public Component {
 public:
  explicit TimeCurve(std::string name = {}) : Component(std::move(name)) {}
  float Evaluate(float t) const;

 protected:
  // The curve for 0 < t < 1.
  virtual float Shape(float t) const = 0;
};

// t^2 (3 - 2t).
class HermitCurve : public TimeCurve {
 public:
  explicit HermitCurve(std::string name = kSpeedUpCurveName) : TimeCurve(std::move(name)) {}

 protected:
  float Shape(float t) const override;
};

// (1 - cos(pi t)) / 2.
class SinCurve : public TimeCurve {
 public:
  explicit SinCurve(std::string name = kSlowDownCurveName) : TimeCurve(std::move(name)) {}

 protected:
  float Shape(float t) const override;
};

// Overshoots to 1.1 at 0.6, falls to 0.95 at 0.8, bounces to 1.025 at 0.9 and
// settles on exactly 1 from 0.95.
class BoingCurve : public TimeCurve {
 public:
  explicit BoingCurve(std::string name = kBoingCurveName) : TimeCurve(std::move(name)) {}

 protected:
  float Shape(float t) const override;
};

}  // namespace glScene
