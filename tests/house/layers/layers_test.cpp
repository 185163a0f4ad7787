// The house checked: no file includes a folder its library does not link, and
// no include takes a direction directions.txt forbids.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "house_rules.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are. A file that cannot be opened gives empty text, which
// the assertion in the tree test turns into one clear failure.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

house::HouseRules TheHouse() {
  return house::HouseRules(house::ParseLibraries(ReadText(LYRVAN_LIBRARIES_FILE)),
                           house::ParseDirections(ReadText(LYRVAN_TEST_DIR "/directions.txt")));
}

// A small made-up house: the checker itself, on the faults it is there to catch.
house::HouseRules MadeUpHouse() {
  // A chain platform, app, data, render, game, frontend, each linking the one before, with three
  // rooms nested under frontend. The directions text opens with a comment and a blank line so the
  // parser's skipping is exercised, and one direction ends at a single file rather than a folder.
  return house::HouseRules(
      {
          {"lyrvan_platform", "platform", {}},
          {"lyrvan_app", "app", {"lyrvan_platform"}},
          {"lyrvan_data", "data", {"lyrvan_app"}},
          {"lyrvan_render", "render", {"lyrvan_data"}},
          {"lyrvan_game", "game", {"lyrvan_data", "lyrvan_render"}},
          {"lyrvan_frontend", "frontend", {"lyrvan_game"}},
          {"lyrvan_frontend_flow", "frontend/flow", {"lyrvan_frontend"}},
          {"lyrvan_frontend_results", "frontend/results", {"lyrvan_frontend"}},
          {"lyrvan_frontend_registry", "frontend/registry", {"lyrvan_frontend_flow", "lyrvan_frontend_results"}},
      },
      house::ParseDirections("# comment\n\nfrontend/flow frontend/results\nfrontend/results frontend/flow\n"
                             "game render\ndata app/main_loop.h\nrender frontend\n"));
}

TEST(HouseRules, CatchesMissingLinksAndForbiddenDirections) {
  const house::HouseRules rules = MadeUpHouse();
  struct Row {
    const char* file;
    const char* header;
    const char* fault;  // a part of the reason; "" when allowed
  };
  // Traces: data/files.cpp may reach platform/sdl/window.h because lyrvan_data links lyrvan_app,
  // which links lyrvan_platform, and platform covers its sdl subfolder.
  // frontend/flow/academy/chain.cpp belongs to frontend/flow, the longest folder holding it, so
  // that room's direction applies there too. app/main_loop_extra.h is allowed because a direction
  // to a file forbids that exact path only, not every name it begins.
  const Row rows[] = {
      {"game/scorer.cpp", "game/scorer.h", ""},
      {"data/files.cpp", "app/clock.h", ""},
      {"data/files.cpp", "platform/sdl/window.h", ""},  // through app, and subfolders count
      {"frontend/registry/table.cpp", "frontend/flow/title.h", ""},
      {"frontend/registry/table.cpp", "platform/shell.h", ""},
      {"frontend/flow/academy/chain.cpp", "frontend/menu.h", ""},
      {"app/clock.cpp", "data/files.h", "lyrvan_app does not link lyrvan_data"},
      {"platform/sdl/window.cpp", "app/clock.h", "lyrvan_platform does not link lyrvan_app"},
      {"render/icon.cpp", "frontend/screen.h", "direction \"render frontend\""},
      {"frontend/flow/title.cpp", "frontend/results/scores.h", "direction \"frontend/flow frontend/results\""},
      {"frontend/flow/academy/chain.cpp", "frontend/results/scores.h", "direction"},
      {"frontend/results/scores.cpp", "frontend/flow/title.h", "direction \"frontend/results frontend/flow\""},
      {"game/clock.cpp", "render/video.h", "direction \"game render\""},
      {"data/files.cpp", "app/main_loop.h", "direction \"data app/main_loop.h\""},
      {"data/files.cpp", "app/main_loop_extra.h", ""},
      {"sound/cue.cpp", "data/files.h", "belongs to no library"},
      {"data/files.cpp", "sound/cue.h", "includes a file of no library"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.file) + " -> " + row.header);
    const std::string reason = rules.Check(row.file, row.header);
    // An empty fault means the include must be allowed. Otherwise the reason only has to contain
    // the fault, so rows pin the part of the message that matters.
    if (*row.fault == '\0') {
      EXPECT_EQ(reason, "");
    } else {
      EXPECT_NE(reason.find(row.fault), std::string::npos) << reason;
    }
  }
}

