#include <gtest/gtest.h>

#include <string>

#include "sound/event_project.h"

namespace {

using platform::EventProjectDesc;

bool Read(const std::string& text, EventProjectDesc& out, std::string* error = nullptr) {
  std::string e;
  const bool ok = JynSound::ReadEventProject(text.data(), text.size(), "test", out, e);
  if (error) *error = e;
  return ok;
}

std::string Project(const std::string& events) {
  return "EventProject = { groups = { { name = 'fe', events = { " + events + " } } } }";
}

TEST(EventProjectFile, EventFieldsTakeDefaultsAndAreBroughtIntoRange) {
  struct Case {
    const char* event;
    float volume;
    bool loop;
    uint32_t maxPlaybacks;
    float fadeout;
  } cases[] = {
      {"{ name = 'E', file = 'a.wav' }", 1.0f, false, 1, 0.0f},
      {"{ name = 'E', file = 'a.wav', volume = 0.25, loop = true, max_playbacks = 3, fadeout = 0.5 }", 0.25f,
       true, 3, 0.5f},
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
    EXPECT_EQ(c.ok, error.empty());
    EXPECT_EQ(p.groups.size(), c.groups);
    if (c.groups) {
      EXPECT_EQ(p.groups[0].events.size(), c.events);
    }
  }
}

TEST(EventProjectFile, SubGroupsNestOnlySoDeep) {
  // A chain of groups twenty deep: the reader keeps the first kMaxGroupDepth levels.
  std::string chain = "{ name = 'leaf' }";
  for (int i = 0; i < 20; ++i) chain = "{ name = 'g" + std::to_string(i) + "', groups = { " + chain + " } }";
  EventProjectDesc p;
  ASSERT_TRUE(Read("EventProject = { groups = { " + chain + " } }", p));
  int depth = 0;
  const platform::EventGroupDesc* g = &p.groups[0];
  for (;;) {
    ++depth;
    if (g->groups.empty()) break;
    g = &g->groups[0];
  }
  EXPECT_EQ(depth, JynSound::kMaxGroupDepth);
}

TEST(EventProjectFile, TablesThatRaiseErrorsWhenReadDoNotEscape) {
  // Fields behind metamethods that raise, or that never end, must not take the reader down.
  const char* scripts[] = {
      "EventProject = setmetatable({}, { __index = function() error('boom') end })",
      "EventProject = { groups = setmetatable({}, { __index = function() error('boom') end }) }",
      "EventProject = { groups = { setmetatable({}, { __index = function() while true do end end }) } }",
  };
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    EventProjectDesc p;
    Read(script, p);
  }
}

}  // namespace
