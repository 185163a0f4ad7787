// The save screens in the real frontend: the start-up save check and the load
// and save screen, over real files in the rig's save folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/player_profile.h"
#include "data/save_file.h"
#include "frontend/frontend_manager.h"
#include "frontend/message_box.h"
#include "frontend/results/load_save_screen.h"
#include "frontend/results/memory_card_screen.h"
#include "frontend/screen_manager.h"
#include "support/frontend_rig.h"

namespace {

using Frontend::MemoryCardState;
using platform::InputKey;
using testing_support::FrontendRig;

enum class FileState { None, Good, BadChecksum, ChecksumMissing };

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// The CRC of "file.sav" as "checksum" holds it; 0 when either is missing.
bool ChecksumMatches(const std::string& folder) {
  const std::string save = ReadAll(folder + "/file.sav");
  const std::string sum = ReadAll(folder + "/checksum");
  if (save.size() != kSaveBlockSize || sum.size() != 4) return false;
  const uint32_t crc = Crc32(save.data(), static_cast<long>(save.size()));
  uint32_t stored = 0;
  std::memcpy(&stored, sum.data(), 4);
  return crc == stored || __builtin_bswap32(crc) == stored;
}

void WriteGoodSave() {
  int result = -1;
  SaveProfile([](void* context, int code, int) { *static_cast<int*>(context) = code; }, &result);
  ASSERT_EQ(result, kSaveResultOk);
}

void Prepare(const std::string& folder, FileState state) {
  if (state == FileState::None) return;
  WriteGoodSave();
  if (state == FileState::BadChecksum) {
    std::string sum = ReadAll(folder + "/checksum");
    sum[0] = static_cast<char>(sum[0] ^ 0x5A);
    std::ofstream(folder + "/checksum", std::ios::binary | std::ios::trunc) << sum;
  }
  if (state == FileState::ChecksumMissing) std::remove((folder + "/checksum").c_str());
}

Frontend::MemoryCardScreen* MemoryCard(FrontendRig& rig) {
  return dynamic_cast<Frontend::MemoryCardScreen*>(rig.Manager().GetScreenManager().FindScreen("MemoryCard"));
}

std::vector<int> Trail(FrontendRig& rig) {
  std::vector<int> states;
  for (MemoryCardState s : MemoryCard(rig)->GetStateTrail()) states.push_back(static_cast<int>(s));
  return states;
}

struct CheckCase {
  const char* what;
  FileState files;
  std::vector<int> answers;  // one per box shown, in order
  std::vector<int> states;   // every state entered
  bool saveOnDisk;           // "file.sav" with a matching "checksum" afterwards
  bool savingEnabled;
};

TEST(MemoryCardScreen, TheStartUpCheckOverEveryFileStateAndAnswer) {
  const CheckCase cases[] = {
      {"no save, make one", FileState::None, {0}, {3, 4, 6, 7, 8, 16}, true, true},
      {"no save, go on without", FileState::None, {1}, {3, 4, 6, 7, 9, 16}, false, false},
      {"a good save loads without a question", FileState::Good, {}, {3, 12, 16}, true, true},
      {"a bad checksum: retry asks again, delete, then no save",
       FileState::BadChecksum,
       {0, 1, 1},
       {3, 12, 14, 3, 12, 14, 15, 3, 4, 6, 7, 9, 16},
       false,
       false},
      {"checksum missing: delete, then make a new save",
       FileState::ChecksumMissing,
       {1, 0},
       {3, 12, 14, 15, 3, 4, 6, 7, 8, 16},
       true,
       true},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    FrontendRig rig(LYRVAN_STAGE_DIR);
    const std::string folder = rig.SaveFolder();
    Prepare(folder, c.files);
    PlayerProfile::Get().SetSavingEnabled(false);
    ASSERT_TRUE(rig.RunUntilScreen("MemoryCard"));
    rig.Frame();  // the first check runs
    for (int answer : c.answers) {
      ASSERT_NE(rig.ShowingBox(), nullptr) << "no question for answer " << answer;
      ASSERT_EQ(rig.BoxLabels().size(), 2u);
      ASSERT_TRUE(rig.AnswerBox(answer));
    }
    EXPECT_EQ(rig.ShowingBox(), nullptr);
    EXPECT_EQ(Trail(rig), c.states);
    EXPECT_TRUE(rig.RunUntilScreen("TitleScreen"));
    EXPECT_EQ(ChecksumMatches(folder), c.saveOnDisk);
    if (!c.saveOnDisk) EXPECT_FALSE(Exists(folder + "/file.sav"));
    // With saving off, the game asks to save nothing for the rest of the run.
    EXPECT_EQ(PlayerProfile::Get().IsSavingEnabled(), c.savingEnabled);
  }
}

TEST(MemoryCardScreen, TheQuestionsAreAskedInTheGamesLanguage) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  Prepare(rig.SaveFolder(), FileState::BadChecksum);
  ASSERT_TRUE(rig.RunUntilScreen("MemoryCard"));
  rig.Frame();
  ASSERT_NE(rig.ShowingBox(), nullptr);
  EXPECT_EQ(rig.ShowingBox()->GetText(),
            "Сохранённые данные повреждены и не могут быть загружены. \nПовторить или продолжить без сохранения?");
  EXPECT_EQ(rig.BoxLabels(), (std::vector<std::string>{"Повторить", "Продолжить без сохранения"}));
  ASSERT_TRUE(rig.AnswerBox(1));  // delete: then the no-save question
  ASSERT_NE(rig.ShowingBox(), nullptr);
  EXPECT_EQ(rig.ShowingBox()->GetText(), "Сохранённые данные не найдены. \nСоздать их сейчас?");
  EXPECT_EQ(rig.BoxLabels(), (std::vector<std::string>{"Да", "Нет"}));
}

