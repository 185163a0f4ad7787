// Screen entities: positioned, sized, optionally rotated objects of the layout
// space, each drawn by the renderer it owns. The only renderer draws a
// textured quad.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

struct TextureHandle;

class EntityRenderer {
 public:
  virtual ~EntityRenderer() = default;
  // (x, y, z) is the quad's top-left corner, or its centre when centred.
  virtual void Render(float x, float y, float z, float width, float height, float rotationDegrees, bool centred) = 0;
  // The point rotations turn about, relative to (x, y); the owning entity sets
  // it before each draw.
  virtual void SetPivot(float /*x*/, float /*y*/) {}
};

class TextureRenderer final : public EntityRenderer {
 public:
  // The texture is not owned and may be null: then nothing is drawn, so a
  // missing image never shows as a blank rectangle.
  explicit TextureRenderer(const TextureHandle* texture) : texture_(texture) {}

  void Render(float x, float y, float z, float width, float height, float rotationDegrees, bool centred) override;

  void SetPivot(float x, float y) override {
    pivotX_ = x;
    pivotY_ = y;
  }
  void SetColour(uint32_t colour) { colour_ = colour; }
  void SetTexture(const TextureHandle* texture) { texture_ = texture; }
  const TextureHandle* GetTexture() const { return texture_; }

 private:
  float pivotX_ = 0.0f;
  float pivotY_ = 0.0f;
  const TextureHandle* texture_;
  uint32_t colour_ = 0xFFFFFFFFu;  // 0xRRGGBBAA
};

class ScreenEntity {
 public:
  // Adopts the renderer (may be null).
  ScreenEntity(std::unique_ptr<EntityRenderer> renderer, float width, float height, bool centred);
  virtual ~ScreenEntity();
  ScreenEntity(const ScreenEntity&) = delete;
  ScreenEntity& operator=(const ScreenEntity&) = delete;

  void SetPosition(float x, float y, float z);
  void SetRotation(float degrees) { rotation_ = degrees; }
  // The pivot as a fraction of the size.
  void SetPivotFactors(float x, float y) {
    pivotFactorX_ = x;
    pivotFactorY_ = y;
  }
  float GetX() const { return x_; }
  float GetY() const { return y_; }
  float GetWidth() const { return width_; }
  float GetHeight() const { return height_; }
  EntityRenderer* GetRenderer() const { return renderer_.get(); }

  void Draw();

 private:
  float x_ = 0.0f, y_ = 0.0f, z_ = 0.0f;
  float width_, height_;
  float rotation_ = 0.0f;  // degrees
  float pivotFactorX_ = 0.0f, pivotFactorY_ = 0.0f;
  bool centred_;
  std::unique_ptr<EntityRenderer> renderer_;
};
