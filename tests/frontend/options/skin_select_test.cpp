// The skin select screen in the rig: the grid at 1, 5, 6 and 16 skins, a
// switch to the second skin with everything it loads and the profile it
// saves, and a skin whose folder is missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content_database.h"
#include "content/player_profile.h"
#include "frontend/frontend_manager.h"
#include "frontend/message_box.h"
#include "frontend/results/skin_select_screen.h"
#include "frontend/sound_events.h"
#include "platform/fake/fake_movie.h"
#include "platform/fake/fake_render.h"
#include "render/renderer2d.h"
#include "scene/component.h"
#include "scene/resource.h"
#include "scene/scene.h"
#include "support/drawn_rects.h"
#include "support/frontend_rig.h"

namespace {

using Frontend::SkinSelectScreen;
using platform::InputKey;
using testing_support::FrontendRig;

// Every made skin gets the same icon and banner file names, so only the root decides whether they
// can be found; a root with no folder behind it, as in the missing-folder test, leaves the skin
// without an icon.
Skin MakeSkin(const std::string& id, const std::string& root, const std::string& name) {
  Skin skin;
  skin.id = id;
  skin.root = root;
  skin.name = name;
  skin.icon = "icon.tex";
  skin.banner = "banner.tex";
  return skin;
}

class SkinSelectTest : public ::testing::Test {
 protected:
  // A skin select screen over these skins, entered from the personalise menu.
  SkinSelectScreen* EnterWith(std::vector<Skin> list) {
    // Each list lives on the heap, so the pointer that world.skins captures stays valid when later
    // calls grow the outer vector, and stays valid for the whole fixture.
    lists.push_back(std::make_unique<std::vector<Skin>>(std::move(list)));
    const std::vector<Skin>* skins = lists.back().get();
    // The count of lists so far goes into the name, so each call in one test adopts its screen
    // under a name of its own, e.g. "SkinUnderTest2" on the second call.
    const std::string name = "SkinUnderTest" + std::to_string(lists.size());
    Frontend::SkinSelectWorld world;
    // The screen reads its skins through this call, which hands back the same list every time.
    world.skins = [skins] { return skins; };
    auto screen = std::make_unique<SkinSelectScreen>(name, rig.Manager().GetScreenWorld(), world);
    // The raw pointer is taken before ownership moves to the manager; it stays usable only while
    // the manager keeps the screen.
    SkinSelectScreen* made = screen.get();
    EXPECT_TRUE(rig.Manager().AdoptScreen(std::move(screen)));
    Enter(name);
    return made;
  }

  // Entering from the personalise menu follows the way a player reaches the screen; an ASSERT
  // failure here ends only this helper, and the calling test carries on.
  void Enter(const std::string& name) {
    rig.Manager().GetScreenManager().GoToScreen("Personalise");
    ASSERT_TRUE(rig.RunUntilScreen("Personalise"));
    rig.Manager().GetScreenManager().GoToScreen(name);
    ASSERT_TRUE(rig.RunUntilScreen(name));
  }

  // The grid is two rows of five, named column then row: column 3 of row 2 is "themeButton_32"; a
  // node that is not found counts as hidden.
  int VisibleButtons() const {
    int visible = 0;
    for (int row = 1; row <= 2; ++row)
      for (int column = 1; column <= 5; ++column) {
        const glScene::Node* button = rig.FindNode("themeButton_" + std::to_string(column) + std::to_string(row));
        visible += button && button->IsVisible() ? 1 : 0;
      }
    return visible;
  }

  // An empty id stands for no skin loaded.
  std::string LoadedSkin() const {
    const Skin* loaded = rig.Manager().GetLoadedSkin();
    return loaded ? loaded->id : "";
  }

