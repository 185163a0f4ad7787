/*
 * Tests SoundManager on the fake sound backend from FakeSoundRig, checking what reaches the
 * backend through its call log, what lands in the global JynSound::CueTable, and what is printed.
 * The ManagerRig fixture brings the manager up with project "fe" loaded and an empty log, so each
 * test sees only its own calls. The SoundManagerLife tests build managers themselves to check that
 * Init and Shutdown track the sound system's initialised state and that the backend is released
 * once.
 */
#include <gtest/gtest.h>

#include "sound/cues/fake_sound_rig.h"
#include "sound/sound_manager.h"

namespace {

using JynSound::SoundEventResource;
using sound_test::FakeSoundRig;

// The manager on the fake backend, with project "fe" loaded.
class ManagerRig : public ::testing::Test {
 protected:
  // Order matters: the project must be written before Init and LoadEventResource read it, and the
  // log is cleared last so calls made while loading never show up in a test's expectations.
  void SetUp() override {
    rig.WriteProject("fe");
    manager.Init();
    ASSERT_TRUE(JynSound::GetJynSoundSystem().IsInitialised());
    ASSERT_TRUE(manager.LoadEventResource(&resource));
    rig.fake->ClearLog();
  }
  void TearDown() override { manager.Shutdown(); }

  FakeSoundRig rig;
  SoundManager manager;
  SoundEventResource resource{"fe"};
};

TEST_F(ManagerRig, AHandleForAMissingEventIsSilentAndLeavesTheCueTableAlone) {
  rig.fake->missingEvents.insert("FE_MISSING");
  const uint32_t before = JynSound::CueTable::Get().Count();
  ::testing::internal::CaptureStdout();
  // A name the fake reports missing still yields a handle, bound to no cue, so callers need no
  // null check; the count taken before proves no table slot was used.
  SoundEventHandle* handle = manager.CreateEventHandle(&resource, "FE_MISSING");
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(handle->GetCueIndex(), kNoCue);
  handle->Play();
  handle->Play();
  manager.Update();
  manager.DestroyEventHandle(handle);
  // The message appears exactly once although Play ran twice, and the only backend call is the
  // manager's own Update, so a handle without a cue plays nothing.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "sound event FE_MISSING not found in fe\n");
  EXPECT_EQ(JynSound::CueTable::Get().Count(), before);
  EXPECT_EQ(rig.fake->log, std::vector<std::string>{"Update"});
  manager.DestroyEventHandle(nullptr);
}

TEST_F(ManagerRig, PauseAndResumeAreNotCounted) {
  SoundEventHandle* handle = manager.CreateEventHandle(&resource, "FE_BACK");
  handle->Play();
  // Each step names a manager method through a pointer to member and the cue state expected after
  // it, so doubled pauses and resumes run in one loop.
  struct Step {
    void (SoundManager::*op)();
    JynSound::PlaybackStateId after;
  } steps[] = {
      {&SoundManager::PauseSounds, JynSound::kPaused},
      {&SoundManager::PauseSounds, JynSound::kPaused},
      {&SoundManager::ResumeSounds, JynSound::kPlaying},  // one resume undoes both pauses
      {&SoundManager::ResumeSounds, JynSound::kPlaying},
  };
  for (const Step& step : steps) {
    (manager.*step.op)();
    EXPECT_EQ(handle->GetCue()->GetStateId(), step.after);
  }
  manager.DestroyEventHandle(handle);
}

TEST_F(ManagerRig, DestroyingAHandleSilencesItsLoopBeforeLeavingTheTable) {
  SoundEventHandle* handle = manager.CreateEventHandle(&resource, "FE_LOOP");
  const uint16_t slot = handle->GetCueIndex();
  ASSERT_NE(slot, kNoCue);
  handle->Play();
  const auto instance = handle->GetCue()->GetInstance();
  // Clearing after Play leaves the log holding only what destroying the handle sends.
  rig.fake->ClearLog();
  manager.DestroyEventHandle(handle);
  // Destroying a playing loop sends exactly one immediate Stop for its instance, and the handle's
  // slot in the table is empty afterwards.
  EXPECT_EQ(rig.fake->log, std::vector<std::string>{"Stop " + std::to_string(instance) + " immediate"});
  EXPECT_EQ(JynSound::CueTable::Get().At(slot), nullptr);
}

TEST_F(ManagerRig, HandlesBindByNameAndPlayTheirEvent) {
  SoundEventHandle* back = manager.CreateEventHandle(&resource, "FE_BACK");
  SoundEventHandle* loop = manager.CreateEventHandle(&resource, "FE_LOOP");
  EXPECT_NE(back->GetCueIndex(), loop->GetCueIndex());
  loop->Play();
  back->Play();
  EXPECT_EQ(rig.fake->EventOf(back->GetCue()->GetInstance()), "FE_BACK");
  EXPECT_EQ(rig.fake->EventOf(loop->GetCue()->GetInstance()), "FE_LOOP");
  manager.DestroyEventHandle(back);
  manager.DestroyEventHandle(loop);
}

TEST(SoundManagerLife, ShutdownReleasesOnceAndNeverWithoutInit) {
  FakeSoundRig rig;
  {
    SoundManager idle;
    idle.Shutdown();  // never initialised: nothing happens
    EXPECT_FALSE(idle.IsInitialised());
  }
  SoundManager manager;
  manager.Init();
  EXPECT_TRUE(manager.IsInitialised());
  uint32_t releases = 0;
  // Given a counter, the fake records backend releases in it; two Shutdown calls must leave it at
  // 1.
  rig.fake->releaseCounter = &releases;
  manager.Shutdown();
  EXPECT_FALSE(manager.IsInitialised());
  EXPECT_FALSE(JynSound::GetJynSoundSystem().IsInitialised());
  manager.Shutdown();
  EXPECT_EQ(releases, 1u);
}

TEST(SoundManagerLife, TheDestructorShutsDownAStillRunningManager) {
  FakeSoundRig rig;
  {
    SoundManager manager;
    manager.Init();
    EXPECT_TRUE(JynSound::GetJynSoundSystem().IsInitialised());
  }
  EXPECT_FALSE(JynSound::GetJynSoundSystem().IsInitialised());
}

}  // namespace
