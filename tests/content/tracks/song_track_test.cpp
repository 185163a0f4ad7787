/*
 * Checks the note-track loader, the pitch ranges, the note-bar geometry and the per-page display
 * built from them. TrackOf and PageOf build XML text, and LoadSongTrackFromText parses it into a
 * SongTrack of SongPage objects; each page holds its notes and a parallel list of syllables.
 * Refused notes are reported on stdout, so the tests capture it and count the lines. Loading
 * leaves the track's range at 80 and 0. UpdatePitchRange sets that range, and the display test
 * calls it before BuildTrackDisplay places each note bar in a NoteLane.
 */
#include "content/song_track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Wraps page markup in the XML declaration and the Track and Pages elements; the loader does not
// check the page element's own name, as the Line and P cases show.
std::string TrackOf(const std::string& pages) {
  return "<?xml version=\"1.0\"?><Track><Pages>" + pages + "</Pages></Track>";
}

// Expected fields of one loaded note, compared with SongPage::notes and the syllable at the same
// index.
struct LoadedNote {
  int midi;
  float start;
  float end;
  const char* syllable;
};

// Each case loads one page. Midi note 36 is a marker: its end is taken from its start (10.0), its
// start becomes 0.017 earlier (9.983) and its text is dropped. Its own end is not checked, so
// start 7 with end 1 is kept. The microphone attribute maps player1 to 1, player2 to 2 and both to
// 3; anything else, in another case or absent, gives 0.
TEST(SongTrackLoad, PagesAndNotes) {
  struct Case {
    const char* what;
    std::string page;  // one page element
    int microphone;
    bool spoken;
    std::vector<LoadedNote> notes;
    // True when exactly one stdout line about refused notes is expected.
    bool messages;  // something was refused
  } cases[] = {
      {"marker ends at its start",
       R"(<Page id="1"><Notes><N midi_note="36" start="10.0" end="12.0">x</N></Notes></Page>)",
       0,
       false,
       {{36, 9.983f, 10.0f, ""}},
       false},
      {"sung note keeps its text",
       R"(<Page microphone="player1"><Notes><Note midi_note="60" start="1.5" end="2.25">la</Note></Notes></Page>)",
       1,
       false,
       {{60, 1.5f, 2.25f, "la"}},
       false},
      {"page and note names are free, text missing is empty",
       R"(<Line microphone="player2" spoken="3"><Notes><Q midi_note="62" start="1" end="2"/></Notes></Line>)",
       2,
       true,
       {{62, 1.0f, 2.0f, ""}},
       false},
      {"microphone both", R"(<P microphone="both"><Notes/></P>)", 3, false, {}, false},
      {"microphone is case-sensitive", R"(<P microphone="Player1"><Notes/></P>)", 0, false, {}, false},
      {"microphone missing", R"(<P><Notes/></P>)", 0, false, {}, false},
      {"page without Notes", R"(<P id="3"/>)", 0, false, {}, false},
      {"low byte of 316 is 60",
       R"(<P><Notes><N midi_note="316" start="1" end="2">a</N></Notes></P>)",
       0,
       false,
       {{60, 1, 2, "a"}},
       false},
      {"outside the note table: refused, neighbours kept (300 is 44)",
       R"(<P><Notes><N midi_note="60" start="1" end="2">a</N><N midi_note="300" start="2" end="3">b</N>)"
       R"(<N midi_note="127" start="3" end="4">c</N><N midi_note="20" start="3" end="4">d</N><N midi_note="0">f</N>)"
       R"(<N midi_note="64" start="4" end="5">e</N></Notes></P>)",
       0,
       false,
       {{60, 1, 2, "a"}, {44, 2, 3, "b"}, {64, 4, 5, "e"}},
       true},
      {"non-finite times refused",
       R"(<P><Notes><N midi_note="60" start="nan" end="2">a</N><N midi_note="60" start="1" end="inf">b</N>)"
       R"(<N midi_note="36" start="-inf">c</N><N midi_note="60" start="1" end="1e300">d</N>)"
       R"(<N midi_note="61" start="5" end="6">e</N></Notes></P>)",
       0,
       false,
       {{61, 5, 6, "e"}},
       true},
      {"a note ending before it starts refused, one of no length kept",
       R"(<P><Notes><N midi_note="60" start="3" end="1">a</N><N midi_note="62" start="2" end="2">b</N>)"
       R"(<N midi_note="36" start="7" end="1">m</N></Notes></P>)",
       0,
       false,
       {{62, 2, 2, "b"}, {36, 6.983f, 7.0f, ""}},
       true},
      {"table edges accepted",
       R"(<P><Notes><N midi_note="21" start="1" end="2">lo</N><N midi_note="126" start="2" end="3">hi</N></Notes></P>)",
       0,
       false,
       {{21, 1, 2, "lo"}, {126, 2, 3, "hi"}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SongTrack track;
    // Refusals go to stdout, so capture starts before loading and every message is counted.
    testing::internal::CaptureStdout();
    ASSERT_TRUE(LoadSongTrackFromText(TrackOf(c.page), "t.xml", track));
    const std::string out = testing::internal::GetCapturedStdout();
    // One line for the track however many of its notes are refused.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), c.messages ? 1 : 0) << out;
    // A refused note leaves its page in place, so one page element still gives one page.
    ASSERT_EQ(track.pages.size(), 1u);
    const SongPage& page = track.pages[0];
    EXPECT_EQ(page.microphone, c.microphone);
    EXPECT_EQ(page.spoken, c.spoken);
    ASSERT_EQ(page.notes.size(), c.notes.size());
    // syllables runs parallel to notes, one entry per kept note, empty for a marker or for a note
    // without text.
    ASSERT_EQ(page.syllables.size(), c.notes.size());
    for (size_t i = 0; i < c.notes.size(); ++i) {
      // The loader keeps the low byte of midi_note (316 gives 60, 300 gives 44) and refuses
      // results outside 21 to 126, such as 127, 20 and 0.
      EXPECT_EQ(page.notes[i].midi_note, c.notes[i].midi);
      // Times of nan, inf, -inf and 1e300, which overflows a float, are refused; an end equal to
      // its start is kept.
      EXPECT_NEAR(page.notes[i].start, c.notes[i].start, 1e-5);
      EXPECT_NEAR(page.notes[i].end, c.notes[i].end, 1e-5);
      EXPECT_EQ(page.syllables[i], c.notes[i].syllable);
      // Every kept note comes back with both flags set.
      EXPECT_TRUE(page.notes[i].flag0 && page.notes[i].flag1);
    }
  }
}

// A track of thousands of refused notes printed a line for each; now one line
// names the track, the count and the first note's fault.
TEST(SongTrackLoad, ManyRefusedNotesAreSaidInOneLine) {
  // All 3000 notes end before they start, so all are refused, yet only one summary line is
  // printed.
  std::string page = "<P id=\"4\"><Notes>";
  for (int i = 0; i < 3000; ++i) page += "<N midi_note=\"60\" start=\"3\" end=\"1\">a</N>";
  page += "</Notes></P>";
  SongTrack track;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(LoadSongTrackFromText(TrackOf(page), "songs/x/solo.xml", track));
  // The line gives the file name passed in, the count, and the first refusal with the page's id
  // attribute.
  EXPECT_EQ(
      testing::internal::GetCapturedStdout(),
      "note track songs/x/solo.xml: 3000 notes refused (the first: page 4: note ends (1) before it starts (3))\n");
  ASSERT_EQ(track.pages.size(), 1u);
  EXPECT_TRUE(track.pages[0].notes.empty());
}

// Unparsable text returns false. Parsable text without a Pages element returns true, and element
// names are case-sensitive. Either way the track ends with no pages.
TEST(SongTrackLoad, BrokenFilesGiveNoPages) {
  struct Case {
    const char* what;
    std::string xml;
    bool parses;
  } cases[] = {
      {"empty", "", false},
      {"malformed", "<Track><Pages><Page><Notes><N midi_note=\"60\"", false},
      {"no Pages", "<Track><pages><P/></pages></Track>", true},
      {"empty Pages", "<Track><Pages/></Track>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SongTrack track;
    track.pages.resize(3);  // replaced, not appended to
    testing::internal::CaptureStdout();
    EXPECT_EQ(LoadSongTrackFromText(c.xml, "broken.xml", track), c.parses);
    // The output is thrown away; only the return value and the pages matter here.
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(track.pages.empty());
  }
  // A page without notes gives zero for its start, end and duration.
  SongPage empty;
  EXPECT_EQ(empty.GetStartTime(), 0.0f);
  EXPECT_EQ(empty.GetEndTime(), 0.0f);
  EXPECT_EQ(empty.GetDuration(), 0.0f);
}

// Notes start at 1, 2, 3 seconds and so on, each 0.5 long with text s; std::to_string writes the
// times with six decimals, such as 1.500000.
std::string PageOf(const std::vector<int>& midis) {
  std::string notes;
  float t = 1.0f;
  for (int m : midis) {
    notes += "<N midi_note=\"" + std::to_string(m) + "\" start=\"" + std::to_string(t) + "\" end=\"" +
             std::to_string(t + 0.5f) + "\">s</N>";
    t += 1.0f;
  }
  return "<P><Notes>" + notes + "</Notes></P>";
}

// A page's range is its lowest and highest midi note, markers included; an empty page gets 37 and
// 70. The track's lowest ignores markers while its highest counts them, and both are widened by
// one. Pages spanning 50 to 70 give 49 and 71; no pages give 79 and 1, from the starting 80 and 0.
TEST(SongTrackRange, PagesAndTrack) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> pages;
    std::vector<std::pair<int, int>> pageRanges;
    int lowest;
    int highest;
  } cases[] = {
      {"no pages", {}, {}, 79, 1},
      {"empty page", {{}}, {{37, 70}}, 36, 71},
      {"markers only: the track's lowest ignores it, the highest counts it", {{36, 36}}, {{36, 36}}, 79, 37},
      {"pages span 50 to 70", {{55, 50, 60}, {70, 65}}, {{50, 60}, {65, 70}}, 49, 71},
      {"marker in a sung page counts for the page, its sung notes for the track", {{60, 36, 64}}, {{36, 64}}, 59, 65},
      {"every page ends with a marker", {{62, 60, 36}, {65, 67, 36}, {36, 36}}, {{36, 62}, {36, 67}, {36, 36}}, 59, 68},
      {"falling then rising", {{60, 58, 62, 57}}, {{57, 62}}, 56, 63},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string pages;
    for (const auto& p : c.pages) pages += PageOf(p);
    SongTrack track;
    ASSERT_TRUE(LoadSongTrackFromText(TrackOf(pages), "r.xml", track));
    ASSERT_EQ(track.pages.size(), c.pageRanges.size());
    for (size_t i = 0; i < c.pageRanges.size(); ++i) {
      EXPECT_EQ(track.pages[i].lowest, c.pageRanges[i].first);
      EXPECT_EQ(track.pages[i].highest, c.pageRanges[i].second);
    }
    EXPECT_EQ(track.lowest, 80);  // loading leaves the range alone
    EXPECT_EQ(track.highest, 0);
    track.UpdatePitchRange();
    EXPECT_EQ(track.lowest, c.lowest);
    EXPECT_EQ(track.highest, c.highest);
  }
  // It starts from the current values, so a second run widens again.
  SongTrack twice;
  ASSERT_TRUE(LoadSongTrackFromText(TrackOf(PageOf({50, 70})), "r.xml", twice));
  twice.UpdatePitchRange();
  twice.UpdatePitchRange();
  // The first run gives 49 and 71; the second gives min(49, 50) - 1 = 48 and max(71, 70) + 1 = 72.
  EXPECT_EQ(twice.lowest, 48);
  EXPECT_EQ(twice.highest, 72);
}

TEST(SongTrackGeometry, NoteBars) {
  const NoteLane lane{1400.0f, 120.0f};  // bars use 0.9 of the width: 1260
  struct Case {
    const char* what;
    int midi;
    float start, end, pageStart, pageDuration;
    int lowest, highest, laneIndex;
    float margin;
    float x, y, width, height;
  } cases[] = {
      {"middle of the page", 60, 2.5f, 3.0f, 2.0f, 4.0f, 59, 72, 0, 1.0f, 144.5f, 104.0f, 183.5f, 64.0f},
      {"fractional margin truncates", 60, 2.5f, 3.0f, 2.0f, 4.0f, 59, 72, 1, 1.5f, 144.5f, 120.0f - 7.5f * 3, 183.5f,
       54.0f},
      {"at the page start", 72, 2.0f, 6.0f, 2.0f, 4.0f, 59, 72, 2, 1.0f, -13.0f, 120.0f - 8.0f * 14, 1286.0f, 44.0f},
      {"above the range is off screen", 80, 2.5f, 3.0f, 2.0f, 4.0f, 59, 72, 7, 1.0f, 144.5f, -10000.0f, 183.5f, 64.0f},
      {"below the range is off screen", 58, 2.5f, 3.0f, 2.0f, 4.0f, 59, 72, 3, 1.0f, 144.5f, -10000.0f, 183.5f, 64.0f},
      {"page without duration gets no geometry", 60, 2.0f, 2.0f, 2.0f, 0.0f, 59, 72, 0, 1.0f, 0.0f, -10000.0f, 0.0f,
       64.0f},
      {"negative duration too", 60, 2.0f, 2.0f, 2.0f, -1.0f, 59, 72, 1, 1.0f, 0.0f, -10000.0f, 0.0f, 54.0f},
      {"empty pitch span", 60, 2.5f, 3.0f, 2.0f, 4.0f, 60, 60, 0, 0.0f, 144.5f, -10000.0f, 183.5f, 64.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SongNote note;
    note.midi_note = static_cast<uint8_t>(c.midi);
    note.start = c.start;
    note.end = c.end;
    note.flag1 = false;
    const NoteBarRect r =
        ComputeNoteBarGeometry(lane, note, c.pageStart, c.pageDuration, c.lowest, c.highest, c.laneIndex, c.margin);
    // Notes outside lowest to highest, pages of zero or negative duration, and an empty pitch span
    // all get y -10000; a page without duration also gets x and width 0.
    EXPECT_NEAR(r.x, c.x, 1e-3);
    EXPECT_NEAR(r.y, c.y, 1e-3);
    EXPECT_NEAR(r.width, c.width, 1e-3);
    EXPECT_EQ(r.height, c.height);
    // x, y and width stay finite even with a zero duration or an empty span.
    EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width));
    EXPECT_TRUE(r.flag0);
    EXPECT_FALSE(r.flag1);
  }
}

}  // namespace

