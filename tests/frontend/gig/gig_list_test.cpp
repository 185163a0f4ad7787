// The gig list as the gig song selects fill it, and the gig lists and running
// means the gig chain carries from song to song.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content_database.h"
#include "frontend/flow/gig_list.h"
#include "frontend/gig_score_tracker.h"

namespace Frontend {
namespace {

// A small catalogue: songs with every part and a video, and songs each missing
// one thing a gig needs.
struct Catalogue {
  AV video{"av1", "videos/one.vid", "thumbs/one.png"};
  // An AV whose video and thumbnail names are empty: the add cases below expect a song carrying it
  // to be refused just like a song with no AV at all.
  AV silent{"av2", "", ""};
  SongData solo{"sd0", "Solo", "tracks/solo.trk"};
  SongData part1{"sd1", "Part 1", "tracks/p1.trk"};
  SongData part2{"sd2", "Part 2", "tracks/p2.trk"};
  // full and other share the same parts and video and differ only in id, so a list of them shows
  // its order through the ids alone.
  Song full = Make("101", &video, {&solo, &part1, &part2});
  Song other = Make("102", &video, {&solo, &part1, &part2});
  // Part slot 0 holds the solo part, and slots 1 and 2 hold the duet parts; noSolo and noPart2
  // each leave exactly one of those slots null.
  Song noSolo = Make("103", &video, {nullptr, &part1, &part2});
  Song noPart2 = Make("104", &video, {&solo, &part1, nullptr});
  Song noAv = Make("105", nullptr, {&solo, &part1, &part2});
  Song emptyVideo = Make("106", &silent, {&solo, &part1, &part2});