  FrontendRig rig{LYRVAN_STAGE_DIR};
  // One list for each EnterWith call, kept until the fixture ends.
  std::vector<std::unique_ptr<std::vector<Skin>>> lists;
};

TEST_F(SkinSelectTest, TheGridAtOneFiveSixAndSixteenSkins) {
  const struct {
    int count;
    // At most ten buttons show at once, so sixteen skins show ten, and only then do the arrows
    // show.
    int buttons;  // visible on entry
    bool arrows;
  } cases[] = {{1, 1, false}, {5, 5, false}, {6, 6, false}, {16, 10, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    std::vector<Skin> skins;
    // Even indices get the default root and odd ones the ember root; ids count from 1, so the
    // first skin's id is "1".
    for (int i = 0; i < c.count; ++i)
      skins.push_back(MakeSkin(std::to_string(i + 1), i % 2 ? "frontend/skins/ember" : "frontend/skins/default",
                               i % 2 ? "Ember" : "Default"));
    SkinSelectScreen* screen = EnterWith(skins);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetGrid().GetFirstVisible(), 0) << "the loaded skin is the first";
    EXPECT_EQ(screen->GetGrid().GetSelected(), 0);
    EXPECT_EQ(VisibleButtons(), c.buttons);
    EXPECT_EQ(rig.FindNode("Theme_up_arrow")->IsVisible(), c.arrows);
    EXPECT_EQ(rig.FindNode("Theme_down_arrow")->IsVisible(), c.arrows);
    for (int i = 0; i < c.count; ++i) EXPECT_NE(screen->GetIcon(i), nullptr) << i;
    const auto* name = dynamic_cast<const glScene::Text*>(rig.FindNode("themeSkinName"));
    ASSERT_NE(name, nullptr);
    // The expected name is the same in every case, so it does not depend on how many skins are
    // listed.
    EXPECT_EQ(name->GetText(), "Сумеречный фиолетовый");
    if (c.count == 16) {
      // To the last row: the grid scrolls by rows and the up arrow lights.
      for (int i = 0; i < 3; ++i) rig.Press(InputKey::Down);
      EXPECT_EQ(screen->GetGrid().GetSelected(), 15);
      // Scrolling is by whole rows: the first visible skin is 10, so skins 10 to 15 leave six
      // buttons.
      EXPECT_EQ(screen->GetGrid().GetFirstVisible(), 10);
      EXPECT_EQ(VisibleButtons(), 6);
      EXPECT_EQ(rig.FindNode("Theme_up_arrow")->GetColor(), 0xFFFFFFFFu);
      // The down arrow's colour differs from the up arrow's, there being no row below the last.
      EXPECT_EQ(rig.FindNode("Theme_down_arrow")->GetColor(), 0xFFFFFF77u);
    }
    // Going back lets the next case enter a fresh screen.
    rig.Press(InputKey::Escape);
    ASSERT_TRUE(rig.RunUntilScreen("Personalise"));
  }
}

// Regression: the highlight drew the menu buttons' wide glow (560 x 136)
// squeezed into a square, so its rim cut across the icon's top and bottom.
TEST_F(SkinSelectTest, TheHighlightIsDrawnUnstretchedRoundTheChosenIcon) {
  Enter("Skin");
  // A few frames pass before anything is measured, so what is checked is the screen after it came
  // in.
  rig.Frames(10);
  for (const char* icon : {"themeButton_11", "themeButton_21"}) {
    SCOPED_TRACE(icon);
    // The record is cleared so the rects below come from the next frame alone.
    rig.Device().ClearRecord();
    rig.Frame();
    const auto* highlight = dynamic_cast<const glScene::Sprite*>(rig.FindNode("themeButton_hl"));
    ASSERT_NE(highlight, nullptr);
    ASSERT_NE(highlight->GetTexture(), nullptr);
    const platform::RenderTextureId texture = highlight->GetTexture()->GetHandle()->texture;
    const std::vector<testing_support::DrawnRect> drawn = testing_support::DrawnRectsOf(rig.Device(), texture);
    // The highlight texture must be drawn exactly once in that frame.
    ASSERT_EQ(drawn.size(), 1u);
    const auto& image = rig.Device().textures.at(texture);
    // The drawn width over height must match the texture's own within 0.05; a 128 by 128 image
    // must draw with a ratio near 1.
    const float drawnAspect = (drawn[0].right - drawn[0].left) / (drawn[0].bottom - drawn[0].top);
    EXPECT_NEAR(drawnAspect, static_cast<float>(image.width) / static_cast<float>(image.height), 0.05f)
        << "drawn at its own shape";
    const Box3 box = rig.FindNode(icon)->GetBounds();
    // The highlight's centre must lie within a pixel of the icon's centre.
    EXPECT_NEAR(drawn[0].CentreX(), (box.minimum.x + box.maximum.x) * 0.5f, 1.0f);
    EXPECT_NEAR(drawn[0].CentreY(), (box.minimum.y + box.maximum.y) * 0.5f, 1.0f);
    // The drawn rect must enclose the icon's bounds on all four sides.
    EXPECT_TRUE(drawn[0].left < box.minimum.x && drawn[0].right > box.maximum.x && drawn[0].top < box.minimum.y &&
                drawn[0].bottom > box.maximum.y)
        << "round the icon";
    // Right moves to the next icon, column 2 of row 1, for the second pass.
    rig.Press(InputKey::Right);
  }
}

TEST_F(SkinSelectTest, SwitchingLoadsTheNewSkinAtOnceAndSavesItInTheProfile) {
  // The save prompt is on, with no save callbacks.
  rig.EnableSavePrompt(nullptr, nullptr);
  // The first shipped skin is the one loaded at start.
  ASSERT_EQ(LoadedSkin(), "1");
  Enter("Skin");
  auto* screen = dynamic_cast<SkinSelectScreen*>(rig.Manager().GetScreenManager().GetCurrentScreen());
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(screen->GetSkinCount(), 2) << "the game ships two frontend skins";
  // Choosing the skin already loaded starts no switch and plays the NoSelect sound.
  rig.Press(InputKey::Return);  // the loaded skin: nothing
  EXPECT_FALSE(screen->GetSwitch().IsBusy());
  EXPECT_EQ(rig.Sounds().back(), Frontend::SoundEvent::NoSelect);

  rig.Press(InputKey::Right);
  const auto* name = dynamic_cast<const glScene::Text*>(rig.FindNode("themeSkinName"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->GetText(), "Тлеющие угли");
  rig.Press(InputKey::Return);
  EXPECT_TRUE(screen->GetSwitch().IsBusy());
  // Fade out (2 s), unloaded (0.5 s), fade in (2 s).
  for (int i = 0; i < 200 && screen->GetSwitch().IsBusy(); ++i) rig.Frame();
  EXPECT_FALSE(screen->GetSwitch().IsBusy());
  EXPECT_EQ(LoadedSkin(), "2");
  // Everything of the new skin is there: its scene's background tiles, its
  // cursor, its menu video and its sound events.
  const glScene::Scene* skin = rig.Manager().GetFrontendSkinScene();
  ASSERT_NE(skin, nullptr);
  const auto* tile = skin->FindComponentAs<glScene::Texture>("textures/menus/bk1.tex");
  ASSERT_NE(tile, nullptr);
  EXPECT_TRUE(tile->IsLoaded());
  EXPECT_NE(rig.Manager().GetCursor(), nullptr);
  EXPECT_EQ(rig.Manager().GetMenuBackground().GetVideoFile(), "frontend/skins/ember/menu.vid");
  EXPECT_TRUE(rig.Manager().HasSoundEvent(Frontend::SoundEvent::Navigate));
  // The screen is made again in the new skin and keeps the chosen index.
  EXPECT_EQ(screen->GetGrid().GetSelected(), 1) << "the screen came back in the new skin";
  // The profile holds a number, still 1 while the screen is shown.
  EXPECT_EQ(PlayerProfile::Get().GetSkinId(), 1) << "saved only on leaving";

  rig.Press(InputKey::Escape);
  rig.Frames(3);
  // The new id is in the profile before the prompt is answered.
  EXPECT_EQ(PlayerProfile::Get().GetSkinId(), 2);
  ASSERT_NE(rig.ShowingBox(), nullptr);
  EXPECT_EQ(rig.ShowingBox()->GetText(), "Сохранить изменения?");
  ASSERT_TRUE(rig.AnswerBox(1));
  EXPECT_TRUE(rig.RunUntilScreen("Personalise"));
}

// Regression: a key pressed while the skins changed over did nothing; it now
// acts once the new skin is in.
TEST_F(SkinSelectTest, AKeyPressedDuringTheSwitchActsOnceTheNewSkinIsIn) {
  Enter("Skin");
  auto* screen = dynamic_cast<SkinSelectScreen*>(rig.Manager().GetScreenManager().GetCurrentScreen());
  ASSERT_NE(screen, nullptr);
  rig.Press(InputKey::Right);
  rig.Press(InputKey::Return);
  ASSERT_TRUE(screen->GetSwitch().IsBusy());
  // The key goes down and up within one frame, while the switch is busy.
  rig.TapWithinOneFrame({InputKey::Left});
  EXPECT_EQ(screen->GetGrid().GetSelected(), 1) << "nothing moves during the switch";
  for (int i = 0; i < 200 && screen->GetSwitch().IsBusy(); ++i) rig.Frame();
  ASSERT_EQ(LoadedSkin(), "2");
  rig.Frames(2);
  // The held Left moves the choice from 1 back to 0 once the new skin is in.
  EXPECT_EQ(screen->GetGrid().GetSelected(), 0) << "the Left pressed during the switch";
}

TEST_F(SkinSelectTest, ASkinWithoutItsFolderCannotBeChosen) {
  // The second skin's root has no folder behind it.
  SkinSelectScreen* screen = EnterWith(
      {MakeSkin("1", "frontend/skins/default", "Default"), MakeSkin("9", "frontend/skins/missing", "Missing")});
  ASSERT_NE(screen, nullptr);
  // It still gets a button, just no icon.
  EXPECT_EQ(screen->GetIcon(1), nullptr) << "no icon to show";
  EXPECT_EQ(VisibleButtons(), 2);
  rig.Press(InputKey::Right);
  EXPECT_EQ(screen->GetGrid().GetSelected(), 1);
  const auto* name = dynamic_cast<const glScene::Text*>(rig.FindNode("themeSkinName"));
  ASSERT_NE(name, nullptr);
  // The expected text is the skin's name prefixed with "SKIN_", unlike the localised names of the
  // shipped skins.
  EXPECT_EQ(name->GetText(), "SKIN_Missing");
  rig.Press(InputKey::Return);
  EXPECT_FALSE(screen->GetSwitch().IsBusy());
  EXPECT_EQ(rig.Sounds().back(), Frontend::SoundEvent::NoSelect);
  // Ninety frames pass so that a switch, had one started, would show in the loaded skin.
  rig.Frames(90);
  EXPECT_EQ(LoadedSkin(), "1");
  EXPECT_NE(rig.Manager().GetCursor(), nullptr);
}

// Every skin's icon and banner were made at start-up and kept through every
// song; now they are made when the screen is entered and given back when it
// is left, and shown again on the next visit.
TEST_F(SkinSelectTest, TheIconsAreMadeOnlyWhileTheScreenIsVisited) {
  SkinSelectScreen* screen =
      EnterWith({MakeSkin("1", "frontend/skins/default", "Default"), MakeSkin("2", "frontend/skins/ember", "Ember")});
  ASSERT_NE(screen, nullptr);
  EXPECT_NE(screen->GetIcon(0), nullptr);
  EXPECT_NE(screen->GetIcon(1), nullptr);
  rig.Manager().GetScreenManager().GoToScreen("Personalise");
  ASSERT_TRUE(rig.RunUntilScreen("Personalise"));
  EXPECT_EQ(screen->GetIcon(0), nullptr) << "kept after the screen was left";
  EXPECT_EQ(screen->GetIcon(1), nullptr);
  // The same screen object is entered again under its own name.
  Enter(screen->GetName());
  EXPECT_NE(screen->GetIcon(0), nullptr) << "shown again on the next visit";
  EXPECT_EQ(VisibleButtons(), 2);
}

}  // namespace
