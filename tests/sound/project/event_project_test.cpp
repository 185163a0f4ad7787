/*
 * Tests JynSound::ReadEventProject, which runs a Lua script and reads the table left in the global
 * EventProject into an EventProjectDesc of nested groups and events, returning true with an empty
 * error or false with a reason and no groups kept. The cases cover how event fields are defaulted
 * and held in range, how malformed shapes are read partway, the kMaxGroupDepth nesting limit,
 * reading tables without their metamethods, the byte, entry and pool budgets checked while
 * reading, and that the game's banks stay well inside those budgets.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "sound/event_project.h"

namespace {

using platform::EventProjectDesc;

// Reads text as a project named "test" with the whole kMaxEventProjectBytes budget as the room
// left in the pool, copying the error out only when the caller asks for it.
bool Read(const std::string& text, EventProjectDesc& out, std::string* error = nullptr) {
  std::string e;
  const bool ok = JynSound::ReadEventProject(text.data(), text.size(), "test", JynSound::kMaxEventProjectBytes, out, e);
  if (error) *error = e;
  return ok;
}

// Wraps an events list in a project with a single group named 'fe', so each case writes only its
// events.
std::string Project(const std::string& events) {
  return "EventProject = { groups = { { name = 'fe', events = { " + events + " } } } }";
}

TEST(EventProjectFile, EventFieldsTakeDefaultsAndAreBroughtIntoRange) {
  // Each row is one event's Lua table and the fields expected from it. Missing fields give volume
  // 1, no loop, one playback and no fadeout; out-of-range values are held to volume 0 to 1,
  // max_playbacks 1 to 32 and fadeout 0 to 60, so 7, 1000 and 1e9 read as 1, 32 and 60. A NaN from
  // 0/0 reads as the low end, numeric strings such as '0.5' convert, and 2.9 playbacks reads as 2.
  struct Case {
    const char* event;
    float volume;
    bool loop;
    uint32_t maxPlaybacks;
    float fadeout;
  } cases[] = {
      {"{ name = 'E', file = 'a.wav' }", 1.0f, false, 1, 0.0f},
      {"{ name = 'E', file = 'a.wav', volume = 0.25, loop = true, max_playbacks = 3, fadeout = 0.5 }", 0.25f, true, 3,
       0.5f},
      {"{ name = 'E', volume = 7, max_playbacks = 1000, fadeout = 1e9 }", 1.0f, false, 32, 60.0f},
      {"{ name = 'E', volume = -1, max_playbacks = -5, fadeout = -2 }", 0.0f, false, 1, 0.0f},
      {"{ name = 'E', volume = 0/0, max_playbacks = 0/0, fadeout = 0/0 }", 0.0f, false, 1, 0.0f},
      {"{ name = 'E', volume = '0.5', max_playbacks = '2' }", 0.5f, false, 2, 0.0f},
      {"{ name = 'E', max_playbacks = 2.9 }", 1.0f, false, 2, 0.0f},
      {"{ name = 'E', loop = 0 }", 1.0f, true, 1, 0.0f},  // only nil and false are false in Lua
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    EventProjectDesc p;
    ASSERT_TRUE(Read(Project(c.event), p));
    ASSERT_EQ(p.groups.size(), 1u);
    ASSERT_EQ(p.groups[0].events.size(), 1u);
    const platform::EventDesc& e = p.groups[0].events[0];
    EXPECT_EQ(e.name, "E");
    EXPECT_FLOAT_EQ(e.volume, c.volume);
    EXPECT_EQ(e.loop, c.loop);
    EXPECT_EQ(e.maxPlaybacks, c.maxPlaybacks);
    EXPECT_FLOAT_EQ(e.fadeout, c.fadeout);
  }
}

TEST(EventProjectFile, ShapesThatAreNotAProjectReadAsFarAsTheyMakeSense) {
  // Rows pair a script with whether it reads and how many groups, and events in the first group,
  // survive. Only a missing or non-table EventProject, a script that fails to load or run, or
  // empty text is an error; a wrong type deeper down just drops that part, and a non-table event
  // ends the event list, so of A, 5, B only A is kept.
  struct Case {
    const char* what;
    std::string text;
    bool ok;
    size_t groups;
    size_t events;  // in the first group
  } cases[] = {
      {"the default bank's shape", Project("{ name = 'A', file = 'a.wav' }, { name = 'B', file = 'b.wav' }"), true, 1,
       2},
      {"nameless events are skipped", Project("{ file = 'a.wav' }, { name = '' }, { name = 'B' }"), true, 1, 1},
      {"an event that is not a table ends the list", Project("{ name = 'A' }, 5, { name = 'B' }"), true, 1, 1},
      {"events not a table", "EventProject = { groups = { { name = 'g', events = 3 } } }", true, 1, 0},
      {"groups not a table", "EventProject = { groups = 'x' }", true, 0, 0},
      {"no groups", "EventProject = {}", true, 0, 0},
      {"project not a table", "EventProject = 12", false, 0, 0},
      {"no project", "Other = {}", false, 0, 0},
      {"not Lua", "EventProject = {{{", false, 0, 0},
      {"a script that errors", "error('no')", false, 0, 0},
      {"empty", "", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EventProjectDesc p;
    std::string error;
    EXPECT_EQ(Read(c.text, p, &error), c.ok);
    // Success and an empty error go together in every row.
    EXPECT_EQ(c.ok, error.empty());
    EXPECT_EQ(p.groups.size(), c.groups);
    if (c.groups) {
      EXPECT_EQ(p.groups[0].events.size(), c.events);
    }
  }
}

// Groups nested 64 deep once said only "Lua stack is full", once per read,
// and the events of a group at the eighth level could not be read at all. A
// chain of groups as deep as allowed reads whole, events at every level; one
// level more refuses the project with a reason naming the limit, and nothing
// is printed by the reader itself.
TEST(EventProjectFile, GroupsNestToTheirLimitAndADeeperProjectIsRefusedWithItsReason) {
  // Builds a chain of levels nested groups from the innermost out; the group at depth n is named
  // gn and holds one event En, so chain(3) is g1 holding g2 holding g3, each with its event.
  auto chain = [](int levels) {
    std::string text = "{ name = 'g" + std::to_string(levels) + "', events = { { name = 'E" + std::to_string(levels) +
                       "', file = 'e.wav' } } }";
    for (int i = levels - 1; i >= 1; --i)
      text = "{ name = 'g" + std::to_string(i) + "', events = { { name = 'E" + std::to_string(i) +
             "', file = 'e.wav' } }, groups = { " + text + " } }";
    return "EventProject = { groups = { " + text + " } }";
  };
  // One group wrapped kMaxGroupDepth - 1 more times is exactly as deep as allowed, but the
  // innermost still carries a groups table, empty, which would sit one level deeper; that alone
  // must refuse the project.
  std::string emptyListTooDeep = "{ name = 'x', groups = { } }";
  for (int i = 1; i < JynSound::kMaxGroupDepth; ++i)
    emptyListTooDeep = "{ name = 'x', groups = { " + emptyListTooDeep + " } }";
  emptyListTooDeep = "EventProject = { groups = { " + emptyListTooDeep + " } }";
  const std::string reason = "refused: its groups nest more than " + std::to_string(JynSound::kMaxGroupDepth) + " deep";
  const struct {
    const char* what;
    std::string text;
    bool ok;
  } cases[] = {
      {"one level", chain(1), true},
      {"as deep as allowed", chain(JynSound::kMaxGroupDepth), true},
      {"one level more", chain(JynSound::kMaxGroupDepth + 1), false},
      {"64 levels", chain(64), false},
      {"an empty list one level too deep", emptyListTooDeep, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EventProjectDesc p;
    std::string error;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Read(c.text, p, &error), c.ok);
    // The reader reports only through error and must print nothing, whether it succeeds or
    // refuses.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    if (!c.ok) {
      EXPECT_EQ(error, reason);
      EXPECT_TRUE(p.groups.empty());
      continue;
    }
    // Every level read, with its event.
    int depth = 0;
    // Walks down through each level's first sub-group, checking that level n holds the single
    // event En.
    const platform::EventGroupDesc* g = p.groups.empty() ? nullptr : &p.groups[0];
    while (g) {
      ++depth;
      ASSERT_EQ(g->events.size(), 1u) << "level " << depth;
      EXPECT_EQ(g->events[0].name, "E" + std::to_string(depth));
      g = g->groups.empty() ? nullptr : &g->groups[0];
    }
    // chain(1) is one level deep; the only other succeeding row is the full-depth chain.
    EXPECT_EQ(depth, c.text == chain(1) ? 1 : JynSound::kMaxGroupDepth);
  }
}

TEST(EventProjectFile, TablesThatRaiseErrorsWhenReadDoNotEscape) {
  // Fields behind metamethods that raise, that never end or that make up
  // entries: the reader reads tables raw, so none of them runs, and the
  // project reads as what its tables hold without them.
  const struct {
    const char* script;
    size_t groups;
    size_t events;  // in the first group
  } cases[] = {
      {"EventProject = setmetatable({}, { __index = function() error('boom') end })", 0, 0},
      {"EventProject = { groups = setmetatable({}, { __index = function() error('boom') end }) }", 0, 0},
      {"EventProject = { groups = { setmetatable({}, { __index = function() while true do end end }) } }", 1, 0},
      {"EventProject = { groups = setmetatable({}, { __index = function() return { name = 'ghost' } end }) }", 0, 0},
      {"EventProject = { groups = { { name = 'g', events = { setmetatable({}, { __index = function() "
       "error('boom') end }), { name = 'E' } } } } }",
       1, 1},  // the event that raises reads nameless and is skipped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EventProjectDesc p;
    std::string error;
    // Success here also shows no metamethod ran, since the third row's __index would never return.
    EXPECT_TRUE(Read(c.script, p, &error));
    EXPECT_EQ(error, "");
    ASSERT_EQ(p.groups.size(), c.groups);
    if (c.groups) {
      EXPECT_EQ(p.groups[0].events.size(), c.events);
    }
  }
}

// A project's tables are counted as they are read, before each entry is
// copied: a 400-byte script that listed one 1 MB name for 1,000 events built
// 2 GB of tables before the 2 MB sound pool was asked.
TEST(EventProjectFile, AProjectPastItsBudgetIsRefusedWholeBeforeItsTablesAreBuilt) {
  // One 1 MB string bound to a local, reused by the first and fourth rows so the script stays
  // short while the tables it fills grow large.
  const std::string oneMegabyte = "local s = string.rep('n', 1024 * 1024) ";
  // Each row gives a script, the room it is told is left in the pool, and the reason expected
  // after "refused: it makes "; the last row is a two-event project within the table budget but
  // over a 200-byte pool.
  const struct {
    const char* what;
    std::string text;
    uint64_t poolLeft;
    const char* reason;
  } cases[] = {
      {"one 1 MB name listed 1,000 times",
       oneMegabyte + "local e = {} for i = 1, 1000 do e[i] = { name = s, file = s } end "
                     "EventProject = { groups = { { name = 'g', events = e } } }",
       JynSound::kMaxEventProjectBytes, "more than 36864 bytes of tables"},
      {"too many events",
       "local e = {} for i = 1, 400 do e[i] = { name = 'E' .. i } end "
       "EventProject = { groups = { { name = 'g', events = e } } }",
       JynSound::kMaxEventProjectBytes, "more than 320 events and groups"},
      {"too many groups", "local g = {} for i = 1, 400 do g[i] = { name = 'G' .. i } end EventProject = { groups = g }",
       JynSound::kMaxEventProjectBytes, "more than 320 events and groups"},
      {"a long group name", oneMegabyte + "EventProject = { groups = { { name = s } } }",
       JynSound::kMaxEventProjectBytes, "more than 36864 bytes of tables"},
      {"more than the pool has left", Project("{ name = 'A', file = 'a.wav' }, { name = 'B', file = 'b.wav' }"), 200,
       "more than 200 bytes, the room left in the sound pool"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EventProjectDesc p;
    std::string error;
    EXPECT_FALSE(JynSound::ReadEventProject(c.text.data(), c.text.size(), "test", c.poolLeft, p, error));
    EXPECT_EQ(error, std::string("refused: it makes ") + c.reason);
    EXPECT_TRUE(p.groups.empty()) << "nothing of a refused project is kept";
  }
}

TEST(EventProjectFile, TheGamesOwnProjectsFitTheirBudgetEightTimesOver) {
  for (const char* bank : {"default.fev", "ember.fev"}) {
    SCOPED_TRACE(bank);
    // LYRVAN_SOURCE_DIR roots the path at the source tree, so the files read are those under
    // assets/sound/banks.
    std::ifstream in(std::string(LYRVAN_SOURCE_DIR) + "/assets/sound/banks/" + bank, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EventProjectDesc p;
    std::string error;
    ASSERT_TRUE(
        JynSound::ReadEventProject(text.data(), text.size(), "default", JynSound::kMaxEventProjectBytes, p, error))
        << error;
    // Only top-level groups and the events directly in them are counted; sub-groups are not
    // walked.
    size_t entries = p.groups.size();
    for (const auto& g : p.groups) entries += g.events.size();
    // Each bank must use at most an eighth of the entry limit and of the table-byte budget.
    EXPECT_LE(entries * 8, JynSound::kMaxEventProjectEntries);
    EXPECT_LE(JynSound::EventProjectBytes(p) * 8, JynSound::kMaxEventProjectBytes) << JynSound::EventProjectBytes(p);
  }
}

}  // namespace
