/*
 * Builds rotation and translation products on 4 x 4 float arrays in the header's row-vector
 * convention, and does componentwise vector and box arithmetic. RotationZMatrix premultiplies by a
 * rotation. ArcPosition rotates an identity, premultiplies a translation along x and reads the
 * translation row: row 3 of T x R is radius times R's row 0 plus R's row 3, giving (radius c,
 * radius s, 0).
 */
#include "app/maths.h"

#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

namespace {

// Past this the turn-by-turn reduction would take thousands of steps, and far
// past it a float no longer changes when 2 pi is subtracted.
constexpr float kLargestAngleReducedByTurns = 1.0e4f;

// Works into a local array so out may be a or b; RotationZMatrix passes one matrix as both b and
// out.
void Multiply(const float a[4][4], const float b[4][4], float out[4][4]) {
  float result[4][4];
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      result[row][column] =
          a[row][0] * b[0][column] + a[row][1] * b[1][column] + a[row][2] * b[2][column] + a[row][3] * b[3][column];
    }
  }
  std::memcpy(out, result, sizeof(result));
}

void Identity(float m[4][4]) {
  std::memset(m, 0, sizeof(float) * 16);
  m[0][0] = m[1][1] = m[2][2] = m[3][3] = 1.0f;
}

}  // namespace

float DegToRad(float degrees) { return degrees * kDegreesToRadians; }

void RotationZMatrix(float matrix[4][4], float radians) {
  if (!std::isfinite(radians)) return;
  // Angles above 1e4 are first cut by remainder in double, which leaves them within about pi of
  // zero. For example, 3 pi / 2 (4.712) is above pi and becomes -pi / 2. Negative angles are not
  // reduced; cos and sin take them as they are.
  if (radians > kLargestAngleReducedByTurns) {
    radians = static_cast<float>(std::remainder(static_cast<double>(radians), 2.0 * std::numbers::pi));
  }
  while (radians > kPi) radians -= kTwoPi;
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  // Rotation by +radians about z in row-vector form: (1, 0, 0) maps to (c, s, 0).
  const float rotation[4][4] = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  Multiply(rotation, matrix, matrix);
}

Vector3* ArcPosition(const float* object, Vector3* out, float degrees) {
  const float radius = object[3];
  float matrix[4][4];
  Identity(matrix);
  RotationZMatrix(matrix, DegToRad(degrees));
  float translation[4][4];
  Identity(translation);
  translation[3][0] = radius;
  Multiply(translation, matrix, matrix);
  *out = {matrix[3][0], matrix[3][1], matrix[3][2]};
  return out;
}

float LerpFloat(const float* t, const float* a, const float* b) { return *a + (*b - *a) * *t; }

void Vec3Lerp(Vector3* out, const Vector3* a, const Vector3* b, float t) {
  *out = {a->x + (b->x - a->x) * t, a->y + (b->y - a->y) * t, a->z + (b->z - a->z) * t};
}

// The brace initialiser reads both inputs before assigning, so out may alias a or b. The same
// holds for the other functions that assign through out.
Vector3* Vec3Add(const Vector3* a, Vector3* out, const Vector3* b) {
  *out = {b->x + a->x, b->y + a->y, b->z + a->z};
  return out;
}

void Vec3Subtract(const Vector3* a, Vector3* out, const Vector3* b) { *out = {a->x - b->x, a->y - b->y, a->z - b->z}; }

Vector3* Vec3AddInPlace(Vector3* a, const Vector3* b) {
  a->x += b->x;
  a->y += b->y;
  a->z += b->z;
  return a;
}

void Vec3SubtractInPlace(Vector3* a, const Vector3* b) {
  a->x -= b->x;
  a->y -= b->y;
  a->z -= b->z;
}

Vector3* Vec3Scale(const Vector3* a, Vector3* out, float s) {
  *out = {a->x * s, a->y * s, a->z * s};
  return out;
}

void Vec4FromVec3(Vector4* out, const Vector3* v, float w) { *out = {v->x, v->y, v->z, w}; }

bool BoxContainsPoint(const Box3* box, const Vector3* point) {
  return box->minimum.x <= point->x && point->x <= box->maximum.x && box->minimum.y <= point->y &&
         point->y <= box->maximum.y && box->minimum.z <= point->z && point->z <= box->maximum.z;
}

// Minimum plus half the extent, which is the midpoint even when the corners are unordered.
void BoxCentre(const Box3* box, Vector3* out) {
  *out = {box->minimum.x + (box->maximum.x - box->minimum.x) * 0.5f,
          box->minimum.y + (box->maximum.y - box->minimum.y) * 0.5f,
          box->minimum.z + (box->maximum.z - box->minimum.z) * 0.5f};
}

// BoxContainsPoint needs ordered corners: with the minimum above the maximum on any axis, no point
// is inside.
void BoxOrderCorners(Box3* box) {
  if (box->maximum.x < box->minimum.x) std::swap(box->minimum.x, box->maximum.x);
  if (box->maximum.y < box->minimum.y) std::swap(box->minimum.y, box->maximum.y);
  if (box->maximum.z < box->minimum.z) std::swap(box->minimum.z, box->maximum.z);
}