TEST(MemoryCardScreen, AGoodSaveGoesOnToTheTitleAtTheNextFrame) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  PlayerProfile::Get().SetMicVolume1(3);
  Prepare(rig.SaveFolder(), FileState::Good);
  PlayerProfile::Get().SetMicVolume1(9);
  ASSERT_TRUE(rig.RunUntilScreen("MemoryCard"));
  rig.Frame();  // the check: done, but still here
  EXPECT_EQ(MemoryCard(rig)->GetCheckState(), MemoryCardState::Done);
  EXPECT_EQ(rig.Manager().GetScreenManager().GetCurrentScreen()->GetState(), Frontend::ScreenState::Active);
  rig.Frame();
  EXPECT_TRUE(rig.RunUntilScreen("TitleScreen"));
  EXPECT_TRUE(MemoryCard(rig)->IsProfileLoaded());
  EXPECT_EQ(PlayerProfile::Get().GetMicVolume1(), 3) << "the saved profile was kept on leaving";
}

// --- The load and save screen -------------------------------------------------------

class LoadSaveScreenTest : public ::testing::Test {
 protected:
  void Enter() {
    if (rig.CurrentScreen() != "Options") rig.Manager().GetScreenManager().GoToScreen("Options");
    ASSERT_TRUE(rig.RunUntilScreen("Options"));
    rig.Manager().GetScreenManager().GoToScreen("LoadSaveDelete");
    ASSERT_TRUE(rig.RunUntilScreen("LoadSaveDelete"));
    screen = dynamic_cast<Frontend::LoadSaveDeleteScreen*>(rig.Manager().GetScreenManager().GetCurrentScreen());
    ASSERT_NE(screen, nullptr);
  }
  // Chooses Load (0) or Save (1).
  void Choose(int button) {
    if (screen->GetSelected() != button) rig.Press(InputKey::Down);
    ASSERT_EQ(screen->GetSelected(), button);
    rig.Press(InputKey::Return);
  }

  FrontendRig rig{LYRVAN_STAGE_DIR};
  Frontend::LoadSaveDeleteScreen* screen = nullptr;
};

