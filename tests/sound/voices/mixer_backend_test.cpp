/*
 * Tests the mixer event backend and the sample decoders under it. BackendRig builds the backend on
 * a private AudioOutput, serves sample files from an in-memory map while counting reads per path,
 * loads one-group projects, and pulls mixed frames straight from the output, so a test can check
 * instance state, memory stats, printed reports and the sample values produced. The SampleDecoder
 * tests call DecodeSample, DecodePcmWav and DecodeSampleProbed directly: the direct path copies
 * 16-bit PCM WAV at the mixer rate, other files go through probing, and both must agree where both
 * apply.
 */
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/audio_output.h"
#include "platform/event_backend.h"
#include "platform/sample_decoder.h"
#include "sound/voices/wav_bytes.h"

namespace {

using namespace platform;
using sound_test::Constant;
using sound_test::Wav;

// Pool size handed to each rig backend's Init; tests that need less reinitialise with a smaller
// pool.
constexpr uint32_t kPool = 0x200000;

// A hostile sample kept where the fuzzing keeps what it found.
std::vector<char> KeptSample(const std::string& name) {
  // An empty vector comes back when the file cannot be opened, which callers assert against.
  std::ifstream in(std::string(LYRVAN_SOURCE_DIR) + "/tests/fuzz/regressions/sound_sample/" + name, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

EventDesc Event(const char* name, const char* file, bool loop = false) {
  EventDesc e;
  e.name = name;
  e.file = file;
  e.loop = loop;
  return e;
}

// The mixer backend on a private output, reading samples from a map of files.
class BackendRig : public ::testing::Test {
 protected:
  // Each file is a constant signal at a known level, so one mixed value shows which volume scaling
  // took place: one.wav is 441 mono frames of 8000, loop.wav 2000 frames of 4000, stereo22k.wav
  // 2205 frames a channel at 22050 Hz, and junk.wav is not a WAV at all.
  void SetUp() override {
    files["one.wav"] = Wav(Constant(441, 8000), 44100, 1);  // 10 ms
    files["loop.wav"] = Wav(Constant(2000, 4000), 44100, 1);
    files["stereo22k.wav"] = Wav(Constant(2 * 2205, 1000), 22050, 2);  // 100 ms
    files["junk.wav"] = std::vector<char>(500, 'x');
    backend = CreateMixerEventBackend(&output);
    ASSERT_TRUE(backend->Init(32, pool));
    // Counts every read of a path, found or not, so tests can prove a sample shared by several
    // events is read once; a path missing from the map reads as a failure.
    backend->SetFileReader([this](const std::string& path, std::vector<char>& bytes) {
      ++reads[path];
      auto it = files.find(path);
      if (it == files.end()) return false;
      bytes = it->second;
      return true;
    });
  }

  EventProjectId Load(const char* name, std::vector<EventDesc> events) {
    EventProjectDesc project;
    project.name = name;
    project.groups.push_back({"fe", std::move(events), {}});
    return backend->LoadProject(project);
  }

  // Mixes frames of interleaved stereo, two values a frame, so the left channel of frame n sits at
  // index 2n.
  std::vector<int16_t> Mix(uint32_t frames) {
    std::vector<int16_t> out(frames * 2);
    output.MixInto(out.data(), frames);
    return out;
  }

  uint32_t pool = kPool;
  AudioOutput output;
  std::unique_ptr<EventBackend> backend;
  std::map<std::string, std::vector<char>> files;
  std::map<std::string, int> reads;
};

TEST_F(BackendRig, AnInstanceReportsPlayingWhileItSoundsAndNothingAfterItsLastSample) {
  const EventProjectId project = Load("p", {Event("FE_ONE", "one.wav")});
  const EventGroupId group = backend->GetGroupByIndex(project, 0);
  ASSERT_TRUE(backend->LoadEventData(group));
  const EventInstanceId id = backend->Start(backend->GetEvent(group, "FE_ONE"));
  ASSERT_NE(id, 0u);
  // Start returns a nonzero instance id, and until its last sample is mixed the state reports
  // playing with channels active.
  EXPECT_EQ(backend->GetState(id), kEventStatePlaying | kEventStateChannelsActive);
  const auto first = Mix(256);
  EXPECT_EQ(first[0], 8000);
  EXPECT_EQ(backend->GetState(id), kEventStatePlaying | kEventStateChannelsActive);
  // one.wav has 441 frames and the first 256 went into the first buffer, so in the second buffer
  // frame 440 sits at (440 - 256) * 2 = 368 and is still 8000, frame 441 at 370 is silence, and
  // the state is already 0 before any Update.
  const auto second = Mix(256);
  EXPECT_EQ(second[(440 - 256) * 2], 8000);
  EXPECT_EQ(second[(441 - 256) * 2], 0);
  EXPECT_EQ(backend->GetState(id), 0u);
  backend->Update();
  EXPECT_EQ(backend->GetState(id), 0u);
}

TEST_F(BackendRig, PauseStopVolumeAndAStaleHandle) {
  // A looping 4000-level sample at event volume 0.5 mixes at 2000; an instance volume of 0.5
  // multiplies on top, giving 1000.
  EventDesc loop = Event("FE_LOOP", "loop.wav", true);
  loop.volume = 0.5f;
  loop.maxPlaybacks = 1;
  const EventProjectId project = Load("p", {loop});
  const EventGroupId group = backend->GetGroupByIndex(project, 0);
  ASSERT_TRUE(backend->LoadEventData(group));
  const EventId event = backend->GetEvent(group, "FE_LOOP");
  const EventInstanceId first = backend->Start(event);
  EXPECT_EQ(Mix(4)[0], 2000);  // the event's own volume
  backend->SetVolume(first, 0.5f);
  EXPECT_EQ(Mix(4)[0], 1000);  // times the instance's
  backend->SetPaused(first, true);
  EXPECT_EQ(Mix(4)[0], 0);
  EXPECT_NE(backend->GetState(first), 0u);  // paused still counts as sounding
  backend->SetPaused(first, false);
  // One playback at most: a second start restarts the voice and the old handle goes stale.
  const EventInstanceId second = backend->Start(event);
  EXPECT_EQ(backend->GetState(first), 0u);
  // Calls on the stale first handle must change nothing: the second instance still sounds at its
  // event volume, 2000.
  backend->Stop(first, true);
  backend->SetVolume(first, 0.0f);
  EXPECT_EQ(Mix(4)[0], 2000);
  backend->Stop(second, true);
  EXPECT_EQ(backend->GetState(second), 0u);
  EXPECT_EQ(Mix(4)[0], 0);
}

TEST_F(BackendRig, MasterVolumeTurnsTheEventsBusOnly) {
  const EventProjectId project = Load("p", {Event("FE_LOOP", "loop.wav", true)});
  const EventGroupId group = backend->GetGroupByIndex(project, 0);
  backend->LoadEventData(group);
  backend->Start(backend->GetEvent(group, "FE_LOOP"));
  backend->SetMasterVolume(0.1f);
  // loop.wav's 4000, with the event volume left unset by Event, times master 0.1 gives 400.
  EXPECT_EQ(Mix(4)[0], 400);
}

TEST_F(BackendRig, SamplesDecodeOnceToTheMixerRateAndCountAgainstThePool) {
  const EventProjectId project =
      Load("p", {Event("A", "stereo22k.wav"), Event("B", "stereo22k.wav"), Event("C", "one.wav")});
  // Loading the project alone already charges its tables to the pool, before any sample is read.
  const uint32_t tables = backend->GetMemoryStats().current;
  EXPECT_GT(tables, 0u);
  ASSERT_TRUE(backend->LoadEventData(backend->GetGroupByIndex(project, 0)));
  EXPECT_EQ(reads["stereo22k.wav"], 1);  // shared by two events, read and decoded once
  // 100 ms of stereo at 44100 Hz plus 10 ms of mono, two bytes a sample (give or take the resampler's edge).
  const uint32_t pcm = backend->GetMemoryStats().current - tables;
  // 4410 stereo frames at two bytes a sample make 17640 bytes and 441 mono frames 882, about 18522
  // in all, within 64.
  EXPECT_NEAR(static_cast<double>(pcm), 4410 * 2 * 2 + 441 * 2, 64.0);
  const uint32_t peak = backend->GetMemoryStats().current;
  backend->ReleaseProject(project);
  // Releasing the project returns every byte, while max keeps the high mark reached after loading.
  EXPECT_EQ(backend->GetMemoryStats().current, 0u);
  EXPECT_EQ(backend->GetMemoryStats().max, peak);
}

TEST_F(BackendRig, UnreadableUndecodableOrOversizedSamplesLeaveTheirEventSilentAndAreReportedOnce) {
  backend->Release();
  pool = 4000;  // room for the tables and the 10 ms sample, not the loop
  ASSERT_TRUE(backend->Init(32, pool));
  // The events fail in different ways: a path the reader lacks, bytes that do not decode, a sample
  // too big for the 4000-byte pool, and an empty file name; JUNK2 shares junk.wav with JUNK.
  const EventProjectId project =
      Load("p", {Event("MISSING", "nope.wav"), Event("JUNK", "junk.wav"), Event("JUNK2", "junk.wav"),
                 Event("BIG", "loop.wav"), Event("NOFILE", ""), Event("OK", "one.wav")});
  const EventGroupId group = backend->GetGroupByIndex(project, 0);
  ::testing::internal::CaptureStdout();
  // LoadEventData returns false when any event in the group fails, while OK still loads.
  EXPECT_FALSE(backend->LoadEventData(group));
  EXPECT_FALSE(backend->LoadEventData(group));  // a second load tries nothing again
  const std::string said = ::testing::internal::GetCapturedStdout();
  for (const char* name : {"MISSING", "JUNK", "BIG", "NOFILE"}) {
    // The trailing space keeps "event JUNK " from matching a report about JUNK2.
    const std::string what = std::string("event ") + name + " ";
    const size_t first = said.find(what);
    EXPECT_NE(first, std::string::npos) << name;
    EXPECT_EQ(said.find(what, first + 1), std::string::npos) << name << " reported twice";
    EXPECT_EQ(backend->Start(backend->GetEvent(group, name)), 0u) << name;
  }
  // The shared undecodable file is read once across JUNK, JUNK2 and the second load.
  EXPECT_EQ(reads["junk.wav"], 1);
  EXPECT_NE(backend->Start(backend->GetEvent(group, "OK")), 0u);
  // max is the pool's high mark, so no point of the load went past the 4000 bytes.
  EXPECT_LE(backend->GetMemoryStats().max, pool);
}

// Each hostile sample costs one line of the game's own and nothing from
// FFmpeg: MPEG audio whose frames go from stereo to mono (the resampler made
// for the first frame read a plane the later ones lack), the same inside a
// WAV, and a WAV whose LIST chunk declares 1.6 GB in a 374-byte file (FFmpeg
// allocated all of it).
TEST_F(BackendRig, HostileSamplesAreEachRefusedInOneLineOfOurOwn) {
  struct Case {
    const char* file;
    const char* reason;
  } cases[] = {
      {"mpeg_audio_stereo_then_mono.mp3", "not a WAV file"},
      {"wav_holding_mpeg_audio_stereo_then_mono.wav", "not PCM"},
      {"riff_list_info_declares_1600mb.wav", "LIST chunk declares 1600000000 bytes"},
      {"ffconcat_lists_another_file.ffconcat", "not a WAV file"},
  };
  // Each kept file becomes an event named after itself, so the report and the lookup both use the
  // file name.
  std::vector<EventDesc> events;
  for (const Case& c : cases) {
    files[c.file] = KeptSample(c.file);
    ASSERT_FALSE(files[c.file].empty()) << c.file;
    events.push_back(Event(c.file, c.file));
  }
  const EventGroupId group = backend->GetGroupByIndex(Load("p", events), 0);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  // Both streams are captured around the load: nothing may reach stderr, and stdout must hold
  // exactly one line per file.
  EXPECT_FALSE(backend->LoadEventData(group));
  const std::string errors = ::testing::internal::GetCapturedStderr();
  const std::string said = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(errors, "");
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), static_cast<long>(std::size(cases))) << said;
  for (const Case& c : cases) {
    const size_t line = said.find(std::string("sound sample ") + c.file + " ");
    ASSERT_NE(line, std::string::npos) << c.file;
    // The reason must sit on that file's own line, between its "sound sample" prefix and the next
    // newline.
    EXPECT_NE(said.substr(line, said.find('\n', line) - line).find(c.reason), std::string::npos) << said;
    EXPECT_EQ(backend->Start(backend->GetEvent(group, c.file)), 0u) << c.file;
  }
}

TEST_F(BackendRig, ReleasingOneProjectStopsOnlyItsOwnInstances) {
  // Two projects each hold an event named LOOP over the same file; releasing a must leave b's
  // instance and handles untouched.
  const EventProjectId a = Load("a", {Event("LOOP", "loop.wav", true)});
  const EventProjectId b = Load("b", {Event("LOOP", "loop.wav", true)});
  const EventGroupId ga = backend->GetGroupByIndex(a, 0);
  const EventGroupId gb = backend->GetGroupByIndex(b, 0);
  backend->LoadEventData(ga);
  backend->LoadEventData(gb);
  const EventInstanceId ia = backend->Start(backend->GetEvent(ga, "LOOP"));
  const EventInstanceId ib = backend->Start(backend->GetEvent(gb, "LOOP"));
  backend->ReleaseProject(a);
  EXPECT_EQ(backend->GetState(ia), 0u);
  EXPECT_NE(backend->GetState(ib), 0u);
  EXPECT_EQ(backend->GetEvent(ga, "LOOP"), 0u);  // its handles are gone, not dangling
  EXPECT_EQ(backend->Start(backend->GetEvent(ga, "LOOP")), 0u);
  EXPECT_NE(backend->GetEvent(gb, "LOOP"), 0u);
  // UnloadAll then stops what is left and returns the pool to zero.
  backend->UnloadAll();
  EXPECT_EQ(backend->GetState(ib), 0u);
  EXPECT_EQ(backend->GetMemoryStats().current, 0u);
}

TEST_F(BackendRig, GroupsAndEventsAreFoundByIndexAndName) {
  EventProjectDesc project;
  project.name = "p";
  // A group is written as name, events, sub-groups; first holds X and a sub-group sub holding Y.
  project.groups.push_back({"first", {Event("X", "one.wav")}, {{"sub", {Event("Y", "one.wav")}, {}}}});
  project.groups.push_back({"second", {Event("Z", "one.wav")}, {}});
  const EventProjectId id = backend->LoadProject(project);
  const EventGroupId first = backend->GetGroupByIndex(id, 0);
  const EventGroupId sub = backend->GetGroup(first, "sub");
  ASSERT_NE(sub, 0u);
  EXPECT_EQ(backend->GetGroup(first, "none"), 0u);
  // Only two top-level groups exist, so index 2 finds nothing.
  EXPECT_EQ(backend->GetGroupByIndex(id, 2), 0u);
  EXPECT_NE(backend->GetEvent(first, "X"), 0u);
  EXPECT_EQ(backend->GetEvent(first, "Y"), 0u);  // only in the sub-group
  EXPECT_EQ(backend->GetEvent(first, "Z"), 0u);  // only in the second group
  // Loading the first group's data readies its sub-groups too.
  ASSERT_TRUE(backend->LoadEventData(first));
  EXPECT_NE(backend->Start(backend->GetEvent(sub, "Y")), 0u);
  // The second group's data was never loaded, so its event cannot start.
  EXPECT_EQ(backend->Start(backend->GetEvent(backend->GetGroupByIndex(id, 1), "Z")), 0u);
}

TEST_F(BackendRig, AProjectLargerThanThePoolIsRefused) {
  backend->Release();
  // A 64-byte pool cannot hold even the tables of a one-event project, so Load returns 0 and
  // prints that the pool is full.
  ASSERT_TRUE(backend->Init(32, 64));
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(Load("p", {Event("A", "one.wav")}), 0u);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("sound memory pool full"), std::string::npos);
}

