// The song list and its covers: start-up built the list by loading every
// listed song's cover (about 15 ms and 0.3 MB each: 14 s and 485 MB for a
// thousand songs). Now the list holds no pictures; the wheel asks for the
// covers its slots show or will show next, they are decoded off the main
// thread, and released once out of sight a while.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/content_database.h"
#include "frontend/flow/song_covers.h"
#include "frontend/flow/song_wheel.h"
#include "frontend/flow/song_wheel_list.h"

namespace {

using Frontend::CoverJobs;
using Frontend::SongBarrel;
using Frontend::SongCovers;
using Frontend::SongCoversWorld;
using Frontend::SongWheelList;

// Jobs that run when the test says.
class HeldJobs final : public CoverJobs {
 public:
  void Post(std::function<void()> job) override { jobs.push_back(std::move(job)); }
  void RunAll() {
    std::vector<std::function<void()>> now;
    now.swap(jobs);
    for (auto& job : now) job();
  }
  std::vector<std::function<void()>> jobs;
};

// Reads, decodes and textures by stand-ins; counts each and knows which
// textures are alive. A texture is an address into `slots`, one per item.
struct CoverFakes {
  SongCoversWorld World() {
    SongCoversWorld world;
    world.readFile = [this](const std::string& file, std::vector<uint8_t>* bytes) {
      reads.push_back(file);
      if (file.find("missing") != std::string::npos) return false;
      bytes->assign(file.begin(), file.end());  // the picture "is" its name
      return true;
    };
    world.decode = [](const std::vector<uint8_t>& bytes, const TextureImageLimits&, DecodedTextureImage* out) {
      out->rgba = bytes;
      return std::string(bytes.begin(), bytes.end()).find("damaged") == std::string::npos;
    };
    world.createTexture = [this](const DecodedTextureImage& image) {
      const std::string file(image.rgba.begin(), image.rgba.end());
      TextureHandle* texture = reinterpret_cast<TextureHandle*>(&slots[live.size() + frees]);
      live[texture] = file;
      return texture;
    };
    world.freeTexture = [this](TextureHandle* texture) {
      EXPECT_EQ(live.erase(texture), 1u) << "freed twice or never made";
      ++frees;
    };
    return world;
  }
  std::vector<std::string> reads;
  std::map<TextureHandle*, std::string> live;
  int frees = 0;
  char slots[4096] = {};
};

// n songs "0".."n-1" (below 900: none hidden by language), each with its cover "cN.png".
std::string Catalogue(int n) {
  std::string xml = "<Content><AV_table>";
  for (int i = 0; i < n; ++i)
    xml += "<AV id=\"v" + std::to_string(i) + "\" video_filename=\"v.vid\" thumb_filename=\"c" + std::to_string(i) +
           ".png\"/>";
  xml += "</AV_table><Song_table>";
  for (int i = 0; i < n; ++i)
    xml += "<Song id=\"" + std::to_string(i) + "\" name=\"s\" av_id=\"v" + std::to_string(i) + "\"/>";
  return xml + "</Song_table></Content>";
}

std::set<int> NearView(const SongBarrel& wheel) {
  std::vector<int> items;
  wheel.GetItemsNearView(3, &items);
  return std::set<int>(items.begin(), items.end());
}

std::set<int> ItemsWithCovers(const SongBarrel& wheel) {
  std::set<int> items;
  for (int i = 0; i < wheel.GetItemCount(); ++i)
    if (wheel.GetItems()[static_cast<size_t>(i)].texture) items.insert(i);
  return items;
}

// Frames of Update until nothing more arrives (two uploads a frame).
void Settle(SongWheelList& list, HeldJobs& jobs, float dt = 1.0f / 60.0f) {
  for (int frame = 0; frame < 20; ++frame) {
    list.UpdateCovers(dt);
    jobs.RunAll();
  }
}

// A song list over a catalogue, built onto a wheel as a screen's entry builds
// it, with its cover reads and decodes held in fakes.
struct ListRig {
  explicit ListRig(const std::string& catalogue) {
    EXPECT_TRUE(content.LoadFromText(catalogue));
    BuildOnEntry();
  }
  void BuildOnEntry() {
    list.Build(content, 8, &wheel);
    wheel.Reset();  // as a screen's entry does
  }
  ContentDatabase content;
  CoverFakes fakes;
  HeldJobs jobs;
  SongBarrel wheel;
  SongWheelList list{fakes.World(), &jobs};
};

TEST(SongWheelList, OnlyListedSongsAreListedAndBuildingLoadsNoCover) {
  constexpr const char* kCatalogue = R"(<Content>
    <AV_table>
      <AV id="a" video_filename="a.vid" thumb_filename="a.png"/>
      <AV id="h" video_filename="h.vid" thumb_filename="hidden.png"/>
      <AV id="m" video_filename="m.vid" thumb_filename="missing.png"/>
      <AV id="n" video_filename="n.vid"/>
    </AV_table>
    <Song_table>
      <Song id="1" name="one" av_id="a"/>
      <Song id="930" name="other language" av_id="h"/>
      <Song id="1001" name="academy" av_id="h"/>
      <Song id="2" name="two" av_id="m"/>
      <Song id="3" name="three" av_id="n"/>
    </Song_table></Content>)";
  ListRig rig(kCatalogue);
  auto& [content, fakes, jobs, wheel, list] = rig;
  list.Build(content, 8, &wheel);  // a second screen: already built
  ASSERT_EQ(wheel.GetItemCount(), 3);
  EXPECT_EQ(wheel.GetItems()[0].song->id, "1");
  EXPECT_TRUE(fakes.reads.empty()) << "no cover is read before the wheel shows it";