  // Copies the first kSongPartCount pointers from parts, and every call here passes three, so the
  // catalogue relies on kSongPartCount being at most three.
  static Song Make(const char* id, const AV* av, std::vector<const SongData*> parts) {
    Song s;
    s.id = id;
    s.av = av;
    for (int i = 0; i < kSongPartCount; ++i) s.parts[i] = parts[i];
    return s;
  }
};

// Collects the song id of each stored set-up from index 0 up to GetCount() - 1, in list order, so
// the cases can compare whole lists at once.
std::vector<std::string> Ids(const GigSongList& list) {
  std::vector<std::string> ids;
  for (int i = 0; i < list.GetCount(); ++i) ids.push_back(list.GetSong(i)->songId);
  return ids;
}

// One singer gives a solo set-up whose only track is the solo part and whose second track is
// empty; two singers give a duet whose tracks are parts 1 and 2, and neither is autoplayed.
TEST(GigSongList, AddBuildsTheSetUpForTheSingers) {
  const Catalogue c;
  struct Case {
    int singers;
    GameMode gameMode;
    std::string track0, track1;
  };
  for (const Case& k :
       {Case{1, GameMode::kSolo, "tracks/solo.trk", ""}, Case{2, GameMode::kDuet, "tracks/p1.trk", "tracks/p2.trk"}}) {
    SCOPED_TRACE(k.singers);
    GigSongList list;
    list.SetSingers(k.singers);
    ASSERT_TRUE(list.AddSong(&c.full));
    const GameSetup* s = list.GetSong(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->playerCount, k.singers);
    EXPECT_EQ(s->gameMode, k.gameMode);
    EXPECT_EQ(s->autoplay, 0);
    EXPECT_EQ(s->songId, "101");
    EXPECT_EQ(s->videoFile, "videos/one.vid");
    EXPECT_EQ(s->trackFile[0], k.track0);
    EXPECT_EQ(s->trackFile[1], k.track1);
  }
}

// Table-driven: each step runs one operation, then checks whether the list accepted it and what
// the list holds afterwards.
TEST(GigSongList, AddAndRemoveCases) {
  const Catalogue c;
  enum Op { kAdd, kRemoveLast, kRemoveAt };
  struct Step {
    Op op;
    const Song* song;  // for kAdd
    int index;         // for kRemoveAt
    bool accepted;
    std::vector<std::string> after;
  };
  struct Case {
    const char* name;
    int singers;
    std::vector<Step> steps;
  };
  // The list holds at most five songs; once RemoveLast frees a place, a sixth add fits again. A
  // refused add or remove leaves the list unchanged.
  const std::vector<Case> cases = {
      {"full list refuses a sixth song",
       1,
       {{kAdd, &c.full, 0, true, {"101"}},
        {kAdd, &c.other, 0, true, {"101", "102"}},
        {kAdd, &c.full, 0, true, {"101", "102", "101"}},
        {kAdd, &c.other, 0, true, {"101", "102", "101", "102"}},
        {kAdd, &c.full, 0, true, {"101", "102", "101", "102", "101"}},
        {kAdd, &c.other, 0, false, {"101", "102", "101", "102", "101"}},
        {kRemoveLast, nullptr, 0, true, {"101", "102", "101", "102"}},
        {kAdd, &c.other, 0, true, {"101", "102", "101", "102", "102"}}}},
      {"the same song twice is two gig songs; removing one keeps the other",
       1,
       {{kAdd, &c.full, 0, true, {"101"}},
        {kAdd, &c.full, 0, true, {"101", "101"}},
        {kRemoveLast, nullptr, 0, true, {"101"}}}},
      {"one singer needs the solo part", 1, {{kAdd, &c.noSolo, 0, false, {}}, {kAdd, &c.noPart2, 0, true, {"104"}}}},
      {"two singers need parts 1 and 2", 2, {{kAdd, &c.noPart2, 0, false, {}}, {kAdd, &c.noSolo, 0, true, {"103"}}}},
      {"a song without a video is refused",
       1,
       {{kAdd, &c.noAv, 0, false, {}}, {kAdd, &c.emptyVideo, 0, false, {}}, {kAdd, nullptr, 0, false, {}}}},
      {"removal at an index moves the later songs down",
       1,
       {{kAdd, &c.full, 0, true, {"101"}},
        {kAdd, &c.other, 0, true, {"101", "102"}},
        {kAdd, &c.noPart2, 0, true, {"101", "102", "104"}},
        {kRemoveAt, nullptr, 0, true, {"102", "104"}},
        {kRemoveAt, nullptr, 2, false, {"102", "104"}},
        {kRemoveAt, nullptr, -1, false, {"102", "104"}},
        {kRemoveAt, nullptr, 1, true, {"102"}}}},
      {"removing from an empty list does nothing",
       2,
       {{kRemoveLast, nullptr, 0, false, {}}, {kRemoveAt, nullptr, 0, false, {}}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GigSongList list;
    list.SetSingers(k.singers);
    for (size_t i = 0; i < k.steps.size(); ++i) {
      SCOPED_TRACE(i);
      const Step& s = k.steps[i];
      bool accepted = false;
      if (s.op == kAdd) accepted = list.AddSong(s.song);
      if (s.op == kRemoveLast) accepted = list.RemoveLast();
      if (s.op == kRemoveAt) accepted = list.RemoveAt(s.index);
      EXPECT_EQ(accepted, s.accepted);
      EXPECT_EQ(Ids(list), s.after);
      // Reading at the count, one past the last song, must give null after every step, including
      // on an empty list.
      EXPECT_EQ(list.GetSong(list.GetCount()), nullptr);
    }
  }
}

// GetSong hands out a writable set-up, so a player's choices can overwrite what AddSong stored.
// Clear drops the songs but keeps the singer count.
TEST(GigSongList, ClearEmptiesAndAStoredSetUpCanBeOverwritten) {
  const Catalogue c;
  GigSongList list;
  list.SetSingers(2);
  ASSERT_TRUE(list.AddSong(&c.full));
  list.GetSong(0)->difficulty[1] = Difficulty::kHard;
  list.GetSong(0)->trackFile[1] = "tracks/own.trk";
  EXPECT_EQ(list.GetSong(0)->difficulty[1], Difficulty::kHard);
  EXPECT_EQ(list.GetSong(0)->trackFile[1], "tracks/own.trk");
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetSong(0), nullptr);
  EXPECT_EQ(list.GetSingers(), 2);
}

// The tracker after song index leads to the next song's set-up while another song remains, and to
// the breakdown otherwise. For example, index 1 of 3 goes to set-up 2, and index 2 of 3 goes to
// the breakdown.
TEST(GigChain, TrackerLinks) {
  struct Case {
    int index, count;
    const char* next;
  };
  for (const Case& k :
       {Case{0, 1, "GigModeScoreBreakdown"}, Case{0, 3, "GigModeSetupGame1"}, Case{1, 3, "GigModeSetupGame2"},
        Case{2, 3, "GigModeScoreBreakdown"}, Case{3, 5, "GigModeSetupGame4"}, Case{4, 5, "GigModeScoreBreakdown"},
        // a shorter second gig: the old later links are never followed
        Case{3, 2, "GigModeScoreBreakdown"}, Case{-1, 3, "GigModeScoreBreakdown"}}) {
    EXPECT_EQ(GigTrackerNext(k.index, k.count), k.next) << k.index << " of " << k.count;
  }
  EXPECT_EQ(GigScreenName(kGigPlayScreen, 4), "GigModePlayGame4");
  EXPECT_EQ(GigScreenName(kGigTrackerScreen, 0), "GigModeScoreTracker0");
  // Set-up screen 0 is the chain's entry screen, kGigFirstScreen.
  EXPECT_EQ(GigScreenName(kGigSetupScreen, 0), kGigFirstScreen);
}

// Three gig songs: after each, every player's list holds each song's own total
// and the current results carry that player's mean so far.
TEST(GigScoreTracker, ListsAndMeansAfterEachOfThreeSongs) {
  // One song of a gig: what each player sang, each player's whole list after that song, and the
  // expected running mean.
  struct Song3 {
    float sung[2];       // what each player scored in this song
    float listed[2][3];  // the lists after it (unused tail stays 0)
    float mean[2];       // the current totals after it
  };
  struct Case {
    const char* name;
    std::vector<Song3> songs;
  };
  // One player's means: 300000, then (300000 + 600000) / 2 = 450000, then 1800000 / 3 = 600000.
  // Player 2 still gets a zero entry on every song.
  const std::vector<Case> cases = {
      {"one player (player 2's list grows with zeros)",
       {{{300000, 0}, {{300000}, {0}}, {300000, 0}},
        {{600000, 0}, {{300000, 600000}, {0, 0}}, {450000, 0}},
        {{900000, 0}, {{300000, 600000, 900000}, {0, 0, 0}}, {600000, 0}}}},
      {"two players",
       {{{100000, 500000}, {{100000}, {500000}}, {100000, 500000}},
        {{200000, 0}, {{100000, 200000}, {500000, 0}}, {150000, 250000}},
        {{600000, 100000}, {{100000, 200000, 600000}, {500000, 0, 100000}}, {300000, 200000}}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GigScoreTracker tracker;
    for (size_t n = 0; n < k.songs.size(); ++n) {
      SCOPED_TRACE(n);
      GameResults results;
      for (int p = 0; p < 2; ++p) {
        results.player[p].SetTotal(k.songs[n].sung[p]);
        // Song n is tagged with id "200" + n, so list entry i must carry id 200 + i.
        results.player[p].SetSongId(std::to_string(200 + n));
      }
      TrackGigSong(tracker, results);
      for (int p = 0; p < 2; ++p) {
        ASSERT_EQ(tracker.GetCount(p), int(n + 1));
        for (size_t i = 0; i <= n; ++i) {
          EXPECT_FLOAT_EQ(tracker.GetRecord(p, int(i)).GetTotal(), k.songs[n].listed[p][i]);
          EXPECT_EQ(tracker.GetRecord(p, int(i)).GetSongId(), std::to_string(200 + i));
        }
        EXPECT_FLOAT_EQ(results.player[p].GetTotal(), k.songs[n].mean[p]);
        EXPECT_FLOAT_EQ(tracker.GetAverage(p), k.songs[n].mean[p]);
      }
    }
  }
}

// An empty tracker reports a mean of 0 rather than dividing by a zero count.
TEST(GigScoreTracker, EmptyListsAndOutOfRangeReads) {
  GigScoreTracker tracker;
  for (int p : {0, 1}) {
    EXPECT_EQ(tracker.GetAverage(p), 0.0f);
    EXPECT_EQ(tracker.GetCount(p), 0);
  }
  ScoreRecord r;
  r.SetTotal(1234.5f);
  tracker.Append(0, r);
  // Player indices 2 and -1 are outside the two lists, so these appends are dropped.
  tracker.Append(2, r);
  tracker.Append(-1, r);
  EXPECT_EQ(tracker.GetCount(0), 1);
  EXPECT_EQ(tracker.GetCount(1), 0);
  // Out-of-range reads, whether the index is past a list's end, on an empty list, or for player 3,
  // return a default record with a total of 0.
  EXPECT_EQ(tracker.GetRecord(0, 1).GetTotal(), 0.0f);
  EXPECT_EQ(tracker.GetRecord(1, 0).GetTotal(), 0.0f);
  EXPECT_EQ(tracker.GetRecord(3, 0).GetTotal(), 0.0f);
  // A copy: changing it leaves the list alone.
  ScoreRecord copy = tracker.GetRecord(0, 0);
  copy.SetTotal(1.0f);
  EXPECT_FLOAT_EQ(tracker.GetRecord(0, 0).GetTotal(), 1234.5f);
  // A new gig starts from empty lists.
  tracker.Clear();
  EXPECT_EQ(tracker.GetCount(0), 0);
  EXPECT_EQ(tracker.GetAverage(0), 0.0f);
}

}  // namespace
}  // namespace Frontend
