/*
 * Draws each entity through its renderer, after turning the entity's pivot fractions into a pivot
 * in layout units. TextureRenderer draws its quad under a world matrix that it pushes, then pops
 * and applies again, so later drawing sees the caller's matrices.
 */
#include "render/screen_entity.h"

#include <utility>

#include "render/renderer2d.h"

void TextureRenderer::Render(float x, float y, float z, float width, float height, float rotationDegrees,
                             bool centred) {
  if (!texture_) return;
  SetDrawColour(colour_);
  BindTexture(texture_);
  const int previousMode = GetMatrixMode();
  SetMatrixMode(kMatrixWorld);
  PushMatrix();
  LoadIdentityMatrix();
  TranslateMatrix(x, y, z);
  // Translating to the pivot, rotating, then translating back turns the quad about (x + pivotX, y
  // + pivotY), not about its corner.
  TranslateMatrix(pivotX_, pivotY_, 0.0f);
  RotateMatrixZ(rotationDegrees);
  TranslateMatrix(-pivotX_, -pivotY_, 0.0f);
  ApplyTransforms();
  if (centred) {
    DrawSpriteCentred(0.0f, 0.0f, 0.0f, width, height);
  } else {
    DrawSprite(0.0f, 0.0f, 0.0f, width, height);
  }
  PopMatrix();
  SetMatrixMode(previousMode);
  ApplyTransforms();
}

ScreenEntity::ScreenEntity(std::unique_ptr<EntityRenderer> renderer, float width, float height, bool centred)
    : width_(width), height_(height), centred_(centred), renderer_(std::move(renderer)) {}

ScreenEntity::~ScreenEntity() = default;

void ScreenEntity::SetPosition(float x, float y, float z) {
  x_ = x;
  y_ = y;
  z_ = z;
}

void ScreenEntity::Draw() {
  if (!renderer_) return;
  renderer_->SetPivot(width_ * pivotFactorX_, height_ * pivotFactorY_);
  renderer_->Render(x_, y_, z_, width_, height_, rotation_, centred_);
}
