/*
 * Sets the 2D layer up over a borrowed device and tears it down; FakeRender2D owns a recording
 * device for it.
 */
#include "support/render2d_layer.h"

#include "platform/fake/fake_render.h"
#include "render/font.h"
#include "render/renderer2d.h"

namespace testing_support {

Render2DLayer::Render2DLayer(platform::RenderDevice* device, const Render2DSetup& setup) {
  SetRenderDevice(device);
  SetScreenSize(static_cast<uint32_t>(setup.width), static_cast<uint32_t>(setup.height));
  SetMaxTextureSize(setup.maxTextureSize, setup.maxTextureSize);
  SetPow2TexturesOnly(setup.pow2TexturesOnly);
  InitRenderResources();
}

Render2DLayer::~Render2DLayer() {
  ReleaseDefaultFont();
  ReleaseWhiteTexture();
  ReleaseRenderer2D();
  // Detached after the releases, so no device stays attached past the layer.
  SetRenderDevice(nullptr);
}

FakeRender2D::FakeRender2D(const Render2DSetup& setup)
    : device_(std::make_unique<platform::fake::FakeRenderDevice>(setup.width, setup.height)),
      layer_(std::make_unique<Render2DLayer>(device_.get(), setup)) {}

// Releases the layer before the device it borrows; the declared member order would do the same.
FakeRender2D::~FakeRender2D() { layer_.reset(); }

}  // namespace testing_support
