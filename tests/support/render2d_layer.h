// Render2DLayer: the 2D layer over a device for one test or benchmark, set up
// the way the game sets it up for a screen: the device attached, the screen
// size, the texture limits and the render resources (the layout projection of
// that screen). Destruction releases what tests make along the way (the
// default font, the white texture, the matrix stacks) and detaches the device, so the next test
// starts from a clean layer.
//
// The device is borrowed and must outlive the layer. One layer at a time; main
// thread only.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {
class RenderDevice;
}  // namespace platform

namespace platform::fake {
class FakeRenderDevice;
}  // namespace platform::fake

namespace testing_support {

struct Render2DSetup {
  int width = 1280;                // pixels
  int height = 720;                // pixels
  uint32_t maxTextureSize = 4096;  // texels, each side
  bool pow2TexturesOnly = true;    // the game's own default
};

class Render2DLayer {
 public:
  explicit Render2DLayer(platform::RenderDevice* device, const Render2DSetup& setup = {});
  ~Render2DLayer();
  Render2DLayer(const Render2DLayer&) = delete;
  Render2DLayer& operator=(const Render2DLayer&) = delete;
};

// The 2D layer over a recording device of its own, of the setup's size.
class FakeRender2D {
 public:
  explicit FakeRender2D(const Render2DSetup& setup = {});
  ~FakeRender2D();
  platform::fake::FakeRenderDevice& device() { return *device_; }

 private:
  std::unique_ptr<platform::fake::FakeRenderDevice> device_;
  std::unique_ptr<Render2DLayer> layer_;
};

}  // namespace testing_support