namespace {

TEST(SongTrackDisplay, OneEntryPerPage) {
  SongTrack track;
  ASSERT_TRUE(LoadSongTrackFromText(
      TrackOf(R"(<P><Notes><N midi_note="60" start="2" end="3">Hel-</N><N midi_note="64" start="3" end="6">lo</N>)"
              R"(<N midi_note="36" start="6.5"/></Notes></P>)"
              R"(<P><Notes><N midi_note="62" start="8" end="8">x</N></Notes></P>)"),
      "d.xml", track));
  track.UpdatePitchRange();  // 59 .. 65: the first page's sung notes, not its marker
  std::vector<TrackDisplayPage> display;
  BuildTrackDisplay(track, display, NoteLane{1000.0f, 100.0f}, 1, 0.0f);
  ASSERT_EQ(display.size(), 2u);
  ASSERT_EQ(display[0].noteBars.size(), 3u);
  // Page from 2.0 to 6.5: the first note starts the page.
  EXPECT_NEAR(display[0].noteBars[0].x, -13.0f, 1e-3);
  // The 1-second note over the page's 4.5 seconds, on 900 of the lane's 1000 width, plus 13 on
  // each side.
  EXPECT_NEAR(display[0].noteBars[0].width, 1.0f / 4.5f * 900.0f + 26.0f, 1e-3);
  // With margin 0 and range 59 to 65, each semitone is 100 / 6 of the lane's height, counted up
  // from its bottom: 60 is one step above 59 and 64 is five.
  EXPECT_NEAR(display[0].noteBars[0].y, 100.0f - (100.0f / 6.0f) * 1.0f, 1e-3);
  EXPECT_NEAR(display[0].noteBars[1].y, 100.0f - (100.0f / 6.0f) * 5.0f, 1e-3);
  EXPECT_EQ(display[0].noteBars[2].y, kNoteBarOffScreenY);  // the marker is below the range
  // Lane index 1 gives height 54, as in the geometry cases.
  EXPECT_EQ(display[0].noteBars[0].height, 54.0f);
  // The marker gives an empty part; lyricText puts a space before each part, so the empty part
  // leaves a trailing space.
  EXPECT_EQ(display[0].lyricParts, (std::vector<std::string>{"Hel-", "lo", ""}));
  EXPECT_EQ(display[0].lyricText, " Hel- lo ");
  // A page of one zero-length note has no duration, so no geometry.
  ASSERT_EQ(display[1].noteBars.size(), 1u);
  EXPECT_EQ(display[1].noteBars[0].width, 0.0f);
  EXPECT_EQ(display[1].lyricText, " x");
}

}  // namespace
