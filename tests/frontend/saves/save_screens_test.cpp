// The save screens in the real frontend: the start-up save check and the load
// and save screen, over real files in the rig's save folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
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
#include "platform/durable_file.h"
#include "platform/fake/fake_render.h"
#include "support/drawn_rects.h"
#include "support/frontend_rig.h"
#include "support/temp_dir.h"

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

struct Quad {
  float x, y, w, h;  // layout units
};

// Every quad of the last frame in drawing order, in layout units (the rig
// draws 1280 x 720 pixels for the 1707 x 960 layout).
std::vector<Quad> DrawnQuads(FrontendRig& rig) {
  std::vector<Quad> quads;
  for (const testing_support::DrawnRect& r : testing_support::DrawnRects(rig.Device()))
    quads.push_back({r.left, r.top, r.Width(), r.Height()});
  return quads;
}

int NonBlankCharacters(const std::string& utf8) {
  int count = 0;
  for (unsigned char c : utf8) count += (c & 0xC0) != 0x80 && c != ' ' && c != '\n';
  return count;
}

// The labels of the box's buttons as the last frame drew them: after each
// button's plate (640 x 100), as many small quads as its label has letters.
std::vector<std::vector<Quad>> ButtonLabelGlyphs(FrontendRig& rig) {
  std::vector<std::vector<Quad>> labels;
  const Frontend::MessageBoxW* box = rig.ShowingBox();
  if (!box) return labels;
  const std::vector<Quad> quads = DrawnQuads(rig);
  size_t at = 0;
  for (int button = 0; button < box->GetButtonCount(); ++button) {
    while (at < quads.size() && !(std::abs(quads[at].w - 640.0f) < 2.0f && std::abs(quads[at].h - 100.0f) < 2.0f)) ++at;
    if (at == quads.size()) break;
    Quad plate = quads[at];
    std::vector<Quad> glyphs;
    const int letters = NonBlankCharacters(box->GetButtonLabel(button));
    for (++at; at < quads.size() && int(glyphs.size()) < letters; ++at) {
      const Quad& q = quads[at];
      if (q.w > 0.5f && q.w < 80.0f && q.h < 80.0f) glyphs.push_back(q);
    }
    glyphs.insert(glyphs.begin(), plate);  // the plate first
    labels.push_back(glyphs);
  }
  return labels;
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

// Fault: the button that deletes a damaged save read "Continue without
// saving", so a player wanting to keep their data deleted it.
TEST(MemoryCardScreen, TheQuestionsAreAskedInTheGamesLanguage) {
  FrontendRig rig(LYRVAN_STAGE_DIR);
  Prepare(rig.SaveFolder(), FileState::BadChecksum);
  ASSERT_TRUE(rig.RunUntilScreen("MemoryCard"));
  rig.Frame();
  ASSERT_NE(rig.ShowingBox(), nullptr);
  EXPECT_EQ(rig.ShowingBox()->GetText(),
            "Сохранённые данные повреждены и не могут быть загружены. \nПовторить или удалить их?");
  EXPECT_EQ(rig.BoxLabels(), (std::vector<std::string>{"Повторить", "Удалить сохранение"}));
  // Each label is drawn whole on its own button.
  rig.Device().ClearRecord();
  rig.Frame();
  const auto labels = ButtonLabelGlyphs(rig);
  ASSERT_EQ(labels.size(), 2u);
  for (int button = 0; button < 2; ++button) {
    SCOPED_TRACE(rig.ShowingBox()->GetButtonLabel(button));
    const Quad& plate = labels[size_t(button)][0];
    EXPECT_EQ(int(labels[size_t(button)].size()) - 1, NonBlankCharacters(rig.ShowingBox()->GetButtonLabel(button)));
    for (size_t g = 1; g < labels[size_t(button)].size(); ++g) {
      const Quad& q = labels[size_t(button)][g];
      EXPECT_GE(q.x, plate.x);
      EXPECT_LE(q.x + q.w, plate.x + plate.w);
      EXPECT_GE(q.y, plate.y);
      EXPECT_LE(q.y + q.h, plate.y + plate.h);
    }
  }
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

// Regression: the save check paused input for 0.2 s as it left by clearing
// the pad (and a save made there by its busy icon did the same), so the keys a
// quick player pressed as the title came in were lost. The title takes a key
// tapped in its first frame, after a save loaded (the check shows no buttons
// then, and the buttons it blocked are live again for the title) and after
// one made.
TEST(MemoryCardScreen, AKeyTappedAsTheTitleComesInReachesTheTitle) {
  const struct {
    const char* what;
    FileState files;
    std::vector<int> answers;
  } cases[] = {
      {"a good save", FileState::Good, {}},
      {"no save, make one", FileState::None, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FrontendRig rig(LYRVAN_STAGE_DIR);
    rig.SetSavePromptEnabled(true);  // the pause is the game's own, as it runs
    Prepare(rig.SaveFolder(), c.files);
    ASSERT_TRUE(rig.RunUntilScreen("MemoryCard"));
    rig.Frame();
    for (int answer : c.answers) ASSERT_TRUE(rig.AnswerBox(answer));
    for (int i = 0; i < 300 && rig.CurrentScreen() != "TitleScreen"; ++i) rig.Frame();
    ASSERT_EQ(rig.CurrentScreen(), "TitleScreen");
    rig.TapWithinOneFrame({platform::InputKey::Return});
    EXPECT_TRUE(rig.RunUntilScreen("MainMenu")) << rig.CurrentScreen();
  }
}

// --- What a failed save shows ---------------------------------------------------------

// How the save can fail, each as a player meets it.
enum class Breakage { FullDisk, FolderTakenByAFile, SettingsUnwritable };

// Mends a full disk when a case ends, however it ends.
struct FullDiskMended {
  ~FullDiskMended() { platform::ResetDurableWriteFaults(); }
};

// Breaks the next save in the rig's save folder.
void Break(FrontendRig& rig, Breakage breakage, const std::string& plainFile) {
  switch (breakage) {
    case Breakage::FullDisk:
      platform::SetDurableWriteError(rig.SaveFolder() + "/file.sav.tmp", ENOSPC);
      break;
    case Breakage::FolderTakenByAFile:
      InitSaveSystemInFolder(plainFile + "/");
      break;
    case Breakage::SettingsUnwritable:
      rig.EnableSavePrompt([] { return false; }, [] { return true; });
      break;
  }
}

// The glyphs of the box's message as the last frame drew them: the small
// quads drawn after the box's body (670 x 450) and before its first button
// (640 x 100).
std::vector<Quad> BoxTextGlyphs(FrontendRig& rig) {
  std::vector<Quad> glyphs;
  bool afterBody = false;
  for (const Quad& q : DrawnQuads(rig)) {
    if (std::abs(q.w - 670.0f) < 2.0f && std::abs(q.h - 450.0f) < 2.0f) {
      afterBody = true;
    } else if (afterBody && std::abs(q.w - 640.0f) < 2.0f && std::abs(q.h - 100.0f) < 2.0f) {
      break;
    } else if (afterBody && q.w > 0.5f && q.w < 80.0f && q.h < 80.0f) {
      glyphs.push_back(q);
    }
  }
  return glyphs;
}

// The box shows the text, every letter of it drawn inside the box's body.
void ExpectBoxDrawn(FrontendRig& rig, const std::string& text) {
  ASSERT_NE(rig.ShowingBox(), nullptr) << "a failed save passed in silence";
  EXPECT_EQ(rig.ShowingBox()->GetText(), text);
  EXPECT_EQ(rig.BoxLabels(), (std::vector<std::string>{"ОК"}));
  rig.Device().ClearRecord();
  rig.Frame();
  const std::vector<Quad> glyphs = BoxTextGlyphs(rig);
  EXPECT_GE(int(glyphs.size()), NonBlankCharacters(text)) << "the message is not drawn";
  for (const Quad& g : glyphs) {
    EXPECT_GE(g.x, 520.0f);
    EXPECT_LE(g.x + g.w, 1190.0f);
    EXPECT_GE(g.y, 218.0f);
    EXPECT_LE(g.y + g.h, 553.0f) << "a letter under the button";
  }
}

const char kCreateFailed[] = "Не удалось создать сохранение. Прогресс в этой игре сохраняться не будет.";
const char kSaveFailed[] =
    "Не удалось сохранить игру: этот прогресс не сохранён. То, что было сохранено раньше, не изменилось.";
const char kSettingsFailed[] = "Не удалось сохранить настройки экрана или выбор микрофонов.";

// Fault: a start-up save that could not be created turned saving off without
// a word, so the player sang on believing their progress was kept.
TEST(FailedSave, TheStartUpSaveThatCannotBeCreatedSaysSoAndSavingStaysOff) {
  const struct {
    const char* what;
    Breakage breakage;
    const char* text;
    std::vector<int> states;
    bool savingEnabled;
  } cases[] = {
      {"a full disk", Breakage::FullDisk, kCreateFailed, {3, 4, 6, 7, 8, 10, 9, 16}, false},
      {"the save folder taken by a file",
       Breakage::FolderTakenByAFile,
       kCreateFailed,
       {3, 4, 6, 7, 8, 10, 9, 16},
       false},
      {"the display settings unwritable", Breakage::SettingsUnwritable, kSettingsFailed, {3, 4, 6, 7, 8, 10, 16}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FullDiskMended mended;
    FrontendRig rig(LYRVAN_STAGE_DIR);
    testing_support::TempDir other;
    ASSERT_TRUE(other.Write("taken", "x"));
    Break(rig, c.breakage, other.path() + "/taken");
    ASSERT_TRUE(rig.RunUntilScreen("MemoryCard"));
    rig.Frame();
    ASSERT_TRUE(rig.AnswerBox(0));  // create the save
    ExpectBoxDrawn(rig, c.text);
    ASSERT_TRUE(rig.AnswerBox(0));
    EXPECT_EQ(rig.ShowingBox(), nullptr);
    EXPECT_EQ(Trail(rig), c.states);
    EXPECT_TRUE(rig.RunUntilScreen("TitleScreen"));
    EXPECT_EQ(PlayerProfile::Get().IsSavingEnabled(), c.savingEnabled);
    unlink((rig.SaveFolder() + "/file.sav.tmp").c_str());
  }
}

// Fault: the save prompt's Yes that could not write said so on stdout only.
TEST(FailedSave, TheSavePromptThatCannotWriteSaysSo) {
  const struct {
    const char* what;
    Breakage breakage;
    const char* text;
    bool profileWritten;
  } cases[] = {
      {"a full disk", Breakage::FullDisk, kSaveFailed, false},
      {"the save folder taken by a file", Breakage::FolderTakenByAFile, kSaveFailed, false},
      {"the display settings unwritable", Breakage::SettingsUnwritable, kSettingsFailed, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FullDiskMended mended;
    FrontendRig rig(LYRVAN_STAGE_DIR);
    testing_support::TempDir other;
    ASSERT_TRUE(other.Write("taken", "x"));
    PlayerProfile::Get().SetSavingEnabled(true);
    rig.SetSavePromptEnabled(true);
    rig.Manager().GetScreenManager().GoToScreen("Options");
    ASSERT_TRUE(rig.RunUntilScreen("Options"));
    Break(rig, c.breakage, other.path() + "/taken");
    rig.Manager().AskToSaveChanges();
    rig.Frame();
    ASSERT_NE(rig.ShowingBox(), nullptr);
    ASSERT_TRUE(rig.AnswerBox(0));  // yes, save
    EXPECT_EQ(rig.SavesWritten(), c.profileWritten ? 1 : 0);
    ExpectBoxDrawn(rig, c.text);
    rig.Frames(15);  // the pause after the prompt
    ASSERT_TRUE(rig.AnswerBox(0));
    rig.Frames(2);
    EXPECT_EQ(rig.ShowingBox(), nullptr);
    EXPECT_EQ(rig.CurrentScreen(), "Options") << "the box's Accept did not act on the screen";
    unlink((rig.SaveFolder() + "/file.sav.tmp").c_str());
  }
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
  ExpectBoxDrawn(rig, kSaveFailed);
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
