/*
 * Drives the song-select menu on its own, with no screen or scene behind it. A `Catalogue`
 * supplies the songs, and `Presses` feeds the menu a run of presses with each roll animation ended
 * at once. Each test then reads the menu's view, the singer's position and the part and difficulty
 * choices, along with the last response's action, sounds and commands. The tables cover walks
 * through every mode, refusals of songs that cannot start, and the gig list's add, remove and
 * start.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content_database.h"
#include "frontend/flow/song_select_menu.h"
#include "frontend/sound_events.h"

namespace {

using namespace Frontend;
using P = MenuPress;
using V = SongSelectView;
using S = SongSelectKind;

// The songs hold the addresses of `data` and `av`, so a `Catalogue` must stay where it was built:
// a copy's songs would still point into the original. `full` has a video and all three parts,
// while `soloOnly` has only part 0, so a duet needing parts 1 and 2 cannot start it.
struct Catalogue {
  Catalogue() {
    for (int i = 0; i < 3; ++i) data[i].filename = "part" + std::to_string(i) + ".xml";
    av.video_filename = "song.vid";
    full.id = "3";
    full.av = &av;
    for (int i = 0; i < 3; ++i) full.parts[i] = &data[i];
    soloOnly.id = "4";
    soloOnly.parts[0] = &data[0];
  }
  SongData data[3];
  AV av;
  Song full;
  Song soloOnly;
};

// Presses in order, finishing the roll-out and roll-in animations at once.
MenuResponse Presses(SongSelectMenu& menu, const std::vector<P>& presses, const Song* front) {
  // Only the final press's response is returned; with no presses it is a default `MenuResponse`.
  MenuResponse last;
  for (P press : presses) {
    last = menu.Press(press, front);
    // Both animations are ended after every press, whichever one began. Without this the menu
    // would stay rolling and drop the next press, as the roll-out test below shows.
    menu.RollOutFinished();
    menu.RollInFinished();
  }
  return last;
}

TEST(SongSelectMenuWalk, PressesLeadToTheViewChoicesAndAction) {
  Catalogue c;
  // `singer` is the position's singer index; `part0`/`part1` and `difficulty0`/`difficulty1` are
  // each singer's choices. In the wrap case, Accept, Accept, Up opens the part column on part 0,
  // and Up moves it to part 2 of the three.
  struct Case {
    const char* what;
    SongSelectKind mode;
    int mics;
    std::vector<P> presses;
    V view;
    int singer;
    int part0, part1, difficulty0, difficulty1;
    MenuAction action;
    // A case a row: what it is, its presses, then where the menu ends.
    // clang-format off
  } cases[] = {
      {"solo: part 1, easy, start", S::kSolo, 1,
       {P::kAccept, P::kAccept, P::kDown, P::kAccept, P::kUp, P::kAccept, P::kAccept},
       V::kStartButton, 0, 1, 0, 0, 1, MenuAction::kStart},
      {"solo: up from the first part wraps to the last", S::kSolo, 1, {P::kAccept, P::kAccept, P::kUp},
       V::kPartColumn, 0, 2, 0, 1, 1, MenuAction::kNone},
      {"duet: the first singer takes part 2, the second moves to part 1", S::kDuet, 2,
       {P::kAccept, P::kAccept, P::kDown, P::kAccept, P::kAccept, P::kAccept, P::kDown, P::kAccept, P::kAccept},
       V::kStartButton, 1, 2, 1, 1, 2, MenuAction::kStart},
      {"duet on one microphone: difficulty shared, part column skipped", S::kDuet, 1,
       {P::kAccept, P::kAccept, P::kDown, P::kAccept, P::kAccept},
       V::kStartButton, 0, 0, 0, 2, 2, MenuAction::kStart},
      {"versus: both singers choose a difficulty", S::kVersus, 2,
       {P::kAccept, P::kAccept, P::kUp, P::kAccept, P::kDown, P::kAccept},
       V::kStartButton, 1, 0, 0, 0, 2, MenuAction::kNone},
      {"back out of every view to browse", S::kSolo, 1,
       {P::kAccept, P::kAccept, P::kAccept, P::kAccept, P::kBack, P::kBack, P::kBack, P::kBack},
       V::kBrowse, 0, 0, 0, 1, 1, MenuAction::kNone},
      {"back in browse leaves", S::kSolo, 1, {P::kBack}, V::kBrowse, 0, 0, 0, 1, 1, MenuAction::kLeave},
      {"left from song focus is the part column", S::kTeamVersus, 2, {P::kAccept, P::kLeft}, V::kPartColumn, 0, 0, 0, 1, 1,
       MenuAction::kNone},
  };
  // clang-format on
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    // A fresh menu for each case, so no choice carries over between rows.
    SongSelectMenu menu(t.mode);
    menu.Enter(t.mics);
    // `full` offers every part, so only the presses decide where the walk ends.
    const MenuResponse last = Presses(menu, t.presses, &c.full);
    EXPECT_EQ(menu.GetView(), t.view);
    EXPECT_EQ(menu.GetPosition().singer, t.singer);
    EXPECT_EQ(menu.GetChoices().part[0], t.part0);
    EXPECT_EQ(menu.GetChoices().part[1], t.part1);
    EXPECT_EQ(static_cast<int>(menu.GetChoices().difficulty[0]), t.difficulty0);
    EXPECT_EQ(static_cast<int>(menu.GetChoices().difficulty[1]), t.difficulty1);
    EXPECT_EQ(last.action, t.action);
  }
}

// With no call to `RollOutFinished` here, the menu stays in `kRollingOut`, and the Back pressed
// during it makes no sound and changes no view.
TEST(SongSelectMenuWalk, RollingOutPlaysItsCommandAndSoundAndTakesNoInput) {
  Catalogue c;
  SongSelectMenu menu(S::kSolo);
  menu.Enter(1);
  const MenuResponse out = menu.Press(P::kAccept, &c.full);
  EXPECT_EQ(out.sounds, (std::vector<int>{SoundEvent::MenuSelect, SoundEvent::CarDrawerExpanding}));
  EXPECT_EQ(out.commands, (std::vector<std::string>{"OnSoloMenuRollout"}));
  EXPECT_TRUE(menu.IsStickDpad());
  EXPECT_EQ(menu.GetView(), V::kRollingOut);
  const MenuResponse ignored = menu.Press(P::kBack, &c.full);
  EXPECT_TRUE(ignored.sounds.empty());
  EXPECT_EQ(menu.GetView(), V::kRollingOut);
}

// With no front song, Accept leaves the menu in browse and silent.
TEST(SongSelectMenuRefusals, NoSongOrAMissingPartStartsNothing) {
  Catalogue c;
  SongSelectMenu empty(S::kSolo);
  empty.Enter(1);
  const MenuResponse response = empty.Press(P::kAccept, nullptr);
  EXPECT_EQ(empty.GetView(), V::kBrowse);
  EXPECT_TRUE(response.sounds.empty());

  // Two microphones make this a two-singer duet, which needs the parts `soloOnly` lacks. The walk
  // still reaches the start button, but its Accept gives no action.
  SongSelectMenu duet(S::kDuet);
  duet.Enter(2);
  const MenuResponse last =
      Presses(duet, {P::kAccept, P::kAccept, P::kAccept, P::kAccept, P::kAccept, P::kAccept}, &c.soloOnly);
  EXPECT_EQ(duet.GetView(), V::kStartButton);
  EXPECT_EQ(last.action, MenuAction::kNone);
}

TEST(SongSelectMenuGig, FiveSongsAtMostAndBackRemovesTheLast) {
  Catalogue c;
  SongSelectMenu menu(S::kGigSingle);
  EXPECT_EQ(menu.Enter(1).commands, (std::vector<std::string>{"OnEnter_Gig"}));
  // Each added song takes five Accepts and ends back in browse. The command names its button by
  // the song's 1-based count.
  for (int i = 1; i <= kMaxGigSongs; ++i) {
    const MenuResponse added = Presses(menu, {P::kAccept, P::kAccept, P::kAccept, P::kAccept, P::kAccept}, &c.full);
    ASSERT_EQ(menu.GetGigList().GetCount(), i);
    EXPECT_EQ(added.commands[0], "ShowGigButton" + std::to_string(i));
    EXPECT_EQ(menu.GetView(), V::kBrowse);
  }
  EXPECT_EQ(menu.GetInfoBar(), (std::vector<int>{349, 296, 348}));
  // A sixth: Accept goes to the gig start instead.
  Presses(menu, {P::kAccept}, &c.full);
  EXPECT_EQ(menu.GetView(), V::kGigStart);
  EXPECT_EQ(Presses(menu, {P::kAccept}, &c.full).action, MenuAction::kStartGig);
  Presses(menu, {P::kBack}, &c.full);
  EXPECT_EQ(menu.GetView(), V::kBrowse);
  // Back in browse removes the newest song and stays on the screen; the hidden button is numbered
  // 5 for the fifth song.
  const MenuResponse removed = Presses(menu, {P::kBack}, &c.full);
  EXPECT_EQ(removed.commands, (std::vector<std::string>{"HideGigButton5"}));
  EXPECT_EQ(removed.action, MenuAction::kNone);  // stays on the screen
  EXPECT_EQ(menu.GetGigList().GetCount(), 4);
  // Index 3 is the fourth song, which took part 0 and the id of `full`.
  EXPECT_EQ(menu.GetGigList().GetSong(3)->trackFile[0], "part0.xml");
  EXPECT_EQ(menu.GetGigList().GetSong(3)->songId, "3");
  for (int i = 0; i < 4; ++i) Presses(menu, {P::kBack}, &c.full);
  EXPECT_EQ(menu.GetGigList().GetCount(), 0);
  // Once the list is empty, Back in browse leaves.
  EXPECT_EQ(Presses(menu, {P::kBack}, &c.full).action, MenuAction::kLeave);
}

}  // namespace