// A quoted include lands beside the including file before it is looked for
// below src/, so "../results/credits.h" written in a flow file is the results
// room's header, and the rules judge it there. An angled include is looked for
// below src/ only, and a sibling room reached that way breaks the rules too.
TEST(HouseRules, AnIncludeIsJudgedWhereTheCompilerFindsIt) {
  // Only these paths count as files. "../tests/fixture.h" lies outside src/ and so belongs to no
  // library.
  const std::set<std::string> files = {
      "frontend/menu.h", "frontend/flow/title.h", "frontend/results/credits.h", "frontend/flow/render/glow.h",
      "render/glow.h",   "app/clock.h",           "../tests/fixture.h",
  };
  const auto exists = [&](const std::string& path) { return files.count(path) > 0; };
  struct Row {
    const char* file;
    house::Include include;
    const char* lands;  // "" when found nowhere
    const char* fault;  // a part of the reason; "" when allowed
  };
  // Traces: "render/glow.h" written in frontend/flow/song.cpp lands on frontend/flow/render/glow.h
  // because a file exists there, beside the includer. Written in a results file, nothing lies
  // beside it, so it falls through to render/glow.h. Angled "title.h" is looked for below src/
  // only, finds nothing, and resolves to "".
  const Row rows[] = {
      {"frontend/flow/song.cpp", {"frontend/menu.h"}, "frontend/menu.h", ""},
      {"frontend/flow/song.cpp", {"title.h"}, "frontend/flow/title.h", ""},
      {"frontend/flow/song.cpp", {"./title.h"}, "frontend/flow/title.h", ""},
      {"frontend/flow/song.cpp", {"../menu.h"}, "frontend/menu.h", ""},
      {"frontend/flow/song.cpp",
       {"../results/credits.h"},
       "frontend/results/credits.h",
       "direction \"frontend/flow frontend/results\""},
      {"frontend/flow/academy/chain.cpp", {"../../results/credits.h"}, "frontend/results/credits.h", "direction"},
      {"frontend/results/credits.cpp",
       {"../flow/../flow/title.h"},
       "frontend/flow/title.h",
       "direction \"frontend/results frontend/flow\""},
      {"frontend/flow/song.cpp", {"render/glow.h"}, "frontend/flow/render/glow.h", ""},  // beside wins
      {"frontend/results/credits.cpp", {"render/glow.h"}, "render/glow.h", ""},
      {"data/files.cpp", {"../app/clock.h"}, "app/clock.h", ""},
      {"app/clock.cpp", {"../../tests/fixture.h"}, "../tests/fixture.h", "includes a file of no library"},
      {"app/clock.cpp", {"version.h"}, "", ""},
      {"frontend/flow/song.cpp",
       {"frontend/results/credits.h", true},
       "frontend/results/credits.h",
       "direction \"frontend/flow frontend/results\""},
      {"frontend/results/credits.cpp", {"frontend/flow/title.h", true}, "frontend/flow/title.h", "direction"},
      {"frontend/flow/song.cpp", {"frontend/menu.h", true}, "frontend/menu.h", ""},
      {"frontend/flow/song.cpp", {"render/glow.h", true}, "render/glow.h", ""},  // never beside
      {"frontend/flow/song.cpp", {"title.h", true}, "", ""},
      {"app/clock.cpp", {"vector", true}, "", ""},
  };
  const house::HouseRules rules = MadeUpHouse();
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.file) + " includes " + row.include.header + (row.include.angled ? " <>" : ""));
    const std::string header = house::ResolveInclude(row.file, row.include, exists);
    EXPECT_EQ(header, row.lands);
    // Unresolved includes are skipped here as in the tree test, so Check only ever sees paths that
    // ResolveInclude produced.
    if (header.empty()) continue;
    const std::string reason = rules.Check(row.file, header);
    if (*row.fault == '\0') {
      EXPECT_EQ(reason, "");
    } else {
      EXPECT_NE(reason.find(row.fault), std::string::npos) << reason;
    }
  }
}

