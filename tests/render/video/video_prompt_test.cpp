// The missing-file prompt frame: one whole presented frame that leaves the 2D
// layer's blend mode as it found it, with or without a string table.
#include <gtest/gtest.h>

#include "platform/fake/fake_render.h"
#include "render/renderer2d.h"
#include "render/video_wait_prompt.h"

namespace {

TEST(VideoWaitPrompt, PresentsOneFrameAndRestoresTheBlendMode) {
  platform::fake::FakeRenderDevice device(1707, 960);
  SetRenderDevice(&device);
  InitRenderer2D();
  for (int mode : {kBlendOpaque, kBlendAdditive}) {
    SetBlendMode(mode);
    int presents = device.presents;
    uint32_t frames = GetFrameCount();
    DrawVideoWaitPrompt();
    EXPECT_EQ(device.presents, presents + 1);
    EXPECT_EQ(GetFrameCount(), frames + 1);
    EXPECT_EQ(GetBlendMode(), mode);
  }
  ReleaseRenderer2D();
  SetRenderDevice(nullptr);
}

}  // namespace
