/*
 * Checks the easing curves, the Z rotation, and the small vector, lerp, arc and box helpers
 * against values worked out by hand. Each test either reads a table of cases or makes a fixed run
 * of calls on local values, so no test depends on another. The one helper, Identity, resets a 4x4
 * matrix before each rotation case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "app/easing.h"
#include "app/maths.h"

namespace {

// Each case pairs a curve with an input and the value it must give within 1e-5; the name only
// labels a failure. Hermit at 0.25 gives 0.15625, the same as 3t² − 2t³ (0.1875 − 0.03125). The
// Sin cases show negative inputs mirrored. The Boing case at 1.5 shows inputs past 1 held at 1.
TEST(EasingTest, ValuesAlongTheCurves) {
  struct Case {
    const char* curve;
    float (*ease)(float);
    float t;
    float expected;
  };
  const Case cases[] = {
      {"Hermit", HermitEase, 0.0f, 0.0f},    {"Hermit", HermitEase, 0.25f, 0.15625f},
      {"Hermit", HermitEase, 0.5f, 0.5f},    {"Hermit", HermitEase, 1.0f, 1.0f},
      {"Sin", SinEase, 0.0f, 0.0f},          {"Sin", SinEase, 0.5f, 0.5f},
      {"Sin", SinEase, -0.5f, -0.5f},        {"Sin", SinEase, 1.0f, 1.0f},
      {"Sin", SinEase, -1.0f, -1.0f},        {"Boing", BoingEase, 0.0f, 0.0f},
      {"Boing", BoingEase, 0.3f, 0.55f},     {"Boing", BoingEase, 0.6f, 1.1f},
      {"Boing", BoingEase, 0.7f, 1.025f},    {"Boing", BoingEase, 0.8f, 0.95f},
      {"Boing", BoingEase, 0.85f, 0.9875f},  {"Boing", BoingEase, 0.9f, 1.025f},
      {"Boing", BoingEase, 0.925f, 1.0125f}, {"Boing", BoingEase, 0.95f, 1.0f},
      {"Boing", BoingEase, 1.0f, 1.0f},      {"Boing", BoingEase, 1.5f, 1.0f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.ease(c.t), c.expected, 1e-5f) << c.curve << " at " << c.t;
  }
}

// A value just below each joint must match the value at the joint within 1e-3, so no piece of the
// curve jumps where it meets the next. Just before 0.6 the curve stays between 1.09 and 1.1, so
// the peak of 1.1 is approached but not passed.
TEST(EasingTest, BoingIsContinuousAtItsJointsAndApproachesThePeakFromBelow) {
  for (float joint : {0.6f, 0.8f, 0.9f, 0.95f}) {
    const float before = BoingEase(joint - 1e-4f);
    const float at = BoingEase(joint);
    EXPECT_NEAR(before, at, 1e-3f) << "joint " << joint;
  }
  for (float t : {0.59f, 0.599f, 0.5999f}) {
    EXPECT_LT(BoingEase(t), 1.1f) << t;
    EXPECT_GT(BoingEase(t), 1.09f) << t;
  }
  for (float t : {0.55f, 0.65f, 0.85f, 0.93f}) {
    // BoingValue(from, to, t) must equal from + (to − from) · BoingEase(t). For example, 10 and 30
    // give 10 + 20·B, and a falling span (5 to −5) gives 5 − 10·B.
    EXPECT_NEAR(BoingValue(10.0f, 30.0f, t), 10.0f + 20.0f * BoingEase(t), 1e-4f) << t;
    EXPECT_NEAR(BoingValue(5.0f, -5.0f, t), 5.0f - 10.0f * BoingEase(t), 1e-4f) << t;
  }
  // An input past the end must give the end value exactly, not merely close to it.
  EXPECT_EQ(BoingValue(3.0f, 7.0f, 2.0f), 7.0f);
}

// Writing all-zero bytes gives 0.0f in every IEEE float, and the diagonal of ones then makes the
// identity matrix.
void Identity(float m[4][4]) {
  std::memset(m, 0, sizeof(float) * 16);
  m[0][0] = m[1][1] = m[2][2] = m[3][3] = 1.0f;
}

// The angle actually used is checked through cos and sin of the expected value. 7 is above π and
// is reduced by one float 2π (7 − 6.2831855 ≈ 0.717). −7 is used as given, and so is π itself, so
// only angles strictly above π are reduced.
TEST(RotationTest, AnglesAbovePiAreReducedAndOthersUsedAsGiven) {
  struct Case {
    float angle;
    float used;
  };
  const Case cases[] = {{7.0f, 7.0f - 6.2831855f}, {-7.0f, -7.0f}, {1.0f, 1.0f}, {3.1415927f, 3.1415927f}};
  for (const Case& c : cases) {
    float m[4][4];
    Identity(m);
    m[3][0] = 5.0f;  // a translation row, which the rotation turns
    RotationZMatrix(m, c.angle);
    EXPECT_FLOAT_EQ(m[0][0], std::cos(c.used)) << c.angle;
    EXPECT_FLOAT_EQ(m[0][1], std::sin(c.used)) << c.angle;
    EXPECT_FLOAT_EQ(m[1][0], -std::sin(c.used)) << c.angle;
    // Rz x M: M's rows are not rotated, only mixed by Rz's rows.
    EXPECT_FLOAT_EQ(m[3][0], 5.0f) << c.angle;
  }
}

// Row vectors are multiplied as v·M, so Rz·S rotates first and then scales. (1,0) turns to (0,1)
// and the x scale has nothing left to act on, so outY is 1. Post-multiplying would give (2,0)
// turned to (0,2), so outY would be 2.
TEST(RotationTest, PreMultipliesTheMatrix) {
  float m[4][4];
  Identity(m);
  m[0][0] = 2.0f;  // scales x by 2
  RotationZMatrix(m, kPi / 2);
  // Rz x S: (1,0,0) rotates to (0,1,0), then y is not scaled.
  const float x = 1.0f, y = 0.0f;
  const float outX = x * m[0][0] + y * m[1][0];
  const float outY = x * m[0][1] + y * m[1][1];
  EXPECT_NEAR(outX, 0.0f, 1e-6f);
  EXPECT_NEAR(outY, 1.0f, 1e-6f);
}

// Every entry must stay finite for each angle. An infinite or NaN angle must leave the matrix as
// it was, checked through m[0][0].
TEST(RotationTest, InfiniteOrEnormousAnglesReturnPromptly) {
  const float angles[] = {std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(),
                          1.0e9f,
                          3.0e38f,
                          2.0e8f};
  // A hang here is caught by the test's time limit, not by a timing assertion.
  for (float angle : angles) {
    float m[4][4];
    Identity(m);
    RotationZMatrix(m, angle);
    for (auto& row : m) {
      for (float value : row) EXPECT_TRUE(std::isfinite(value)) << angle;
    }
    if (!std::isfinite(angle)) {
      EXPECT_EQ(m[0][0], 1.0f) << "left as it was";
    }
  }
  // Reduced to the same turn as its double-precision remainder.
  float m[4][4];
  Identity(m);
  RotationZMatrix(m, 1.0e9f);
  // In double precision std::remainder brings 1e9 into [−π, π]. The float rotation must land
  // within 1e-4 of the cosine of that remainder.
  const double reduced = std::remainder(1.0e9, 2.0 * 3.14159265358979);
  EXPECT_NEAR(m[0][0], std::cos(reduced), 1e-4);
}

// The radius is read from object[3], and the point is (r·cos, r·sin, 0) for the angle in degrees.
// 450° gives the same point as 90°. out starts at 9s, so every component has to be written, and
// the call returns out itself.
TEST(MathsTest, ArcPositionPlacesPointsOnTheCircle) {
  struct Case {
    float radius, degrees, x, y;
  };
  const Case cases[] = {{100, 90, 0, 100}, {100, 0, 100, 0}, {50, 180, -50, 0}, {10, -90, 0, -10}, {10, 450, 0, 10}};
  for (const Case& c : cases) {
    const float object[4] = {0, 0, 0, c.radius};
    Vector3 out{9, 9, 9};
    EXPECT_EQ(ArcPosition(object, &out, c.degrees), &out);
    EXPECT_NEAR(out.x, c.x, 1e-3f) << c.degrees;
    EXPECT_NEAR(out.y, c.y, 1e-3f) << c.degrees;
    EXPECT_EQ(out.z, 0.0f);
  }
  EXPECT_FLOAT_EQ(DegToRad(180.0f), 180.0f * 0.017453292f);
}

// The output sits in the middle for Add, Subtract and Scale, and comes first for Lerp. Subtract
// gives a − b (1 − 10 = −9, 3 − 30 = −27). The Lerp midpoint of y is (2 + 20) / 2 = 11. The
// InPlace forms change their first argument.
TEST(MathsTest, VectorHelpersKeepTheirArgumentOrder) {
  const Vector3 a{1, 2, 3}, b{10, 20, 30};
  Vector3 out{};
  EXPECT_EQ(Vec3Add(&a, &out, &b), &out);
  EXPECT_EQ(out.x, 11.0f);
  Vec3Subtract(&a, &out, &b);
  EXPECT_EQ(out.x, -9.0f);
  EXPECT_EQ(out.z, -27.0f);
  Vec3Lerp(&out, &a, &b, 0.5f);
  EXPECT_EQ(out.y, 11.0f);
  Vec3Scale(&a, &out, -2.0f);
  EXPECT_EQ(out.z, -6.0f);
  Vector3 c = a;
  Vec3AddInPlace(&c, &b);
  EXPECT_EQ(c.y, 22.0f);
  Vec3SubtractInPlace(&c, &b);
  EXPECT_EQ(c.y, 2.0f);
  Vector4 v4{};
  // w comes from the third argument, and x, y and z are copied from the Vector3.
  Vec4FromVec3(&v4, &a, 1.0f);
  EXPECT_EQ(v4.w, 1.0f);
  EXPECT_EQ(v4.z, 3.0f);
  const float t = 0.25f, from = 4.0f, to = 8.0f;
  // LerpFloat takes pointers and gives from + t·(to − from) = 4 + 0.25·4 = 5.
  EXPECT_EQ(LerpFloat(&t, &from, &to), 5.0f);
}

// Containment includes the faces: both corners and a point on the x = 10 face are inside, and
// anything 0.01 beyond a face is outside.
TEST(MathsTest, BoxesCountTheirFacesInsideAndOrderTheirCorners) {
  Box3 box{{0, 0, 0}, {10, 20, 30}};
  struct Case {
    Vector3 point;
    bool inside;
  };
  const Case cases[] = {{{0, 0, 0}, true},       {{10, 20, 30}, true},    {{10, 5, 5}, true},
                        {{10.01f, 5, 5}, false}, {{5, -0.01f, 5}, false}, {{5, 5, 30.5f}, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(BoxContainsPoint(&box, &c.point), c.inside) << c.point.x << "," << c.point.y << "," << c.point.z;
  }
  Vector3 centre{};
  BoxCentre(&box, &centre);
  EXPECT_EQ(centre.y, 10.0f);

  // Corners are swapped axis by axis, only where minimum > maximum: x (5,1) and z (9,3) swap,
  // while y (0,4) stays.
  Box3 inverted{{5, 0, 9}, {1, 4, 3}};
  BoxOrderCorners(&inverted);
  EXPECT_EQ(inverted.minimum.x, 1.0f);
  EXPECT_EQ(inverted.maximum.x, 5.0f);
  EXPECT_EQ(inverted.minimum.y, 0.0f);  // already in order: untouched
  EXPECT_EQ(inverted.maximum.y, 4.0f);
  EXPECT_EQ(inverted.minimum.z, 3.0f);
  EXPECT_EQ(inverted.maximum.z, 9.0f);
}

}  // namespace
