#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "../../render/png_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "data/input_source.h"
#include "frontend/skin_loader.h"
#include "render/font.h"
#include "render/renderer2d.h"
#include "scene/resource.h"
#include "scene/scene.h"
#include "support/render2d_layer.h"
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

// A damaged texture or font page in a skin was refused with "texture refused:
// damaged PNG header" and no word of which file it was; the line now names
// the file as the skin's script does.
TEST_F(SkinFolderTest, ARefusedTextureOrFontPageIsNamedInItsMessage) {
  // A 1 x 1 PNG whose text chunk declares 2 GB in a 41-byte file.
  const std::string declares2Gb(
      "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89"
      "\x7f\xff\xff\xfftEXt",
      41);
  ASSERT_TRUE(dir.Write("skins/bad/textures/swollen.tex", declares2Gb));
  ASSERT_TRUE(dir.Write("skins/bad/fonts/f.fnt", "info face=x size=32\ncommon lineHeight=32\n"));
  ASSERT_TRUE(dir.Write("skins/bad/fonts/f_00.tex", "not a picture"));
  ASSERT_TRUE(dir.Write("skins/bad/world.lua",
                        "CreateTexture{ name = 't', filename = 'textures/swollen.tex' }\n"
                        "CreateFont{ name = 'f', filename = 'fonts/f.fnt' }\n"));
  testing_support::FakeRender2D layer({1280, 720, 4096, false});
  jynDisk::InitFileSystemAt(dir.path());
  glScene::Scene scene;
  testing::internal::CaptureStdout();
  Frontend::LoadSkinFolder(&scene, "skins/bad");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "texture fonts/f_00.tex refused: not a PNG image (textures are PNG files)\n"
            "texture textures/swollen.tex refused: damaged PNG header\n");
  EXPECT_FALSE(scene.FindComponentAs<glScene::Texture>("t")->IsLoaded());
}

// A skin's script names its files, so a small script could have the loader
// read and decode one file over and over. Loading a skin folder has a budget
// of file reads, bytes and held texels; past it files are served as none and
// a texture that would pass it is let go, with one message for the skin.
TEST_F(SkinFolderTest, ASkinPastItsBudgetGetsNoMoreFilesOrTexels) {
  testing_support::FakeRender2D layer({1280, 720, 4096, false});
  // A file named again is the texture already loaded, so the budget is met
  // with files of their own, each as large as a stored picture grows.
  constexpr int kBigFiles = 17;
  const auto png = render_testing::SolidPng(2048, 1024, 0x336699FFu);
  for (int i = 1; i <= kBigFiles; ++i) {
    ASSERT_TRUE(dir.Write("skins/big/big" + std::to_string(i) + ".tex", std::string(png.begin(), png.end())));
  }
  ASSERT_TRUE(dir.Write("skins/big/a.lua", "A"));
  // Seventeen textures of 2.1 M texels each: the seventeenth would pass 34 M.
  ASSERT_TRUE(dir.Write("skins/big/world.lua",
                        "for i = 1, 17 do CreateTexture{ name = 't' .. i, filename = 'big' .. i .. '.tex' } end\n"));
  // 300 scripts and 160 fonts (two files each) ask for 620 reads.
  ASSERT_TRUE(dir.Write("skins/many/world.lua",
                        "for i = 1, 300 do CreateUserData{ name = 'u' .. i, filename = 'a.lua' } end\n"
                        "for i = 1, 160 do CreateFont{ name = 'f' .. i, filename = 'f.fnt' } end\n"));
  ASSERT_TRUE(dir.Write("skins/many/a.lua", "A"));
  ASSERT_TRUE(dir.Write("skins/many/f.fnt", "info face=x size=32\ncommon lineHeight=32\n"));
  const auto tiny = render_testing::SolidPng(2, 2, 0xFFFFFFFFu);
  ASSERT_TRUE(dir.Write("skins/many/f_00.tex", std::string(tiny.begin(), tiny.end())));
  jynDisk::InitFileSystemAt(dir.path());

  glScene::Scene big;
  testing::internal::CaptureStdout();
  Frontend::LoadSkinFolder(&big, "skins/big");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "skins/big refused: it makes more than 34000000 texture pixels\n");
  int loaded = 0;
  for (int i = 1; i <= kBigFiles; ++i) {
    loaded += big.FindComponentAs<glScene::Texture>("t" + std::to_string(i))->IsLoaded();
  }
  EXPECT_EQ(loaded, kBigFiles - 1);

  glScene::Scene many;
  testing::internal::CaptureStdout();
  Frontend::LoadSkinFolder(&many, "skins/many");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("skins/many refused: it makes more than 576 file reads\n"), std::string::npos) << out;
  int served = 0;
  for (int i = 1; i <= 300; ++i)
    served += Bytes(many.FindComponentAs<glScene::UserDataResource>("u" + std::to_string(i))) == "A";
  EXPECT_EQ(served, 300) << "the scripts sort first";
  int paged = 0;
  for (int i = 1; i <= 160; ++i) {
    const ::Font* chain = many.FindComponentAs<glScene::Font>("f" + std::to_string(i))->GetChain();
    paged += chain && chain->page && chain->page->texture != 0;
  }
  EXPECT_EQ(paged, 116) << "276 reads were left: the 160 descriptors sort before the pages";
}

// The game's own skins load whole, their reads and texels eight times inside
// the budget.
TEST(ShippedSkins, LoadWithinAnEighthOfTheSkinBudget) {
  testing_support::FakeRender2D layer({1280, 720, 4096, false});
  jynDisk::InitFileSystemAt(LYRVAN_STAGE_DIR);
  for (const char* folder : {"frontend/skins/shared", "frontend/skins/default", "frontend/skins/ember"}) {
    SCOPED_TRACE(folder);
    glScene::Scene scene;
    testing::internal::CaptureStdout();
    Frontend::LoadSkinFolder(&scene, folder);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("refused"), std::string::npos) << out;
    uint64_t reads = 0, texels = 0;
    glScene::LoadRequestList requests;
    for (const auto& component : scene.GetComponents()) {
      if (auto* texture = dynamic_cast<glScene::Texture*>(component.get())) {
        ++reads;
        EXPECT_TRUE(texture->IsLoaded()) << texture->GetFileName();
        texels += uint64_t{texture->GetHandle()->textureWidth} * texture->GetHandle()->textureHeight;
      } else if (auto* font = dynamic_cast<glScene::Font*>(component.get())) {
        reads += 2;
        ASSERT_TRUE(font->IsBuilt()) << font->GetFileName();
        texels += uint64_t{font->GetChain()->page->textureWidth} * font->GetChain()->page->textureHeight;
      } else if (dynamic_cast<glScene::UserDataResource*>(component.get())) {
        ++reads;
      }
    }
    EXPECT_LE(reads * 8, Frontend::kMaxSkinFileReads) << reads;
    EXPECT_LE(texels * 8, Frontend::kMaxSkinTexturePixels) << texels;
  }
  jynDisk::ShutdownFileSystem();
}

}  // namespace