  Settle(list, jobs);
  // Three songs all in view: the one cover that exists arrives; a missing
  // file and a song without one keep the placeholder, each read at most once.
  EXPECT_EQ(fakes.reads, (std::vector<std::string>{"a.png", "missing.png"}));
  EXPECT_EQ(ItemsWithCovers(wheel), (std::set<int>{0}));

  list.Release();
  list.Release();  // every song-select screen releases
  EXPECT_EQ(fakes.frees, 1);
  EXPECT_TRUE(fakes.live.empty());
  EXPECT_EQ(wheel.GetItemCount(), 0);
  EXPECT_EQ(wheel.GetCurrentSong(), nullptr);

  list.Build(content, 8, &wheel);  // rebuilt after a device reset
  wheel.Reset();
  Settle(list, jobs);
  EXPECT_EQ(fakes.reads.size(), 4u);
  EXPECT_EQ(ItemsWithCovers(wheel), (std::set<int>{0}));
}

TEST(SongWheelList, TheWheelAsksOnlyForCoversNearItsViewAndReleasesThoseLongOutOfSight) {
  ListRig rig(Catalogue(800));
  auto& [content, fakes, jobs, wheel, list] = rig;
  ASSERT_EQ(wheel.GetItemCount(), 800);

  // The slots show the last three songs and the first three; three more
  // either way are about to show: twelve covers of 800.
  const std::set<int> first = NearView(wheel);
  std::set<int> expected;
  for (int i = -6; i < 6; ++i) expected.insert((i + 800) % 800);
  EXPECT_EQ(first, expected);
  list.UpdateCovers(0.0f);
  EXPECT_EQ(fakes.reads.size(), 12u);
  EXPECT_EQ(ItemsWithCovers(wheel), std::set<int>{}) << "decoded off the main thread, not yet arrived";
  jobs.RunAll();
  list.UpdateCovers(0.0f);
  EXPECT_EQ(ItemsWithCovers(wheel).size(), static_cast<size_t>(SongCovers::kUploadsPerFrame));
  Settle(list, jobs);
  EXPECT_EQ(ItemsWithCovers(wheel), first);
  EXPECT_EQ(fakes.reads.size(), 12u) << "each cover once while it stays near view";

  // Turn far down the list: the new view's covers come, the old ones stay a
  // while (turning back costs nothing), then go.
  for (int i = 0; i < 360; ++i) wheel.TurnForward(1.0f / 60.0f, SongBarrel::kKeySpeed);  // 30 songs on
  for (int i = 0; i < 120; ++i) wheel.Update(1.0f / 60.0f);
  const std::set<int> later = NearView(wheel);
  ASSERT_TRUE(std::none_of(later.begin(), later.end(), [&](int item) { return first.count(item) > 0; }));
  Settle(list, jobs);
  for (int item : later) EXPECT_EQ(ItemsWithCovers(wheel).count(item), 1u) << item;
  for (int item : first) EXPECT_EQ(ItemsWithCovers(wheel).count(item), 1u) << "released too soon: " << item;
  const size_t liveBefore = fakes.live.size();
  list.UpdateCovers(SongCovers::kReleaseSeconds);
  EXPECT_EQ(ItemsWithCovers(wheel), later);
  EXPECT_EQ(fakes.live.size(), later.size());
  EXPECT_EQ(fakes.frees, static_cast<int>(liveBefore - later.size()));
}

TEST(SongWheelList, ADecodeThatFinishesAfterTheListWentIsDropped) {
  ListRig rig(Catalogue(20));
  auto& [content, fakes, jobs, wheel, list] = rig;
  list.UpdateCovers(0.0f);
  ASSERT_FALSE(jobs.jobs.empty());
  list.Release();
  jobs.RunAll();  // the old list's pictures arrive late
  rig.BuildOnEntry();
  list.UpdateCovers(0.0f);  // takes the late pictures and must drop them
  EXPECT_TRUE(fakes.live.empty()) << "a picture of the old list became a texture";
  EXPECT_EQ(ItemsWithCovers(wheel), std::set<int>{});
  Settle(list, jobs);
  EXPECT_EQ(ItemsWithCovers(wheel), NearView(wheel));
  list.Release();
  EXPECT_TRUE(fakes.live.empty());
}

TEST(SongWheelList, ADamagedCoverKeepsThePlaceholderAndIsNotAskedForAgain) {
  std::string xml = Catalogue(3);
  xml.replace(xml.find("c1.png"), 6, "damaged.png");
  ListRig rig(xml);
  auto& [content, fakes, jobs, wheel, list] = rig;
  Settle(list, jobs);
  Settle(list, jobs, SongCovers::kReleaseSeconds);
  EXPECT_EQ(ItemsWithCovers(wheel), (std::set<int>{0, 2}));
  EXPECT_EQ(fakes.reads.size(), 3u);
}

}  // namespace