TEST(HouseRules, ALinkAgainstADirectionIsCaughtEvenThroughAnotherLibrary) {
  const auto directions = house::ParseDirections("game render\ndata app/main_loop.h\nfrontend/flow frontend/results\n");
  struct Row {
    const char* name;
    std::vector<house::Library> libraries;
    std::vector<std::string> faults;
  };
  // "through another" is caught only because LinkedBy follows game to audio to render. "a room not
  // built yet" expects no fault: the direction names frontend/results, but no library owns that
  // folder.
  const Row rows[] = {
      {"kept",
       {{"lyrvan_app", "app", {}},
        {"lyrvan_data", "data", {"lyrvan_app"}},
        {"lyrvan_render", "render", {"lyrvan_data"}},
        {"lyrvan_game", "game", {"lyrvan_data"}}},
       {}},
      {"direct",
       {{"lyrvan_render", "render", {}}, {"lyrvan_game", "game", {"lyrvan_render"}}},
       {"lyrvan_game links lyrvan_render against the direction \"game render\""}},
      {"through another",
       {{"lyrvan_render", "render", {}},
        {"lyrvan_audio", "audio", {"lyrvan_render"}},
        {"lyrvan_game", "game", {"lyrvan_audio"}}},
       {"lyrvan_game links lyrvan_render against the direction \"game render\""}},
      {"a room not built yet", {{"lyrvan_frontend_flow", "frontend/flow", {}}}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Whole vectors are compared, so both the exact wording of each line and the count of lines
    // are fixed.
    EXPECT_EQ(house::HouseRules(row.libraries, directions).CheckLinks(), row.faults);
  }
}

TEST(HouseRules, ReadsTheIncludesOfASource) {
  // Spaces around and after '#', a missing space before '<' and a trailing comment are all
  // accepted. An include inside a comment, and a #define whose body looks like one, yield nothing.
  EXPECT_EQ(house::SourceIncludes("#include \"a/b.h\"\n  #  include \"c.h\" // why\n#include <vector>\n"
                                  "#include<frontend/flow/title.h>\n"
                                  "// #include \"commented.h\"\n#define include \"no.h\"\n"),
            (std::vector<house::Include>{
                {"a/b.h", false}, {"c.h", false}, {"vector", true}, {"frontend/flow/title.h", true}}));
}

TEST(House, EveryIncludeInTheTreeKeepsTheHouseRules) {
  const house::HouseRules rules = TheHouse();
  // If the library record were empty or unread, no file would have an owner. Stopping here gives
  // one message instead of a fault for every file.
  ASSERT_NE(rules.OwnerOf("platform/shell.h"), nullptr) << "no libraries recorded in " LYRVAN_LIBRARIES_FILE;
  const fs::path src = fs::path(LYRVAN_SOURCE_DIR) / "src";
  // Existence is checked against the real tree, so each include resolves to the file the compiler
  // would find.
  const auto in_tree = [&](const std::string& path) { return fs::is_regular_file(src / path); };
  std::string faults;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
    const std::string extension = entry.path().extension().string();
    // Only .cpp and .h files are scanned; any other extension under src/ is ignored.
    if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
    // generic_string gives forward slashes, matching the folder form the rules are written in.
    const std::string file = entry.path().lexically_relative(src).generic_string();
    for (const house::Include& include : house::SourceIncludes(ReadText(entry.path()))) {
      const std::string header = house::ResolveInclude(file, include, in_tree);
      if (header.empty()) continue;  // a system header, generated, or not part of the tree
      const std::string reason = rules.Check(file, header);
      // Faults are gathered into one string, so a single failure lists every offending include at
      // once.
      if (!reason.empty()) faults += file + " includes " + include.header + ": " + reason + "\n";
    }
  }
  EXPECT_EQ(faults, "");
  EXPECT_EQ(rules.CheckLinks(), std::vector<std::string>{}) << "the scoring tool must link no drawing code";
}

// Screens play videos through the small interface; the video system's inside
// (its kind of video, its hooks, how the program makes it) is the program's.
TEST(House, ScreensReachTheVideoSystemThroughItsInterfaceOnly) {
  const house::HouseRules rules = TheHouse();
  struct Row {
    const char* file;
    const char* header;
    bool allowed;
  };
  // Files in two frontend rooms, in a third room and at the frontend root are each refused the
  // concrete header but allowed the interface. main/game.cpp, outside frontend, may include the
  // concrete header.
  const Row rows[] = {
      {"frontend/game/lyrvan_game_screen.cpp", "render/video_system.h", true},
      {"frontend/flow/screen_clip.cpp", "render/video_system.h", true},
      {"frontend/game/lyrvan_game_screen.cpp", "render/video_fixed_func.h", false},
      {"frontend/results/team_breakdowns.cpp", "render/video_fixed_func.h", false},
      {"frontend/menu_background.cpp", "render/video_fixed_func.h", false},
      {"main/game.cpp", "render/video_fixed_func.h", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.file) + " -> " + row.header);
    // On a mismatch the message shows the reason, or an empty string when the include was wrongly
    // allowed.
    EXPECT_EQ(rules.Check(row.file, row.header).empty(), row.allowed) << rules.Check(row.file, row.header);
  }
}

}  // namespace
