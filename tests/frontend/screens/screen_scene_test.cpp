#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frontend/screen.h"
#include "frontend/screen_manager.h"
#include "frontend/screen_scene.h"
#include "scene/resource.h"
#include "scene/scene.h"

namespace {

using Frontend::Screen;
using Frontend::ScreenState;

// A skin scene holding scene scripts as user data, as a loaded skin does.
std::unique_ptr<glScene::Scene> SkinWith(std::initializer_list<std::pair<const char*, const char*>> scripts) {
  auto skin = std::make_unique<glScene::Scene>();
  for (const auto& [name, text] : scripts) {
    auto data = std::make_unique<glScene::UserDataResource>(name);
    data->SetData(reinterpret_cast<const uint8_t*>(text), std::string(text).size());
    skin->AddComponent(std::move(data));
  }
  return skin;
}

class ScreenSceneTest : public ::testing::Test {
 protected:
  Frontend::ScreenSceneSources Sources() {
    Frontend::ScreenSceneSources sources;
    sources.frontendSkin = [this] { return frontendSkin.get(); };
    sources.sharedSkin = [this] { return sharedSkin.get(); };
    sources.localise = false;
    return sources;
  }
  std::unique_ptr<glScene::Scene> frontendSkin;
  std::unique_ptr<glScene::Scene> sharedSkin;
};

TEST_F(ScreenSceneTest, BuildsFromTheSharedScriptThenItsOwnAndStartsTheEnterScripts) {
  sharedSkin = SkinWith({{"scripts/shared.lua",
                          "CreateNodeGroup{name='Shared_Group'}\n"
                          "StartScript{name='background'} Sleep{name='bg', duration=5} EndScript()\n"}});
  frontendSkin = SkinWith({{"scripts/menu.lua",
                            "CreateNodeGroup{name='Menu_Group'}\n"
                            "StartScript{name='OnEnter'} Sleep{name='in', duration=0.5} EndScript()\n"}});
  Frontend::SkinScreenScene scene("scripts/menu.lua", Sources());
  EXPECT_FALSE(scene.IsLoaded());
  EXPECT_FALSE(scene.HasScript("OnEnter"));
  scene.Load();
  ASSERT_TRUE(scene.IsLoaded());
  EXPECT_NE(scene.GetScene()->FindComponent("Shared_Group"), nullptr);
  EXPECT_NE(scene.GetScene()->FindComponent("Menu_Group"), nullptr);
  EXPECT_TRUE(scene.IsScriptRunning("background"));
  EXPECT_TRUE(scene.IsScriptRunning("OnEnter"));
  for (int i = 0; i < 6; ++i) scene.Update(0.125f);
  EXPECT_FALSE(scene.IsScriptRunning("OnEnter"));
  EXPECT_TRUE(scene.IsScriptRunning("background"));
  scene.Unload();
  EXPECT_FALSE(scene.IsLoaded());
  EXPECT_FALSE(scene.IsScriptRunning("background"));
}

// A screen whose script was neither shipped nor declared showed a bare scene
// without a word: it is reported as a broken script is, naming the script,
// and the screen is still built from the shared script.
TEST_F(ScreenSceneTest, AScriptNoSkinHoldsOrThatWasNotReadIsReportedAndNoSkinAtAllStillBuilds) {
  sharedSkin = SkinWith({{"scripts/shared.lua", "CreateNodeGroup{name='Shared_Group'}\n"}});
  // Declared by the skin, but its file did not read.
  sharedSkin->AddComponent(std::make_unique<glScene::UserDataResource>("scripts/unread.lua"));
  for (const char* script : {"scripts/nowhere.lua", "scripts/unread.lua"}) {
    Frontend::SkinScreenScene unread(script, Sources());
    testing::internal::CaptureStdout();
    unread.Load();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(std::string("Screen script error: ") + script), std::string::npos) << out;
    EXPECT_NE(unread.GetScene()->FindComponent("Shared_Group"), nullptr);
  }
  Frontend::SkinScreenScene scene("scripts/nowhere.lua", Sources());
  scene.Load();
  EXPECT_NE(scene.GetScene()->FindComponent("Shared_Group"), nullptr);
  sharedSkin.reset();
  scene.Load();  // built again, from nothing
  ASSERT_TRUE(scene.IsLoaded());
  EXPECT_EQ(scene.GetScene()->FindComponent("Shared_Group"), nullptr);
}

TEST_F(ScreenSceneTest, AFailingScriptIsReportedAndKeepsWhatItMadeBeforeTheFault) {
  sharedSkin = SkinWith({{"scripts/shared.lua", "CreateNodeGroup{name='Shared_Group'}\nNoSuchHelper('x')\n"},
                         {"scripts/menu.lua", "CreateNodeGroup{name='Menu_Group'}\n"}});
  Frontend::SkinScreenScene scene("scripts/menu.lua", Sources());
  testing::internal::CaptureStdout();
  scene.Load();
  const std::string out = testing::internal::GetCapturedStdout();
  ASSERT_TRUE(scene.IsLoaded());
  EXPECT_NE(scene.GetScene()->FindComponent("Shared_Group"), nullptr);
  EXPECT_NE(scene.GetScene()->FindComponent("Menu_Group"), nullptr) << "the screen's own script still runs";
  EXPECT_NE(out.find("Screen script error: "), std::string::npos) << out;
  EXPECT_NE(out.find("scripts/shared.lua:2"), std::string::npos) << out;
}

TEST_F(ScreenSceneTest, ExitScriptLongerThanTheFadeDecidesWhenTheScreenLeaves) {
  sharedSkin =
      SkinWith({{"scripts/shared.lua", ""},
                {"scripts/a.lua", "StartScript{name='OnExit'} Sleep{name='out', duration=0.5} EndScript()\n"}});
  Frontend::ScreenManager manager;
  Frontend::ScreenWorld world;
  world.screens = &manager;
  world.makeScene = Frontend::MakeSkinScreenScenes(Sources());
  Screen a("A", "scripts/a.lua", world);
  Screen b("B", "", world);
  a.SetFadeDurations(0.0f, 0.2f);
  manager.AddScreen(&a);
  manager.AddScreen(&b);
  manager.GoToScreen("A");
  manager.Update(0.1f);
  ASSERT_EQ(a.GetState(), ScreenState::Active);
  ASSERT_TRUE(a.ChangeScreen("B"));
  float elapsed = 0.0f;
  while (manager.GetPendingScreen() != &b && elapsed < 2.0f) {
    manager.Update(0.1f);
    elapsed += 0.1f;
  }
  // Not at 0.2 s, when the fade alone is over: once the script has slept its
  // 0.5 s and the scene has taken it off its running list (up to two passes).
  EXPECT_GE(elapsed, 0.5f - 1e-4f);
  EXPECT_LE(elapsed, 0.7f + 1e-4f);
  manager.Update(0.1f);
  EXPECT_EQ(manager.GetCurrentScreen(), &b);
  EXPECT_EQ(a.GetScreenScene()->GetScene(), nullptr);  // the scene of a screen left is gone
}

}  // namespace