TEST_F(LoadSaveScreenTest, SaveAsksByWhetherASaveExistsAndWritesOnYes) {
  const struct {
    const char* what;
    bool saveBefore;
    int answer;
    const char* question;
    bool written;
  } cases[] = {
      {"no save yet, yes", false, 0, "Сохранённых данных ещё нет. Сохранить прогресс сейчас?", true},
      {"no save yet, no", false, 1, "Сохранённых данных ещё нет. Сохранить прогресс сейчас?", false},
      {"over a save, yes", true, 0, "Сохранить изменения?", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::remove((rig.SaveFolder() + "/file.sav").c_str());
    std::remove((rig.SaveFolder() + "/checksum").c_str());
    if (c.saveBefore) WriteGoodSave();
    const std::string before = ReadAll(rig.SaveFolder() + "/file.sav");
    PlayerProfile::Get().SetMicVolume1(c.saveBefore ? 4 : 6);  // a change to write
    Enter();
    Choose(Frontend::LoadSaveDeleteScreen::kSave);
    ASSERT_NE(rig.ShowingBox(), nullptr);
    EXPECT_EQ(rig.ShowingBox()->GetText(), c.question);
    EXPECT_EQ(rig.BoxLabels(), (std::vector<std::string>{"Да", "Нет"}));
    ASSERT_TRUE(rig.AnswerBox(c.answer));
    EXPECT_EQ(rig.ShowingBox(), nullptr);
    EXPECT_TRUE(rig.RunUntilScreen("Options")) << "the screen goes back after its box";
    const std::string after = ReadAll(rig.SaveFolder() + "/file.sav");
    EXPECT_EQ(after != before, c.written);
    if (c.written) EXPECT_TRUE(ChecksumMatches(rig.SaveFolder()));
  }
}

TEST_F(LoadSaveScreenTest, LoadReplacesTheProfileAndADamagedSaveChangesNothing) {
  PlayerProfile::Get().SetMicVolume1(2);
  WriteGoodSave();
  const struct {
    const char* what;
    bool damage;
    int answer;
    int volumeAfter;
  } cases[] = {
      {"no keeps the profile", false, 0, 8},
      {"yes loads the save", false, 1, 2},
      {"a damaged save changes nothing", true, 1, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.damage) Prepare(rig.SaveFolder(), FileState::BadChecksum);
    PlayerProfile::Get().SetMicVolume1(8);
    Enter();
    Choose(Frontend::LoadSaveDeleteScreen::kLoad);
    ASSERT_NE(rig.ShowingBox(), nullptr);
    EXPECT_EQ(rig.ShowingBox()->GetText(), "Загрузить сохранённые данные?");
    EXPECT_EQ(rig.BoxLabels(), (std::vector<std::string>{"Нет", "Да"}));
    ASSERT_TRUE(rig.AnswerBox(c.answer));
    EXPECT_EQ(rig.ShowingBox(), nullptr) << "a load reports nothing";
    EXPECT_TRUE(rig.RunUntilScreen("Options"));
    EXPECT_EQ(PlayerProfile::Get().GetMicVolume1(), c.volumeAfter);
  }
}

TEST_F(LoadSaveScreenTest, ASaveThatCannotBeWrittenSaysSoAndKeepsTheOldSave) {
  WriteGoodSave();
  const std::string before = ReadAll(rig.SaveFolder() + "/file.sav");
  // Where the new save would be written first stands a folder: the write fails.
  std::filesystem::create_directory(rig.SaveFolder() + "/file.sav.tmp");
  PlayerProfile::Get().SetMicVolume1(5);
  Enter();
  Choose(Frontend::LoadSaveDeleteScreen::kSave);
  ASSERT_TRUE(rig.AnswerBox(0));
  ASSERT_NE(rig.ShowingBox(), nullptr) << "a failed save passed for a good one";
  EXPECT_EQ(rig.ShowingBox()->GetText(), "Не удалось сохранить игру. Прежнее сохранение не изменилось.");
  EXPECT_EQ(rig.BoxLabels(), (std::vector<std::string>{"ОК"}));
  EXPECT_EQ(screen->GetLastSaveResult(), kSaveResultWriteFailed);
  EXPECT_EQ(ReadAll(rig.SaveFolder() + "/file.sav"), before);
  EXPECT_TRUE(ChecksumMatches(rig.SaveFolder()));
  ASSERT_TRUE(rig.AnswerBox(0));
  EXPECT_TRUE(rig.RunUntilScreen("Options"));
}

TEST_F(LoadSaveScreenTest, BackLeavesWithoutABox) {
  Enter();
  rig.Press(InputKey::Escape);
  EXPECT_EQ(rig.ShowingBox(), nullptr);
  EXPECT_TRUE(rig.RunUntilScreen("Options"));
}

}  // namespace
