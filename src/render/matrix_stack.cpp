/*
 * Builds row-vector 4 x 4 matrices and a stack of them. Each point (x, y, z, 1) multiplies a
 * matrix from the left, so translation sits in row 3 and, in A x B, A applies first. The stack
 * starts with one identity matrix and never drops below it; every Local operation pre-multiplies
 * the top, so the new transform applies to a vertex before everything already on the stack.
 */
#include "render/matrix_stack.h"

#include <cmath>

Matrix4 Matrix4::Identity() {
  Matrix4 r{};
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0f;
  return r;
}

Matrix4 Matrix4::Translation(float x, float y, float z) {
  Matrix4 r = Identity();
  // For example, Translation(5, 0, 0) takes (1, 2, 3, 1) to (6, 2, 3, 1).
  r.m[3][0] = x;
  r.m[3][1] = y;
  r.m[3][2] = z;
  return r;
}

Matrix4 Matrix4::Scaling(float x, float y, float z) {
  Matrix4 r = Identity();
  r.m[0][0] = x;
  r.m[1][1] = y;
  r.m[2][2] = z;
  return r;
}

Matrix4 Matrix4::RotationX(float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  Matrix4 r = Identity();
  r.m[1][1] = c;
  r.m[1][2] = s;
  r.m[2][1] = -s;
  r.m[2][2] = c;
  return r;
}

Matrix4 Matrix4::RotationY(float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  Matrix4 r = Identity();
  r.m[0][0] = c;
  r.m[0][2] = -s;
  r.m[2][0] = s;
  r.m[2][2] = c;
  return r;
}

Matrix4 Matrix4::RotationZ(float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  Matrix4 r = Identity();
  r.m[0][0] = c;
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  return r;
}

// x = left maps to -1 and x = right to +1; z = -nearZ gives depth 0 and z = -farZ gives depth 1.
Matrix4 Matrix4::OrthoOffCenterRH(float l, float r, float b, float t, float zn, float zf) {
  Matrix4 o = Identity();
  o.m[0][0] = 2.0f / (r - l);
  o.m[1][1] = 2.0f / (t - b);
  o.m[2][2] = 1.0f / (zn - zf);
  o.m[3][0] = (l + r) / (l - r);
  o.m[3][1] = (t + b) / (b - t);
  o.m[3][2] = zn / (zn - zf);
  return o;
}

// m[2][3] = -1 makes w equal -z; z = -nearZ then gives depth 0 after the divide, and z = -farZ
// gives 1.
Matrix4 Matrix4::PerspectiveFovRH(float fovY, float aspect, float zn, float zf) {
  Matrix4 p{};
  const float yScale = 1.0f / std::tan(fovY * 0.5f);
  p.m[0][0] = yScale / aspect;
  p.m[1][1] = yScale;
  p.m[2][2] = zf / (zn - zf);
  p.m[2][3] = -1.0f;
  p.m[3][2] = zn * zf / (zn - zf);
  return p;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
  Matrix4 r{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float sum = 0.0f;
      // Row i of this matrix times column j of the other, so r = this x other.
      for (int k = 0; k < 4; ++k) sum += m[i][k] * o.m[k][j];
      r.m[i][j] = sum;
    }
  return r;
}

void Matrix4::TransformPoint(float x, float y, float z, float out[4]) const {
  // out[3] is the w component; no perspective divide is done here.
  for (int j = 0; j < 4; ++j) out[j] = x * m[0][j] + y * m[1][j] + z * m[2][j] + m[3][j];
}

MatrixStack::MatrixStack() { stack_.push_back(Matrix4::Identity()); }

// Changes made after Push are undone by the matching Pop.
void MatrixStack::Push() { stack_.push_back(stack_.back()); }

void MatrixStack::Pop() {
  // With a single matrix left, Pop does nothing, so Top always has a matrix to return.
  if (stack_.size() > 1) stack_.pop_back();
}

void MatrixStack::LoadIdentity() { stack_.back() = Matrix4::Identity(); }
void MatrixStack::LoadMatrix(const Matrix4& matrix) { stack_.back() = matrix; }
void MatrixStack::TranslateLocal(float x, float y, float z) {
  // For example, with Scaling(2, 2, 2) on top, TranslateLocal(1, 0, 0) moves the origin to (1, 0,
  // 0) first, and the scale then carries it to (2, 0, 0).
  stack_.back() = Matrix4::Translation(x, y, z) * stack_.back();
}
void MatrixStack::ScaleLocal(float x, float y, float z) { stack_.back() = Matrix4::Scaling(x, y, z) * stack_.back(); }
void MatrixStack::RotateXLocal(float radians) { stack_.back() = Matrix4::RotationX(radians) * stack_.back(); }
void MatrixStack::RotateYLocal(float radians) { stack_.back() = Matrix4::RotationY(radians) * stack_.back(); }
void MatrixStack::RotateZLocal(float radians) { stack_.back() = Matrix4::RotationZ(radians) * stack_.back(); }
