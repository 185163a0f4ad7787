// Small helpers on float 3-vectors, axis-aligned boxes and angles.
//
// Matrices are 4 x 4 float arrays, m[row][column], in the row-vector convention
// (a point is transformed as v x M, so in A x B the transform A applies first);
// the drawing layer's Matrix4 keeps its numbers in exactly this array.
#pragma once

struct Vector3 {
  float x, y, z;
};

struct Vector4 {
  float x, y, z, w;
};

// Minimum corner, then maximum corner.
struct Box3 {
  Vector3 minimum;
  Vector3 maximum;
};

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kDegreesToRadians = 0.017453292f;

float DegToRad(float degrees);

// Angles above pi are brought down by whole turns, then
// matrix = RotationZ(radians) x matrix. A non-finite angle leaves the matrix as
// it is.
void RotationZMatrix(float matrix[4][4], float radians);

// The point at the given angle on a circle about the origin:
// (radius cos, radius sin, 0). The radius is the object's fourth float.
Vector3* ArcPosition(const float* object, Vector3* out, float degrees);

// a + (b - a) t.
float LerpFloat(const float* t, const float* a, const float* b);
void Vec3Lerp(Vector3* out, const Vector3* a, const Vector3* b, float t);
// out = b + a.
Vector3* Vec3Add(const Vector3* a, Vector3* out, const Vector3* b);
// out = a - b.
void Vec3Subtract(const Vector3* a, Vector3* out, const Vector3* b);
Vector3* Vec3AddInPlace(Vector3* a, const Vector3* b);
void Vec3SubtractInPlace(Vector3* a, const Vector3* b);
Vector3* Vec3Scale(const Vector3* a, Vector3* out, float s);
void Vec4FromVec3(Vector4* out, const Vector3* v, float w);

// Boundaries count as inside.
bool BoxContainsPoint(const Box3* box, const Vector3* point);
void BoxCentre(const Box3* box, Vector3* out);
// Per axis, swaps minimum and maximum when the maximum is the smaller.
void BoxOrderCorners(Box3* box);
