// The game's own sound bank, as staged beside the game: every frontend event
// name is there and sounds, the samples are soft, and the whole bank fits the
// sound system's memory.
#include <gtest/gtest.h>

#include <cmath>

#include "archive_writer.h"
#include "data/input_source.h"
#include "frontend/sound_events.h"
#include "platform/audio_output.h"
#include "sound/sound_cue.h"
#include "sound/sound_manager.h"
#include "sound/sound_resource.h"
#include "sound/sound_system.h"
#include "support/temp_dir.h"

namespace {

// The peak is measured on the normalised scale where 32768 maps to 1.0, so this bound allows
// sample magnitudes up to about 23197.
constexpr float kMaxPeak = 0.7079f;  // -3 dBFS

class DemoBank : public ::testing::Test {
 protected:
  // Resetting the cue table first keeps slots bound by an earlier test from showing up in this
  // one.
  void SetUp() override {
    JynSound::CueTable::Get().Reset();
    jynDisk::InitFileSystemAt(LYRVAN_STAGE_DIR);
    // Any backend this factory builds mixes into the fixture's own output, which the tests then
    // drain by hand with MixInto.
    JynSound::SetEventBackendFactory([this] { return platform::CreateMixerEventBackend(&output); });
    manager.Init();
  }
  // TearDown undoes SetUp in reverse order: the manager goes first, while its factory and file
  // layer are still in place.
  void TearDown() override {
    manager.Shutdown();
    JynSound::SetEventBackendFactory(nullptr);
    jynDisk::ShutdownFileSystem();
  }

  platform::AudioOutput output;
  SoundManager manager;
};

TEST_F(DemoBank, EveryFrontendEventIsThereSoundsSoftlyAndTheBankFitsThePool) {
  JynSound::SoundEventResource bank("default");  // the default skin folder's last element
  ::testing::internal::CaptureStdout();
  // Output is captured during the load because the test treats any printed text as a sample that
  // failed to read or decode.
  ASSERT_TRUE(manager.LoadEventResource(&bank));
  const std::string said = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(said, "") << "every sample reads and decodes";
  // Memory is read after the load, while the bank is resident, so a value of zero would mean
  // nothing was loaded.
  const uint32_t used = JynSound::GetJynSoundSystem().GetMemoryCurrent();
  EXPECT_GT(used, 0u);
  EXPECT_LE(JynSound::GetJynSoundSystem().GetMemoryMax(), kSoundPoolBytes);

  for (const char* name : Frontend::kSoundEventNames) {
    SCOPED_TRACE(name);
    SoundEventHandle* handle = manager.CreateEventHandle(&bank, name);
    ASSERT_NE(handle->GetCueIndex(), kNoCue);
    handle->Play();
    ASSERT_EQ(handle->GetCue()->GetStateId(), JynSound::kPlaying);
    // Mix it to its end, alone, at master volume: it sounds, and never above -3 dBFS.
    float peak = 0.0f;
    // Holds one period of 1024 interleaved stereo frames, which is 2048 int16 values.
    std::vector<int16_t> period(1024 * 2);
    // The 400-period cap, 409600 frames, keeps a cue that never leaves Playing from looping
    // forever. manager.Update after each period is what lets the cue notice that its instance has
    // ended.
    for (int i = 0; i < 400 && handle->GetCue()->GetStateId() == JynSound::kPlaying; ++i) {
      output.MixInto(period.data(), 1024);
      // Dividing by 32768 puts every sample in the range 0 to 1, so full negative scale, -32768,
      // reads as 1.0.
      for (int16_t v : period) peak = std::max(peak, std::fabs(v / 32768.0f));
      manager.Update();
    }
    EXPECT_EQ(handle->GetCue()->GetStateId(), JynSound::kStopped) << "ends by itself";
    // A floor of 0.05 means about 1638 in sample units, so a nearly silent event fails.
    EXPECT_GT(peak, 0.05f);
    EXPECT_LT(peak, kMaxPeak);
    manager.DestroyEventHandle(handle);
  }
  // Memory must fall back to zero once the bank unloads, which shows the load held nothing beyond
  // the bank.
  EXPECT_TRUE(manager.UnloadEventResource(&bank));
  EXPECT_EQ(JynSound::GetJynSoundSystem().GetMemoryCurrent(), 0u);
}

TEST_F(DemoBank, TheBankPlaysFromTheArchiveAlone) {
  // The project and its samples packed into the game's archive, with no loose copy beside it.
  std::vector<archive_tool::ArchiveEntry> entries;
  std::string error;
  // Every file under the staged sound folder is collected, and its name is taken relative to that
  // folder.
  ASSERT_TRUE(archive_tool::CollectFolder(std::string(LYRVAN_STAGE_DIR) + "/sound", entries, error)) << error;
  // The "sound/" prefix puts the archive's entries at the same paths they have in the staged
  // folder.
  for (auto& entry : entries) entry.name = "sound/" + entry.name;
  testing_support::TempDir dir;
  ASSERT_TRUE(archive_tool::WriteArchive(entries, dir.path(), "Archive", error)) << error;
  // From here on the file layer sees only the temporary folder, which holds just the written
  // archive.
  jynDisk::InitFileSystemAt(dir.path());

  JynSound::SoundEventResource bank("default");
  ::testing::internal::CaptureStdout();
  ASSERT_TRUE(manager.LoadEventResource(&bank));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  for (const char* name : Frontend::kSoundEventNames) {
    SoundEventHandle* handle = manager.CreateEventHandle(&bank, name);
    EXPECT_NE(handle->GetCueIndex(), kNoCue) << name;
    manager.DestroyEventHandle(handle);
  }
  SoundEventHandle* logo = manager.CreateEventHandle(&bank, "FE_LOGO");
  logo->Play();
  std::vector<int16_t> period(1024 * 2);
  // A single period is enough here, since the test only checks that FE_LOGO is audible at once.
  output.MixInto(period.data(), 1024);
  int16_t peak = 0;
  for (int16_t v : period) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
  EXPECT_GT(peak, 0);
  manager.DestroyEventHandle(logo);
  manager.UnloadEventResource(&bank);
}

}  // namespace