TEST(SampleDecoder, DecodesToTheMixerRateKeepingMonoAndFoldingToStereo) {
  // Rows give a WAV and the channels and frame count expected at 44100 Hz, within 40 frames: 100
  // ms at 22050, 48000, 8000 or 192000 Hz all come out near 4410 frames, mono stays mono, and four
  // channels fold to two.
  struct Case {
    const char* what;
    std::vector<char> bytes;
    uint16_t channels;
    uint32_t frames;
  } cases[] = {
      {"mono 44100", Wav(Constant(441, 100), 44100, 1), 1, 441},
      {"stereo 22050", Wav(Constant(2 * 2205, 100), 22050, 2), 2, 4410},
      {"mono 48000", Wav(Constant(4800, 100), 48000, 1), 1, 4410},
      {"mono 8000", Wav(Constant(800, 100), 8000, 1), 1, 4410},
      {"stereo 192000", Wav(Constant(2 * 19200, 100), 192000, 2), 2, 4410},
      {"four channels", Wav(Constant(4 * 441, 100), 44100, 4), 2, 441},
  };
  for (const Case& c : cases) {
    PcmSample pcm;
    std::string error;
    ASSERT_TRUE(DecodeSample(c.bytes.data(), c.bytes.size(), 1 << 20, pcm, error)) << c.what << ": " << error;
    EXPECT_EQ(pcm.channels, c.channels) << c.what;
    EXPECT_NEAR(static_cast<double>(pcm.Frames()), c.frames, 40.0) << c.what;
  }
}

