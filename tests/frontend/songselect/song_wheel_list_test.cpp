/*
 * Checks that SongWheelList fills a SongBarrel from a ContentDatabase catalogue. It loads each
 * listed song's thumbnail through the load callback and hands textures back through the free
 * callback on Release. Thumbnails records every load request and counts frees. This lets the test
 * see which files were asked for, that a second Build loads nothing, and that a second Release
 * frees nothing more.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "content/content_database.h"
#include "frontend/flow/song_wheel.h"
#include "frontend/flow/song_wheel_list.h"

namespace {

using Frontend::SongBarrel;
using Frontend::SongWheelList;

// Textures are stand-in addresses into this table; counts loads and frees.
struct Thumbnails {
  // A request for "missing.png" is recorded and then fails with nullptr, so it counts in loads but
  // not in live. Other files get a pointer into slots picked by loads.size() % 64, so each of up
  // to 64 loads gets its own non-null address.
  TextureHandle* Load(const std::string& file) {
    loads.push_back(file);
    if (file == "missing.png") return nullptr;
    ++live[file];
    return reinterpret_cast<TextureHandle*>(&slots[loads.size() % 64]);
  }
  std::vector<std::string> loads;
  std::map<std::string, int> live;
  int frees = 0;
  char slots[64] = {};
};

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

TEST(SongWheelList, OnlyListedSongsLoadThumbnailsOnceAndReleaseFreesThem) {
  ContentDatabase content;
  ASSERT_TRUE(content.LoadFromText(kCatalogue));
  Thumbnails thumbnails;
  SongBarrel wheel;
  SongWheelList list([&](const std::string& file) { return thumbnails.Load(file); },
                     [&](TextureHandle*) { ++thumbnails.frees; });
  list.Build(content, 8, &wheel);
  list.Build(content, 8, &wheel);  // a second screen: already built
  // Only two requests: the wheel lists three songs (1, 2 and 3), the songs using hidden.png are
  // not among them, and song 3's AV has no thumb_filename.
  EXPECT_EQ(thumbnails.loads, (std::vector<std::string>{"a.png", "missing.png"}));
  ASSERT_EQ(wheel.GetItemCount(), 3);
  EXPECT_EQ(wheel.GetItems()[0].song->id, "1");
  EXPECT_NE(wheel.GetItems()[0].texture, nullptr);
  EXPECT_EQ(wheel.GetItems()[1].texture, nullptr);  // failed to load
  EXPECT_EQ(wheel.GetItems()[2].texture, nullptr);  // no thumbnail file

  list.Release();
  list.Release();  // every song-select screen releases
  // One free across two Releases: only a.png yielded a texture, and the second Release finds
  // nothing left.
  EXPECT_EQ(thumbnails.frees, 1);
  EXPECT_EQ(wheel.GetItemCount(), 0);
  EXPECT_EQ(wheel.GetCurrentSong(), nullptr);

  list.Build(content, 8, &wheel);  // rebuilt after a device reset
  // The rebuild asks for the same two thumbnails again: 2 + 2 = 4 loads.
  EXPECT_EQ(thumbnails.loads.size(), 4u);
  EXPECT_EQ(wheel.GetItemCount(), 3);
}

}  // namespace
