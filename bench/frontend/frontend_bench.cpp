// CPU time of the frontend's frames on the staged data, headless: the frame of
// a switch to each registered screen (the old screen left, the new scene built
// from its scripts, its texts localised, its first update and draw), and an
// idle frame of the main menu over its background.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "frontend/frontend_manager.h"
#include "frontend/registry/screen_table.h"
#include "platform/fake/fake_render.h"
#include "support/frontend_rig.h"

namespace {

testing_support::FrontendRig& Rig() {
  static std::unique_ptr<testing_support::FrontendRig> rig = [] {
    // The rig's start-up prints the file layer's notes; keep the report clean.
    std::fflush(stdout);
    auto made = std::make_unique<testing_support::FrontendRig>(LYRVAN_STAGE_DIR);
    // The recording device would keep every frame's draws for the whole run.
    made->Device().keepLastSceneOnly = true;
    return made;
  }();
  return *rig;
}

// Makes the named screen current and active (nothing when it is already).
void Visit(testing_support::FrontendRig& rig, const std::string& name) {
  if (rig.CurrentScreen() != name) rig.Manager().GetScreenManager().GoToScreen(name);
  rig.RunUntilScreen(name);
}

void BM_ScreenSwitchFrame(benchmark::State& state) {
  const auto& table = Frontend::GetScreenTable();
  const std::string target = table[static_cast<size_t>(state.range(0))].name;
  const std::string other = target == "MainMenu" ? "TitleScreen" : "MainMenu";
  testing_support::FrontendRig& rig = Rig();
  for (auto _ : state) {
    state.PauseTiming();
    Visit(rig, other);
    rig.Manager().GetScreenManager().GoToScreen(target);
    state.ResumeTiming();
    rig.Frame();  // the switch
  }
  state.SetLabel(target);
}
BENCHMARK(BM_ScreenSwitchFrame)
    ->DenseRange(0, static_cast<int>(Frontend::GetScreenTable().size()) - 1)
    ->Unit(benchmark::kMicrosecond);

void BM_IdleMenuFrame(benchmark::State& state) {
  testing_support::FrontendRig& rig = Rig();
  Visit(rig, "MainMenu");
  for (auto _ : state) rig.Frame();
}
BENCHMARK(BM_IdleMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
