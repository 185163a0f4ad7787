// 4 x 4 matrices and matrix stacks with the row-vector conventions the game's
// drawing code assumes: a point is a row vector and is transformed as v x M,
// so in M = A x B the transform A applies first. Operations on a stack are
// local: the new transform pre-multiplies the top, and so applies to a vertex
// before everything already on the stack.
#pragma once

#include <cstddef>
#include <vector>

struct Matrix4 {
  float m[4][4];  // m[row][column]

  static Matrix4 Identity();
  static Matrix4 Translation(float x, float y, float z);
  static Matrix4 Scaling(float x, float y, float z);
  // Angles in radians; right-handed rotations for row vectors.
  static Matrix4 RotationX(float radians);
  static Matrix4 RotationY(float radians);
  static Matrix4 RotationZ(float radians);
  // Right-handed off-centre orthographic projection; clip depth runs 0..w.
  static Matrix4 OrthoOffCenterRH(float left, float right, float bottom, float top, float nearZ, float farZ);
  // Right-handed perspective from the vertical field of view in radians.
  static Matrix4 PerspectiveFovRH(float fovY, float aspect, float nearZ, float farZ);

  Matrix4 operator*(const Matrix4& other) const;
  // (x, y, z, 1) x M.
  void TransformPoint(float x, float y, float z, float out[4]) const;
};

// Degrees to radians the way the game has always turned: with 3.14, not pi,
// so 180 degrees is slightly less than a half turn.
inline float GameDegreesToRadians(float degrees) { return degrees * (1.0f / 180.0f) * 3.14f; }

class MatrixStack {
 public:
  MatrixStack();  // one identity matrix
  void Push();    // duplicates the top
  void Pop();     // never pops the last matrix
  void LoadIdentity();
  void LoadMatrix(const Matrix4& matrix);
  void TranslateLocal(float x, float y, float z);
  void ScaleLocal(float x, float y, float z);
  void RotateXLocal(float radians);
  void RotateYLocal(float radians);
  void RotateZLocal(float radians);
  const Matrix4& Top() const { return stack_.back(); }

 private:
  std::vector<Matrix4> stack_;
};
