// A particle script, loaded as the pitch carets load their trails, then run
// for a few frames of every length and drawn on the recording fake device, so
// rates, counts and sizes the script gives are all exercised.
#include <memory>
#include <string>

#include "fuzz_files.h"
#include "fuzz_target.h"
#include "platform/fake/fake_render.h"
#include "render/particles.h"
#include "render/renderer2d.h"

namespace {

constexpr char kScriptPath[] = "game/skins/Lyrvan/particle/trl-med.lua";
constexpr int kScreenWidth = 1280;  // pixels
constexpr int kScreenHeight = 720;  // pixels
// Frame lengths in seconds: a steady 60 Hz, a stall, and the longest frame the
// clock hands out.
constexpr float kFrames[] = {1.0f / 60.0f, 1.0f / 60.0f, 0.25f, 1.0f / 30.0f, 0.0f, 1.0f / 60.0f};

}  // namespace

LYRVAN_FUZZ_TARGET(particle_script) {
  auto device = std::make_unique<platform::fake::FakeRenderDevice>(kScreenWidth, kScreenHeight);
  SetRenderDevice(device.get());
  SetScreenSize(kScreenWidth, kScreenHeight);
  InitRenderResources();
  {
    fuzz::MemoryFiles files;
    files.Add(kScriptPath, data, size);
    std::unique_ptr<ParticleSystem> system = LoadParticleSystem(kScriptPath);
    system->Pool().SetDrawRangeX(0.0f, 1707.0f);
    float x = 200.0f;
    for (float dt : kFrames) {
      for (int i = 0; i < system->EmitterCount(); ++i) system->Emitter(i).x = x;
      x += 5.0f;
      system->Update(dt);
      system->Draw();
    }
    system->StopEmitters();
    system->Update(1.0f / 60.0f);
    system->IsEmitting();
  }
  ReleaseWhiteTexture();
  SetRenderDevice(nullptr);
}
