/*
 * Eases progress only strictly between 0 and 1, passing t through unchanged outside that range;
 * each subclass supplies its shape.
 */
#include "scene/time_curve.h"

#include "app/easing.h"

namespace glScene {

float TimeCurve::Evaluate(float t) const {
  if (t >= 1.0f || t <= 0.0f) return t;
  return Shape(t);
}

float HermitCurve::Shape(float t) const { return HermitEase(t); }
float SinCurve::Shape(float t) const { return SinEase(t); }
float BoingCurve::Shape(float t) const { return BoingEase(t); }

}  // namespace glScene
