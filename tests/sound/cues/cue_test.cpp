/*
 * Drives the sound cue state machine against a recording fake backend and checks, for each
 * starting state and operation, which backend calls are made and which state results. CueRig loads
 * a small project, sets one event to FE_BACK, and Bring binds a fresh cue and walks it into the
 * wanted state with real cue calls before clearing the log. Each kRows row then applies one
 * operation, and the log, reduced by Calls to words without instance numbers, is compared with the
 * row. CueTableRig binds several cues to test the table-wide passes, freed slots and the full
 * table. Later tests cover the system's volume, init and release, running without a backend, and
 * resource naming and loading.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "sound/cues/fake_sound_rig.h"
#include "sound/sound_event.h"

namespace {

using JynSound::CueTable;
using JynSound::JynSoundCue;
using JynSound::JynSoundEvent;
using JynSound::PlaybackStateId;
using JynSound::SoundEventResource;
using sound_test::FakeSoundRig;

// The fake's log without the instance numbers, which vary: "Stop 7 immediate" -> "Stop immediate".
std::string Calls(const std::vector<std::string>& log) {
  // Lines are joined with "; ", for example "LoadProject folder/sub/fe" followed by
  // "LoadEventData".
  std::string out;
  for (const std::string& line : log) {
    std::istringstream words(line);
    std::string word, kept;
    while (words >> word) {
      // A word made only of digits is dropped, and so is "->". A word such as "0.50" is kept
      // because '.' is not a digit, which is how the Volume rows match "Volume 0.50".
      if (word == "->" || word.find_first_not_of("0123456789") == std::string::npos) continue;
      kept += (kept.empty() ? "" : " ") + word;
    }
    out += (out.empty() ? "" : "; ") + kept;
  }
  return out;
}

class CueRig : public ::testing::Test {
 protected:
  void SetUp() override {
    // Init must succeed before the load: the no-backend test shows that a resource does not load
    // when the system failed to initialise.
    ASSERT_TRUE(rig.Init());
    rig.WriteProject("fe");
    ASSERT_TRUE(resource.Load());
    // FE_BACK is in the project's first group, so no subgroup name is passed.
    event.Set(&resource, "FE_BACK", nullptr);
  }

  // A bound cue brought into the state by the operations that lead there.
  void Bring(PlaybackStateId state) {
    // Assigning a new cue destroys the previous one. As the destruction test shows, that stops its
    // instance and frees its table slot, and those calls reach the log before the ClearLog below.
    owned = std::make_unique<JynSoundCue>();
    JynSoundCue& cue = *owned;
    // The slot returned by Bind is the index that every later cue call must be given.
    index = static_cast<int16_t>(event.Bind(&cue));
    ASSERT_GE(index, 0);
    switch (state) {
      case JynSound::kCued:
        break;
      case JynSound::kPlaying:
        cue.Play(index);
        break;
      case JynSound::kPaused:
        cue.Play(index);
        cue.Pause(index);
        break;
      case JynSound::kStopped:
        cue.Play(index);
        // The second argument 1 is the immediate stop, the same value Op::StopNow uses.
        cue.Stop(index, 1);
        break;
      case JynSound::kUnCued:
        cue.Play(index);
        cue.UnCue(index);
        break;
      default:
        FAIL();
    }
    ASSERT_EQ(cue.GetStateId(), state);
    // Whatever the instance reports from here on is up to the row.
    for (auto& entry : rig.fake->instanceState) entry.second = platform::kEventStatePlaying;
    // With the log cleared here, only the row's own operation shows up in Calls.
    rig.fake->ClearLog();
  }

  FakeSoundRig rig;
  SoundEventResource resource{"fe"};
  JynSoundEvent event;
  std::unique_ptr<JynSoundCue> owned;
  int16_t index = -1;
};

// StopGentle and StopNow both call Stop, with 0 and 1 respectively.
enum class Op { Play, Pause, Resume, StopGentle, StopNow, Update, Volume, UnCue };

// One row describes one starting state, one operation and its expected outcome; calls holds the
// log as Calls reduces it.
struct Row {
  PlaybackStateId from;
  Op op;
  uint32_t reported;  // what the backend reports for Update
  const char* calls;  // the backend calls made
  PlaybackStateId to;
};

using namespace JynSound;
// Both bits set, the strongest "still sounding" report the Update rows use.
constexpr uint32_t kBoth = platform::kEventStatePlaying | platform::kEventStateChannelsActive;

// The Update rows show that a cue is taken as ended only when neither the playing bit nor the
// channels-active bit is set: 1 alone gives Stopped, while the playing bit plus 1 keeps it
// Playing. Volume reaches the backend in Playing, Paused and Stopped, but not in Cued or UnCued.
const Row kRows[] = {
    // Play starts a fresh instance from any state.
    {kCued, Op::Play, 0, "Start FE_BACK", kPlaying},
    {kPlaying, Op::Play, 0, "Start FE_BACK", kPlaying},
    {kPaused, Op::Play, 0, "Start FE_BACK", kPlaying},
    {kStopped, Op::Play, 0, "Start FE_BACK", kPlaying},
    {kUnCued, Op::Play, 0, "Start FE_BACK", kPlaying},
    // Pause only from Playing, Resume only from Paused.
    {kCued, Op::Pause, 0, "", kCued},
    {kPlaying, Op::Pause, 0, "Pause", kPaused},
    {kPaused, Op::Pause, 0, "", kPaused},
    {kStopped, Op::Pause, 0, "", kStopped},
    {kUnCued, Op::Pause, 0, "", kUnCued},
    {kCued, Op::Resume, 0, "", kCued},
    {kPlaying, Op::Resume, 0, "", kPlaying},
    {kPaused, Op::Resume, 0, "Unpause", kPlaying},
    {kStopped, Op::Resume, 0, "", kStopped},
    {kUnCued, Op::Resume, 0, "", kUnCued},
    // Stop from Playing or Paused, at once or fading.
    {kCued, Op::StopNow, 0, "", kCued},
    {kPlaying, Op::StopNow, 0, "Stop immediate", kStopped},
    {kPlaying, Op::StopGentle, 0, "Stop gentle", kStopped},
    {kPaused, Op::StopNow, 0, "Stop immediate", kStopped},
    {kPaused, Op::StopGentle, 0, "Stop gentle", kStopped},
    {kStopped, Op::StopNow, 0, "", kStopped},
    {kUnCued, Op::StopNow, 0, "", kUnCued},
    // Update asks the backend only while the cue sounds.
    {kPlaying, Op::Update, 0, "GetState", kStopped},
    {kPlaying, Op::Update, platform::kEventStatePlaying, "GetState", kPlaying},
    {kPlaying, Op::Update, platform::kEventStateChannelsActive, "GetState", kPlaying},
    {kPlaying, Op::Update, kBoth, "GetState", kPlaying},
    // A further bit beside the playing bit must not count as ended.
    {kPlaying, Op::Update, platform::kEventStatePlaying | 1, "GetState", kPlaying},
    {kPlaying, Op::Update, 1, "GetState", kStopped},
    {kPaused, Op::Update, 0, "GetState", kStopped},
    {kPaused, Op::Update, kBoth, "GetState", kPaused},
    {kCued, Op::Update, 0, "", kCued},
    {kStopped, Op::Update, kBoth, "", kStopped},
    {kUnCued, Op::Update, 0, "", kUnCued},
    // Volume whenever a handle is set; the state stays.
    {kCued, Op::Volume, 0, "", kCued},
    {kPlaying, Op::Volume, 0, "Volume 0.50", kPlaying},
    {kPaused, Op::Volume, 0, "Volume 0.50", kPaused},
    {kStopped, Op::Volume, 0, "Volume 0.50", kStopped},
    {kUnCued, Op::Volume, 0, "", kUnCued},
    // UnCue from anywhere; a sounding cue is silenced first.
    {kCued, Op::UnCue, 0, "", kUnCued},
    {kPlaying, Op::UnCue, 0, "Stop immediate", kUnCued},
    {kPaused, Op::UnCue, 0, "Stop immediate", kUnCued},
    {kStopped, Op::UnCue, 0, "", kUnCued},
    {kUnCued, Op::UnCue, 0, "", kUnCued},
};

// Each row starts from a newly brought cue, so no row depends on what an earlier row left behind.
TEST_F(CueRig, EveryStateAndOperationMakesTheTableCallAndTransition) {
  for (const Row& row : kRows) {
    // States and operations print as numbers, so a failure's trace names the row by its enum
    // values.
    SCOPED_TRACE(::testing::Message() << "from " << row.from << " op " << static_cast<int>(row.op) << " reported "
                                      << row.reported);
    Bring(row.from);
    JynSoundCue& cue = *owned;
    // This runs after Bring has set every instance to playing. It matters only to Update rows, the
    // only rows with a nonzero value.
    for (auto& entry : rig.fake->instanceState) entry.second = row.reported;
    switch (row.op) {
      case Op::Play:
        cue.Play(index);
        break;
      case Op::Pause:
        cue.Pause(index);
        break;
      case Op::Resume:
        cue.Resume(index);
        break;
      case Op::StopGentle:
        cue.Stop(index, 0);
        break;
      case Op::StopNow:
        cue.Stop(index, 1);
        break;
      case Op::Update:
        cue.UpdateState(index);
        break;
      case Op::Volume:
        cue.SetVolume(index, 0.5f);
        break;
      case Op::UnCue:
        cue.UnCue(index);
        break;
    }
    // An empty calls string in a row means the backend must not have been called at all.
    EXPECT_EQ(Calls(rig.fake->log), row.calls);
    // The state is checked after the calls, so a row fails on both if the wrong branch ran.
    EXPECT_EQ(cue.GetStateId(), row.to);
  }
}

TEST_F(CueRig, TheUncuedStateKeepsACueUncuedWhenCuedAgainThroughIt) {
  Bring(kUnCued);
  JynSoundCue& cue = *owned;
  // The state objects are called directly rather than through cue methods. This shows that the
  // UnCued state's ToCued leaves the cue where it is, while the Stopped state's ToCued moves it to
  // Cued.
  JynSound::JynSoundEventUnCued::Get().ToCued(cue);
  EXPECT_EQ(cue.GetStateId(), kUnCued);
  JynSound::JynSoundEventStopped::Get().ToCued(cue);
  EXPECT_EQ(cue.GetStateId(), kCued);
}

TEST_F(CueRig, AStaleInstanceAfterARestartIsLeftToTheBackend) {
  // Play twice: the cue follows the newest instance; pausing reaches that one only.
  Bring(kPlaying);
  JynSoundCue& cue = *owned;
  // The instance id is recorded before the second Play so the two instances can be told apart in
  // the log.
  const auto first = cue.GetInstance();
  cue.Play(index);
  const auto second = cue.GetInstance();
  // A second Play must start a new instance; if it reused the first, the pause check would prove
  // nothing.
  ASSERT_NE(first, second);
  rig.fake->ClearLog();
  cue.Pause(index);
  // Only the newest instance is paused. The first instance gets no call and is left to the
  // backend.
  EXPECT_EQ(rig.fake->log, std::vector<std::string>{"Pause " + std::to_string(second)});
}

// --- the table passes ------------------------------------------------------------

class CueTableRig : public CueRig {
 protected:
  // Cues in the given states, bound in order.
  void Make(std::initializer_list<PlaybackStateId> states) {
    // Each cue other than a Cued one is played, then paused or stopped at once as its state asks,
    // in the order given.
    for (PlaybackStateId s : states) {
      cues.push_back(std::make_unique<JynSoundCue>());
      JynSoundCue& c = *cues.back();
      const int16_t i = static_cast<int16_t>(event.Bind(&c));
      if (s != kCued) c.Play(i);
      if (s == kPaused) c.Pause(i);
      if (s == kStopped) c.Stop(i, 1);
    }
    // Clearing the log here means that tests reading it see only the calls made by the pass or the
    // destruction they exercise.
    rig.fake->ClearLog();
  }
  // States are listed in bind order, which is the order in which Make created the cues.
  std::vector<PlaybackStateId> States() const {
    std::vector<PlaybackStateId> out;
    for (const auto& c : cues) out.push_back(c->GetStateId());
    return out;
  }
  std::vector<std::unique_ptr<JynSoundCue>> cues;
};

TEST_F(CueTableRig, PassesTouchOnlyTheStatesTheyName) {
  struct Pass {
    const char* name;
    // Each pass is a pointer to a CueTable member function, so a single loop can run all three
    // passes.
    void (CueTable::*run)();
    std::vector<PlaybackStateId> after;
  } passes[] = {
      {"pause", &CueTable::PauseAll, {kCued, kPaused, kPaused, kStopped}},
      {"resume", &CueTable::ResumeAll, {kCued, kPlaying, kPlaying, kStopped}},
      // A paused cue stays paused through a stop of everything.
      {"stop", &CueTable::StopAll, {kCued, kStopped, kPaused, kStopped}},
  };
  for (const Pass& pass : passes) {
    SCOPED_TRACE(pass.name);
    // Clearing first destroys the previous pass's cues, which frees their slots before Make binds
    // four new ones.
    cues.clear();
    Make({kCued, kPlaying, kPaused, kStopped});
    (CueTable::Get().*pass.run)();
    // The Cued and Stopped cues come through every pass unchanged; only Playing and Paused cues
    // move.
    EXPECT_EQ(States(), pass.after);
  }
}

TEST_F(CueTableRig, StopAllStopsAtOnce) {
  // A single Playing cue isolates how StopAll stops: the log must show the immediate form, not the
  // gentle one.
  Make({kPlaying});
  CueTable::Get().StopAll();
  EXPECT_EQ(Calls(rig.fake->log), "Stop immediate");
}

TEST_F(CueTableRig, PassesSkipFreedSlotsAndReachTheLastSlot) {
  Make({kPlaying, kPlaying, kPlaying});
  // Slot 1 freed: the passes walk over the hole.
  cues[1]->UnCue(cues[1]->GetCueIndex());
  EXPECT_EQ(CueTable::Get().Count(), 2u);
  CueTable::Get().PauseAll();
  // The freed cue stays UnCued, and the pause still reaches the cue in slot 2, past the gap.
  EXPECT_EQ(States(), (std::vector<PlaybackStateId>{kPaused, kUnCued, kPaused}));

  // Fill the table to its last slot; one more stays out and silent.
  cues.clear();
  // The table is reset so the binds below start again from slot 0.
  CueTable::Get().Reset();
  std::vector<std::unique_ptr<JynSoundCue>> many;
  for (uint32_t i = 0; i < CueTable::kSlots; ++i) {
    many.push_back(std::make_unique<JynSoundCue>());
    // Binds fill the slots in order, so the i-th bind must return slot i.
    ASSERT_EQ(event.Bind(many.back().get()), i);
  }
  // Only the last slot is played, so the pause below shows that the pass walks all the way to the
  // end.
  many.back()->Play(static_cast<int16_t>(CueTable::kSlots - 1));
  JynSoundCue extra;
  // With every slot taken, the bind fails with kFull and leaves the cue's index at -1.
  EXPECT_EQ(event.Bind(&extra), CueTable::kFull);
  EXPECT_EQ(extra.GetCueIndex(), -1);
  CueTable::Get().PauseAll();
  EXPECT_EQ(many.back()->GetStateId(), kPaused);
  // Destroying every cue must return the table count to zero.
  many.clear();
  EXPECT_EQ(CueTable::Get().Count(), 0u);
}

TEST_F(CueTableRig, SystemUpdateMarksAnEndedOneShotStopped) {
  Make({kPlaying, kPlaying});
  // The first instance ended; the second still sounds.
  rig.fake->instanceState[cues[0]->GetInstance()] = 0;
  // The system update refreshes every bound cue, so no cue method is called directly here.
  JynSound::GetJynSoundSystem().Update();
  EXPECT_EQ(States(), (std::vector<PlaybackStateId>{kStopped, kPlaying}));
  // The log must open with the backend's Update, so the backend refreshes before any cue asks for
  // its state.
  EXPECT_EQ(rig.fake->log.front(), "Update");  // the backend first, then the cues
}

// Both the Playing and the Paused cue are destroyed, and each must stop at once.
TEST_F(CueTableRig, ADestroyedCueStopsAndLeavesTheTable) {
  Make({kPlaying, kPaused});
  const auto playing = cues[0]->GetInstance();
  const auto paused = cues[1]->GetInstance();
  cues.clear();
  // Stops follow destruction order; vector clear destroys the cues from the front, so the playing
  // cue comes first.
  EXPECT_EQ(rig.fake->log, (std::vector<std::string>{"Stop " + std::to_string(playing) + " immediate",
                                                     "Stop " + std::to_string(paused) + " immediate"}));
  // Destruction also frees the slots, so nothing stays bound.
  EXPECT_EQ(CueTable::Get().Count(), 0u);
}

// --- the system --------------------------------------------------------------------

TEST(SoundSystem, MasterVolumeIsDecibels) {
  // The linear values follow 10^(dB/20): -20 gives 0.1, -6 gives 0.50119 and +6 gives 1.99526.
  FakeSoundRig rig;
  ASSERT_TRUE(rig.Init());
  struct Case {
    int db;
    float linear;
  } cases[] = {{0, 1.0f}, {-20, 0.1f}, {-40, 0.01f}, {-6, 0.50119f}, {6, 1.99526f}};
  for (const Case& c : cases) {
    JynSound::GetJynSoundSystem().SetMasterVolume(c.db);
    EXPECT_NEAR(rig.fake->masterVolume, c.linear, 1e-5f) << c.db;
  }
}

TEST(SoundSystem, InitGivesThirtyTwoVoicesAndThePoolAndReleaseRunsOnce) {
  FakeSoundRig rig;
  ASSERT_TRUE(rig.Init());
  EXPECT_EQ(rig.fake->voices, 32u);
  // The fake records the voice count and pool size it was given, as passed by the rig's Init.
  EXPECT_EQ(rig.fake->poolBytes, 0x200000u);
  // The fake's stats are given as current and then maximum memory, and the system must pass both
  // through unchanged.
  rig.fake->stats = {1234, 5678};
  EXPECT_EQ(JynSound::GetJynSoundSystem().GetMemoryCurrent(), 1234u);
  EXPECT_EQ(JynSound::GetJynSoundSystem().GetMemoryMax(), 5678u);
  uint32_t releases = 0;
  rig.fake->releaseCounter = &releases;
  EXPECT_TRUE(JynSound::GetJynSoundSystem().IsInitialised());
  JynSound::GetJynSoundSystem().Release();
  EXPECT_FALSE(JynSound::GetJynSoundSystem().IsInitialised());
  // The second Release must not reach the backend again; the counter proves Release runs once.
  JynSound::GetJynSoundSystem().Release();
  EXPECT_EQ(releases, 1u);
  // After release the system reports no current memory, whatever the fake's stats say.
  EXPECT_EQ(JynSound::GetJynSoundSystem().GetMemoryCurrent(), 0u);
}

TEST(SoundSystem, WithoutABackendEverythingIsSilentAndHarmless) {
  FakeSoundRig rig;
  // Clearing the factory before Init leaves the system without a backend, so Init fails.
  JynSound::SetEventBackendFactory(nullptr);
  EXPECT_FALSE(rig.Init());
  rig.WriteProject("fe");
  SoundEventResource resource("fe");
  EXPECT_FALSE(resource.Load());
  JynSoundEvent event;
  event.Set(&resource, "FE_BACK", nullptr);
  JynSoundCue cue;
  // With the resource unloaded, Bind returns kFull, so the cue never gets a slot.
  EXPECT_EQ(event.Bind(&cue), CueTable::kFull);
  // Play, Update and PauseAll run on an unbound cue and an uninitialised system; the test only
  // asks that they leave the cue in kNoState.
  cue.Play(0);
  JynSound::GetJynSoundSystem().Update();
  JynSound::GetJynSoundSystem().PauseAll();
  EXPECT_EQ(cue.GetStateId(), JynSound::kNoState);
}

// --- resources ----------------------------------------------------------------------

TEST(SoundResource, NamesGiveTheFileAndTheCategory) {
  // The file name is always the name plus ".fev". The category is whatever follows the last slash
  // or backslash, so "trailing/" gives an empty category.
  struct Case {
    const char* name;
    const char* file;
    const char* category;
  } cases[] = {
      {"folder/sub/fe", "folder/sub/fe.fev", "fe"},
      {"a\\b", "a\\b.fev", "b"},
      {"x", "x.fev", "x"},
      {"frontend/skins/default", "frontend/skins/default.fev", "default"},
      // The last slash wins over a backslash before it.
      {"a\\b/c", "a\\b/c.fev", "c"},
      {"trailing/", "trailing/.fev", ""},
  };
  for (const Case& c : cases) {
    SoundEventResource r(c.name);
    EXPECT_EQ(r.GetFileName(), c.file);
    EXPECT_EQ(r.GetCategory(), c.category);
    // A resource has not loaded anything merely by being constructed.
    EXPECT_EQ(r.GetState(), JynSound::kResourceNotLoaded);
  }
}

TEST(SoundResource, LoadReadsBelowTheMediaFolderAndLoadsTheFirstGroup) {
  FakeSoundRig rig;
  ASSERT_TRUE(rig.Init());
  // The rig writes the file below sound/banks/, yet the resource is named without that prefix.
  rig.WriteProject("folder/sub/fe");
  SoundEventResource r("folder/sub/fe");
  rig.fake->ClearLog();
  ASSERT_TRUE(r.Load());
  EXPECT_EQ(r.GetState(), JynSound::kResourceLoaded);
  // The backend receives the resource name as given, without the media folder or the extension.
  EXPECT_EQ(rig.fake->loadedProjectNames, std::vector<std::string>{"folder/sub/fe"});
  EXPECT_NE(r.GetGroup(), 0u);
  // The project loads before its event data; a nonzero group shows that the first group was taken.
  EXPECT_EQ(Calls(rig.fake->log), "LoadProject folder/sub/fe; LoadEventData");
}

TEST(SoundResource, AFailedLoadLeavesBoundEventsSilent) {
  struct Case {
    const char* what;
    // The last case writes a valid project that the fake backend refuses.
    const char* text;  // null: no file
    bool refused;
  } cases[] = {
      {"missing file", nullptr, false},
      {"not a script", "EventProject = {{{", false},
      {"no project table", "Something = {}", false},
      {"backend refuses", sound_test::kSmallProject, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSoundRig rig;
    ASSERT_TRUE(rig.Init());
    // With no text, no file is written at all, which covers the missing-file case.
    if (c.text) rig.WriteProject("fe", c.text);
    if (c.refused) rig.fake->refusedProjects.insert("fe");
    SoundEventResource r("fe");
    EXPECT_FALSE(r.Load());
    EXPECT_EQ(r.GetState(), JynSound::kResourceNotLoaded);
    JynSoundEvent event;
    event.Set(&r, "FE_BACK", nullptr);
    JynSoundCue cue;
    // Every failure leaves the resource unloaded, so binding fails in the same way for each case.
    EXPECT_EQ(event.Bind(&cue), CueTable::kFull);
    rig.fake->ClearLog();
    // Index 0 is passed even though the cue is unbound; the cue must still make no backend call.
    cue.Play(0);
    EXPECT_EQ(Calls(rig.fake->log), "");
  }
}

TEST(SoundResource, UnloadingOneProjectLeavesTheOtherPlaying) {
  FakeSoundRig rig;
  ASSERT_TRUE(rig.Init());
  rig.WriteProject("one");
  rig.WriteProject("two");
  SoundEventResource one("one"), two("two");
  ASSERT_TRUE(one.Load());
  ASSERT_TRUE(two.Load());
  JynSoundEvent event;
  event.Set(&two, "FE_BACK", nullptr);
  JynSoundCue cue;
  const int16_t index = static_cast<int16_t>(event.Bind(&cue));
  rig.fake->ClearLog();
  EXPECT_TRUE(one.Unload());
  // Unloading releases only the named project.
  EXPECT_EQ(Calls(rig.fake->log), "ReleaseProject one");
  EXPECT_EQ(one.GetState(), JynSound::kResourceNotLoaded);
  EXPECT_EQ(two.GetState(), JynSound::kResourceLoaded);
  rig.fake->ClearLog();
  cue.Play(index);
  EXPECT_EQ(Calls(rig.fake->log), "Start FE_BACK");
  // The event handle belongs to project two, so releasing project one cannot have removed it.
  EXPECT_EQ(rig.fake->ProjectOf(cue.GetEventHandle()), "two");
}

TEST(SoundResource, EventsBindByNameInTheFirstGroupOrASubGroup) {
  FakeSoundRig rig;
  ASSERT_TRUE(rig.Init());
  rig.WriteProject("fe");
  // Lookups for FE_NOPE fail in the fake, so its bind must return kFull.
  rig.fake->missingEvents.insert("FE_NOPE");
  SoundEventResource r("fe");
  ASSERT_TRUE(r.Load());
  struct Case {
    const char* event;
    const char* sub;
    bool bound;
  } cases[] = {{"FE_BACK", nullptr, true}, {"FE_SUB", "sub", true}, {"FE_NOPE", nullptr, false}};
  for (const Case& c : cases) {
    JynSoundEvent event;
    event.Set(&r, c.event, c.sub);
    JynSoundCue cue;
    const uint16_t index = event.Bind(&cue);
    EXPECT_EQ(index != CueTable::kFull, c.bound) << c.event;
    // Only a successful bind is released, which frees its slot before the next case.
    if (c.bound) event.Release(&cue, static_cast<int16_t>(index));
  }
}

}  // namespace
