// The game speaks Russian: every text a player sees on these screens is in
// the game's language, apart from key names in brackets ("[Enter]") and the
// names of songs and singers, which are the songs' own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content_database.h"
#include "frontend/frontend_manager.h"
#include "frontend/screen_manager.h"
#include "frontend/screen_scene.h"
#include "scene/component.h"
#include "scene/scene.h"
#include "support/frontend_rig.h"

namespace {

using testing_support::FrontendRig;

// A node is shown when it and every group above it are visible and not clear.
bool Shown(const glScene::Node& node) {
  for (const glScene::Node* n = &node; n; n = n->GetParent())
    if (!n->IsVisible() || (n->GetColor() & 0xFFu) < 0x10u) return false;
  return true;
}

// The text with its bracketed key names and its song and singer names taken out.
std::string WithoutNames(std::string text) {
  for (size_t open = text.find('['); open != std::string::npos; open = text.find('[')) {
    const size_t close = text.find(']', open);
    if (close == std::string::npos) break;
    text.erase(open, close - open + 1);
  }
  const ContentDatabase* content = GetContentDatabase();
  for (int i = 0; content && i < content->GetSongCount(); ++i) {
    const Song* song = content->GetSong(i);
    std::vector<std::string> names = {song->name};
    if (song->artist) names.push_back(song->artist->name);
    for (const std::string& name : names)
      for (size_t at = name.empty() ? std::string::npos : text.find(name); at != std::string::npos;
           at = text.find(name))
        text.erase(at, name.size());
  }
  return text;
}

bool HasLatinLetter(const std::string& text) {
  for (unsigned char c : text)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  return false;
}

// Fault: "Solo" named the whole song's part on every song select, and the
// challenge's song select was titled "Мои песни" while its menu item says
// "Испытание".
TEST(Words, EveryShownTextOfTheseScreensIsInTheGamesLanguage) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  for (const char* screen : {"MainMenu", "QuickPlay", "SinglePlayer", "SongSelectSolo", "SongSelectVersus",
                             "SongSelectChallengeOnYourOwn", "Options", "LoadSaveDelete", "BarrelSelect"}) {
    SCOPED_TRACE(screen);
    ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen(screen));
    ASSERT_TRUE(rig.RunUntilScreen(screen));
    rig.Frames(30);  // faded in, filled
    // A song select shows its part and difficulty columns once its menu rolled out.
    if (std::string(screen).rfind("SongSelect", 0) == 0) {
      rig.Press(platform::InputKey::Return);
      rig.Frames(30);
    }
    Frontend::ScreenScene* scene = rig.Manager().GetScreenManager().GetCurrentScreen()->GetScreenScene();
    ASSERT_TRUE(scene && scene->GetScene());
    int shown = 0;
    for (const auto& component : scene->GetScene()->GetComponents()) {
      const auto* text = dynamic_cast<const glScene::Text*>(component.get());
      if (!text || text->GetText().empty() || !Shown(*text)) continue;
      ++shown;
      EXPECT_FALSE(HasLatinLetter(WithoutNames(text->GetText())))
          << text->GetName() << " shows \"" << text->GetText() << "\"";
    }
    EXPECT_GT(shown, 0);
  }
  // The challenge's song select bears its menu item's name.
  ASSERT_TRUE(rig.Manager().GetScreenManager().GoToScreen("SongSelectChallengeOnYourOwn"));
  ASSERT_TRUE(rig.RunUntilScreen("SongSelectChallengeOnYourOwn"));
  auto* title = dynamic_cast<glScene::Text*>(rig.FindNode("title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetText(), rig.Manager().StringByKey("SINGLE_Challenge"));
}

}  // namespace