TEST(SampleDecoder, RefusesWhatIsNotSoundAndWhatDoesNotFit) {
  const std::vector<char> wav = Wav(Constant(44100, 100), 44100, 1);
  // Twenty bytes keep the start of the header and drop the rest of it along with all the data.
  std::vector<char> truncatedHeader(wav.begin(), wav.begin() + 20);
  // Each row must fail with a nonempty error and no samples; a one-second mono WAV holds 88200
  // bytes of samples, so a 1000-byte limit refuses it.
  struct Case {
    const char* what;
    std::vector<char> bytes;
    size_t maxBytes;
  } cases[] = {
      {"empty", {}, 1 << 20},
      {"text", std::vector<char>(300, 'a'), 1 << 20},
      {"cut header", truncatedHeader, 1 << 20},
      {"too big", wav, 1000},
      // The resampler's filter for this would take minutes to build.
      {"892 MHz", Wav(Constant(400, 100), 892513348, 1), 1 << 20},
      {"2 Hz", Wav(Constant(400, 100), 2, 1), 1 << 20},
  };
  for (const Case& c : cases) {
    PcmSample pcm;
    std::string error;
    EXPECT_FALSE(DecodeSample(c.bytes.data(), c.bytes.size(), c.maxBytes, pcm, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_TRUE(pcm.samples.empty()) << c.what;
  }
}

// The game's own samples (16-bit PCM WAV at the mixer's rate) are copied out
// of the file; a skin load spent most of its time in FFmpeg probing each one's
// format. Every other file still goes through FFmpeg.
TEST(SampleDecoder, TheGamesOwnFormatIsCopiedWithoutProbingAndAgreesWithFfmpeg) {
  std::vector<int16_t> ramp(2 * 300);
  // Distinct sample values, so any shift, drop or channel mix-up shows when decoded samples are
  // compared with ramp.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int16_t>(i * 97 - 20000);
  std::vector<char> withList = Wav(ramp, 44100, 2);
  // A chunk of another kind and odd length (padded) before the data, as editors write.
  const char list[] = {'j', 'u', 'n', 'k', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // Offset 36 is where the canonical header's fmt chunk ends, so the 12-byte chunk (id, length 3,
  // three bytes and a pad byte) lands right before the data chunk.
  withList.insert(withList.begin() + 36, list, list + sizeof list);
  std::vector<char> cut = Wav(ramp, 44100, 1);
  // 600 mono samples are 1200 data bytes; dropping 101 leaves 1099, of which 549 whole samples can
  // be read.
  cut.resize(cut.size() - 101);  // the data chunk says more than the file holds
  // direct is what DecodePcmWav must return; channels and samples are checked only on rows it
  // decodes, and those must equal the start of ramp and match the probed decode exactly.
  struct Case {
    const char* what;
    std::vector<char> bytes;
    PcmWavResult direct;
    uint16_t channels;
    size_t samples;
  } cases[] = {
      {"mono 44100", Wav(ramp, 44100, 1), PcmWavResult::kDecoded, 1, 600},
      {"stereo 44100", Wav(ramp, 44100, 2), PcmWavResult::kDecoded, 2, 600},
      {"stereo with another chunk first", withList, PcmWavResult::kDecoded, 2, 600},
      {"cut short", cut, PcmWavResult::kDecoded, 1, 549},
      {"mono 22050", Wav(ramp, 22050, 1), PcmWavResult::kNotPcm, 1, 1200},
      {"four channels", Wav(ramp, 44100, 4), PcmWavResult::kNotPcm, 2, 300},
      {"not a WAV", std::vector<char>(300, 'a'), PcmWavResult::kNotPcm, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PcmSample direct, probed;
    std::string error;
    ASSERT_EQ(DecodePcmWav(c.bytes.data(), c.bytes.size(), 1 << 20, direct, error), c.direct);
    if (c.direct != PcmWavResult::kDecoded) {
      EXPECT_TRUE(direct.samples.empty());
      continue;
    }
    EXPECT_EQ(direct.channels, c.channels);
    EXPECT_EQ(direct.samples.size(), c.samples);
    EXPECT_TRUE(std::equal(direct.samples.begin(), direct.samples.end(), ramp.begin()));
    ASSERT_TRUE(DecodeSampleProbed(c.bytes.data(), c.bytes.size(), 1 << 20, probed, error)) << error;
    EXPECT_EQ(probed.channels, direct.channels);
    EXPECT_EQ(probed.samples, direct.samples);
  }
}

// An ffconcat list names files for FFmpeg to open itself, past the game's
// file layer: it is refused, and the file it names is never opened.
TEST(SampleDecoder, AConcatListIsRefusedAndOpensNoOtherFile) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("lyrvan-concat-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::vector<char> named = Wav(Constant(4410, 100), 22050, 1);
  std::ofstream((folder / "sample.wav").string(), std::ios::binary)
      .write(named.data(), static_cast<long>(named.size()));
  // A non-blocking inotify watch on the named file records any open or read of it.
  const int watch = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, (folder / "sample.wav").c_str(), IN_OPEN | IN_ACCESS), 0);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder);  // where the list's relative name points
  const std::vector<char> list = KeptSample("ffconcat_lists_another_file.ffconcat");
  ASSERT_FALSE(list.empty());
  PcmSample pcm;
  std::string error;
  EXPECT_FALSE(DecodeSample(list.data(), list.size(), 1 << 20, pcm, error));
  // The working directory goes back right after the decode, before the checks.
  std::filesystem::current_path(before);
  EXPECT_NE(error.find("not a WAV file"), std::string::npos) << error;
  EXPECT_TRUE(pcm.samples.empty());
  char events[4096];
  // With nothing recorded, the non-blocking read returns -1 instead of event data.
  EXPECT_LE(read(watch, events, sizeof events), 0) << "the listed file was opened";
  close(watch);
  std::filesystem::remove_all(folder);
}

TEST(SampleDecoder, TheDirectPathRefusesAnEmptyOrOversizedSample) {
  PcmSample pcm;
  std::string error;
  // A WAV with no samples is refused by the direct path and by DecodeSample alike.
  const std::vector<char> empty = Wav({}, 44100, 1);
  EXPECT_EQ(DecodePcmWav(empty.data(), empty.size(), 1 << 20, pcm, error), PcmWavResult::kRefused);
  EXPECT_FALSE(DecodeSample(empty.data(), empty.size(), 1 << 20, pcm, error));
  const std::vector<char> second = Wav(Constant(44100, 7), 44100, 1);
  // One second of mono is 44100 samples of two bytes, 88200 bytes: a limit one byte short refuses
  // it as too big, and exactly 88200 decodes.
  EXPECT_EQ(DecodePcmWav(second.data(), second.size(), 88199, pcm, error), PcmWavResult::kRefused);
  EXPECT_NE(error.find("too big"), std::string::npos);
  EXPECT_TRUE(pcm.samples.empty());
  EXPECT_EQ(DecodePcmWav(second.data(), second.size(), 88200, pcm, error), PcmWavResult::kDecoded);
}

}  // namespace
