#include <gtest/gtest.h>

#include <string>

#include "data/input_source.h"
#include "frontend/skin_loader.h"
#include "scene/resource.h"
#include "scene/scene.h"
#include "support/temp_dir.h"

namespace {

std::string Bytes(const glScene::UserDataResource* data) {
  return data && data->GetData() ? std::string(reinterpret_cast<const char*>(data->GetData()), data->GetSize()) : "";
}

class SkinFolderTest : public ::testing::Test {
 protected:
  void TearDown() override { jynDisk::ShutdownFileSystem(); }
  testing_support::TempDir dir;
};

TEST_F(SkinFolderTest, ScriptComponentsReceiveTheirFilesAndSharedFilesReachEveryAsker) {
  ASSERT_TRUE(dir.Write("skins/one/world.lua",
                        "CreateUserData{name='second', filename='b.lua'}\n"
                        "CreateUserData{name='first', filename='a.lua'}\n"
                        "CreateUserData{name='again', filename='b.lua'}\n"
                        "CreateUserData{name='nofile'}\n"));
  ASSERT_TRUE(dir.Write("skins/one/a.lua", "A = 1"));
  ASSERT_TRUE(dir.Write("skins/one/b.lua", "B = 2"));
  jynDisk::InitFileSystemAt(dir.path());
  glScene::Scene scene;
  Frontend::LoadSkinFolder(&scene, "skins/one");
  EXPECT_EQ(Bytes(scene.FindComponentAs<glScene::UserDataResource>("first")), "A = 1");
  EXPECT_EQ(Bytes(scene.FindComponentAs<glScene::UserDataResource>("second")), "B = 2");
  EXPECT_EQ(Bytes(scene.FindComponentAs<glScene::UserDataResource>("again")), "B = 2");
  auto* nofile = scene.FindComponentAs<glScene::UserDataResource>("nofile");
  ASSERT_NE(nofile, nullptr);
  EXPECT_FALSE(nofile->IsLoaded());
}

TEST_F(SkinFolderTest, AMissingScriptLeavesTheSceneEmptyAndAMissingFileArrivesEmpty) {
  ASSERT_TRUE(dir.Write("skins/two/world.lua", "CreateUserData{name='gone', filename='missing.lua'}\n"));
  jynDisk::InitFileSystemAt(dir.path());
  struct Case {
    const char* folder;
    size_t components;  // a new scene holds its root and three curves
    bool message;
  } cases[] = {{"skins/none", 4, true}, {"skins/two", 5, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    glScene::Scene scene;
    testing::internal::CaptureStdout();
    Frontend::LoadSkinFolder(&scene, c.folder);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(scene.GetComponents().size(), c.components);
    EXPECT_EQ(out.find("failed to find") != std::string::npos, c.message) << out;
  }
  glScene::Scene scene;
  testing::internal::CaptureStdout();
  Frontend::LoadSkinFolder(&scene, "skins/two");
  testing::internal::GetCapturedStdout();
  auto* gone = scene.FindComponentAs<glScene::UserDataResource>("gone");
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(gone->GetSize(), 0u);
  Frontend::LoadSkinFolder(nullptr, "skins/two");  // nothing to load into: nothing happens
}

TEST_F(SkinFolderTest, AScriptErrorKeepsWhatWasMadeBeforeItAndSaysWhere) {
  ASSERT_TRUE(dir.Write("skins/bad/world.lua", "CreateUserData{name='kept', filename='k.lua'}\nlocal x = nil + 1\n"));
  ASSERT_TRUE(dir.Write("skins/bad/k.lua", "K"));
  jynDisk::InitFileSystemAt(dir.path());
  glScene::Scene scene;
  testing::internal::CaptureStdout();
  Frontend::LoadSkinFolder(&scene, "skins/bad");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Bytes(scene.FindComponentAs<glScene::UserDataResource>("kept")), "K");
  EXPECT_NE(out.find("skins/bad"), std::string::npos) << out;
}

}  // namespace
